// Deleting an object with what belongs to it, removing it while keeping its
// children, and copying it.
//
// What goes with a deleted object: the objects that only drive it (an
// animation of one of its channels, say), its children, its connections,
// and the transform that held it when it was that transform's only
// primitive. Every node is removed as an undoable change of the caller's
// change block; only a copy opens a block of its own.

#include "core/objects/XObject.h"

#include "core/application/XApplication.h"
#include "core/database/XDatabase.h"
#include "core/objects/XAttribute.h"
#include "scenegraph/scene/Node.h"

#include <algorithm>
#include <vector>

namespace KQX {

namespace {

const std::wstring PrimitiveType = L"Shape";
const std::wstring TransformType = L"Transform";

/// Calls `visit` with every valid attribute of the object's node, in index
/// order.
template <class Visit>
void forEachAttribute(const XObject& object, Visit&& visit)
{
    const int count = object.AttributeCount();
    for (int i = 0; i < count; ++i)
        if (XAttribute attribute = object.Attribute(i); attribute.IsValid())
            visit(attribute);
}

/// The objects whose Delete is under way, innermost last. A primitive
/// deleted among the children of its transform must not delete that
/// transform a second time (its onDelete hook would run twice).
std::vector<int>& deletionsUnderWay()
{
    static std::vector<int> ids;
    return ids;
}

class DeletionUnderWay {
public:
    explicit DeletionUnderWay(int id) { deletionsUnderWay().push_back(id); }
    ~DeletionUnderWay() { deletionsUnderWay().pop_back(); }
    DeletionUnderWay(const DeletionUnderWay&) = delete;
    DeletionUnderWay& operator=(const DeletionUnderWay&) = delete;

    static bool includes(const XObject& object)
    {
        const std::vector<int>& ids = deletionsUnderWay();
        return std::find(ids.begin(), ids.end(), object.ObjectID()) != ids.end();
    }
};

/// Deletes the transform left behind by its only primitive, unless its own
/// deletion is already under way.
void deleteLeftParent(XObject& parent)
{
    if (!DeletionUnderWay::includes(parent))
        parent.Delete();
}

} // namespace

XObject& XObject::Delete()
{
    if (!IsValid() || !SupportsDeletion()) {
        XApplication::Instance().LogError(L"The object '%ls' does not support deletion", Path().c_str());
        return *this;
    }
    const DeletionUnderWay underWay(ObjectID());
    dynamicOnDelete();
    DeleteInputObjects();
    DeleteChildObjects();
    DisconnectInputAttributes();
    DisconnectOutputAttributes();
    const bool parentGoes = mustDeleteParent();
    XObject parent = parentGoes ? FindParentObject(TransformType, SupportsObjectType) : XObject();
    doDelete();
    if (parentGoes)
        deleteLeftParent(parent);
    return *this;
}

XObject& XObject::Remove()
{
    if (!SupportsDeletion())
        return *this;
    dynamicOnDelete();
    if (m_database)
        m_database->ReparentChildObjects(*this);
    const bool parentGoes = mustDeleteParent();
    XObject parent = parentGoes ? FindParentObject(TransformType, SupportsObjectType) : XObject();
    doDelete();
    if (parentGoes)
        deleteLeftParent(parent);
    return *this;
}

void XObject::DeleteChild(const std::wstring& name) { Child(name).Delete(); }

void XObject::DeleteChild(int index) { Child(index).Delete(); }

void XObject::DeleteChildObjects()
{
    for (XObject& child : ChildObjects()) {
        if (child.IsValid()) {
            child.DeleteInputObjects();
            child.DeleteChildObjects();
        }
        if (child.IsValid())
            child.Delete();
    }
}

void XObject::DeleteInputObjects()
{
    forEachAttribute(*this, [this](XAttribute& attribute) {
        if (!attribute.IsConnected())
            return;
        const XAttribute input = attribute.InputAttribute();
        if (!input.IsValid())
            return;
        XObject driver = input.Object();
        if (!driver.IsValid() || !driver.SupportsDeletion() || driver.IsParentOf(*this))
            return;
        attribute.DisconnectInput();
        driver.DeleteIfUnconnected();
    });
}

void XObject::DeleteIfUnconnected()
{
    bool hasAttribute = false;
    bool connected = false;
    forEachAttribute(*this, [&](XAttribute& attribute) {
        hasAttribute = true;
        connected = connected || attribute.IsConnected();
    });
    if (hasAttribute && !connected)
        Delete();
}

bool XObject::mustDeleteParent() const
{
    if (!SupportsType(PrimitiveType))
        return false;
    const XObject transform = FindParentObject(TransformType, SupportsObjectType);
    return transform.IsValid() && transform.ChildCount() == 1;
}

void XObject::doDelete()
{
    if (m_database)
        m_database->deleteNode(*this);
}

XObject XObject::copy(const std::wstring& name) const
{
    sg::Node* node = getNode();
    if (!m_database || !node)
        return XObject();
    if (IsValid() && IsCopyable()) {
        XApplication::Instance().LogError(L"You are not permitted to copy \"%ls\"", Path().c_str());
        return XObject();
    }
    if (!node->getDatabase())
        return XObject();
    XChangeBlock block(*m_database, L"Copying a node");
    const std::wstring copyName = ValidObjectName(name.empty() ? Name() + L"_copy" : name);
    XObject copied(node->makeCopy(copyName, node->getScene()));
    if (!copied.getNode())
        return XObject();
    const XObject parent = Parent();
    if (copied.IsValid() && copied.SupportsReparenting() && parent.IsValid())
        copied.SetParent(parent);
    return copied;
}

} // namespace KQX
