/*
 * Places a box, capsule, cylinder or sphere in the scene and derives its volume and local bounding
 * box from the dimension attributes. Both derivations switch on the shape attribute and leave
 * their result alone for an unknown value. The bounding box helpers take a margin, which the plain
 * node sets to zero. Scale is not part of either result; it matters only in the world matrix.
 */
#include "scenegraph/nodetypes/PrimitiveNode.h"

#include "database/attributes/Matrix34Attribute.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

PrimitiveNodeDef::PrimitiveNodeDef()
{
    declareOptions(*this, PrimitiveShapeAttributes::Rows);
    // Flag 8: a connected material is read through its source.
    addCompound(new MaterialAttributeDef(L"Material", DefinitionByReference), PrimitiveNode::Material);
    // These rows start at index 29, so they come after the material at 28.
    declareOptions(*this, PrimitiveSegmentAttributes::Rows);
}

PrimitiveNode::PrimitiveNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading), m_material(typedChild<MaterialAttribute>(*this, Material))
{
}

bool PrimitiveNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitPrimitiveNode(this); }
bool PrimitiveNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitPrimitiveNode(this); }

KQP::Matrix34 PrimitiveNode::getWorldMatrix()
{
    KQP::Matrix34 world = OptionNode::getWorldMatrix();
    // Only the local copy is orthonormalised, so the scale is dropped from the answer and not from
    // any stored matrix.
    if (!(*option<InheritScale>())())
        world.orthonormalise();
    return world;
}

bool PrimitiveNode::shapeVolume(double& volume) const
{
    const double fourThirdsPi = kFourThirdsPi;
    const double pi = kPi;
    switch ((*option<Shape>())()) {
    case Box:
        // Each factor is widened before multiplying, so the result is rounded to float just once,
        // in compute.
        volume = double((*option<Width>())()) * double((*option<Length>())()) * double((*option<Height>())());
        return true;
    case Capsule: {
        const double r = (*option<Radius>())();
        // The two half-spheres at the ends make one full sphere, added to the straight part:
        // radius 0.5 and length 1 give about 0.524 + 0.785 = 1.309.
        volume = fourThirdsPi * r * r * r + pi * r * r * double((*option<Length>())());
        return true;
    }
    case Cylinder: {
        const double r = (*option<Radius>())();
        volume = pi * r * r * double((*option<Length>())());
        return true;
    }
    case Sphere: {
        const double r = (*option<Radius>())();
        volume = fourThirdsPi * r * r * r;
        return true;
    }
    default:
        return false;
    }
}

void PrimitiveNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    db::FloatAttribute* volumeAttribute = option<Volume>();
    double volume = 0;
    // The attribute test comes first, so the shape is evaluated only when the volume itself is
    // requested.
    if (attribute == volumeAttribute && shapeVolume(volume))
        volumeAttribute->setValue(static_cast<float>(volume));
}

void PrimitiveNode::computeBoundingBox() { computeShapeBoundingBox(0.0f); }

void PrimitiveNode::computeShapeBoundingBox(float margin)
{
    switch ((*option<Shape>())()) {
    case Box:
        computeBoxBoundingBox(margin);
        return;
    case Capsule:
        computeCapsuleBoundingBox(margin);
        return;
    case Cylinder:
        computeCylinderBoundingBox(margin);
        return;
    case Sphere:
        computeSphereBoundingBox(margin);
        return;
    default:
        return;
    }
}

void PrimitiveNode::computeBoxBoundingBox(float margin)
{
    // Height belongs to y and length to z, unlike the order in which the volume multiplies them. A
    // width of 1 with margin 0.1 reaches 0.6 along x.
    expandAroundOrigin(KQP::Vector3((*option<Width>())() / 2 + margin, (*option<Height>())() / 2 + margin,
                                    (*option<Length>())() / 2 + margin));
}

void PrimitiveNode::computeCapsuleBoundingBox(float margin)
{
    const float radius = (*option<Radius>())();
    // The round ends extend past the straight part, so z also takes the radius: length 1, radius
    // 0.5 and no margin reach 0.5 + 0.5 = 1.
    expandAroundOrigin(
        KQP::Vector3(radius + margin, radius + margin, (*option<Length>())() / 2 + radius + margin));
}

void PrimitiveNode::computeCylinderBoundingBox(float margin)
{
    const float radius = (*option<Radius>())();
    // The ends are flat, so the radius counts in x and y only.
    expandAroundOrigin(KQP::Vector3(radius + margin, radius + margin, (*option<Length>())() / 2 + margin));
}

void PrimitiveNode::computeSphereBoundingBox(float margin)
{
    m_boundingBox->expand((*option<Radius>())() + margin);
}

void PrimitiveNode::expandAroundOrigin(const KQP::Vector3& halfExtent)
{
    m_boundingBox->expand(halfExtent);
    // Two opposite corners are enough to span an axis-aligned box centred on the origin.
    m_boundingBox->expand(KQP::Vector3(-halfExtent.x, -halfExtent.y, -halfExtent.z));
}

} // namespace sg
