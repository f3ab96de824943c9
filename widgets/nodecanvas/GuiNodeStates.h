#pragma once
/// \file
/// The mouse interaction of node canvas nodes. A state machine (shared by
/// every node that points to it) has a hover state, which hears the events
/// of the node under the mouse, and numbered states a node can capture (a
/// drag, say). One GuiNodeStateManager per canvas keeps the active node
/// (the one under the mouse), its hover state and the captured state: while
/// a state is captured it receives every event, whichever node lies under
/// the mouse, and the active node cannot change.
///
/// Misuse (capturing without an active node, with a state the node's machine
/// does not own, changing the node during a capture) is logged through
/// GuiNodeManager::logDebugError and leaves nothing captured or the active
/// node as it was.

#include "platform/kqutils/Point2DArithmetic.h"

#include <wx/event.h>

#include <map>
#include <memory>
#include <vector>

class wxWindow;

namespace wxUtils {

class GuiNode;
class GuiNodeManager;
class GuiNodeStateMachine;
class GuiNodeStateManager;
class GuiNodeTransform;

/// A mouse event in canvas coordinates, for the node it is delivered to.
class GuiNodeEvent {
public:
    GuiNodeEvent(GuiNodeManager* manager, const wxMouseEvent& event);

    const KQutils::KQPoint2D& getPosition() const { return m_position; }
    wxPoint getScreenPosition() const { return m_event.GetPosition(); }
    void setNode(GuiNode* node) { m_node = node; }
    GuiNode* getNode() const { return m_node; }
    GuiNodeManager* getManager() const { return m_manager; }
    const wxMouseEvent& getMouseEvent() const { return m_event; }

private:
    KQutils::KQPoint2D m_position;
    GuiNode* m_node = nullptr;
    GuiNodeManager* m_manager;
    wxMouseEvent m_event;
};

class GuiNodeState {
public:
    explicit GuiNodeState(GuiNodeStateMachine* machine) : m_machine(machine) {}
    /// Releases the capture when this state holds it.
    virtual ~GuiNodeState();
    GuiNodeState(const GuiNodeState&) = delete;
    GuiNodeState& operator=(const GuiNodeState&) = delete;

    virtual void onStateEnter(GuiNode*, void*) {}
    virtual void onStateExit(GuiNode*) {}
    virtual void onLeftButtonDown(GuiNodeEvent&) {}
    virtual void onLeftButtonUp(GuiNodeEvent&) {}
    virtual void onLeftButtonDoubleClick(GuiNodeEvent&) {}
    virtual void onRightButtonDown(GuiNodeEvent&) {}
    virtual void onRightButtonUp(GuiNodeEvent&) {}
    virtual void onRightButtonDoubleClick(GuiNodeEvent&) {}
    virtual void onMiddleButtonDown(GuiNodeEvent&) {}
    virtual void onMiddleButtonUp(GuiNodeEvent&) {}
    virtual void onMiddleButtonDoubleClick(GuiNodeEvent&) {}
    virtual void onMouseMove(GuiNodeEvent&) {}
    virtual void onMouseWheel(GuiNodeEvent&) {}
    virtual void onMouseLeave(GuiNodeEvent&) {}

    GuiNodeStateMachine* getStateMachine() const { return m_machine; }
    GuiNodeStateManager* getStateManager() const;
    GuiNodeManager* getManager() const;
    GuiNodeTransform* getTransform() const;
    wxWindow* getOwnerWindow() const;
    bool captureState(int id, void* data) const;
    void releaseState() const;

private:
    GuiNodeStateMachine* m_machine;
};

class GuiNodeHoverState : public GuiNodeState {
public:
    using GuiNodeState::GuiNodeState;
    virtual void onHoverEnter(GuiNode*) {}
    virtual void onHoverLeave(GuiNode*) {}
};

class GuiNodeStateMachine {
public:
    explicit GuiNodeStateMachine(GuiNodeStateManager* stateManager) : m_stateManager(stateManager) {}
    virtual ~GuiNodeStateMachine();
    GuiNodeStateMachine(const GuiNodeStateMachine&) = delete;
    GuiNodeStateMachine& operator=(const GuiNodeStateMachine&) = delete;

