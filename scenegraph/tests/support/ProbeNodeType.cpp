// The identity of the test node type "Probe", registered with the object
// database's registry under the namespace "sgtest".

#include "scenegraph/tests/support/SceneTestSupport.h"

namespace sg::test {

int ProbeNode::TypeID = db::Registry::getInstance().getNewTypeID();
const std::wstring ProbeNode::NamespaceID = L"sgtest";
const std::wstring ProbeNode::ClassID = L"Probe";
ProbeNodeDef ProbeNode::Def;
static const db::NodeDefRegistrar s_registerProbe(ProbeNode::Def, ProbeNode::NamespaceID, ProbeNode::ClassID);
db::NodeDef* const ProbeNode::SuperDef = &Node::Def;
const bool ProbeNode::Abstract = false;

} // namespace sg::test
