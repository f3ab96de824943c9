#pragma once
/// \file
/// The notebook's tab strip under the mouse: three states of its GUI
/// controller ("Hovering", "LeftClicked", "Dragging"), and its drop target
/// for program data dragged in from elsewhere.
///
/// A press and release within 8 pixels selects the tab on release (on a
/// close box it asks to close the tab instead). Moving further drags the
/// tab: over its own strip a marker shows where it would go; over another
/// notebook of the same group the page moves there at once; over anything
/// else the not-allowed cursor shows. The right button cancels a drag and
/// sends the page back to the end of the notebook it started in.

#include "widgets/dnd/KQUserDataObject.h"
#include "widgets/statemachine/GuiController.h"

namespace wxUtils {

class KQNotebook;

namespace KQNotebookStates {

enum StateId : unsigned int { HoveringId = 0, LeftClickedId = 1, DraggingId = 2 };

/// Squared distance past which a press on a tab becomes a drag (8 pixels).
constexpr int DragDistanceSquared = 64;

/// Registers the three states on the controller, "Hovering" current.
void registerStates(GuiController& controller, KQNotebook& notebook);

class BaseState : public GuiState {
public:
    BaseState(const wxString& name, GuiController& controller, KQNotebook& notebook)
        : GuiState(name, controller), m_notebook(notebook)
    {
    }

protected:
    KQNotebook& notebook() const { return m_notebook; }
    void goTo(StateId id, void* data = nullptr) { getMachine().setCurrentState(id, data); }

private:
    KQNotebook& m_notebook;
};

class Hovering : public BaseState {
public:
    Hovering(GuiController& controller, KQNotebook& notebook) : BaseState("Hovering", controller, notebook) {}
    bool OnLeftButtonDown(wxMouseEvent& event) override;
    bool OnRightButtonDown(wxMouseEvent& event) override;
    bool OnRightButtonUp(wxMouseEvent& event) override;

private:
    /// Sends the right-button event when the point is on the strip; true when processed.
    bool sendRightButton(wxEventType type, const wxPoint& point);
};

class LeftClicked : public BaseState {
public:
    LeftClicked(GuiController& controller, KQNotebook& notebook) : BaseState("LeftClicked", controller, notebook) {}
    void OnEntry(void* data) override;
    void OnExit() override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event) override;

private:
    wxWindow* m_tab = nullptr;
};

class Dragging : public BaseState {
public:
    Dragging(GuiController& controller, KQNotebook& notebook) : BaseState("Dragging", controller, notebook) {}
    void OnEntry(void* data) override;
    void OnExit() override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
    bool OnRightButtonDown(wxMouseEvent& event) override;
    bool OnRightButtonUp(wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event) override;

private:
    KQNotebook* targetUnder(const wxMouseEvent& event) const;

    wxWindow* m_dragged = nullptr;
    KQNotebook* m_current = nullptr;  ///< the notebook that holds the page now
    KQNotebook* m_starting = nullptr; ///< the notebook that held it when the drag began
};

} // namespace KQNotebookStates

/// The notebook's drop target: data of the format "KQ_Notebook" + group id
/// is a KQDnDData of this process (see KQUserDataObject), whose client is
/// asked to take the drop. While data is over the notebook the tab under it
/// (or the end of the strip) is highlighted.
class KQNotebookDropHandler : public KQUserDataDropTarget {
public:
    explicit KQNotebookDropHandler(KQNotebook& notebook);
    /// A receiving data object of the notebook's current format.
    void updateFormat();
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult) override;
    void OnLeave() override;
    /// wxDragCopy when the record's client took the drop; the failed fetch
    /// is logged.
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult defaultResult) override;
    bool onDropUserData(wxCoord x, wxCoord y, void* pointer) override;

    /// The format's name for a group id.
    static wxString formatName(const wxString& groupId) { return "KQ_Notebook" + groupId; }

private:
    KQNotebook& m_notebook;
};

} // namespace wxUtils
