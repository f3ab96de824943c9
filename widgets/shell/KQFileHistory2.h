#pragma once
/// \file
/// wxUtils::KQFileHistory2: the recent-files list, kept in the program's
/// configuration (entries "<group>/file1" ... "<group>/fileN", newest first)
/// and shown in the menus handed to it, whose entries take the command ids
/// 5050 and up (FirstCommandId).
///
/// The list is read from the configuration at construction and written
/// back after every change. The configuration and the menus are not owned;
/// a menu must be removed (removeMenu) or outlive the history.

#include <wx/string.h>

#include <memory>
#include <vector>

class wxConfigBase;
class wxFileHistory;
class wxMenu;

namespace wxUtils {

class KQMenu;

class KQFileHistory2 {
public:
    /// Command id of the newest entry; entry i has FirstCommandId + i.
    static constexpr int FirstCommandId = 5050;

    /// A list of at most `maxFiles` paths kept under `group` of `config`
    /// (null keeps it in memory only).
    KQFileHistory2(wxConfigBase* config, const wxString& group, int maxFiles);
    virtual ~KQFileHistory2();
    KQFileHistory2(const KQFileHistory2&) = delete;
    KQFileHistory2& operator=(const KQFileHistory2&) = delete;

    /// Shows the list in `menu` as well (its entries are appended).
    virtual void setMenu(wxMenu* menu);
    /// Stops showing the list in `menu`.
    virtual void removeMenu(wxMenu* menu);
    /// Shows the list in the library's `menu` as well: its entries are
    /// appended as plain items (ids FirstCommandId and up) and kept up to
    /// date in the place of the first one.
    virtual void setMenu(KQMenu* menu);
    virtual void removeMenu(KQMenu* menu);
    /// Puts `path` first (moving it when it is already listed) and drops the
    /// oldest entries beyond the maximum; stores the list.
    virtual void addToHistory(const wxString& path);
    /// Removes entry `index` (nothing for an index out of range); stores
    /// the list.
    virtual void removeFromHistory(int index);
    /// Entry `index`; empty when there is no such entry.
    virtual wxString getFile(int index) const;
    virtual int getFileCount() const;

private:
    void store();
    /// Replaces the entries of every library menu by the current list.
    void refreshMenus();

    std::vector<KQMenu*> m_menus;
    wxConfigBase* m_config;
    wxString m_group;
    std::unique_ptr<wxFileHistory> m_history;
};

} // namespace wxUtils
