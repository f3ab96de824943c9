#pragma once
/// \file
/// The mouse interaction of a KQPalette's scrolled panel, four states of
/// its controller:
/// - "HoverState" (idle): hover hooks of the items, a press selects by
///   click, Shift-click (range from the anchor, hidden items included) or
///   Ctrl-click (toggle), a release over empty space clears the selection,
///   a right release selects the item under it and asks for the context menu;
/// - "SelectState", "ShiftSelectState", "ControlSelectState": from the
///   press to the release; a move of more than 5 pixels drags the
///   selection out as "PaletteItems" (cleared when the drop is accepted as
///   a copy or a move).
///
/// wxUtils::KQPaletteDropTarget hands data dropped on a palette to its
/// `DoOnDropDataObject` and answers wxDragNone to the drag source.

#include "widgets/dnd/KQUserDataObject.h"
#include "widgets/statemachine/GuiController.h"

#include <wx/timer.h>

#include <vector>

namespace wxUtils {

class KQPalette;
class KQPaletteItem;

/// The format of dragged palette selections.
extern const wxString KQPaletteItemsFormat;

namespace KQPaletteStates {

enum StateId : unsigned { HoverStateId = 0, SelectStateId = 1, ShiftSelectStateId = 2, ControlSelectStateId = 3 };

/// Pixels the pointer may move from the press before a drag starts.
constexpr int DragThreshold = 5;

class KQPaletteState : public GuiState {
public:
    KQPaletteState(const wxString& name, GuiController& controller, KQPalette& palette)
        : GuiState(name, controller), m_palette(palette)
    {
    }

protected:
    KQPalette& palette() const { return m_palette; }
    /// The item under a point of the scrolled panel's mouse events.
    KQPaletteItem* itemAt(const wxPoint& point) const;
    void returnToHover() const { getController().setCurrentState(HoverStateId, nullptr); }

private:
    KQPalette& m_palette;
};

class HoverState : public KQPaletteState {
public:
    HoverState(GuiController& controller, KQPalette& palette, bool multipleSelection);
    void OnTimer(wxTimerEvent& event) override;
    bool OnLeftButtonDown(wxMouseEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
    bool OnRightButtonUp(wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event) override;
    /// Not handled: the scroll window scrolls.
    bool OnMouseWheel(wxMouseEvent& event) override;

    KQPaletteItem* getHoveredItem() const { return m_hovered; }
    /// Forgets the item when it is the hovered one (it leaves the palette).
    void forgetItem(const KQPaletteItem* item);

private:
    bool m_multipleSelection;
    wxTimer m_timer;
    KQPaletteItem* m_hovered = nullptr;
};

/// Base of the three pressed states: the press point and the drag past the threshold.
class PressedState : public KQPaletteState {
public:
    using KQPaletteState::KQPaletteState;
    /// `data` points to the press point.
    void OnEntry(void* data) override;
    /// Past the threshold `beforeDrag`, then the drag; a move without the
    /// left button (its release went elsewhere) returns to hovering.
    bool OnMouseMove(wxMouseEvent& event) override;

protected:
    virtual void beforeDrag() {}
    KQPaletteItem* pressedItem() const { return itemAt(m_down); }
    const wxPoint& downPoint() const { return m_down; }

private:
    /// Hover state current, then the drag of the selection; the selection
    /// is cleared when the drop was accepted as a copy or a move.
    void dragSelection();
    wxPoint m_down;
};

class SelectState : public PressedState {
public:
    SelectState(GuiController& controller, KQPalette& palette) : PressedState("SelectState", controller, palette) {}
    /// A selected item keeps the selection (so that it can be dragged);
    /// another becomes the only selected item.
    void OnEntry(void* data) override;
    /// Only the pressed item stays selected.
    bool OnLeftButtonUp(wxMouseEvent& event) override;
};

class ShiftSelectState : public PressedState {
public:
    ShiftSelectState(GuiController& controller, KQPalette& palette)
        : PressedState("ShiftSelectState", controller, palette)
    {
    }
    /// Without an anchor the item is selected; else the items from the
    /// anchor to it (list order, hidden ones too) become the selection and
    /// the anchor stays.
    void OnEntry(void* data) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
};

class ControlSelectState : public PressedState {
public:
    ControlSelectState(GuiController& controller, KQPalette& palette)
        : PressedState("ControlSelectState", controller, palette)
    {
    }
    /// The pressed item is toggled.
    bool OnLeftButtonUp(wxMouseEvent& event) override;

protected:
    /// The pressed item is toggled before the rest is dragged.
    void beforeDrag() override;
};

} // namespace KQPaletteStates

class KQPaletteDropTarget : public KQMultipleDropTarget {
public:
    /// Accepts data of each format named (process-local pointers).
    KQPaletteDropTarget(KQPalette* palette, std::vector<wxString> formats);

    /// wxDragNone when the toolkit's answer is none or the pointer is
    /// outside the palette; else wxDragCopy.
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult) override;
    /// The palette's `DoOnDropDataObject`; always wxDragNone to the source.
    wxDragResult onDropDataObject(wxCoord x, wxCoord y, wxDataObject* received,
                                  wxDragResult defaultResult) override;

private:
    KQPalette* m_palette;
};

} // namespace wxUtils
