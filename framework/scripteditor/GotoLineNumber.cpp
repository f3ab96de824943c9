/*
 * Asks for a line number in a small modal dialog and moves a text control there. The two-argument
 * constructor builds the window and blocks until it closes. The button's click reaches onGotoLine,
 * which parses the box, moves the control and passes the event on so that the dialog can end.
 */
#include "framework/scripteditor/GotoLineNumber.h"

#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQSimpleTextCtrlValidator.h"
#include "widgets/script/TextControl.h"

#include <wx/sizer.h>

namespace VEK {

GotoLineNumber::GotoLineNumber(wxWindow* parent, wxUtils::TextControl* control) : m_control(control)
{
    if (Create(parent, wxID_ANY, "Go to Line"))
        ShowModal();
}

bool GotoLineNumber::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                            const wxSize& size, long style, const wxString& name)
{
    if (!KQDialog::Create(parent, id, title, pos, size, style, name))
        return false;
    m_lineBox = new wxUtils::KQSimpleTextCtrl(this, wxID_ANY, "1", wxDefaultPosition, wxDefaultSize, 0,
                                              wxUtils::KQSimpleTextCtrlValidator(8));
    auto* button = new wxUtils::KQButton(this, GotoButtonId, "Go To");
    SetAffirmativeId(GotoButtonId);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_lineBox, 0, wxALIGN_CENTER | wxALL, 2);
    sizer->Add(button, 0, wxALIGN_RIGHT | wxALL, 2);
    SetSizerAndFit(sizer);
    // The preset "1" is selected, so the first key typed replaces it.
    m_lineBox->selectAll();
    Bind(wxEVT_BUTTON, &GotoLineNumber::onGotoLine, this, GotoButtonId);
    return true;
}

void GotoLineNumber::onGotoLine(wxCommandEvent& event)
{
    // The leading digits; anything else counts as 0.
    long line = 0;
    const wxString text = m_lineBox->getText();
    size_t digits = 0;
    while (digits < text.length() && wxIsdigit(text[digits]))
        ++digits;
    if (digits > 0)
        text.substr(0, digits).ToLong(&line);
    if (m_control) {
        m_control->GotoLine(static_cast<int>(line) - 1);
        m_control->SetFocus();
    }
    event.Skip(); // the dialog closes with the affirmative button
}

} // namespace VEK
