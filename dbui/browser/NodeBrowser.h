#pragma once
/// \file
/// dbui::NodeBrowser: a developer's view of any object database: the node
/// tree (with its editing context menu) above, the node inspector below;
/// the nodes selected in the tree are shown in the inspector.
///
/// The database is observed, not owned; it must outlive the browser or be
/// replaced with `setDatabase(nullptr)` before it goes. GUI thread only.

#include "widgets/shell/KQSplitter.h"

namespace db {
class Database;
}
namespace wxUtils {
class TreeEvent;
}

namespace dbui {

class NodeBrowserTreeControl;
class NodeInspector;

class NodeBrowser : public wxUtils::KQSplitter {
public:
    NodeBrowser() = default;
    NodeBrowser(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long style = 0, const wxString& name = "NodeBrowser");

    /// The splitter with the tree above the inspector, the sash halfway;
    /// false when the splitter cannot be created.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long style = 0, const wxString& name = "NodeBrowser");

    /// Shows the database in the tree and observes it in the inspector
    /// (which then inspects nothing).
    void setDatabase(db::Database* database);
    db::Database* getDatabase() const;

    NodeBrowserTreeControl* getTreeControl() const { return m_treeControl; }
    NodeInspector* getInspector() const { return m_inspector; }

protected:
    void onTreeControlSelectionChanged(wxUtils::TreeEvent& event);

private:
    NodeBrowserTreeControl* m_treeControl = nullptr;
    NodeInspector* m_inspector = nullptr;
};

} // namespace dbui
