#include "core/objects/XSelection.h"

#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XDatabase.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XNodeValues.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"
#include "database/attributes/IntAttribute.h"
#include "database/containers/PointerArrayAttribute.h"

#include <algorithm>
#include <unordered_set>

namespace KQX {

namespace {

using IntList = std::vector<int>;

/// The selection's group node when the handle is valid, else null.
sg::GroupNode* groupOf(const XSelection& selection)
{
    return selection.IsValid() ? dynamic_cast<sg::GroupNode*>(selection.getNode()) : nullptr;
}

/// The object at `path` in `database`, looked up without a message; empty
/// when the path names nothing.
XObject resolve(const XDatabase& database, const std::wstring& path)
{
    XSceneGraph* graph = database.SceneGraph();
    return graph && !path.empty() ? XObject(graph->Node(path)) : XObject();
}

/// Stores the entity list when the selection may be edited and the list
/// differs from the stored one.
void writeEntities(const XSelection& selection, sg::GroupNode& group, const std::vector<db::Attribute*>& entities)
{
    if (selection.IsEditable() && entities != group.getEntities().getValue())
        group.getEntities().setValue(entities);
}

IntList subObjectsOf(const XSelection& selection)
{
    return readNodeValue<db::IntArrayAttribute>(selection, sg::GroupNode::SubEntities);
}

/// One mutator's work on a selection: its change block, and a working copy
/// of the entity list that is written back once, before the block closes,
/// when it differs from the stored list. Appending tests membership in a
/// set, so a select operation over many objects stays linear.
class SelectionEdit {
public:
    explicit SelectionEdit(XSelection& selection)
        : m_selection(selection), m_block(selection.Database(), std::wstring()), m_group(groupOf(selection))
    {
        if (!m_group)
            return;
        m_entities = m_group->getEntities().getValue();
        m_members.insert(m_entities.begin(), m_entities.end());
    }
    ~SelectionEdit()
    {
        if (m_group)
            writeEntities(m_selection, *m_group, m_entities);
    }
    SelectionEdit(const SelectionEdit&) = delete;
    SelectionEdit& operator=(const SelectionEdit&) = delete;

    /// Object mode without sub-objects, and no entity.
    void clear()
    {
        if (!m_group)
            return;
        m_selection.SetEditMode(0);
        m_entities.clear();
        m_members.clear();
    }

    /// Adds a valid object of the selection's own database at the end,
    /// unless it is selected already or does not support selection.
    void append(const XObject& object)
    {
        sg::Node* node = object.getNode();
        if (!m_group || !node || !object.IsValid() || &object.Database() != &m_selection.Database() ||
            !XSceneObject(object).SupportsSelection())
            return;
        if (m_members.insert(node).second)
            m_entities.push_back(node);
    }

    void appendPath(const std::wstring& path) { append(resolve(m_selection.Database(), path)); }

    /// Removes the object's entry; nothing when it is not selected.
    void deselect(const XObject& object)
    {
        sg::Node* node = object.getNode();
        if (!m_group || !node || !m_members.erase(node))
            return;
        m_entities.erase(std::find(m_entities.begin(), m_entities.end(), node));
    }

