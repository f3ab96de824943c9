/*
 * Answers questions about a commit by asking the change set or scanning its removal lists, keeping
 * no results of its own.
 */
#include "core/database/XDatabaseChange.h"

#include "core/objects/XObject.h"
#include "database/changes/ChangeSet.h"
#include "scenegraph/scene/SceneCasts.h"

#include <algorithm>

namespace KQX {

bool XDatabaseChange::IsObjectChanged(const XObject& object) const
{
    sg::Node* node = object.getNode();
    return node && m_changes->hasChanged(node, false, false);
}

bool XDatabaseChange::IsObjectChanged(const KQutils::Vector<XObject>& objects) const
{
    return std::any_of(objects.begin(), objects.end(), [this](const XObject& object) { return IsObjectChanged(object); });
}

// Connections do not count as objects: removing one connection alone gives false, removing it with
// an ordinary node gives true. A removed node that sceneNodeCast turns into null counts as an
// object.
bool XDatabaseChange::IsObjectDeleted() const
{
    const db::ChangeSet::NodeList& removed = m_changes->RemovedNodes();
    return std::any_of(removed.begin(), removed.end(), [](db::Node* node) {
        const sg::Node* sceneNode = sg::sceneNodeCast(node);
        return !sceneNode || !sceneNode->isSgConnection();
    });
}

bool XDatabaseChange::IsAttributeDeleted() const { return !m_changes->RemovedAttributes().empty(); }

} // namespace KQX
