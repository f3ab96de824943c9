#pragma once
/// \file
/// The compound types of the items that constraints and deformers combine.
/// The node types that own them read and write the children through the
/// typed pointers; the types have no operations.
///
/// - sg::MatrixWithWeightAttribute: one weighted input matrix of a
///   constraint: "Matrix" and "OffsetMatrix" (identity) and "Weight" (0).
/// - sg::SkinClusterAttribute: one skin cluster of a skinned mesh: the
///   influence's "Transform" and "InverseBindPose" (identity) and the
///   parallel lists "VertexIndices" and "VertexWeights": entry i of the
///   weights is this cluster's weight on the vertex numbered by entry i of
///   the indices. The indices come from scene data; whoever applies them
///   must check them against the mesh.
/// - sg::BlendShapeTargetAttribute: one target shape: "Vertices" (one
///   position per vertex of the base shape) and "Weight", the factor on the
///   target's offsets from the base shape (0).
///
/// Every child of MatrixWithWeight and SkinCluster takes the compound's
/// flags; both children of BlendShapeTarget have flags 0. Floats are
/// unbounded, ints take the full int range.

#include "scenegraph/attributes/CompoundType.h"

namespace db {
class FloatAttribute;
class FloatArrayAttribute;
class IntArrayAttribute;
class Matrix34Attribute;
class Vector3ArrayAttribute;
} // namespace db

namespace sg {

class BlendShapeTargetAttribute;
class MatrixWithWeightAttribute;
class SkinClusterAttribute;

class MatrixWithWeightAttributeDef : public CompoundTypeDef<MatrixWithWeightAttribute> {
public:
    MatrixWithWeightAttributeDef(const std::wstring& name, int flags);
};

class MatrixWithWeightAttribute : public db::CompoundAttribute {
public:
    using Def = MatrixWithWeightAttributeDef;
    MatrixWithWeightAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    db::Matrix34Attribute* m_matrix = nullptr;
    db::Matrix34Attribute* m_offsetMatrix = nullptr;
    db::FloatAttribute* m_weight = nullptr;

private:
    void destruct() override { this->~MatrixWithWeightAttribute(); }
};

class SkinClusterAttributeDef : public CompoundTypeDef<SkinClusterAttribute> {
public:
    SkinClusterAttributeDef(const std::wstring& name, int flags);
};

class SkinClusterAttribute : public db::CompoundAttribute {
public:
    using Def = SkinClusterAttributeDef;
    SkinClusterAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    db::Matrix34Attribute* m_transform = nullptr;
    db::Matrix34Attribute* m_inverseBindPose = nullptr;
    db::IntArrayAttribute* m_vertexIndices = nullptr;
    db::FloatArrayAttribute* m_vertexWeights = nullptr;

private:
    void destruct() override { this->~SkinClusterAttribute(); }
};

class BlendShapeTargetAttributeDef : public CompoundTypeDef<BlendShapeTargetAttribute> {
public:
    BlendShapeTargetAttributeDef(const std::wstring& name, int flags);
};

class BlendShapeTargetAttribute : public db::CompoundAttribute {
public:
    using Def = BlendShapeTargetAttributeDef;
    BlendShapeTargetAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    db::Vector3ArrayAttribute* m_vertices = nullptr;
    db::FloatAttribute* m_weight = nullptr;

private:
    void destruct() override { this->~BlendShapeTargetAttribute(); }
};

} // namespace sg
