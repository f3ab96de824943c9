#include "framework/scripteditor/SimpleScriptEntryPanel.h"

#include "framework/app/VEKglobals.h"
#include "framework/autocomplete/AutoCompleteManager.h"
#include "framework/log/Logger.h"
#include "framework/colours/ColourManager.h"
#include "framework/script/ScriptManager.h"
#include "framework/scripteditor/ScriptEditorHelpers.h"
#include "framework/windows/StatusBarError.h"
#include "widgets/GUIServices.h"
#include "widgets/controls/KQButton.h"
#include "widgets/script/KQScriptControl.h"
#include "widgets/shell/KQToolPanels.h"

#include <wx/dcclient.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include <algorithm>

namespace VEK {

namespace {

/// The one-line script control: Up and Down walk the owner's history and
/// Return runs the line, unless the completion list is open, which then
/// takes every key.
class UpDownTextCtrl : public wxUtils::KQScriptControl {
public:
    UpDownTextCtrl(SimpleScriptEntryPanel& owner, wxWindow* parent, const wxSize& size)
        : wxUtils::KQScriptControl(parent, wxID_ANY, wxDefaultPosition, size, wxTE_PROCESS_ENTER), m_owner(owner)
    {
        Bind(wxEVT_KEY_DOWN, &UpDownTextCtrl::onKeyDown, this);
    }

private:
    void onKeyDown(wxKeyEvent& event)
    {
        if (AutoCompActive()) {
            event.Skip();
            return;
        }
        switch (event.GetKeyCode()) {
        case WXK_UP:
        case WXK_NUMPAD_UP:
            m_owner.onUpDownButton(true);
            break;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN:
            m_owner.onUpDownButton(false);
            break;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER: {
            wxCommandEvent run(wxEVT_TEXT_ENTER, GetId());
            m_owner.onRunButton(run);
            break;
        }
        default:
            event.Skip();
        }
    }

    SimpleScriptEntryPanel& m_owner;

    wxDECLARE_CLASS(UpDownTextCtrl);
};

wxIMPLEMENT_CLASS(UpDownTextCtrl, wxUtils::KQScriptControl);

/// The lines of `text` without their ends ("\n" or "\r\n"), empty ones dropped.
std::vector<wxString> nonEmptyLines(const wxString& text)
{
    std::vector<wxString> lines;
    wxString line;
    auto flush = [&] {
        if (!line.empty() && line.Last() == '\r')
            line.RemoveLast();
        if (!line.empty())
            lines.push_back(line);
        line.clear();
    };
    for (const wxUniChar c : text) {
        if (c == '\n')
            flush();
        else
            line += c;
    }
    flush();
    return lines;
}

} // namespace

wxIMPLEMENT_CLASS(SimpleScriptEntryPanel, wxUtils::KQPanel);

SimpleScriptEntryPanel::SimpleScriptEntryPanel(bool showButton) : m_showButton(showButton) {}

SimpleScriptEntryPanel::SimpleScriptEntryPanel(const wchar_t* historyFile, int historyLimit, bool showButton)
    : m_showButton(showButton), m_historyFile(historyFile ? historyFile : L""), m_historyLimit(historyLimit)
{
    readHistory();
}

SimpleScriptEntryPanel::~SimpleScriptEntryPanel() { saveHistory(); }

void SimpleScriptEntryPanel::readHistory()
{
    if (m_historyFile.empty() || !wxFileName::FileExists(m_historyFile))
        return;
    wxLogNull quiet; // an unreadable file gives an empty history, no message
    wxFFile file(m_historyFile, "rb");
    wxString text;
    if (!file.IsOpened())
        return;
    // The file is written as UTF-8; a file that is not valid UTF-8 (edited
    // by hand in another encoding) is taken byte by byte as Latin-1 rather
    // than lost.
    if (!file.ReadAll(&text, wxConvUTF8)) {
        file.Seek(0);
        if (!file.ReadAll(&text, wxConvISO8859_1))
            return;
    }
    m_history = nonEmptyLines(text);
    m_position = static_cast<int>(m_history.size());
}

bool SimpleScriptEntryPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                    long style, const wxString& name)
{
    if (!wxUtils::KQPanel::Create(parent, id, pos, size, static_cast<unsigned long>(style), name))
        return false;
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);

    // One line of the standard font high.
    int lineHeight = 0;
    {
        wxClientDC dc(this);
        if (wxUtils::GUIServices* services = wxUtils::GUIServices::getInstance())
            dc.SetFont(services->getFont(wxUtils::GUIServices::FontStandardFont));
        lineHeight = dc.GetTextExtent("W").GetHeight();
    }

    auto* edge = new wxUtils::KQToolEdgePanel(this, wxID_ANY);
    auto* edgeSizer = new wxBoxSizer(wxVERTICAL);
    auto* control = new UpDownTextCtrl(*this, edge, wxSize(wxDefaultCoord, lineHeight));
    m_control = control;
    control->SetUseHorizontalScrollBar(false);
    control->SetUseVerticalScrollBar(false);
    control->SetMargins(0, 0);
    for (int margin = 0; margin <= 2; ++margin)
        control->SetMarginWidth(margin, 0);
    if (gVEK.autoCompleteManager)
        control->setAutoCompleteDictionary(
            gVEK.autoCompleteManager->getAutoCompleteDictionary(L"DefaultAutoCompleteAPI"));
    control->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        // The window that lost the keyboard to the entry, unless it is a
        // part of the entry itself.
        wxWindow* before = event.GetWindow();
        if (before && before != this && !IsDescendant(before))
            m_focusBefore = before;
        event.Skip();
    });
    control->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        fitLineToHeight();
        event.Skip();
    });
    edgeSizer->Add(control, 1, wxEXPAND | wxALL, 1);
    edge->SetSizer(edgeSizer);
    sizer->Add(edge, 1, wxEXPAND);

    if (m_showButton) {
        auto* button = new wxUtils::KQButton(this, wxID_ANY, "Run");
        button->Bind(wxEVT_BUTTON, &SimpleScriptEntryPanel::onRunButton, this);
        sizer->Add(button, 0, wxLEFT, 2);
    }

    SetSizer(sizer);
    Layout();
    updateColours();
    control->Bind(wxEVT_TEXT_ENTER, &SimpleScriptEntryPanel::onRunButton, this);
    return true;
}

