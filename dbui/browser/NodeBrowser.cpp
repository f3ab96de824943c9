/*
 * Puts a node tree above an inspector and keeps both on the same database. Selection flows one
 * way: a change in the tree reaches the handler here, which hands the selected nodes to the
 * inspector. Create must have succeeded before the other methods run, since they use both child
 * pointers unchecked.
 */
#include "dbui/browser/NodeBrowser.h"

#include "dbui/browser/NodeBrowserTreeControl.h"
#include "dbui/browser/NodeInspector.h"

namespace dbui {

namespace {

/// The inspector's scroll-window style: both scroll bars, thin, in a headed
/// page that fits its panel to the best size.
constexpr unsigned long InspectorStyle = 0x5C0;

} // namespace

NodeBrowser::NodeBrowser(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         unsigned long style, const wxString& name)
{
    Create(parent, id, pos, size, style, name);
}

bool NodeBrowser::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         unsigned long style, const wxString& name)
{
    // On failure the method leaves before making the children, so both pointers stay null.
    if (!KQSplitter::Create(parent, id, pos, size, style, name))
        return false;
    m_treeControl = new NodeBrowserTreeControl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                               "NodeBrowserTreeControl");
    m_inspector = new NodeInspector(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, InspectorStyle, "NodeBrowser");
    splitHorizontally(m_treeControl, m_inspector, wxUtils::SASH_RELATIVE, 0.5f);
    m_treeControl->Bind(wxUtils::wxUTILS_EVT_TREE_SEL_CHANGED, &NodeBrowser::onTreeControlSelectionChanged, this);
    return true;
}

void NodeBrowser::setDatabase(db::Database* database)
{
    m_treeControl->setDatabase(database);
    m_inspector->setDatabase(database);
}

// The tree's database is the answer; no separate copy is kept here that could drift from it.
db::Database* NodeBrowser::getDatabase() const { return m_treeControl->getDatabase(); }

void NodeBrowser::onTreeControlSelectionChanged(wxUtils::TreeEvent& event)
{
    m_inspector->setNodes(m_treeControl->getSelectedNodes());
    // Skipping lets further handlers of the selection event run too.
    event.Skip();
}

} // namespace dbui
