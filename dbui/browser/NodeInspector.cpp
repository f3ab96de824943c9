/*
 * Turns a list of nodes into rows of a label and a widget. Every change of the list leads to
 * rebuild(), which empties the panel, collects one holder of matching attributes per row and lays
 * the rows out. Database notifications join that path once removed nodes have left the list. The
 * holders keep raw attribute pointers, so a structural change below an inspected node needs new
 * rows.
 */
#include "dbui/browser/NodeInspector.h"

#include "database/attributes/Attribute.h"
#include "database/attributes/AttributeDef.h"
#include "database/changes/ChangeSet.h"
#include "database/changes/Database.h"
#include "database/nodes/Node.h"
#include "dbui/widgets/AttributeWidget.h"
#include "dbui/widgets/AttributeWidgetFactory.h"
#include "widgets/utils/WindowUtils.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/sizer.h>

#include <algorithm>

namespace dbui {

namespace {

/// ObserverManager modes: an addition made while notifying waits for the
/// end of the notification; a removal empties the entry at once.
constexpr int InspectorAddDeferred = 2;
constexpr int InspectorRemoveAtOnce = 1;
/// The gap around and between the grid's cells.
constexpr int RowBorder = 2;

} // namespace

NodeInspector::NodeInspector(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                             unsigned long style, const wxString& name)
{
    Create(parent, id, pos, size, style, name);
}

NodeInspector::~NodeInspector()
{
    // Detaching comes first, so no notification reaches an inspector that is going away. With no
    // database set this returns early, and the clear() below is what removes the rows.
    setDatabase(nullptr);
    clear();
}

bool NodeInspector::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           unsigned long style, const wxString& name)
{
    return KQScrollWindow::Create(parent, id, pos, size, style, name);
}

void NodeInspector::setDatabase(db::Database* database)
{
    if (database == m_database)
        return;
    if (m_database)
        m_database->observers.remove(this, InspectorRemoveAtOnce);
    m_database = database;
    if (m_database)
        m_database->observers.add(this, InspectorAddDeferred);
    setNodes({});
}

void NodeInspector::setNodes(const NodeList& nodes)
{
    m_nodes = nodes;
    rebuild();
}

void NodeInspector::rebuild()
{
    wxUtils::WindowFreezer freezer(this);
    // findCommonality() only appends, so the old holders must be gone first or they would come
    // back as rows.
    clear();
    findCommonality();
    wxUtils::PanelBuilder builder(this, RowBorder);
    // Zero rows means as many as needed. Cells fill from left to right, so addRow() must add two
    // cells or none.
    builder.beginFlexGridSizer(0, 2, 0, 0, wxBOTH, wxFLEX_GROWMODE_SPECIFIED);
    builder.columnExpands(1, 0);
    for (const CommonAttributeHolder& holder : m_holders)
        addRow(holder, builder);
    builder.endSizer();
}

void NodeInspector::addRow(const CommonAttributeHolder& holder, wxUtils::PanelBuilder& builder)
{
    db::AttributeDef& def = holder.front()->getDef();
    if (def.getAttributeType() == db::AT_NODE_CONTAINER)
        return;
    builder.addStaticText(holder.front()->getName(), 0, 0, wxDefaultSize, 0);
    AttributeWidget* widget = makeAttributeWidget(def, this);
    if (!widget) {
        // Keeps the second cell occupied; without it the next row's name would slide into this
        // row's widget column.
        builder.addStretchSpacer(1);
        return;
    }
    widget->setAttributes(holder);
    // A minimum width of -1 means unset in wxWidgets: that widget fills the column, while one with
    // a minimum of, say, 80 is not stretched.
    builder.addWindow(widget, 0, widget->GetMinSize().GetWidth() == -1 ? wxEXPAND : 0);
}

void NodeInspector::clear()
{
    m_holders.clear();
    wxUtils::KQScrollPanel* panel = getScrollablePanel();
    if (!panel)
        return;
    if (wxSizer* sizer = panel->GetSizer()) {
        sizer->Clear(true); // the labels and widgets go with it
        // Clear(true) destroys the windows but not the sizer itself; this deletes it, so the next
        // rebuild starts without one.
        panel->SetSizer(nullptr, true);
    }
}

void NodeInspector::findCommonality()
{
    if (m_nodes.empty() || !m_nodes.front())
        return;
    db::Node* first = m_nodes.front();
    for (unsigned i = 0; i < first->getAttributeCount(); ++i) {
        CommonAttributeHolder holder;
        if (fillCommonAttributeHolder(first->getAttribute(i), holder))
            m_holders.push_back(std::move(holder));
    }
}

bool NodeInspector::fillCommonAttributeHolder(db::Attribute* attribute, CommonAttributeHolder& holder) const
{
    for (db::Node* node : m_nodes) {
        // A null node counts as lacking the attribute, so a single null in the list leaves no row
        // at all.
        db::Attribute* other = node ? node->findAttribute(attribute->getName()) : nullptr;
        if (!other || other->getAttributeType() != attribute->getAttributeType())
            return false;
        // A filled holder means a second node is reached: one node alone gets a holder for an
        // attribute of any type, two only for the types canMultiSelect() accepts. The holder must
        // therefore come in empty.
        if (!holder.empty() && !canMultiSelect(attribute))
            return false;
        holder.push_back(other);
    }
    return true;
}

bool NodeInspector::canMultiSelect(db::Attribute* attribute) const
{
    switch (attribute->getAttributeType()) {
    case db::AT_INT:
    case db::AT_BOOL:
    case db::AT_ENUM:
    case db::AT_FLOAT:
    case db::AT_DOUBLE:
    case db::AT_STRING:
    case db::AT_VECTOR3:
    case db::AT_MATRIX34:
    case db::AT_POINTER:
    case db::AT_QUATERNION:
        return true;
    default:
        return false;
    }
}

bool NodeInspector::dropRemovedNodes(const db::ChangeSet& changes)
{
    bool dropped = false;
    for (db::Node* removed : changes.RemovedNodes()) {
        const auto found = std::find(m_nodes.begin(), m_nodes.end(), removed);
        if (found != m_nodes.end()) {
            m_nodes.erase(found);
            dropped = true;
        }
    }
    return dropped;
}

bool NodeInspector::touchesInspectedNodes(const db::ChangeSet& changes) const
{
    const auto below = [this](db::Attribute* attribute, bool before) {
        return std::any_of(m_nodes.begin(), m_nodes.end(), [&](db::Node* node) {
            return before ? attribute->wasDescendantOf(node) : attribute->isDescendantOf(node);
        });
    };
    for (db::Attribute* added : changes.AddedAttributes())
        if (below(added, false))
            return true;
    for (db::Attribute* removed : changes.RemovedAttributes())
        if (below(removed, true))
            return true;
    return false;
}

void NodeInspector::onDatabaseChanged(db::Database*, const db::ChangeSet& changes, bool)
{
    if (m_nodes.empty())
        return;
    // Removed nodes leave before anything else reads the list. When the last one goes the list is
    // empty, but `dropped` still forces the rebuild that takes its rows away.
    const bool dropped = dropRemovedNodes(changes);
    if (dropped || touchesInspectedNodes(changes))
        rebuild();
}

} // namespace dbui
