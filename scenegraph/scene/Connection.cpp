/*
 * Declares the five members of a connection node by fixed index, then binds each new instance to
 * its own copies of them. The getters read the two ends through those bindings, and `holding` goes
 * the other way, from a pointer member back to its connection.
 */
#include "scenegraph/scene/Connection.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "scenegraph/scene/MemberBinding.h"
#include "scenegraph/scene/SceneCasts.h"

#include <cassert>
#include <climits>

namespace sg {

ConnectionDef::ConnectionDef()
{
    addPointer<db::Attribute>(L"Source", Connection::SourceIndex, 0, 0);
    addPointer<db::Attribute>(L"Dest", Connection::DestIndex, 0, 0);
    addBool(L"Enable", Connection::EnableIndex, 0, 0, true);
    addBool(L"ImmediateCompute", Connection::ImmediateComputeIndex, 0, 0, false);
    // The full range lets every bit serve as a flag: turning on 0x80000000 from 0 stores INT_MIN.
    addInt(L"UndoableFlags", Connection::UndoableFlagsIndex, 0, 0, 0, INT_MIN, INT_MAX);
}

Connection::Connection(const std::wstring& name, NodeDef* def, bool loading) : Node(name, def ? def : &Def, loading)
{
    // Index and type must match the declarations in ConnectionDef; the getters dereference these
    // pointers unchecked.
    m_source = boundMember<db::Pointer<db::Attribute>>(*this, SourceIndex);
    m_dest = boundMember<db::Pointer<db::Attribute>>(*this, DestIndex);
    m_enable = boundMember<db::BoolAttribute>(*this, EnableIndex);
    m_immediateCompute = boundMember<db::BoolAttribute>(*this, ImmediateComputeIndex);
    m_undoableFlags = boundMember<db::IntAttribute>(*this, UndoableFlagsIndex);
}

db::Attribute* Connection::getSource() const { return m_source->getValue(); }
db::Attribute* Connection::getDest() const { return m_dest->getValue(); }

Connection* Connection::holding(const db::PointerAttribute* pointer)
{
    // A node of the connection type is a scene node made by that type's
    // definition, and so a Connection (SceneCasts.h).
    Node* node = sceneNodeCast(pointer ? pointer->getParentNode() : nullptr);
    if (!node || !node->isNodeType(Def))
        return nullptr;
    // Checked only without NDEBUG; otherwise the static cast rests on the type test above.
    assert(dynamic_cast<Connection*>(node) && "a node of the connection type is no sg::Connection");
    return static_cast<Connection*>(node);
}

} // namespace sg
