/*
 * Owns the parts of one canvas and settles the order in which they are destroyed. Machines and
 * looks go through the same two templates, which file them by id and set replaced entries aside,
 * so plain pointers held by nodes stay valid. The debug logger is shared by all managers.
 */
#include "widgets/nodecanvas/GuiNodeManager.h"

#include "platform/kqutils/BasicLogger.h"

namespace wxUtils {

namespace {

KQutils::BasicLogger* debugLogger = nullptr;

template <typename T>
void replaceKeeping(std::map<int, std::unique_ptr<T>>& entries, std::vector<std::unique_ptr<T>>& replaced, int id,
                    T* entry)
{
    std::unique_ptr<T>& slot = entries[id];
    // Registering the same pointer again must change nothing: otherwise the replaced list and the
    // slot would both own it.
    if (slot.get() == entry)
        return;
    if (slot)
        replaced.push_back(std::move(slot));
    slot.reset(entry);
}

template <typename T>
T* lookUp(const std::map<int, std::unique_ptr<T>>& entries, int id)
{
    const auto found = entries.find(id);
    return found == entries.end() ? nullptr : found->second.get();
}

} // namespace

GuiNodeManager::GuiNodeManager(wxWindow* owner)
    : m_owner(owner), m_stateManager(std::make_unique<GuiNodeStateManager>(this)),
      m_transform(std::make_unique<GuiNodeTransform>())
{
}

GuiNodeManager::~GuiNodeManager()
{
    // Nodes before the machines they point to; the state manager last.
    m_transform.reset();
    // A node's destructor reaches the state manager through its machine, and a state's destructor
    // asks for it too, so both must still find it alive.
    m_root.reset();
    m_machines.clear();
    m_replacedMachines.clear();
    m_uis.clear();
    m_replacedUIs.clear();
    m_stateManager.reset();
}

void GuiNodeManager::registerStateMachine(int id, GuiNodeStateMachine* machine)
{
    replaceKeeping(m_machines, m_replacedMachines, id, machine);
}

GuiNodeStateMachine* GuiNodeManager::getStateMachine(int id) const { return lookUp(m_machines, id); }

void GuiNodeManager::registerUI(int id, GuiNodeUI* ui) { replaceKeeping(m_uis, m_replacedUIs, id, ui); }

GuiNodeUI* GuiNodeManager::getUI(int id) const { return lookUp(m_uis, id); }

void GuiNodeManager::setDebugLogger(KQutils::BasicLogger* logger) { debugLogger = logger; }

void GuiNodeManager::logDebugError(const wxString& text)
{
    // Level 2 of the call sites' numbering.
    if (debugLogger)
        debugLogger->log(KQutils::BasicLogger::ERR, text.ToStdWstring());
}

} // namespace wxUtils
