/*
 * Keeps a script editor and the string attributes of the set in step. populateFromData loads the
 * editor and sets its save point; the editor's modified flag then tells ensureChangesApplied,
 * called when the focus leaves, whether there is anything to write. applyValue writes the text to
 * every attribute in one block, and onDataChanged loads the editor again. The key handlers track
 * the left Control key in leftControlDown to tell applying from typing a new line.
 */
#include "dbui/widgets/LuaStringWidget.h"

#include "database/attributes/StringAttribute.h"
#include "database/changes/Database.h"
#include "framework/app/VEKglobals.h"
#include "framework/colours/ColourManager.h"
#include "widgets/script/KQScriptControl.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/event.h>

#include <algorithm>

namespace dbui {

namespace {

/// The raw key code (the X key symbol) of the left Control key.
constexpr unsigned LeftControlKeySymbol = 0xFFE3;

bool isLeftControl(const wxKeyEvent& event) { return event.GetRawKeyCode() == LeftControlKeySymbol; }

} // namespace

LuaStringWidget::LuaStringWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name)
    : AttributeWidget(parent, size, style, name)
{
    wxUtils::PanelBuilder builder(this, 0);
    builder.beginHSizer(0, 0);
    scriptControl = builder.addScriptControl(1, wxEXPAND, wxDefaultSize, 0);
    builder.endSizer();
    scriptControl->enableLineWrapping(true);
    if (VEK::ColourManager* colours = VEK::gVEK.colourManager)
        colours->initEditor(scriptControl, false);
    scriptControl->Bind(wxEVT_KILL_FOCUS, &LuaStringWidget::onKillFocus, this);
    scriptControl->Bind(wxEVT_KEY_DOWN, &LuaStringWidget::onKeyDown, this);
    scriptControl->Bind(wxEVT_KEY_UP, &LuaStringWidget::onKeyUp, this);
}

void LuaStringWidget::onActiveColourSchemeChanged()
{
    AttributeWidget::onActiveColourSchemeChanged();
    // Restyled in the new scheme, keeping the read-only variant of a set
    // whose texts differ.
    if (VEK::ColourManager* colours = VEK::gVEK.colourManager)
        colours->initEditor(scriptControl, !attributes.empty() && !isValueCommon());
}

void LuaStringWidget::clearWindow() { scriptControl->ClearAll(); }

void LuaStringWidget::setTextBoxValue() { scriptControl->SetText(firstAttribute()->asString()->getValue()); }

void LuaStringWidget::styleEditor(bool readOnlyColours) const
{
    if (VEK::ColourManager* colours = VEK::gVEK.colourManager)
        colours->initEditorColours(scriptControl, readOnlyColours);
}

void LuaStringWidget::populateFromData(bool transient)
{
    // A transient update skips the styling, save point and caret steps below.
    if (transient) {
        setTextBoxValue();
        return;
    }
    const int caret = scriptControl->GetCurrentPos();
    const bool common = isValueCommon();
    if (common)
        setTextBoxValue();
    else
        clearWindow();
    styleEditor(!common);
    scriptControl->applySyntaxHighlighting();
    // The loaded text counts as unmodified. Without this, leaving an editor emptied for differing
    // texts could write a lone line feed to every attribute.
    scriptControl->SetSavePoint();
    // The caret was read before the text was replaced; a shorter text holds it to its end, so 40
    // in a text of 25 becomes 25.
    scriptControl->GotoPos(std::min(caret, scriptControl->GetLength()));
    scriptControl->Refresh(true);
}

void LuaStringWidget::onDataChanged(const db::ChangeSet&, bool transient) { populateFromData(transient); }

void LuaStringWidget::applyValue()
{
    std::wstring text = scriptControl->GetText().ToStdWstring();
    // Empty text is stored as a single line feed; text that already ends in one gets no second.
    if (text.empty() || text.back() != L'\n')
        text += L'\n';
    // Set before the writing starts, so that ensureChangesApplied finds nothing left to apply if
    // it is called meanwhile.
    scriptControl->SetSavePoint();
    db::ChangeBlock block(database, L"Set string attribute(s)");
    for (db::Attribute* attribute : attributes)
        attribute->asString()->setValue(text);
}

void LuaStringWidget::ensureChangesApplied()
{
    if (scriptControl->GetModify() && !attributes.empty())
        applyValue();
}

void LuaStringWidget::onKillFocus(wxFocusEvent& event)
{
    leftControlDown = false; // its release goes to another window
    wxWindow* next = event.GetWindow();
    // Focus moving to a child of the editor does not count as leaving it.
    if (next != scriptControl && !wxUtils::isDescendedFrom(next, scriptControl))
        ensureChangesApplied();
    event.Skip(true);
}

void LuaStringWidget::onKeyDown(wxKeyEvent& event)
{
    if (isLeftControl(event))
        leftControlDown = true;
    if (event.GetKeyCode() == WXK_RETURN && leftControlDown) {
        applyValue();
        return;
    }
    // This test must come after the one above, since ControlDown is true for either Control key.
    if (event.GetKeyCode() == WXK_RETURN && event.ControlDown()) {
        // The editor maps no command to Control+Return: with the right
        // Control key it types a line feed, as Return alone does.
        scriptControl->NewLine();
        return;
    }
    event.Skip(true);
}

void LuaStringWidget::onKeyUp(wxKeyEvent& event)
{
    if (isLeftControl(event))
        leftControlDown = false;
    event.Skip(true);
}

} // namespace dbui
