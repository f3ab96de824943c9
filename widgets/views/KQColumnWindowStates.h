#pragma once
/// \file
/// The two states of a column window's header: "NoButtonDown" (hit tests,
/// cursor, double-click fit, the auto-size menu) and "DragColumn" (a column
/// edge follows the mouse until the left button is released).

#include "widgets/statemachine/GuiController.h"

namespace wxUtils {

class KQColumnWindow;

namespace KQColumnWindowStates {

enum StateId : unsigned { NoButtonDownId = 0, DragColumnId = 1 };

class KQColumnWindowState : public GuiState {
public:
    KQColumnWindowState(const wxString& name, GuiController& controller, KQColumnWindow& window)
        : GuiState(name, controller), m_window(window)
    {
    }

protected:
    KQColumnWindow& window() const { return m_window; }
    /// The column whose right edge is under the point when it may be
    /// dragged (resizable, not auto-sized), else -1.
    int draggableEdgeAt(const wxPoint& point) const;

private:
    KQColumnWindow& m_window;
};

/// Also an event handler: the header menu's commands come here.
class NoButtonDown : public wxEvtHandler, public KQColumnWindowState {
public:
    NoButtonDown(GuiController& controller, KQColumnWindow& window);
    bool OnLeftButtonDown(wxMouseEvent& event) override;
    bool OnLeftButtonDoubleClick(wxMouseEvent& event) override;
    bool OnRightButtonDown(wxMouseEvent& event) override;
    bool OnRightButtonUp(wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event) override;
    /// A command of the header menu: ids 0 to 64 toggle that column's auto-size.
    void onMenuCommand(wxCommandEvent& event);
};

class DragColumnState : public KQColumnWindowState {
public:
    DragColumnState(GuiController& controller, KQColumnWindow& window);
    /// `data` carries the column index (an intptr_t).
    void OnEntry(void* data) override;
    void OnExit() override;
    bool OnMouseMove(wxMouseEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
    int getColumn() const { return m_column; }

private:
    int m_column = -1;
};

} // namespace KQColumnWindowStates
} // namespace wxUtils
