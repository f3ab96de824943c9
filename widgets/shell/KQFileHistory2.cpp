// The recent-files list over wx's file history.

#include "widgets/shell/KQFileHistory2.h"

#include "widgets/menus/KQMenu.h"

#include <wx/confbase.h>
#include <wx/filehistory.h>

#include <algorithm>

namespace wxUtils {

namespace {

/// Moves `config` into `group` for its lifetime (no change for an empty group).
class ConfigGroup {
public:
    // The old path is saved before SetPath changes it, so the destructor can restore it on every
    // way out of the scope.
    ConfigGroup(wxConfigBase& config, const wxString& group) : m_config(config), m_previous(config.GetPath())
    {
        if (!group.empty())
            m_config.SetPath(group);
    }
    ~ConfigGroup() { m_config.SetPath(m_previous); }
    ConfigGroup(const ConfigGroup&) = delete;
    ConfigGroup& operator=(const ConfigGroup&) = delete;

private:
    wxConfigBase& m_config;
    wxString m_previous;
};

} // namespace

// A maximum below 1 is raised to 1. Loading happens inside the group because wxFileHistory reads
// its entries relative to the current path.
KQFileHistory2::KQFileHistory2(wxConfigBase* config, const wxString& group, int maxFiles)
    : m_config(config), m_group(group),
      m_history(std::make_unique<wxFileHistory>(static_cast<size_t>(maxFiles > 0 ? maxFiles : 1), FirstCommandId))
{
    if (m_config) {
        ConfigGroup inGroup(*m_config, m_group);
        m_history->Load(*m_config);
    }
}

// Defined here because the header only forward-declares wxFileHistory, and unique_ptr needs the
// complete type to delete it.
KQFileHistory2::~KQFileHistory2() = default;

void KQFileHistory2::setMenu(wxMenu* menu)
{
    if (!menu)
        return;
    // UseMenu registers the menu for wx's own later updates; AddFilesToMenu fills it with the
    // present list. refreshMenus therefore handles only the KQMenu ones.
    m_history->UseMenu(menu);
    m_history->AddFilesToMenu(menu);
}

void KQFileHistory2::removeMenu(wxMenu* menu)
{
    if (menu)
        m_history->RemoveMenu(menu);
}

void KQFileHistory2::setMenu(KQMenu* menu)
{
    if (!menu || std::find(m_menus.begin(), m_menus.end(), menu) != m_menus.end())
        return;
    m_menus.push_back(menu);
    refreshMenus();
}

void KQFileHistory2::removeMenu(KQMenu* menu)
{
    // Entries already in the menu stay there; they are just no longer updated.
    m_menus.erase(std::remove(m_menus.begin(), m_menus.end(), menu), m_menus.end());
}

void KQFileHistory2::refreshMenus()
{
    const int maxFiles = static_cast<int>(m_history->GetMaxFiles());
    for (KQMenu* menu : m_menus) {
        // The entries go where the first old one was (appended at first).
        int at = -1;
        // Going backwards keeps the indexes still to be visited valid, and leaves `at` at the
        // lowest removed one. With Open, 5050, 5051, Exit it removes 2, then 1, and the new
        // entries go before Exit, now at 1.
        for (int index = menu->getItemCount() - 1; index >= 0; --index) {
            const int id = menu->getItemByIndex(index)->getID();
            if (id >= FirstCommandId && id < FirstCommandId + maxFiles) {
                menu->removeAt(index);
                at = index;
            }
        }
        const KQMenuItem* next = menu->getItemByIndex(at);
        // Saved and restored so that items the menu's owner adds later still go where the owner
        // chose.
        const int insertionPoint = menu->getInsertionPoint();
        menu->setInsertionPoint(next ? next->getID() : -1);
        for (int i = 0; i < getFileCount(); ++i)
            menu->add(FirstCommandId + i, getFile(i), false, false, wxString());
        menu->setInsertionPoint(insertionPoint);
    }
}

void KQFileHistory2::addToHistory(const wxString& path)
{
    m_history->AddFileToHistory(path);
    store();
}

void KQFileHistory2::removeFromHistory(int index)
{
    if (index < 0 || index >= getFileCount())
        return;
    m_history->RemoveFileFromHistory(static_cast<size_t>(index));
    store();
}

wxString KQFileHistory2::getFile(int index) const
{
    if (index < 0 || index >= getFileCount())
        return wxString();
    return m_history->GetHistoryFile(static_cast<size_t>(index));
}

int KQFileHistory2::getFileCount() const { return static_cast<int>(m_history->GetCount()); }

void KQFileHistory2::store()
{
    // Menus are refreshed before the configuration check, so a list held only in memory is shown
    // correctly too.
    refreshMenus();
    if (!m_config)
        return;
    ConfigGroup inGroup(*m_config, m_group);
    m_history->Save(*m_config);
    // Writes the change to permanent storage at once instead of leaving it until the configuration
    // object is destroyed.
    m_config->Flush();
}

} // namespace wxUtils
