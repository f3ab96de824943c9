// Stand-ins behind the graph gate while the evaluation, the connection
// editing and the path resolver are not written: nothing is marked dirty,
// nothing is disconnected and no path is resolved. Each answers as the real
// one does when there is nothing to do.

#include "scenegraph/scene/GraphGate.h"

namespace sg::graphgate {

void dirtyAttribute(db::Attribute*) {}

bool disconnect(Scene&, db::Attribute*, db::Attribute*) { return false; }

db::Attribute* findAttribute(const std::wstring&, db::NodeContainer&) { return nullptr; }

} // namespace sg::graphgate
