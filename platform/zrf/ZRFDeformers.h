#pragma once
/// \file
/// The deformers of a ZRF model: a deformer changes the shape it affects;
/// a skin cluster moves its points by weighted bones (its influences), a
/// blend shape by targets the library does not keep.

#include "platform/zrf/ZRFNodes.h"

namespace ZRF {

class XDeformer : public XBase {
public:
    bool IsKind(int kind) const override { return kind == DeformerKind || XBase::IsKind(kind); }
    /// The shape the deformer changes, or null.
    XBase* GetAffected() const { return nodeOf<XBase>(m_affected); }
    void SetAffected(std::uint32_t shapeId) { m_affected = shapeId; }

protected:
    XDeformer(std::uint32_t id, int kind) : XBase(id, kind) {}
    bool readBody(detail::ByteReader& in) override;
    void writeBody(detail::ByteWriter& out) const override;
    bool resolveReferences(std::string& error) override;

private:
    std::uint32_t m_affected = 0;
};

struct XClusterWeight {
    float weight = 0.0f;
    std::int32_t vertex = 0;
};

class XSkinCluster : public XDeformer {
public:
    /// A bone (id 0: none) and the points it moves with their weights.
    struct Influence {
        std::uint32_t bone = 0;
        std::vector<XClusterWeight> weights;
    };
    explicit XSkinCluster(std::uint32_t id) : XDeformer(id, SkinClusterKind) {}

    int GetNumInfluences() const { return static_cast<int>(m_influences.size()); }
    /// Influence `index`'s bone, or null when it has none.
    XBone* GetInfluence(int index) const;
    /// Influence `index`'s weights; empty for no such influence.
    std::vector<XClusterWeight> GetClusterWeights(int index) const;
    std::vector<Influence>& Influences() { return m_influences; }

protected:
    bool readBody(detail::ByteReader& in) override;
    void writeBody(detail::ByteWriter& out) const override;
    bool resolveReferences(std::string& error) override;

private:
    std::vector<Influence> m_influences;
};

class XBlendShape : public XDeformer {
public:
    explicit XBlendShape(std::uint32_t id) : XDeformer(id, BlendShapeKind) {}
};

} // namespace ZRF
