/*
 * Defines three compound attribute types, each as a pair: a definition that lists named children
 * with their numbers, defaults and limits, and an attribute that looks the same children up by
 * number and keeps typed pointers to them. The number passed to an add call is the one later given
 * to getAttribute, so the two constructors of a pair have to change together.
 */
#include "scenegraph/attributes/DeformationTypes.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/Vector3Attribute.h"

#include <cfloat>
#include <climits>

namespace sg {

MatrixWithWeightAttributeDef::MatrixWithWeightAttributeDef(const std::wstring& name, int flags)
    : CompoundTypeDef(name, flags)
{
    const KQP::Matrix34 identity(1);
    addMatrix34(L"Matrix", 0, flags, 0, identity);
    addMatrix34(L"OffsetMatrix", 1, flags, 0, identity);
    // The lower limit is -FLT_MAX because FLT_MIN is the smallest positive normal float, not the
    // most negative one.
    addFloat(L"Weight", 2, flags, 0, 0.0f, -FLT_MAX, FLT_MAX);
}

MatrixWithWeightAttribute::MatrixWithWeightAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    // Each conversion has to match the kind of child the definition added under that number.
    m_matrix = getAttribute(0)->asMatrix34();
    m_offsetMatrix = getAttribute(1)->asMatrix34();
    m_weight = getAttribute(2)->asFloat();
}

SkinClusterAttributeDef::SkinClusterAttributeDef(const std::wstring& name, int flags) : CompoundTypeDef(name, flags)
{
    const KQP::Matrix34 identity(1);
    addMatrix34(L"Transform", 0, flags, 0, identity);
    addMatrix34(L"InverseBindPose", 1, flags, 0, identity);
    // Nothing here ties the two arrays to one length; code that walks them in parallel has to
    // compare their sizes.
    addIntArray(L"VertexIndices", 2, flags, 0, 0, INT_MIN, INT_MAX);
    addFloatArray(L"VertexWeights", 3, flags, 0, 0.0f, -FLT_MAX, FLT_MAX);
}

SkinClusterAttribute::SkinClusterAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_transform = getAttribute(0)->asMatrix34();
    m_inverseBindPose = getAttribute(1)->asMatrix34();
    m_vertexIndices = getAttribute(2)->asIntArray();
    m_vertexWeights = getAttribute(3)->asFloatArray();
}

BlendShapeTargetAttributeDef::BlendShapeTargetAttributeDef(const std::wstring& name, int flags)
    : CompoundTypeDef(name, flags)
{
    addVector3Array(L"Vertices", 0, 0, 0, KQP::Vector3(0.0f, 0.0f, 0.0f));
    addFloat(L"Weight", 1, 0, 0, 0.0f, -FLT_MAX, FLT_MAX);
}

BlendShapeTargetAttribute::BlendShapeTargetAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_vertices = getAttribute(0)->asVector3Array();
    m_weight = getAttribute(1)->asFloat();
}

} // namespace sg
