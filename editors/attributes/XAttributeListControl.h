#pragma once
/// \file
/// KQXUI::XAttributeListControl: the list of attribute rows inside one
/// collapsible section of the attribute editor. The user works with all
/// sections as one list, so the list hands its selection requests, its
/// edits (inside one change block on the scene, one undo step) and its hit
/// tests to the owning KQXUI::XAttributeControl. A right-click on rows of
/// which at least one is editable opens the row commands "Add Keyframe",
/// "Clear Keyframes", "Clear Inputs" and "Unify Values"; their menu events
/// travel up to the owning control.

#include "editorcontrols/KQAttributeControl.h"

#include <memory>
#include <string>

namespace wxUtils {
class KQMenu;
}

namespace KQXUI {

class XAttributeControl;

class XAttributeListControl : public wxUtils::KQAttributeControl {
public:
    /// The style the attribute control creates its lists with: no best-size
    /// limits, cell selection, selection cleared on Tab, and no horizontal
    /// bar. The list is as tall as its rows and the pane's scroll window
    /// scrolls it; a bar of its own (the columns share the pane's width, a
    /// little more than the list has beside the pane's bar) took a row's
    /// height, so the list scrolled its last row itself, where neither the
    /// pane's bar nor its wheel reached.
    static constexpr long ListStyle = 0x1C1000;

    /// A list of rows of objects of `objectType`, owned by its window
    /// parent and working for `owner`; the selection starts cleared.
    XAttributeListControl(XAttributeControl& owner, const std::wstring& objectType);
    ~XAttributeListControl() override;

    /// The list window under `parent`, and its context-menu handler.
    bool Create(wxWindow* parent, long style);

    const std::wstring& ObjectType() const { return m_objectType; }
    XAttributeControl& Owner() const { return m_owner; }

    /// The row commands for the selection, or null when no selected row is
    /// editable (so no menu is shown).
    std::unique_ptr<wxUtils::KQMenu> makeContextMenu() const;

    // Requests handed to the owner, which acts across all sections.
    void onRequestSelectAll() override;
    void onRequestSelectNextRow(wxUtils::KQListItem_* item, bool control, bool shift) override;
    void onRequestSelectPreviousRow(wxUtils::KQListItem_* item, bool control, bool shift) override;
    void onRequestSelectPageUp(wxUtils::KQListItem_* item, bool control, bool shift) override;
    void onRequestSelectPageDown(wxUtils::KQListItem_* item, bool control, bool shift) override;
    void onRequestSelectHome(wxUtils::KQListItem_* item, bool control, bool shift) override;
    void onRequestSelectEnd(wxUtils::KQListItem_* item, bool control, bool shift) override;
    void onRequestSelectExclusively(wxUtils::KQListItem_* item) override;
    void onRequestClearHighlightedItems(int column) override;
    void onRequestHighlightItemsInScreenRect(int column, wxRect screenRect, bool select) override;
    wxUtils::KQListItem_* onRequestItemHitTest(const wxPoint& screenPoint, int* column) const override;

    /// Each opens one change block on the owner's scene and lets the owner
    /// set the value on every selected row of every section.
    bool onSetAttributes(bool value) override;
    bool onSetAttributes(const wxString& value) override;
    bool onSetAttributes(float value) override;
    bool onSetAttributes(int value) override;

private:
    template <typename Value>
    bool setInChangeBlock(const Value& value);
    void OnContextMenu(wxUtils::KQListEvent& event);

    XAttributeControl& m_owner;
    std::wstring m_objectType;
};

} // namespace KQXUI
