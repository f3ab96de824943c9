/*
 * Supplies the constructors and visitor hooks of the procedural box and cylinder nodes, plus the
 * vertex numbering of a box cap.
 */
#include "scenegraph/nodetypes/ProceduralMeshNodes.h"

#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

BoxMeshNode::BoxMeshNode(const std::wstring& name, NodeDef* def, bool loading)
    : ProceduralMeshNode(name, def ? def : &Def, loading)
{
}

bool BoxMeshNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitBoxMeshNode(this); }
bool BoxMeshNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitBoxMeshNode(this); }

int BoxMeshNode::getCapVertexIndex(int a, int b, int c, int d, int e)
{
    // Has to be tested before b == 0: corner (0, 0) is vertex 0, whereas the last border formula
    // would give 2(c + d), one past the ring.
    if (a == 0)
        return b;
    if (b == d)
        return d + a;
    if (a == c)
        return 2 * d + c - b;
    if (b == 0)
        return 2 * (c + d) - a;
    // For c = 3, d = 2, e = 1 the two rings take 2 * 5 * 2 = 20 vertices, so (1, 1) is 20 and (2,
    // 1) is 21.
    return 2 * (c + d) * (e + 1) + (b - 1) * (c - 1) + a - 1;
}

CylinderMeshNode::CylinderMeshNode(const std::wstring& name, NodeDef* def, bool loading)
    : ProceduralMeshNode(name, def ? def : &Def, loading)
{
}

bool CylinderMeshNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitCylinderMeshNode(this); }
bool CylinderMeshNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitCylinderMeshNode(this); }

} // namespace sg
