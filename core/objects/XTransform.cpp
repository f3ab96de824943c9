// KQX::XTransform: reading the computed matrices and the channels, and
// decomposing requested local and world matrices back into the channels.

#include "core/objects/XTransform.h"

#include "core/application/XScene.h"
#include "core/objects/XTransformComposition.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/SingleValueAttribute.h"
#include "scenegraph/attributes/QuaternionAttribute.h"

namespace KQX {

namespace {

using Channels = sg::TransformAttributes;

// Turns a transform node's channels into matrices and requested matrices back into channels. Reads
// take the node's computed matrices by attribute index; absolute and relative matrix edits change
// a copy of one and hand it to SetLocalMatrix, world ones after conversion through the parent's
// world matrix. SetLocalMatrix takes off the pre-translation and the pre- and post-rotations and
// writes what is left to the translation, rotation and scale channels. Without a transform node
// reads give defaults, and writes to a missing or non-editable node do nothing.
constexpr unsigned kParentWorldMatrixIndex = 17;
// Like its neighbours, an index into the node's attribute list, so it has to follow the node's
// attribute order. matrixValue checks the range but can't tell one matrix from another.
constexpr unsigned kLocalMatrixIndex = 18;
constexpr unsigned kWorldMatrixIndex = 19;


/// The XYZ Euler angles of the rotation q (normalised first).
XVector3 anglesOf(const XQuaternion& q) { return XMatrix().SetRotationQuaternion(q).RotationEulerAngles(0); }

/// The factor matrix a transform node getter writes, or the identity.
XMatrix nodeMatrix(sg::TransformNode* node, void (sg::TransformNode::*getter)(KQP::Matrix34&))
{
    if (!node)
        return XMatrix();
    KQP::Matrix34 m(1);
    (node->*getter)(m);
    return XMatrix(m);
}

} // namespace

const std::wstring XTransform::DefaultName = L"transform";
const XColour XTransform::DefaultColour(0.75f, 0.75f, 0.75f, 1.0f);

// Node access.

sg::TransformNode* XTransform::transformNode() const
{
    // The type is tested before the static_cast, so a node of another type gives null just like a
    // missing one, and callers need a single check.
    sg::Node* node = getNode();
    return node && node->isOfType(sg::TransformNode::Def) ? static_cast<sg::TransformNode*>(node) : nullptr;
}

// Falls back to the identity when the node, the attribute or its single value is missing. Callers
// can therefore chain matrix operations without a test; an object without a parent matrix is
// treated as if its parent were at the origin.
XMatrix XTransform::matrixValue(unsigned index) const
{
    sg::Node* node = getNode();
    db::Attribute* attribute = node && index < node->size() ? node->getAttribute(index) : nullptr;
    db::SingleValueAttribute* value = attribute ? attribute->asSingleValue() : nullptr;
    return value ? XMatrix(value->getValueAsMatrix34()) : XMatrix();
}

// Gives the rotation order in which this node's angles are extracted. Without a node it is 0, the
// XYZ order.
int XTransform::eulerOrder() const
{
    sg::TransformNode* node = transformNode();
    return node ? node->option<Channels::RotationEulerOrder>()->getValueAsEnum() : 0;
}

// Reads three neighbouring attributes, so First must be the X channel of a group whose Y and Z
// follow directly.
template <unsigned First>
XVector3 XTransform::channels() const
{
    sg::TransformNode* node = transformNode();
    if (!node)
        return XVector3();
    return XVector3(node->option<First>()->getValue(), node->option<First + 1>()->getValue(),
                    node->option<First + 2>()->getValue());
}

// Writes the same three neighbouring attributes that channels reads. The object is returned even
// when nothing was written, so chained calls go on and a caller can't see the refusal.
template <unsigned First>
XTransform& XTransform::setChannels(const XVector3& v)
{
    sg::TransformNode* node = transformNode();
    if (!node || !IsEditable())
        return *this;
    // A channel driven by a curve is left dirty by a time change, and its
    // next read would pull the curve's value over the one written here:
    // bring it up to date first, so the value holds until its input changes.
    static_cast<void>(node->option<First>()->getValue());
    // The values are thrown away on purpose: these reads matter only for their effect on a dirty
    // channel, and all three come before the first write.
    static_cast<void>(node->option<First + 1>()->getValue());
    static_cast<void>(node->option<First + 2>()->getValue());
    node->option<First>()->setValue(v.X());
    node->option<First + 1>()->setValue(v.Y());
    node->option<First + 2>()->setValue(v.Z());
    return *this;
}

// The rotation is also held as a quaternion beside the X, Y and Z angles. The rotation setters
// call this after setChannels so that both are written together.
void XTransform::setQuaternionChannel(const XQuaternion& q)
{
    sg::TransformNode* node = transformNode();
    if (node && IsEditable())
        node->option<Channels::RotationQuaternion>()->setValue(q.X(), q.Y(), q.Z(), q.W());
}

// Reading.

XVector3 XTransform::LocalTranslation() const { return matrixValue(kLocalMatrixIndex).Translation(); }
// World reads come from the node's computed world matrix and so include its parents, unlike the
// channel reads below.
XVector3 XTransform::WorldTranslation() const { return matrixValue(kWorldMatrixIndex).Translation(); }
XQuaternion XTransform::LocalRotation() const { return matrixValue(kLocalMatrixIndex).RotationQuaternion(); }
XQuaternion XTransform::WorldRotation() const { return matrixValue(kWorldMatrixIndex).RotationQuaternion(); }
// Built from the rotation angles alone, so pre- and post-rotation are left out. LocalRotation,
// taken from the local matrix, has them in.
XQuaternion XTransform::Rotation() const { return XQuaternion(channels<Channels::RotationX>()); }
XQuaternion XTransform::PreRotation() const { return XQuaternion(channels<Channels::PreRotationX>()); }
XQuaternion XTransform::PostRotation() const { return XQuaternion(channels<Channels::PostRotationX>()); }
XVector3 XTransform::PreTranslation() const { return channels<Channels::PreTranslationX>(); }

XVector3 XTransform::LocalScale() const
{
    sg::TransformNode* node = transformNode();
    return node ? XVector3(node->getScaleVector()) : XVector3(1.0f, 1.0f, 1.0f);
}

// Measures the lengths of the world matrix's axes, which include the parents' scale. Lengths have
// no sign: an axis of (0, 3, 4) gives 5, and a mirrored axis of scale -2 gives 2.
XVector3 XTransform::WorldScale() const
{
    const XMatrix world = matrixValue(kWorldMatrixIndex);
    return XVector3(world.XAxis().Magnitude(), world.YAxis().Magnitude(), world.ZAxis().Magnitude());
}

// This and the next five getters each return one factor of the local matrix as the node computes
// it, or the identity without a node.
XMatrix XTransform::LocalTranslationMatrix() const
{
    return nodeMatrix(transformNode(), &sg::TransformNode::getTranslationMatrix);
}
XMatrix XTransform::LocalRotationMatrix() const
{
    return nodeMatrix(transformNode(), &sg::TransformNode::getRotationMatrix);
}
XMatrix XTransform::LocalScaleMatrix() const { return nodeMatrix(transformNode(), &sg::TransformNode::getScaleMatrix); }
XMatrix XTransform::LocalPreTranslationMatrix() const
{
    return nodeMatrix(transformNode(), &sg::TransformNode::getPreTranslationMatrix);
}
XMatrix XTransform::LocalPreRotationMatrix() const
{
    return nodeMatrix(transformNode(), &sg::TransformNode::getPreRotationMatrix);
}
XMatrix XTransform::LocalPostRotationMatrix() const
{
    return nodeMatrix(transformNode(), &sg::TransformNode::getPostRotationMatrix);
}

// Works on a copy, as Subtract changes its object. A wanted local X of 5 with a pre-translation of
// 2 leaves 3 for the translation channel.
XVector3 XTransform::SubtractPreTranslation(const XVector3& v) const
{
    return XVector3(v).Subtract(PreTranslation());
}

// Finds the rotation that the rotation channel must hold for the local rotation to come out as q.
XQuaternion XTransform::SubtractPrePostRotation(const XQuaternion& q) const
{
    // The node's own pre- and post-rotation factors, so that they are taken
    // off as the node composes them (in its rotation order).
    XMatrix inversePre = LocalPreRotationMatrix();
    XMatrix inversePost = LocalPostRotationMatrix();
    inversePre.Invert();
    inversePost.Invert();
    const XMatrix rotation = XMatrix().RotateByQuaternion(q);
    // The node composes post-rotation, rotation, pre-rotation in this multiplication order, so the
    // inverses go on the same sides: the post inverse in front, the pre inverse behind. Swapping
    // them would give a wrong rotation whenever the factors don't commute.
    return XMatrix().Multiply(inversePost, rotation).Multiply(inversePre).RotationQuaternion();
}

// The reverse of ConvertToWorldSpace. Under an unrotated, unscaled parent at X = 10, a world X of
// 12 becomes a local X of 2, and converting back gives 12.
XMatrix XTransform::ConvertToLocalSpace(const XMatrix& m) const
{
    return LocalSpaceOf(m, matrixValue(kParentWorldMatrixIndex));
}

XMatrix XTransform::ConvertToWorldSpace(const XMatrix& m) const
{
    return XMatrix(m).Multiply(matrixValue(kParentWorldMatrixIndex));
}

// Hierarchy.

XTransform XTransform::ParentTransform() const { return XTransform(Parent()); }

XTransform XTransform::RootTransform() const { return XTransform(FindAncestor(TypeID, SupportsObjectType)); }

const XTransform& XTransform::ChildTransforms(KQutils::Vector<XObject>& out) const
{
    ChildObjects(out, TypeID, SupportsObjectType);
    return *this;
}

const XTransform& XTransform::DescendantTransforms(KQutils::Vector<XObject>& out) const
{
    DescendantObjects(out, TypeID, SupportsObjectType);
    return *this;
}

// Counts the steps up through transform parents until none is found, so a transform with no such
// parent has depth 0.
int XTransform::Depth() const
{
    int depth = 0;
    for (XObject above = FindParentObject(TypeID, SupportsObjectType); above.IsValid();
         above = above.FindParentObject(TypeID, SupportsObjectType))
        ++depth;
    return depth;
}

// The validity test comes first, so a scene without an origin gives false.
bool XTransform::isSceneOrigin() const
{
    const XTransform origin = Scene().Origin();
    return origin.IsValid() && origin.Is(*this);
}

// Objects that aren't transforms are skipped and not counted: X positions 1 and 5 plus one such
// object average to 3, not 2. If no transform is found the result is zero.
void XTransform::calculateAverageTranslation(const KQutils::Vector<XObject>& objects, XVector3& out) const
{
    out.SetZero();
    int count = 0;
    for (const XObject& object : objects) {
        const XTransform transform(object);
        if (!transform.IsValid())
            continue;
        out.Add(transform.WorldTranslation());
        ++count;
    }
    if (count != 0)
        out.Scale(1.0f / static_cast<float>(count));
}

// Writing channels.

XTransform& XTransform::SetTranslation(const XVector3& v) { return setChannels<Channels::TranslationX>(v); }
XTransform& XTransform::SetPreTranslation(const XVector3& v) { return setChannels<Channels::PreTranslationX>(v); }
XTransform& XTransform::SetScale(const XVector3& v) { return setChannels<Channels::ScaleX>(v); }
XTransform& XTransform::SetPreRotationEulerAngles(const XVector3& a) { return setChannels<Channels::PreRotationX>(a); }
XTransform& XTransform::SetPostRotationEulerAngles(const XVector3& a)
{
    return setChannels<Channels::PostRotationX>(a);
}

// Stores the rotation in both forms. The quaternion is built from the angles in order 0, whatever
// the node's own order is.
XTransform& XTransform::SetRotationEulerAngles(const XVector3& angles)
{
    setChannels<Channels::RotationX>(angles);
    setQuaternionChannel(XMatrix().SetRotationEulerAngles(angles, 0).RotationQuaternion());
    return *this;
}

// Both channels are written from the normalised copy, so the length of q has no effect on the
// stored rotation.
XTransform& XTransform::SetRotationQuaternion(const XQuaternion& q)
{
    const XQuaternion unit(q); // the copy is normalised
    setChannels<Channels::RotationX>(anglesOf(unit));
    setQuaternionChannel(unit);
    return *this;
}

// The angles and the quaternion are both taken from one matrix, so they describe the same
// rotation.
XTransform& XTransform::SetRotationAxisAngle(const XVector3& axis, float angle)
{
    const XMatrix rotation = XMatrix().SetRotationAxisAngle(axis, angle);
    setChannels<Channels::RotationX>(rotation.RotationEulerAngles(0));
    setQuaternionChannel(rotation.RotationQuaternion());
    return *this;
}

// Pre- and post-rotation are written as angles only; the quaternion channel belongs to the main
// rotation and isn't touched.
XTransform& XTransform::SetPreRotationQuaternion(const XQuaternion& q)
{
    return setChannels<Channels::PreRotationX>(anglesOf(q));
}

XTransform& XTransform::SetPostRotationQuaternion(const XQuaternion& q)
{
    return setChannels<Channels::PostRotationX>(anglesOf(q));
}

// The pre- and post-rotations are cleared first because SetLocalMatrix would otherwise cancel them
// in the rotation channel: a pre-rotation of 90 degrees about X would leave -90 there. The
// pre-translation is kept, so with one of 2 the translation channel becomes -2 and the local
// matrix is still the identity.
XTransform& XTransform::SetIdentity()
{
    SetPreRotationQuaternion(XQuaternion());
    SetPostRotationQuaternion(XQuaternion());
    return SetLocalMatrix(XMatrix(), 0);
}

// Writing matrices.

XTransform& XTransform::SetLocalMatrix(const XMatrix& m, int mode)
{
    // Mode 0 writes translation, rotation and scale, mode 1 translation only and mode 2 rotation
    // only. Any other value changes nothing.
    if (mode < 0 || mode > 2)
        return *this;
    const int order = eulerOrder();
    const XVector3 translation = SubtractPreTranslation(m.Translation());
    // The angles are those of the transform's own order. With pre- or
    // post-rotations these are taken off the matrix's rotation first. (Going
    // from the order's angles through the XYZ quaternion and back to XYZ
    // angles would give the same rotation only for XYZ, or for angles inside
    // the XYZ extraction's range, and so turn objects of the other orders.)
    const bool prePost = !channels<Channels::PreRotationX>().IsZero(0.0f) ||
                         !channels<Channels::PostRotationX>().IsZero(0.0f);
    // The zero test above has no tolerance, so even a tiny pre- or post-rotation is taken off. The
    // plain case reads the angles straight from the matrix and avoids the detour through a
    // quaternion.
    const XVector3 angles = prePost ? XMatrix(SubtractPrePostRotation(m.RotationQuaternion())).RotationEulerAngles(order)
                                    : m.RotationEulerAngles(order);
    if (mode != 2)
        SetTranslation(translation);
    if (mode != 1)
        SetRotationEulerAngles(angles);
    // Scale is written in mode 0 alone, so moving or rotating through a matrix can't let rounding
    // creep into the scale channels.
    if (mode == 0)
        SetScale(m.Scale());
    return *this;
}

XTransform& XTransform::SetLocalMatrix(const KQutils::Vector<float>& values, int mode)
{
    return SetLocalMatrix(XMatrix(values), mode);
}

// Uses the parent's world matrix at the time of the call, so a parent that is to move as well has
// to be set first.
XTransform& XTransform::SetWorldMatrix(const XMatrix& m, int mode) { return SetLocalMatrix(ConvertToLocalSpace(m), mode); }

XTransform& XTransform::SetWorldMatrix(const KQutils::Vector<float>& values, int mode)
{
    return SetWorldMatrix(XMatrix(values), mode);
}

// matrixValue returns a copy, so only that copy gets the new position. Mode 1 then leaves rotation
// and scale channels as they are.
XTransform& XTransform::SetWorldTranslation(const XVector3& position)
{
    return SetWorldMatrix(matrixValue(kWorldMatrixIndex).SetTranslation(position), 1);
}

// Mode 2 writes back only the rotation, so the translation and scale channels keep their values
// whatever the rotation does to the copied matrix.
XTransform& XTransform::SetWorldRotationQuaternion(const XQuaternion& q)
{
    return SetWorldMatrix(matrixValue(kWorldMatrixIndex).SetRotationQuaternion(q), 2);
}

// The angles are read in the node's own rotation order, the one SetLocalMatrix later extracts them
// in.
XTransform& XTransform::SetWorldRotationEulerAngles(const XVector3& angles)
{
    return SetWorldMatrix(matrixValue(kWorldMatrixIndex).SetRotationEulerAngles(angles, eulerOrder()), 2);
}

XTransform& XTransform::SetWorldRotationAxisAngle(const XVector3& axis, float angle)
{
    return SetWorldMatrix(matrixValue(kWorldMatrixIndex).SetRotationAxisAngle(axis, angle), 2);
}

// Relative edits start from the computed matrix rather than the channel, so the pre-translation is
// already in it and SetLocalMatrix takes it off again.
XTransform& XTransform::Translate(const XVector3& v)
{
    return SetLocalMatrix(matrixValue(kLocalMatrixIndex).Translate(v), 1);
}

XTransform& XTransform::WorldTranslate(const XVector3& v)
{
    return SetWorldMatrix(matrixValue(kWorldMatrixIndex).Translate(v), 1);
}

XTransform& XTransform::RotateByEulerAngles(const XVector3& angles)
{
    return SetLocalMatrix(matrixValue(kLocalMatrixIndex).RotateByEulerAngles(angles, eulerOrder()), 2);
}

// The quaternion goes through angles extracted and applied in order 0. The two orders must match,
// or a different rotation would be applied.
XTransform& XTransform::RotateByQuaternion(const XQuaternion& q)
{
    return SetLocalMatrix(matrixValue(kLocalMatrixIndex).RotateByEulerAngles(anglesOf(q), 0), 2);
}

XTransform& XTransform::RotateByAxisAngle(const XVector3& axis, float angle)
{
    return SetLocalMatrix(matrixValue(kLocalMatrixIndex).RotateByAxisAngle(axis, angle), 2);
}

XTransform& XTransform::WorldRotateByEulerAngles(const XVector3& angles)
{
    return WorldRotateByEulerAngles(angles, eulerOrder());
}

// The order tells only how to read the given angles. The result is still stored in the node's own
// order, so a caller may pass angles of another order.
XTransform& XTransform::WorldRotateByEulerAngles(const XVector3& angles, int order)
{
    return SetWorldMatrix(matrixValue(kWorldMatrixIndex).RotateByEulerAngles(angles, order), 2);
}

XTransform& XTransform::WorldRotateByAxisAngle(const XVector3& axis, float angle)
{
    return SetWorldMatrix(matrixValue(kWorldMatrixIndex).RotateByAxisAngle(axis, angle), 2);
}

// Copies channel values, not matrices, so under a different parent the world position can differ
// from the source's. Pre- and post-values go along with the main ones because the local matrix
// depends on them all.
XTransform& XTransform::CopyTransform(const XTransform& other)
{
    setChannels<Channels::PreTranslationX>(other.channels<Channels::PreTranslationX>());
    setChannels<Channels::TranslationX>(other.channels<Channels::TranslationX>());
    setChannels<Channels::PreRotationX>(other.channels<Channels::PreRotationX>());
    setChannels<Channels::RotationX>(other.channels<Channels::RotationX>());
    setChannels<Channels::PostRotationX>(other.channels<Channels::PostRotationX>());
    return setChannels<Channels::ScaleX>(other.channels<Channels::ScaleX>());
}

// Initialisation.

void XTransform::onInitialize()
{
    // The base class goes first, so the name, visibility and colour set below are the ones that
    // remain.
    XRenderObject::onInitialize();
    SetName(DefaultName);
    SetIdentity();
    SetVisible(true);
    SetColour(DefaultColour);
}

} // namespace KQX
