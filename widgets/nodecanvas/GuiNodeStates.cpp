/*
 * Routes mouse events to the state that should react and carries out captures. An event goes
 * through the state manager's deliver to the captured state, or else to the active node's hover
 * state; that state may ask its machine for a capture by id, which the machine looks up and hands
 * to the manager. The manager pairs onStateEnter with onStateExit around a capture. The drag
 * machine at the end uses this path: press, capture, moves, release.
 */
#include "widgets/nodecanvas/GuiNodeStates.h"

#include "widgets/nodecanvas/GuiNodeManager.h"

#include <wx/window.h>

namespace wxUtils {

GuiNodeEvent::GuiNodeEvent(GuiNodeManager* manager, const wxMouseEvent& event)
    : m_position(manager->getTransform()->convertScreenToGui(event.GetPosition())), m_manager(manager),
      m_event(event)
{
}

GuiNodeState::~GuiNodeState()
{
    // Keeps the manager from pointing to a deleted state; the manager must therefore outlive the
    // states.
    GuiNodeStateManager* states = getStateManager();
    if (states && states->getCapturedState() == this)
        states->releaseState();
}

GuiNodeStateManager* GuiNodeState::getStateManager() const
{
    return m_machine ? m_machine->getStateManager() : nullptr;
}

// These shortcuts need a state built with a machine that has a state manager; only getStateManager
// answers null for a missing machine.
GuiNodeManager* GuiNodeState::getManager() const { return getStateManager()->getManager(); }
GuiNodeTransform* GuiNodeState::getTransform() const { return getManager()->getTransform(); }
wxWindow* GuiNodeState::getOwnerWindow() const { return getManager()->getOwnerWindow(); }
bool GuiNodeState::captureState(int id, void* data) const { return m_machine->captureState(id, data); }
void GuiNodeState::releaseState() const { m_machine->releaseState(); }

GuiNodeStateMachine::~GuiNodeStateMachine() = default;

void GuiNodeStateMachine::addState(int id, GuiNodeState* state)
{
    std::unique_ptr<GuiNodeState>& slot = m_states[id];
    // Adding the same state again must not hand it to two owners.
    if (slot.get() == state)
        return;
    if (slot)
        m_replacedStates.push_back(std::move(slot));
    slot.reset(state);
}

GuiNodeState* GuiNodeStateMachine::getState(int id) const
{
    const auto found = m_states.find(id);
    return found == m_states.end() ? nullptr : found->second.get();
}

bool GuiNodeStateMachine::hasState(const GuiNodeState* state) const
{
    // Looks only at the states now under an id: a replaced state can finish its capture but cannot
    // be captured anew.
    for (const auto& [id, owned] : m_states)
        if (owned.get() == state)
            return true;
    return false;
}

bool GuiNodeStateMachine::captureState(int id, void* data) const
{
    GuiNodeState* state = getState(id);
    if (!state)
        return false;
    m_stateManager->captureState(state, data);
    // True means that the id was found; the manager may still have refused the capture.
    return true;
}

void GuiNodeStateMachine::releaseState() const { m_stateManager->releaseState(); }

void GuiNodeStateManager::setActiveNode(GuiNode* node)
{
    if (m_captured) {
        GuiNodeManager::logDebugError("GuiNodeStateManager can't change node while state captured.");
        return;
    }
    if (m_activeNode) {
        if (node == m_activeNode)
            return;
        // Called before m_activeNode changes, so the old node still counts as active during the
        // leave.
        if (m_activeHover)
            m_activeHover->onHoverLeave(m_activeNode);
    }
    m_activeNode = node;
    const GuiNodeStateMachine* machine = node ? node->getStateMachine() : nullptr;
    // Kept until the active node changes: giving the active node another machine does not change
    // which hover state hears its events.
    m_activeHover = machine ? machine->getHoverState() : nullptr;
    if (m_activeHover)
        m_activeHover->onHoverEnter(node);
}

void GuiNodeStateManager::captureState(GuiNodeState* state, void* data)
{
    // The tests go from the node to its machine to the state, each relying on the one before. A
    // refusal also ends a capture already under way.
    const char* refusal = nullptr;
    if (!m_activeNode)
        refusal = "GuiNodeStateManager unable to capture, invalid node.";
    else if (!m_activeNode->getStateMachine())
        refusal = "GuiNodeStateManager can't capture state, node has no state machine.";
    else if (!m_activeNode->getStateMachine()->hasState(state))
        refusal = "GuiNodeStateManager can't capture state, not owned by state machine.";
    if (refusal) {
        GuiNodeManager::logDebugError(refusal);
        releaseState();
        return;
    }
    // The old state exits before the new one enters, even when both are the same state.
    if (m_captured)
        m_captured->onStateExit(m_activeNode);
    m_captured = state;
    m_captured->onStateEnter(m_activeNode, data);
}

void GuiNodeStateManager::releaseState()
{
    GuiNodeState* captured = m_captured;
    // Cleared before the exit call, so a release made from within onStateExit finds nothing to do.
    // The active node stays, and its hover state gets the next event.
    m_captured = nullptr;
    if (captured)
        captured->onStateExit(m_activeNode);
}

void GuiNodeStateManager::forgetActiveNode()
{
    // Must precede the clearing, as onStateExit is given m_activeNode. The hover state hears no
    // leave.
    releaseState();
    m_activeNode = nullptr;
    m_activeHover = nullptr;
}

void GuiNodeStateManager::deliver(GuiNodeEvent& event, void (GuiNodeState::*handler)(GuiNodeEvent&))
{
    GuiNodeState* receiver = m_captured ? m_captured : m_activeHover;
    if (!receiver)
        return;
    event.setNode(m_activeNode);
    (receiver->*handler)(event);
}

LeftClickDragDropStateMachine::LeftClickDragDropStateMachine(GuiNodeStateManager* stateManager)
    : GuiNodeStateMachine(stateManager)
{
    setHoverState(new HoverState(this));
    addState(DragStateId, new DragState(this));
}

void LeftClickDragDropStateMachine::HoverState::onLeftButtonDown(GuiNodeEvent& event)
{
    KQutils::KQPoint2D position = event.getPosition();
    // A pointer to a local is enough because onStateEnter runs within this call; the receiver has
    // to copy the value.
    captureState(DragStateId, &position);
}

void LeftClickDragDropStateMachine::DragState::onStateEnter(GuiNode* node, void* data)
{
    wxWindow* owner = getOwnerWindow();
    if (owner && !owner->HasCapture())
        owner->CaptureMouse();
    const KQutils::KQPoint2D grabbed = data ? *static_cast<const KQutils::KQPoint2D*>(data) : node->getOrigin();
    // Keeps the grabbed point under the mouse: a press at (30, 40) on a node at (10, 15) gives
    // (20, 25), and a move to (50, 60) puts the origin at (30, 35). Without data the offset is
    // zero.
    m_grabOffset = grabbed - node->getOrigin();
    node->makeLastInList();
    if (owner)
        owner->Refresh();
}

void LeftClickDragDropStateMachine::DragState::onStateExit(GuiNode*)
{
    wxWindow* owner = getOwnerWindow();
    // The window may have lost the mouse already, and wxWidgets expects ReleaseMouse only from a
    // window that has it.
    if (owner && owner->HasCapture())
        owner->ReleaseMouse();
}

// Leads through the machine and the manager to onStateExit, which gives the mouse back.
void LeftClickDragDropStateMachine::DragState::onLeftButtonUp(GuiNodeEvent&) { releaseState(); }

void LeftClickDragDropStateMachine::DragState::onMouseMove(GuiNodeEvent& event)
{
    if (GuiNode* node = event.getNode())
        node->setOrigin(event.getPosition() - m_grabOffset);
    if (wxWindow* owner = getOwnerWindow())
        owner->Refresh();
}

} // namespace wxUtils
