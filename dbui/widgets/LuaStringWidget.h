#pragma once
/// \file
/// dbui::LuaStringWidget: a Lua script editor for string attributes that
/// hold Lua source (units code 1). It wraps lines, follows the colour
/// scheme of the script editors (the read-only variant while the texts of
/// the set differ) and never runs the text. A modified script is applied
/// when the focus leaves the editor for a window outside it, on Return with
/// the left Control key held (Return alone or with the right Control key
/// types a line feed), or when a popup panel holding the widget closes. A
/// stored script always ends with a line feed.
///
/// The left Control key is told from the right one by the raw key code of
/// the key events the editor receives (the toolkit's key state cannot tell
/// them apart).

#include "dbui/widgets/AttributeWidget.h"
#include "widgets/controls/KQSimpleTextCtrl.h"

class wxFocusEvent;
class wxKeyEvent;

namespace wxUtils {
class KQScriptControl;
} // namespace wxUtils

namespace dbui {

class LuaStringWidget : public AttributeWidget, public wxUtils::FocusReliantWindow {
public:
    LuaStringWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name);

    wxUtils::KQScriptControl* getTextControl() const { return scriptControl; }

    /// The panel's restyling, then the editor styled again by the colour manager.
    void onActiveColourSchemeChanged() override;
    /// Applies the text when the editor holds changes since its last save point.
    void ensureChangesApplied() override;

protected:
    void clearWindow() override;
    /// Transient: only the first attribute's text. Otherwise the common text
    /// (or an empty editor in the read-only colours), save point set, caret kept.
    void populateFromData(bool transient) override;
    void onDataChanged(const db::ChangeSet& changes, bool transient) override;
    void setTextBoxValue();
    /// One block "Set string attribute(s)" with the text ending in a line feed.
    void applyValue();

private:
    void styleEditor(bool readOnlyColours) const;
    void onKillFocus(wxFocusEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onKeyUp(wxKeyEvent& event);

    wxUtils::KQScriptControl* scriptControl = nullptr;
    bool leftControlDown = false;
};

} // namespace dbui
