/*
 * Loads, saves and checks the bodies of deformer nodes. A body holds ids instead of pointers, so
 * it can name a shape or bone whose record comes later in the file; `resolveReferences` checks the
 * ids once all nodes are in, and the getters turn them into nodes on each call. The skin cluster
 * puts the base deformer's bytes before its own, and reading and writing must keep the same order.
 */
#include "platform/zrf/ZRFDeformers.h"

#include "platform/zrf/ZRFBytes.h"

namespace ZRF {

bool XDeformer::readBody(detail::ByteReader& in)
{
    return in.u32(m_affected);
}

void XDeformer::writeBody(detail::ByteWriter& out) const
{
    out.u32(m_affected);
}

bool XDeformer::resolveReferences(std::string& error)
{
    return checkReference(m_affected, ShapeKind, true, error);
}

// Null stands both for an index out of range and for an influence whose id gives no bone.
XBone* XSkinCluster::GetInfluence(int index) const
{
    return index >= 0 && index < GetNumInfluences() ? nodeOf<XBone>(m_influences[std::size_t(index)].bone) : nullptr;
}

std::vector<XClusterWeight> XSkinCluster::GetClusterWeights(int index) const
{
    return index >= 0 && index < GetNumInfluences() ? m_influences[std::size_t(index)].weights
                                                    : std::vector<XClusterWeight>{};
}

bool XSkinCluster::readBody(detail::ByteReader& in)
{
    // A weight is 8 bytes, the float before the vertex index, so an influence with two weights
    // takes 4 + 4 + 2 * 8 = 24 bytes.
    const auto weight = [](detail::ByteReader& r, XClusterWeight& w) { return r.f32(w.weight) && r.i32(w.vertex); };
    // An influence is at least its bone id and its weight count.
    return XDeformer::readBody(in) && in.array(m_influences, 8, [&](detail::ByteReader& r, Influence& influence) {
               return r.u32(influence.bone) && r.array(influence.weights, 8, weight);
           });
}

void XSkinCluster::writeBody(detail::ByteWriter& out) const
{
    XDeformer::writeBody(out);
    out.array(m_influences, [](detail::ByteWriter& w, const Influence& influence) {
        w.u32(influence.bone);
        w.array(influence.weights, [](detail::ByteWriter& ww, const XClusterWeight& cw) {
            ww.f32(cw.weight);
            ww.i32(cw.vertex);
        });
    });
}

bool XSkinCluster::resolveReferences(std::string& error)
{
    if (!XDeformer::resolveReferences(error))
        return false;
    for (const Influence& influence : m_influences)
        if (!checkReference(influence.bone, BoneKind, true, error))
            return false;
    return true;
}

} // namespace ZRF
