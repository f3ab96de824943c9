/*
 * Reads, writes, appends and removes one key of an animation curve by applying a single element
 * index to the curve's parallel arrays. Access runs through Animation(), which looks the curve up
 * by object id when the cached handle is not valid. Float values pass through two helpers that
 * test the curve's output mode first, while a rotation key is handled as four float members. Both
 * Create forms and Delete edit several arrays inside one change block, because the arrays must
 * keep equal lengths for one index to name one key. No step here sorts keys, so element order need
 * not follow input order.
 */
#include "core/animation/XKeyframe.h"

#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "database/attributes/Attribute.h"
#include "platform/kqutils/StringUtils.h"

namespace KQX {

// Both parameters are left unnamed because an unbound keyframe needs neither; the caller receives
// a newly allocated object.
template <>
XObject* XTypedDef<XKeyframeTable>::CreateObject(XDatabase&, int) const
{
    return new XKeyframe();
}

XKeyframe::XKeyframe(const XObject& curve, int attributeIndex)
    : XTypedObject(curve), m_objectID(curve.ObjectID()), m_attributeIndex(attributeIndex)
{
    // The curve a fetch by id would find: saves the look-up on first use.
    if (curve.Database().IsScene())
        m_animation = XAnimation(curve);
}

// The scene test comes first because the look-up by id goes through Scene(), which needs a
// database that is a scene.
XAnimation XKeyframe::fetchAnimation() const
{
    if (!Database().IsScene())
        return XAnimation();
    return XAnimation(Scene().Object(m_objectID));
}

// Fills the mutable cache from a const method and hands out a reference to it. A failed fetch
// leaves the cache invalid, so the next call tries again.
XAnimation& XKeyframe::Animation() const
{
    if (!m_animation.IsValid())
        m_animation = fetchAnimation();
    return m_animation;
}

// Works on a local copy and leaves the cache as it was. With 3 keys the indices 0 to 2 pass; with
// no keys the upper bound is -1, so no index passes.
bool XKeyframe::IsValid() const
{
    if (!Database().IsScene())
        return false;
    const XAnimation curve = m_animation.IsValid() ? m_animation : fetchAnimation();
    return curve.IsValid() && m_attributeIndex >= 0 && m_attributeIndex <= curve.KeyframeCount() - 1;
}

// Searches by value, so it can differ from AttributeIndex() when keys share an input: with inputs
// 0, 5, 5 the key at element 2 answers 1.
int XKeyframe::Index() const { return KeyframeInputValues().FindFloat(InputValue()); }

bool XKeyframe::onFloatCurve() const { return OutputMode().Enumeration() == XAnimation::FloatOutputMode; }

bool XKeyframe::onRotationCurve() const { return OutputMode().Enumeration() == XAnimation::RotationOutputMode; }

float XKeyframe::floatElement(const XAttribute& array) const
{
    return onFloatCurve() ? array.Float(m_attributeIndex) : 0.0f;
}

// The array handle is taken by value so that the temporaries returned by the getters can be passed
// in and written through.
XKeyframe& XKeyframe::setFloatElement(XAttribute array, float value)
{
    if (onFloatCurve())
        array.SetFloat(value, m_attributeIndex);
    return *this;
}

// Reading.

float XKeyframe::InputValue() const { return KeyframeInputValues().Float(m_attributeIndex); }
float XKeyframe::OutputValue() const { return floatElement(KeyframeOutputValues()); }
float XKeyframe::InTangentX() const { return floatElement(KeyframeInTangentsX()); }
float XKeyframe::InTangentY() const { return floatElement(KeyframeInTangentsY()); }
float XKeyframe::OutTangentX() const { return floatElement(KeyframeOutTangentsX()); }
float XKeyframe::OutTangentY() const { return floatElement(KeyframeOutTangentsY()); }

// Each element of the rotation array is a compound whose children 0 to 3 are X, Y, Z and W. The
// range is tested before the element is opened, so an unbound index of -1 gives the identity.
XQuaternion XKeyframe::OutputQuatValue() const
{
    const XAttribute keys = KeyframeOutputValuesQuat();
    if (!onRotationCurve() || m_attributeIndex < 0 || m_attributeIndex >= keys.ArraySize())
        return XQuaternion();
    const XAttribute key = keys.Attribute(m_attributeIndex);
    return XQuaternion(key.Attribute(0).Float(), key.Attribute(1).Float(), key.Attribute(2).Float(),
                       key.Attribute(3).Float());
}

std::wstring XKeyframe::Interpolation() const
{
    return onFloatCurve() ? KeyframeInterpolations().EnumerationString(m_attributeIndex) : std::wstring();
}

std::wstring XKeyframe::Continuity() const
{
    return onFloatCurve() ? KeyframeContinuities().EnumerationString(m_attributeIndex) : std::wstring();
}

int XKeyframe::InterpolationIndex() const
{
    return onFloatCurve() ? KeyframeInterpolations().Enumeration(m_attributeIndex) : 0;
}

int XKeyframe::ContinuityIndex() const
{
    return onFloatCurve() ? KeyframeContinuities().Enumeration(m_attributeIndex) : 1;
}

// Writing.

XKeyframe& XKeyframe::SetInputValue(float value)
{
    // Writes in place: the key keeps its element index even when its new input passes that of a
    // neighbour.
    KeyframeInputValues().SetFloat(value, m_attributeIndex);
    return *this;
}

XKeyframe& XKeyframe::SetOutputValue(float value) { return setFloatElement(KeyframeOutputValues(), value); }
XKeyframe& XKeyframe::SetInTangentX(float value) { return setFloatElement(KeyframeInTangentsX(), value); }
XKeyframe& XKeyframe::SetInTangentY(float value) { return setFloatElement(KeyframeInTangentsY(), value); }
XKeyframe& XKeyframe::SetOutTangentX(float value) { return setFloatElement(KeyframeOutTangentsX(), value); }
XKeyframe& XKeyframe::SetOutTangentY(float value) { return setFloatElement(KeyframeOutTangentsY(), value); }

XKeyframe& XKeyframe::SetOutputValueQuat(const XQuaternion& value)
{
    // The node must be an sg::AnimationNode or derived from it, because the members below are set
    // on the database attributes themselves and not through the XAttribute setters.
    if (!onRotationCurve() || !Animation().getNode() ||
        !Animation().getNode()->isOfType(sg::AnimationNode::Def))
        return *this;
    const XAttribute keys = KeyframeOutputValuesQuat();
    if (m_attributeIndex < 0 || m_attributeIndex >= keys.ArraySize())
        return *this;
    const XAttribute key = keys.Attribute(m_attributeIndex);
    // This order must match the child order that OutputQuatValue reads back.
    const float components[QuaternionMembers] = {value.X(), value.Y(), value.Z(), value.W()};
    // A member that is missing or is not a float is passed over, and the others are still written.
    for (int member = 0; member < QuaternionMembers; ++member)
        if (db::Attribute* attribute = key.Attribute(member).getAttribute(); attribute && attribute->asFloat())
            attribute->asFloat()->setValue(components[member]);
    return *this;
}

XKeyframe& XKeyframe::SetInterpolation(const std::wstring& name)
{
    if (onFloatCurve())
        KeyframeInterpolations().SetEnumeration(name, m_attributeIndex);
    return *this;
}

XKeyframe& XKeyframe::SetInterpolation(int value)
{
    if (onFloatCurve())
        KeyframeInterpolations().SetEnumeration(value, m_attributeIndex);
    return *this;
}

XKeyframe& XKeyframe::SetContinuity(const std::wstring& name)
{
    if (onFloatCurve())
        KeyframeContinuities().SetEnumeration(name, m_attributeIndex);
    return *this;
}

XKeyframe& XKeyframe::SetContinuity(int value)
{
    if (onFloatCurve())
        KeyframeContinuities().SetEnumeration(value, m_attributeIndex);
    return *this;
}

// Editing.

XKeyframe& XKeyframe::Move(float dx, float dy)
{
    // A key at input 10, output 2 moved by (5, -1) ends at 15, 1. On a rotation curve dy is
    // ignored.
    const bool floatKey = onFloatCurve();
    SetInputValue(InputValue() + dx);
    if (floatKey)
        SetOutputValue(OutputValue() + dy);
    return *this;
}

XKeyframe& XKeyframe::Scale(float sx, float sy, float px, float py)
{
    const bool floatKey = onFloatCurve();
    // The pivot stays fixed and distances from it are multiplied: input 10 with px 4 and sx 2
    // becomes (10 - 4) * 2 + 4 = 16. A factor of 0 puts the key on the pivot.
    SetInputValue((InputValue() - px) * sx + px);
    if (floatKey)
        SetOutputValue((OutputValue() - py) * sy + py);
    return *this;
}

XKeyframe& XKeyframe::SnapToFrame()
{
    // Keys are not merged: inputs 11.8 and 12.4 both become 12 and remain two elements.
    return SetInputValue(static_cast<float>(KQutils::roundToNearestInteger(InputValue())));
}

XKeyframe& XKeyframe::Create(float input, float output, int interpolation, int continuity)
{
    // Tested before the change block is opened, so a refused call opens none.
    if (!Database().IsScene() || !onFloatCurve())
        return *this;
    XChangeBlock block(Scene(), std::wstring());
    XAnimation& curve = Animation();
    // The positions in this table matter: 0 to 3 are filled one by one below and 4 to 7 are the
    // tangents set in a loop. Reordering it means changing those indices too.
    XAttribute arrays[] = {curve.KeyframeInputValues(),    curve.KeyframeOutputValues(),
                           curve.KeyframeInterpolations(), curve.KeyframeContinuities(),
                           curve.KeyframeInTangentsX(),    curve.KeyframeInTangentsY(),
                           curve.KeyframeOutTangentsX(),   curve.KeyframeOutTangentsY()};
    // All eight arrays grow before any value is written, so that one index reaches the same key in
    // each.
    for (XAttribute& array : arrays)
        array.AddValue();
    const int n = arrays[0].ArraySize() - 1;
    arrays[0].SetFloat(input, n);
    arrays[1].SetFloat(output, n);
    arrays[2].SetEnumeration(interpolation, n);
    arrays[3].SetEnumeration(continuity, n);
    for (int tangent = 4; tangent < 8; ++tangent)
        arrays[tangent].SetFloat(0.0f, n);
    // The handle now names the appended key, which sits last whatever its input is; the key it
    // named before stays on the curve.
    m_attributeIndex = n;
    return *this;
}

XKeyframe& XKeyframe::Create(float input, const XQuaternion& value)
{
    if (!Database().IsScene() || !onRotationCurve())
        return *this;
    XChangeBlock block(Scene(), std::wstring());
    XAttribute inputs = KeyframeInputValues();
    XAttribute rotations = KeyframeOutputValuesQuat();
    inputs.AddValue();
    rotations.AddValue();
    const int n = inputs.ArraySize() - 1;
    inputs.SetFloat(input, n);
    const float components[QuaternionMembers] = {value.X(), value.Y(), value.Z(), value.W()};
    // The components are written only if the rotation array reaches element n, so a shorter array
    // is not indexed past its end.
    if (n < rotations.ArraySize()) {
        const XAttribute key = rotations.Attribute(n);
        for (int member = 0; member < QuaternionMembers; ++member)
            key.Attribute(member).SetFloat(components[member]);
    }
    m_attributeIndex = n;
    return *this;
}

XKeyframe& XKeyframe::Delete()
{
    if (!Database().IsScene())
        return *this;
    XChangeBlock block(Scene(), std::wstring());
    // The mode decides which output arrays lose the element along with the input array: seven on a
    // float curve, one otherwise. The stored index is left alone, so after deleting the last of 3
    // keys it is 2 with 2 keys left, and IsValid() answers false.
    const bool floatKey = onFloatCurve();
    XAnimation& curve = Animation();
    curve.KeyframeInputValues().Delete(m_attributeIndex);
    if (floatKey) {
        for (XAttribute array : {curve.KeyframeOutputValues(), curve.KeyframeInterpolations(),
                                 curve.KeyframeContinuities(), curve.KeyframeInTangentsX(),
                                 curve.KeyframeInTangentsY(), curve.KeyframeOutTangentsX(),
                                 curve.KeyframeOutTangentsY()})
            array.Delete(m_attributeIndex);
    } else {
        curve.KeyframeOutputValuesQuat().Delete(m_attributeIndex);
    }
    return *this;
}

} // namespace KQX