void SimpleScriptEntryPanel::setHistoryFilename(const wchar_t* name) { m_historyFile = name ? name : L""; }

wxUtils::KQScriptControl* SimpleScriptEntryPanel::getScriptControl() const { return m_control; }

void SimpleScriptEntryPanel::onRunButton(wxCommandEvent&)
{
    if (!m_control)
        return;
    const wxString text = m_control->GetText();
    if (text.empty())
        return;
    if (m_history.empty() || m_history.back() != text)
        m_history.push_back(text);
    m_control->ClearAll();
    m_position = static_cast<int>(m_history.size());
    saveHistory();
    const unsigned long errors = gVEK.logger ? gVEK.logger->getErrorCount() : 0;
    if (m_control->AutoCompActive())
        m_control->AutoCompCancel();
    if (m_control->CallTipActive())
        m_control->CallTipCancel();
    if (m_lineRunner)
        m_lineRunner(text);
    else if (gVEK.scriptManager)
        gVEK.scriptManager->doString(text.wc_str(), L"SimpleScriptEntryPanel");
    showNewError(errors);
    giveFocusBack();
}

void SimpleScriptEntryPanel::giveFocusBack()
{
    // The line may have closed the window or the scene it showed.
    wxWindow* target = m_focusBefore.get();
    if (!target || !target->IsShownOnScreen() || !target->IsEnabled())
        target = m_focusFallback ? m_focusFallback() : nullptr;
    if (target && target->IsShownOnScreen())
        target->SetFocus();
}

void SimpleScriptEntryPanel::fitLineToHeight()
{
    if (!m_control)
        return;
    const int height = m_control->GetClientSize().y;
    if (height <= 0)
        return;
    // The font's own line, without the trim given before; the excess comes
    // off above the text first, where the font keeps room for accents.
    const int fontLine = m_control->TextHeight(0) - m_control->GetExtraAscent() - m_control->GetExtraDescent();
    const int excess = std::max(fontLine - height, 0);
    m_control->SetExtraAscent(-(excess - excess / 2));
    m_control->SetExtraDescent(-(excess / 2));
    m_control->SetFirstVisibleLine(0);
}

void SimpleScriptEntryPanel::showNewError(unsigned long errorsBefore)
{
    // The line's error shows where the user looks, not only in the log: in
    // the first field of the status bar of the frame the entry sits in.
    // A line that runs without one puts back what the field showed before
    // the last error, its own or a menu command's.
    const Logger* logger = gVEK.logger;
    auto* frame = dynamic_cast<wxFrame*>(wxGetTopLevelParent(this));
    if (!logger || !frame)
        return;
    if (logger->getErrorCount() == errorsBefore) {
        clearStatusError(*frame);
        return;
    }
    // Without the log's own wording: the alert tag and the chunk's name.
    wxString text = logger->getLastError();
    if (!text.StartsWith("LUA_ALERT: ", &text))
        text.StartsWith("LUA _ALERT: ", &text); // the script manager's alert handler's tag
    text.Trim(); // the space the handler puts after each of its arguments
    // The chunk's name as Lua gives it, or as a runner names it ("=name").
    if (!text.Replace("[string \"SimpleScriptEntryPanel\"]:", "Lua line "))
        text.Replace("SimpleScriptEntryPanel:", "Lua line ");
    showStatusError(*frame, text);
}

void SimpleScriptEntryPanel::onUpDownButton(bool older)
{
    const int count = static_cast<int>(m_history.size());
    m_position = std::clamp(m_position + (older ? -1 : 1), 0, count);
    if (!m_control)
        return;
    m_control->SetText(m_position == count ? wxString() : m_history[static_cast<size_t>(m_position)]);
    m_control->DocumentEnd();
}

void SimpleScriptEntryPanel::saveHistory()
{
    if (m_historyFile.empty())
        return;
    const size_t kept = std::min(m_history.size(), static_cast<size_t>(std::max(m_historyLimit, 0)));
    wxString text;
    for (size_t i = m_history.size() - kept; i < m_history.size(); ++i)
        text << m_history[i] << '\n';
    // A file that cannot be written is skipped silently; the old one stays whole.
    scriptfiles::writeUtf8(m_historyFile, text);
}

void SimpleScriptEntryPanel::updateColours()
{
    if (!m_control)
        return;
    if (gVEK.colourManager)
        gVEK.colourManager->initEditor(m_control, false);
    if (wxUtils::GUIServices* services = wxUtils::GUIServices::getInstance())
        m_control->setFont(services->getFont(wxUtils::GUIServices::FontStandardFont).GetFaceName());
    m_control->setFontSize(8);
    m_control->setUseBoldFont(32, false);
    m_control->setUseBoldFont(11, false);
    m_control->applySyntaxHighlighting();
    fitLineToHeight(); // the font's line may have grown
}

void SimpleScriptEntryPanel::onActiveColourSchemeChanged()
{
    wxUtils::KQPanel::onActiveColourSchemeChanged();
    updateColours();
}

} // namespace VEK
