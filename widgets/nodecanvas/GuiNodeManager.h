#pragma once
/// \file
/// wxUtils::GuiNodeManager: owns one node canvas: its transform, its node
/// tree (through the root), its state manager, and the state machines and
/// looks registered by id, which nodes only point to. It deletes the
/// transform, then the nodes, then the state machines and looks, then the
/// state manager.

#include "widgets/nodecanvas/GuiNode.h"
#include "widgets/nodecanvas/GuiNodeStates.h"
#include "widgets/nodecanvas/GuiNodeTransform.h"

#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

class wxWindow;

namespace KQutils {
class BasicLogger;
}

namespace wxUtils {

class GuiNodeManager {
public:
    explicit GuiNodeManager(wxWindow* owner);
    virtual ~GuiNodeManager();
    GuiNodeManager(const GuiNodeManager&) = delete;
    GuiNodeManager& operator=(const GuiNodeManager&) = delete;

    wxWindow* getOwnerWindow() const { return m_owner; }
    void setOwnerWindow(wxWindow* owner) { m_owner = owner; }
    GuiNodeTransform* getTransform() const { return m_transform.get(); }
    GuiNodeStateManager* getStateManager() const { return m_stateManager.get(); }
    GuiNode* getRoot() const { return m_root.get(); }
    /// Owns the root; deletes the previous tree.
    void setRoot(GuiNode* root) { m_root.reset(root); }

    /// Owned; an id already taken gets the new entry, and the old one is
    /// kept (not deleted) until the manager goes, as nodes may point to it.
    void registerStateMachine(int id, GuiNodeStateMachine* machine);
    GuiNodeStateMachine* getStateMachine(int id) const;
    void registerUI(int id, GuiNodeUI* ui);
    GuiNodeUI* getUI(int id) const;

    /// Where the kit's error messages go (not owned); none by default.
    static void setDebugLogger(KQutils::BasicLogger* logger);
    static void logDebugError(const wxString& text);

private:
    wxWindow* m_owner;
    std::unique_ptr<GuiNodeStateManager> m_stateManager;
    std::map<int, std::unique_ptr<GuiNodeUI>> m_uis;
    std::map<int, std::unique_ptr<GuiNodeStateMachine>> m_machines;
    // Entries replaced under a taken id: nodes may still point to them, so
    // they live as long as the manager.
    std::vector<std::unique_ptr<GuiNodeUI>> m_replacedUIs;
    std::vector<std::unique_ptr<GuiNodeStateMachine>> m_replacedMachines;
    std::unique_ptr<GuiNode> m_root;
    std::unique_ptr<GuiNodeTransform> m_transform;
};

} // namespace wxUtils
