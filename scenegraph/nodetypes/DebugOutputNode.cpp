/*
 * Collects coloured lines and triangles in flat float arrays, repeating the colour per vertex so
 * that vertex and colour arrays stay equally long.
 */
#include "scenegraph/nodetypes/DebugOutputNode.h"

namespace sg {

namespace {

void append(std::vector<float>& out, const KQP::Vector3& v, int times = 1)
{
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), {v.x, v.y, v.z});
}

} // namespace

void DebugOutputNode::addDebugLine(const KQP::Vector3& start, const KQP::Vector3& end, const KQP::Vector3& colour)
{
    append(m_lineVertices, start);
    append(m_lineVertices, end);
    // One copy per end point; a single copy would shift the colours of later lines by three floats
    // against their vertices.
    append(m_lineColours, colour, 2);
}

void DebugOutputNode::addDebugTriangle(const KQP::Vector3* corners, const KQP::Vector3& colour)
{
    for (int i = 0; i < 3; ++i)
        append(m_triangleVertices, corners[i]);
    append(m_triangleColours, colour, 3);
}

void DebugOutputNode::clear()
{
    m_lineVertices.clear();
    m_lineColours.clear();
    m_triangleVertices.clear();
    m_triangleColours.clear();
}

} // namespace sg
