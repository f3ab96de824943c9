#pragma once
/// \file
/// dbui::NodeBrowserTreeControl: the node tree of the node browser, with a
/// context menu that edits the database directly: delete, copy (all copies
/// go under the right-clicked node's parent, one undo step "Copy nodes"),
/// rename, create nodes in the node's containers, add dynamic attributes of
/// every value type, load a file into the database, save a node's subtree
/// as XML or binary, and copy a node's database path. Delete deletes the
/// selection.
///
/// The "Create" entries get ids of their own, mapped to their container and
/// node type, so a node type can never be taken for a fixed command.
/// Failed loads and saves are reported in a message box.

#include "dbui/browser/NodeTreeControl.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace db {
class NodeContainer;
}
namespace wxUtils {
class KQMenu;
}

namespace dbui {

class NodeBrowserTreeControl : public NodeTreeControl {
public:
    NodeBrowserTreeControl();
    NodeBrowserTreeControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, long style = 0,
                           const wxString& name = "NodeBrowserTreeControl");
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "NodeBrowserTreeControl");

    /// The item the last context menu was built for (null over no item).
    wxUtils::TreeItem* getContextItem() const { return m_contextItem; }

    /// Fills `menu` for `item` (null: empty space) and remembers the item.
    virtual void buildContextMenu(wxUtils::KQMenu& menu, wxUtils::TreeItem* item);
    /// Runs the context menu's command of that id for the remembered item.
    void runCommand(int id);

    /// Opens a file as the document over `database` when that database is
    /// a document's (its editors told, as File > Open tells them); answers
    /// whether it was one. Loading straight into a document's database
    /// would pass its editors by.
    using DocumentOpener = std::function<bool(db::Database& database, const std::wstring& path)>;
    void setDocumentOpener(DocumentOpener opener) { m_documentOpener = std::move(opener); }

protected:
    /// Asks for a file to open or to save; empty when cancelled. A test or a
    /// program without dialogs answers here.
    virtual std::wstring chooseFile(const wxString& caption, const wxString& filter, bool save);

    void onContextMenu(wxUtils::TreeEvent& event);
    void handleContextMenuChoice(wxCommandEvent& event);
    void onChar(wxKeyEvent& event);
    void loadDatabaseFromFile();
    void saveAsXML(wxUtils::TreeItem* item);
    void saveAsBinary(wxUtils::TreeItem* item);

private:
    enum Command { Copy, Delete, Rename, LoadFromFile, SaveAsXML, SaveAsBinary, CopyDatabasePath, CommandCount };
    struct CreateEntry {
        db::NodeContainer* container;
        int typeID;
    };
    void init();
    void addCreateMenus(wxUtils::KQMenu& menu, db::Node& node);
    void addDynamicAttributeMenu(wxUtils::KQMenu& menu);
    void copySelectedNodes(db::Node& contextNode);
    void copyDatabasePath(db::Node& node);
    /// Saves the item's node and its subtree with the saver `binary` asks
    /// for, reporting the outcome under `caption`.
    void saveItem(wxUtils::TreeItem* item, bool binary, const wxString& caption, const wxString& filter);

    int m_commandIds[CommandCount] = {};
    /// The ids of the "Add Dynamic Attribute" entries, in table order.
    std::vector<int> m_dynamicIds;
    DocumentOpener m_documentOpener;
    /// The ids of the "Create" entries of the last context menu.
    std::map<int, CreateEntry> m_createEntries;
    wxUtils::TreeItem* m_contextItem = nullptr;
};

} // namespace dbui