    void deselectPath(const std::wstring& path)
    {
        const XObject object = resolve(m_selection.Database(), path);
        if (object.IsValid() && XSceneObject(object).SupportsSelection())
            deselect(object);
    }

private:
    XSelection& m_selection;
    XChangeBlock m_block;
    sg::GroupNode* m_group;
    std::vector<db::Attribute*> m_entities;
    std::unordered_set<const db::Attribute*> m_members;
};

/// Changes the sub-object list with `change` inside one change block.
template <class Change>
void editSubObjects(XSelection& selection, Change change)
{
    XChangeBlock block(selection.Database(), std::wstring());
    IntList indices = subObjectsOf(selection);
    change(indices);
    writeNodeValue<db::IntArrayAttribute>(selection, sg::GroupNode::SubEntities, indices);
}

// Candidates of the hierarchy walk and of selecting all.

/// The scene's hidden origin, its grid and its four viewport cameras, which
/// the user neither sees in the hierarchy nor may edit: selecting all and
/// the hierarchy walks never reach them, so that an edit of the selection
/// that follows (delete, group) meets only the user's own objects.
bool isFixedObject(const XObject& object)
{
    const XScene& scene = XSceneObject(object).Scene();
    return object == scene.Origin() || object == scene.Grid() || object == scene.PerspectiveCamera() ||
           object == scene.TopCamera() || object == scene.FrontCamera() || object == scene.SideCamera();
}

/// A valid object that supports selection and is none of the fixed ones.
bool reachable(const XObject& object)
{
    return object.IsValid() && XSceneObject(object).SupportsSelection() && !isFixedObject(object);
}

/// The first sibling after (`forward`) or before the object that supports
/// selection, siblings wrapping around, stopping at the object itself;
/// empty for an invalid object or one without siblings.
XObject selectableSibling(const XObject& object, bool forward)
{
    if (!object.IsValid() || object.SiblingCount() <= 0)
        return XObject();
    const auto step = [forward](const XObject& from) { return forward ? from.Next() : from.Previous(); };
    XObject candidate = step(object);
    while (candidate.IsValid() && !reachable(candidate) && candidate != object)
        candidate = step(candidate);
    return candidate;
}

XObject firstChildOf(const XObject& object)
{
    return object.IsValid() && object.ChildCount() > 0 ? object.Child(0) : XObject();
}
XObject parentOf(const XObject& object) { return object.IsValid() ? object.Parent() : XObject(); }
XObject previousOf(const XObject& object) { return selectableSibling(object, false); }
XObject nextOf(const XObject& object) { return selectableSibling(object, true); }

} // namespace

// Edit mode.

int XSelection::EditMode() const
{
    if (!groupOf(*this) || Count() != 1)
        return 0;
    return readNodeValue<db::IntAttribute>(*this, sg::GroupNode::SubEntityType);
}

bool XSelection::IsSubObjectEditMode(const XObject& object) const
{
    // EditMode is 0 unless exactly one object is selected.
    return EditMode() != 0 && IsSelected(object);
}

XSelection& XSelection::SetEditMode(int mode)
{
    if (mode == 0) {
        writeNodeValue<db::IntAttribute>(*this, sg::GroupNode::SubEntityType, 0);
        writeNodeValue<db::IntArrayAttribute>(*this, sg::GroupNode::SubEntities, IntList());
        return *this;
    }
    if (Count() != 1)
        return *this;
    KQutils::Vector<XObject> objects;
    Objects(objects);
    if (objects.front().IsValid() && objects.front().SupportsEditMode(mode))
        writeNodeValue<db::IntAttribute>(*this, sg::GroupNode::SubEntityType, mode);
    return *this;
}

// Queries.

bool XSelection::HasSelection() const { return IsSubObjectEditMode() ? SubObjectCount() > 0 : Count() > 0; }

bool XSelection::IsSelected(const XObject& object) const
{
    sg::GroupNode* group = groupOf(*this);
    const sg::Node* node = object.getNode();
    if (!group || !node)
        return false;
    // Asked for every drawn object: walk the entries without copying them.
    db::PointerArray<sg::Node>& entities = group->getEntities();
    for (unsigned i = 0, count = entities.size(); i < count; ++i)
        if (entities.PointerArrayAttribute::getElement(i) == node)
            return true;
    return false;
}

bool XSelection::IsSelectedSubObject(int index) const
{
    if (!IsSubObjectEditMode())
        return false;
    const IntList indices = subObjectsOf(*this);
    return std::find(indices.begin(), indices.end(), index) != indices.end();
}

int XSelection::Count() const
{
    sg::GroupNode* group = groupOf(*this);
    return group ? static_cast<int>(group->getEntities().size()) : 0;
}

int XSelection::SubObjectCount() const { return static_cast<int>(subObjectsOf(*this).size()); }

const XSelection& XSelection::Objects(KQutils::Vector<XObject>& out) const
{
    out.clear();
    if (sg::GroupNode* group = groupOf(*this))
        for (db::Attribute* entry : group->getEntities().getValue())
            out.push_back(XObject(dynamic_cast<sg::Node*>(entry)));
    return *this;
}

const XSelection& XSelection::Objects(const std::wstring& type, KQutils::Vector<XObject>& out) const
{
    Objects(out);
    if (!type.empty())
        std::erase_if(out, [&type](const XObject& object) { return !object.IsValid() || !object.IsType(type); });
    return *this;
}

std::wstring XSelection::Path(int index) const
{
    if (index < 0 || index >= Count())
        return std::wstring();
    KQutils::Vector<XObject> objects;
    Objects(objects);
    return objects[static_cast<std::size_t>(index)].Path();
}

std::vector<std::wstring> XSelection::Paths() const
{
    KQutils::Vector<XObject> objects;
    Objects(objects);
    std::vector<std::wstring> paths;
    for (const XObject& object : objects)
        if (object.IsValid())
            paths.push_back(object.Path());
    return paths;
}

const XSelection& XSelection::Paths(std::vector<std::wstring>& out) const
{
    out = Paths();
    return *this;
}

XObject XSelection::Object(int index) const
{
    // The entry itself rather than its path resolved again: the two are the
    // same object, since names are unique among siblings, and building and
    // resolving the path walks every ancestor twice, which made each edit at
    // the tip of a deep chain (the tool frame asks after every commit) cost
    // more the deeper the chain.
    if (index < 0 || index >= Count())
        return XObject();
    KQutils::Vector<XObject> objects;
    Objects(objects);
    const XObject& entry = objects[static_cast<std::size_t>(index)];
    return entry.IsValid() ? entry : XObject();
}

XObject XSelection::Object(const std::wstring& type, XComparisonMode mode) const
{
    if (Count() == 0)
        return XObject();
    KQutils::Vector<XObject> objects;
    Objects(objects);
    const XObject& first = objects.front();
    if (!first.IsValid())
        return XObject();
    if (mode == IsObjectType)
        return first.IsType(type) ? first : XObject();
    if (mode == SupportsObjectType)
        return first.SupportsType(type) ? first : XObject();
    return XObject();
}

// Mutators.

XSelection& XSelection::Clear()
{
    SelectionEdit(*this).clear();
    return *this;
}

XSelection& XSelection::ClearSubObjects()
{
    editSubObjects(*this, [](IntList& indices) { indices.clear(); });
    return *this;
}

XSelection& XSelection::Select(const XObject& object)
{
    SelectionEdit edit(*this);
    if (object.IsValid()) {
        edit.clear();
        edit.append(object);
    }
    return *this;
}

XSelection& XSelection::Select(const std::wstring& path)
{
    SelectionEdit edit(*this);
    if (const XObject object = resolve(Database(), path); object.IsValid()) {
        edit.clear();
        edit.append(object);
    }
    return *this;
}

XSelection& XSelection::Select(const std::vector<std::wstring>& paths)
{
    SelectionEdit edit(*this);
    edit.clear();
    for (const std::wstring& path : paths)
        edit.appendPath(path);
    return *this;
}

XSelection& XSelection::Select(const KQutils::Vector<XObject>& objects)
{
    SelectionEdit edit(*this);
    edit.clear();
    for (const XObject& object : objects)
        edit.append(object);
    return *this;
}

XSelection& XSelection::SelectAll()
{
    SelectionEdit edit(*this);
    edit.clear();
    KQutils::Vector<XObject> objects;
    Database().Objects(XTransform::TypeID, SupportsObjectType, objects);
    for (const XObject& object : objects)
        if (!isFixedObject(object))
            edit.append(XTransform(object));
    Database().Objects(XPrimitive::TypeID, SupportsObjectType, objects);
    for (const XObject& object : objects)
        edit.append(XShape(object));
    return *this;
}

XSelection& XSelection::SelectByType(const std::wstring& type, XComparisonMode mode)
{
    SelectionEdit edit(*this);
    edit.clear();
    KQutils::Vector<XObject> objects;
    Database().Objects(type, mode, objects);
    for (const XObject& object : objects)
        edit.append(object);
    return *this;
}

XSelection& XSelection::Append(const std::wstring& path)
{
    SelectionEdit(*this).appendPath(path);
    return *this;
}

XSelection& XSelection::Append(const std::vector<std::wstring>& paths)
{
    SelectionEdit edit(*this);
    for (const std::wstring& path : paths)
        edit.appendPath(path);
    return *this;
}

XSelection& XSelection::Append(const XObject& object)
{
    SelectionEdit(*this).append(object);
    return *this;
}

XSelection& XSelection::AppendSubObject(int index)
{
    if (!IsSubObjectEditMode())
        return *this;
    editSubObjects(*this, [index](IntList& indices) {
        if (index >= 0 && std::find(indices.begin(), indices.end(), index) == indices.end())
            indices.push_back(index);
    });
    return *this;
}

XSelection& XSelection::Deselect(const std::wstring& path)
{
    if (IsObjectEditMode())
        SelectionEdit(*this).deselectPath(path);
    return *this;
}

XSelection& XSelection::Deselect(const std::vector<std::wstring>& paths)
{
    if (!IsObjectEditMode())
        return *this;
    SelectionEdit edit(*this);
    for (const std::wstring& path : paths)
        edit.deselectPath(path);
    return *this;
}

XSelection& XSelection::Deselect(const XObject& object)
{
    if (!IsObjectEditMode())
        return *this;
    SelectionEdit edit(*this);
    if (object.IsValid())
        edit.deselect(object);
    return *this;
}

XSelection& XSelection::DeselectSubObject(int index)
{
    if (!IsSubObjectEditMode())
        return *this;
    editSubObjects(*this, [index](IntList& indices) {
        if (const auto it = std::find(indices.begin(), indices.end(), index); index >= 0 && it != indices.end())
            indices.erase(it);
    });
    return *this;
}

XSelection& XSelection::walkHierarchy(XObject (*candidateOf)(const XObject& object))
{
    if (!IsObjectEditMode())
        return *this;
    SelectionEdit edit(*this);
    KQutils::Vector<XObject> objects;
    Objects(objects);
    bool found = false;
    for (const XObject& object : objects) {
        const XObject candidate = candidateOf(object);
        if (!reachable(candidate))
            continue;
        if (!found)
            edit.clear();
        found = true;
        edit.append(candidate);
    }
    return *this;
}

XSelection& XSelection::SelectChild() { return walkHierarchy(firstChildOf); }
XSelection& XSelection::SelectParent() { return walkHierarchy(parentOf); }
XSelection& XSelection::SelectPrevious() { return walkHierarchy(previousOf); }
XSelection& XSelection::SelectNext() { return walkHierarchy(nextOf); }

// What the class allows.

bool XSelection::isSystemSelection() const { return Scene().Selection() == *this; }

bool XSelection::supportsDeletion() const { return XTypedObject::supportsDeletion() && !isSystemSelection(); }
bool XSelection::supportsRenaming() const { return XTypedObject::supportsRenaming() && !isSystemSelection(); }

void XSelection::onInitialize()
{
    XTypedObject::onInitialize();
    SetEditMode(0);
    if (sg::GroupNode* group = groupOf(*this))
        writeEntities(*this, *group, {});
}

} // namespace KQX