    GuiNodeStateManager* getStateManager() const { return m_stateManager; }
    GuiNodeHoverState* getHoverState() const { return m_hoverState.get(); }
    /// Owns the state; deletes the previous one.
    void setHoverState(GuiNodeHoverState* state) { m_hoverState.reset(state); }
    /// Owns the state; a state already under the id is replaced, and kept
    /// until the machine goes (a node may have captured it).
    void addState(int id, GuiNodeState* state);
    /// Null for an unknown id.
    GuiNodeState* getState(int id) const;
    bool hasState(const GuiNodeState* state) const;
    /// False for an unknown id; else the state manager captures the state.
    bool captureState(int id, void* data) const;
    void releaseState() const;

private:
    GuiNodeStateManager* m_stateManager;
    std::unique_ptr<GuiNodeHoverState> m_hoverState;
    std::map<int, std::unique_ptr<GuiNodeState>> m_states;
    std::vector<std::unique_ptr<GuiNodeState>> m_replacedStates;
};

class GuiNodeStateManager {
public:
    explicit GuiNodeStateManager(GuiNodeManager* manager) : m_manager(manager) {}
    GuiNodeStateManager(const GuiNodeStateManager&) = delete;
    GuiNodeStateManager& operator=(const GuiNodeStateManager&) = delete;

    GuiNodeManager* getManager() const { return m_manager; }
    GuiNode* getActiveNode() const { return m_activeNode; }
    GuiNodeState* getCapturedState() const { return m_captured; }

    /// The node under the mouse: the old one's hover state hears leave, the
    /// new one's enter. Refused (and logged) while a state is captured.
    void setActiveNode(GuiNode* node);
    /// Captures a state of the active node's machine, handing it `data`.
    void captureState(GuiNodeState* state, void* data);
    void releaseState();
    /// For a node being deleted: releases the capture and forgets the node.
    void forgetActiveNode();

    void onLeftButtonDown(GuiNodeEvent& event) { deliver(event, &GuiNodeState::onLeftButtonDown); }
    void onLeftButtonUp(GuiNodeEvent& event) { deliver(event, &GuiNodeState::onLeftButtonUp); }
    void onLeftButtonDoubleClick(GuiNodeEvent& event) { deliver(event, &GuiNodeState::onLeftButtonDoubleClick); }
    void onRightButtonDown(GuiNodeEvent& event) { deliver(event, &GuiNodeState::onRightButtonDown); }
    void onRightButtonUp(GuiNodeEvent& event) { deliver(event, &GuiNodeState::onRightButtonUp); }
    void onRightButtonDoubleClick(GuiNodeEvent& event) { deliver(event, &GuiNodeState::onRightButtonDoubleClick); }
    void onMiddleButtonDown(GuiNodeEvent& event) { deliver(event, &GuiNodeState::onMiddleButtonDown); }
    void onMiddleButtonUp(GuiNodeEvent& event) { deliver(event, &GuiNodeState::onMiddleButtonUp); }
    void onMiddleButtonDoubleClick(GuiNodeEvent& event)
    {
        deliver(event, &GuiNodeState::onMiddleButtonDoubleClick);
    }
    void onMouseMove(GuiNodeEvent& event) { deliver(event, &GuiNodeState::onMouseMove); }
    void onMouseWheel(GuiNodeEvent& event) { deliver(event, &GuiNodeState::onMouseWheel); }
    void onMouseLeave(GuiNodeEvent& event) { deliver(event, &GuiNodeState::onMouseLeave); }

private:
    /// To the captured state, else the active hover state, with the active node.
    void deliver(GuiNodeEvent& event, void (GuiNodeState::*handler)(GuiNodeEvent&));

    GuiNodeManager* m_manager;
    GuiNodeState* m_captured = nullptr;
    GuiNode* m_activeNode = nullptr;
    GuiNodeHoverState* m_activeHover = nullptr;
};

/// Nodes that follow the mouse while the left button drags them: the press
/// captures the drag state (id 0), which brings the node on top and moves
/// its origin with the mouse until the release.
class LeftClickDragDropStateMachine : public GuiNodeStateMachine {
public:
    static constexpr int DragStateId = 0;
    explicit LeftClickDragDropStateMachine(GuiNodeStateManager* stateManager);

    class HoverState : public GuiNodeHoverState {
    public:
        using GuiNodeHoverState::GuiNodeHoverState;
        void onLeftButtonDown(GuiNodeEvent& event) override;
    };
    class DragState : public GuiNodeState {
    public:
        using GuiNodeState::GuiNodeState;
        void onStateEnter(GuiNode* node, void* data) override;
        void onStateExit(GuiNode* node) override;
        void onLeftButtonUp(GuiNodeEvent& event) override;
        void onMouseMove(GuiNodeEvent& event) override;

    private:
        KQutils::KQPoint2D m_grabOffset;
    };
};

} // namespace wxUtils
