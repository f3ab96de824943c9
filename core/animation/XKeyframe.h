#pragma once
/// \file
/// KQX::XKeyframe: the handle of one key of an animation curve, returned by
/// the keying operations, with its definition KQX::XKeyframeDef. A key is
/// no node of its own but one element index across the curve's parallel
/// key arrays (XAnimation.h): the handle names it by the curve's object id
/// and that index, and reads and writes the element through the curve's
/// attribute handles, so it obeys their refusals (an object that may not be
/// edited keeps its values).
///
/// The definition empties both lists before adding "Keyframe", so its
/// object types hold that name alone (a keyframe does not answer to
/// "Object") and it has no node types; it makes unbound keyframes. The
/// class counts no live handles. Its object part is the curve's node, and
/// the base validity rule (the scene object's) is kept for code that sees
/// it as an object; IsValid of the keyframe itself also asks for a key at
/// the index.
///
/// An index only names a position: deleting a key closes the gap, so every
/// later key's index drops by one. Float-only getters answer neutral values
/// on rotation curves (0, "", interpolation 0, continuity 1) and float-only
/// setters do nothing there; the quaternion setter does nothing on float
/// curves.

#include "core/animation/XAnimation.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XTypedObject.h"
#include "core/values/XQuaternion.h"

#include <string>

namespace KQX {

class XKeyframe;
class XKeyframeDef;

struct XKeyframeTable {
    using Handle = XKeyframe;
    using Base = XSceneObject;
    using Definition = XKeyframeDef;
    static constexpr const wchar_t* ObjectType = L"Keyframe";
    using NodeTypes = XNodeTypeList<>;
    static constexpr XTypeListRule Rule = XTypeListRule::ClearAll;
    static constexpr bool AsksBaseToUnregister = true;
    static constexpr bool Counted = false;
    static constexpr bool KeepsBaseValidity = true;
};

class XKeyframe : public XTypedObject<XKeyframeTable> {
public:
    /// The members of a rotation key's quaternion, in storage order X, Y, Z, W.
    static constexpr int QuaternionMembers = 4;

    /// Bound to nothing: object id 0, attribute index -1.
    XKeyframe() = default;
    /// The key at `attributeIndex` (not checked) of the curve `curve`.
    explicit XKeyframe(const XObject& curve, int attributeIndex = -1);
    XKeyframe(const XKeyframe& other) = default;
    XKeyframe& operator=(const XKeyframe& other) = default;
    ~XKeyframe() override = default;

    /// The curve (cached; fetched again by id from the owning scene when
    /// the cache is not valid). An empty handle without a scene.
    XAnimation& Animation() const;
    /// The curve's object id; 0 for an unbound keyframe.
    int ObjectID() const { return m_objectID; }
    /// The element index of the key; -1 for an unbound keyframe.
    int AttributeIndex() const { return m_attributeIndex; }
    /// The first element index whose input equals this key's input.
    int Index() const;
    /// There is a scene, its object with the curve's id is a valid curve
    /// and the index names one of its keys.
    bool IsValid() const;

    // The curve's key arrays.
    XAttribute OutputMode() const { return Animation().OutputMode(); }
    XAttribute KeyframeInputValues() const { return Animation().KeyframeInputValues(); }
    XAttribute KeyframeOutputValues() const { return Animation().KeyframeOutputValues(); }
    XAttribute KeyframeOutputValuesQuat() const { return Animation().KeyframeOutputValuesQuat(); }
    XAttribute KeyframeInTangentsX() const { return Animation().KeyframeInTangentsX(); }
    XAttribute KeyframeInTangentsY() const { return Animation().KeyframeInTangentsY(); }
    XAttribute KeyframeOutTangentsX() const { return Animation().KeyframeOutTangentsX(); }
    XAttribute KeyframeOutTangentsY() const { return Animation().KeyframeOutTangentsY(); }
    XAttribute KeyframeInterpolations() const { return Animation().KeyframeInterpolations(); }
    XAttribute KeyframeContinuities() const { return Animation().KeyframeContinuities(); }

    // Reading the key.
    float InputValue() const;
    /// 0 on a rotation curve.
    float OutputValue() const;
    /// The stored rotation of a rotation key; the identity on a float curve
    /// or where there is no such element.
    XQuaternion OutputQuatValue() const;
    float InTangentX() const;
    float InTangentY() const;
    float OutTangentX() const;
    float OutTangentY() const;
    /// The internal name ("linear", "linearCoupled", ...); "" on a rotation
    /// curve.
    std::wstring Interpolation() const;
    std::wstring Continuity() const;
    /// 0 on a rotation curve.
    int InterpolationIndex() const;
    /// 1 on a rotation curve.
    int ContinuityIndex() const;

    // Writing the key; each answers the keyframe.
    /// Both modes.
    XKeyframe& SetInputValue(float value);
    XKeyframe& SetOutputValue(float value);
    /// Rotation curves only; writes the four members directly.
    XKeyframe& SetOutputValueQuat(const XQuaternion& value);
    XKeyframe& SetInTangentX(float value);
    XKeyframe& SetInTangentY(float value);
    XKeyframe& SetOutTangentX(float value);
    XKeyframe& SetOutTangentY(float value);
    /// By internal name or by value.
    XKeyframe& SetInterpolation(const std::wstring& name);
    XKeyframe& SetInterpolation(int value);
    XKeyframe& SetContinuity(const std::wstring& name);
    XKeyframe& SetContinuity(int value);

    // Editing the key; tangents are never touched.
    /// Adds the offsets to input and output (rotation keys: input only).
    XKeyframe& Move(float dx, float dy);
    /// (input - px) * sx + px and (output - py) * sy + py (rotation keys:
    /// input only).
    XKeyframe& Scale(float sx, float sy, float px, float py);
    /// Rounds the input to the nearest whole number.
    XKeyframe& SnapToFrame();
    /// Float curves: appends a key with zero tangents in an unlabelled
    /// change block and names it. Nothing without a scene or on a rotation
    /// curve.
    XKeyframe& Create(float input, float output, int interpolation, int continuity);
    /// Rotation curves: appends a key with that rotation, as above.
    XKeyframe& Create(float input, const XQuaternion& value);
    /// Removes the element from every key array of the curve's mode in an
    /// unlabelled change block; the index then names the key that followed.
    /// Nothing without a scene.
    XKeyframe& Delete();

private:
    /// The curve is valid and in float (rotation) mode.
    bool onFloatCurve() const;
    bool onRotationCurve() const;
    /// Element `m_attributeIndex` of the float array, 0 on a rotation curve.
    float floatElement(const XAttribute& array) const;
    /// Writes element `m_attributeIndex` of the float array on a float curve.
    XKeyframe& setFloatElement(XAttribute array, float value);
    /// The curve object with the stored id in the scene's database.
    XAnimation fetchAnimation() const;

    int m_objectID = 0;
    int m_attributeIndex = -1;
    mutable XAnimation m_animation;
};

class XKeyframeDef : public XTypedDef<XKeyframeTable> {};

/// A keyframe definition makes unbound keyframes, whatever it is given.
template <>
XObject* XTypedDef<XKeyframeTable>::CreateObject(XDatabase& database, int objectID) const;

extern template class XTypedObject<XKeyframeTable>;
extern template class XTypedDef<XKeyframeTable>;

} // namespace KQX
