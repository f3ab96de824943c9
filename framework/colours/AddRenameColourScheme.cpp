// VEK::AddRenameColourScheme: the name dialog of the colour editor.
#include "framework/colours/AddRenameColourScheme.h"

#include "framework/app/VEKglobals.h"
#include "framework/colours/ColourManager.h"
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/textctrl.h>

namespace VEK {

// Runs a modal dialog that takes a scheme name and applies it to the colour manager before
// closing. Each edit of the field looks the name up again and switches OK to match. build() has to
// come first: it makes the field the other methods need, and it creates the window with an empty
// title, which setMode() then fills. run() blocks until onOK or onCancel ends the dialog.
AddRenameColourScheme::~AddRenameColourScheme() = default;

bool AddRenameColourScheme::build(wxWindow* parent, wxWindowID id)
{
    if (!Create(parent, id, wxString(), wxDefaultPosition, wxSize(300, 150), wxDEFAULT_DIALOG_STYLE, wxString()))
        return false;
    {
        wxUtils::PanelBuilder builder(this, 2);
        builder.beginVSizer(1, wxEXPAND);
        builder.addStaticText("Scheme name:");
        m_nameField = builder.addTextBox(0, wxEXPAND);
        builder.addOKCancelButtons();
        builder.endSizer();
    }
    m_nameField->Bind(wxEVT_TEXT, &AddRenameColourScheme::onEditColourSchemeName, this);
    // Neither button handler skips its event, so handling ends there, and an early return in onOK
    // leaves the dialog open.
    Bind(wxEVT_BUTTON, &AddRenameColourScheme::onOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &AddRenameColourScheme::onCancel, this, wxID_CANCEL);
    return true;
}

void AddRenameColourScheme::setMode(AddRenameMode mode)
{
    m_mode = mode;
    if (mode == Add)
        SetTitle("Add Scheme");
    else if (mode == Rename)
        SetTitle("Rename Scheme");
}

void AddRenameColourScheme::setColourSchemeName(const wxString& name)
{
    if (!m_nameField)
        return;
    m_name = name;
    m_nameField->setText(name);
    m_nameField->selectAll();
    m_nameField->setInsertionPoint(m_nameField->getTextLength());
    // Checked directly, so OK is right from the start: prefilled with an existing scheme's name,
    // it stays disabled until the text changes.
    ensureValidSchemeName();
}

int AddRenameColourScheme::run()
{
    if (m_nameField)
        m_nameField->SetFocus();
    return ShowModal();
}

void AddRenameColourScheme::ensureValidSchemeName()
{
    wxWindow* ok = FindWindow(wxID_OK);
    if (!ok || !m_nameField)
        return;
    const wxString& text = m_nameField->getText();
    const ColourManager* colours = gVEK.colourManager;
    // An index of -1 means that no scheme has this name; without a colour manager OK stays
    // disabled.
    ok->Enable(!text.empty() && colours && colours->getColourSchemeIndex(text) == -1);
}

void AddRenameColourScheme::onEditColourSchemeName(wxCommandEvent& event)
{
    event.Skip();
    ensureValidSchemeName();
}

void AddRenameColourScheme::onOK(wxCommandEvent&)
{
    ColourManager* colours = gVEK.colourManager;
    if (!m_nameField || !colours)
        return;
    // Read before any change below, as it names both the source of the copy and the scheme to
    // rename.
    const wxString active = colours->getActiveColourSchemeName();
    const wxString text = m_nameField->getText();
    if (text.empty() || colours->getColourSchemeIndex(text) != -1)
        return; // OK is disabled for such a name; a key must not bypass it
    if (m_mode == Add) {
        // The new scheme must exist before it can receive colours, and it becomes active only once
        // filled. With "Standard" active and "Night" typed, "Night" is added, filled from
        // "Standard", then activated.
        colours->freeze();
        colours->addColourScheme(ColourSchemeData{text});
        colours->copyColourScheme(active, text);
        colours->setActiveColourScheme(text);
        colours->thaw();
    } else {
        colours->renameColourScheme(active, text);
    }
    EndModal(wxID_OK);
}

void AddRenameColourScheme::onCancel(wxCommandEvent&) { EndModal(wxID_CANCEL); }

} // namespace VEK
