// Editing the keys of an animation curve: whole-curve set-ups, single keys
// set, created and edited by input, position or attribute index, and sets
// of keys deleted, moved, scaled and snapped over input ranges.

#include "core/animation/XAnimation.h"

#include "core/animation/XKeyframe.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/values/XQuaternion.h"

#include <algorithm>

namespace KQX {

namespace {

/// The inclusive input range test every range operation uses.
bool inRange(float input, float from, float to) { return from <= input && input <= to; }

/// The elements of `values` whose flag in `doomed` is not set (elements
/// past the flags are kept).
template <typename T>
KQutils::Vector<T> withoutDoomed(const KQutils::Vector<T>& values, const std::vector<bool>& doomed)
{
    // Survivors keep their order, and a short flag list spares the tail: values {1, 2, 3, 4} with
    // flags {false, true} give {1, 3, 4}. The loop runs over the values, so an array shorter than
    // the flags, even an empty one, is handled as well.
    KQutils::Vector<T> kept;
    kept.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        if (i >= doomed.size() || !doomed[i])
            kept.push_back(values[i]);
    return kept;
}

} // namespace

// Whole curves.

XAnimation& XAnimation::InitializeKeyframes(int n, float start, float step, float value, int interpolation,
                                            int continuity)
{
    // A curve that is not a float curve, or a negative count, leaves everything as it was, while n
    // = 0 passes and empties the four arrays written below. They run parallel, one element per
    // key, so all get length n: with n = 3, start = 10 and step = 5 the inputs become 10, 15 and
    // 20.
    if (!isFloatCurve() || n < 0)
        return *this;
    KQutils::Vector<float> inputs;
    for (int i = 0; i < n; ++i)
        inputs.push_back(start + static_cast<float>(i) * step);
    KeyframeInputValues().SetFloat(inputs);
    KeyframeOutputValues().SetFloat(KQutils::Vector<float>(static_cast<std::size_t>(n), value));
    KeyframeContinuities().SetEnumeration(KQutils::Vector<int>(static_cast<std::size_t>(n), continuity));
    KeyframeInterpolations().SetEnumeration(KQutils::Vector<int>(static_cast<std::size_t>(n), interpolation));
    return *this;
}

// Gives n evenly spaced keys the same rotation. It writes the inputs and the rotation array, the
// same two arrays that removeKeys compacts for a rotation curve.
XAnimation& XAnimation::InitializeKeyframes(int n, float start, float step, const XQuaternion& value)
{
    if (OutputMode().Enumeration() != RotationOutputMode || n < 0)
        return *this;
    KQutils::Vector<float> inputs;
    // Each input is computed from start in double and rounded to float once, so rounding errors do
    // not add up from key to key as they would by adding step repeatedly.
    for (int i = 0; i < n; ++i)
        inputs.push_back(static_cast<float>(static_cast<double>(start) + static_cast<double>(i) * step));
    KeyframeInputValues().SetFloat(inputs);
    XAttribute rotations = KeyframeOutputValuesQuat();
    // The elements must exist before their members can be set. The loop below is bounded by the
    // size really reached, so a resize that falls short does not lead to elements that are not
    // there.
    rotations.SetArraySize(n);
    const float components[XKeyframe::QuaternionMembers] = {value.X(), value.Y(), value.Z(), value.W()};
    for (int i = 0; i < std::min(n, rotations.ArraySize()); ++i) {
        const XAttribute key = rotations.Attribute(i);
        for (int member = 0; member < XKeyframe::QuaternionMembers; ++member)
            key.Attribute(member).SetFloat(components[member]);
    }
    return *this;
}

// A count of 0 is ignored here, unlike in InitializeKeyframes, so emptying a curve is left to
// ClearAnimation. The arrays of the curve's kind are resized together because one index names the
// same key in each of them.
XAnimation& XAnimation::SetKeyframeCount(int n)
{
    if (n <= 0)
        return *this;
    const bool floatCurve = isFloatCurve();
    KeyframeInputValues().SetArraySize(n);
    if (floatCurve) {
        for (XAttribute array : {KeyframeOutputValues(), KeyframeInterpolations(), KeyframeContinuities(),
                                 KeyframeInTangentsX(), KeyframeInTangentsY(), KeyframeOutTangentsX(),
                                 KeyframeOutTangentsY()})
            array.SetArraySize(n);
    } else {
        KeyframeOutputValuesQuat().SetArraySize(n);
    }
    return *this;
}

// Clears the arrays of both curve kinds, so it needs no check of the output mode. UniformSampling
// calls it just before it writes the sampled keys back.
XAnimation& XAnimation::ClearAnimation()
{
    for (XAttribute array : {KeyframeInputValues(), KeyframeOutputValues(), KeyframeOutputValuesQuat(),
                             KeyframeInterpolations(), KeyframeContinuities(), KeyframeInTangentsX(),
                             KeyframeInTangentsY(), KeyframeOutTangentsX(), KeyframeOutTangentsY()})
        array.Clear();
    return *this;
}

// Single keys.

XKeyframe XAnimation::SetKeyframe(float input, float output, int interpolation, int continuity)
{
    if (!isFloatCurve())
        return XKeyframe();
    // The lookup decides between changing the key already at this input and making a new one, so
    // setting the same input twice replaces the first values.
    return Keyframe(input).IsValid() ? EditKeyframe(input, output, interpolation, continuity)
                                     : CreateKeyframe(input, output, interpolation, continuity);
}

// The short overloads do not share one set of defaults: SetKeyframe and
// EditKeyframeByAttributeIndex fill in linear interpolation and linear continuity, while
// CreateKeyframe and the EditKeyframe overloads by input or position fill in constant
// interpolation and broken continuity.
XKeyframe XAnimation::SetKeyframe(float input, float output, int interpolation)
{
    return SetKeyframe(input, output, interpolation, LinearContinuity);
}

XKeyframe XAnimation::SetKeyframe(float input, float output)
{
    return SetKeyframe(input, output, LinearInterpolation, LinearContinuity);
}

XKeyframe XAnimation::SetKeyframe(float input, const XQuaternion& value)
{
    if (OutputMode().Enumeration() != RotationOutputMode)
        return XKeyframe();
    return Keyframe(input).IsValid() ? EditKeyframe(input, value) : CreateKeyframe(input, value);
}

// Keys the rotation at the scene's current time; on a curve not in rotation output mode the result
// is an empty key.
XKeyframe XAnimation::SetKeyframe(const XQuaternion& value)
{
    return SetKeyframe(Scene().SceneSettings().Time().Float(), value);
}

XKeyframe XAnimation::CreateKeyframe(float input, float output, int interpolation, int continuity)
{
    if (!isFloatCurve())
        return XKeyframe();
    XKeyframe key = Keyframe(input);
    // An existing key is returned unchanged and the given output, interpolation and continuity are
    // dropped. Callers that want them applied use SetKeyframe.
    if (key.IsValid())
        return key;
    // Index -1 addresses no existing key; the handle only ties the new key to this curve until
    // Create makes it.
    key = XKeyframe(*this, -1);
    key.Create(input, output, interpolation, continuity);
    return key;
}

XKeyframe XAnimation::CreateKeyframe(float input, float output, int interpolation)
{
    return CreateKeyframe(input, output, interpolation, BrokenContinuity);
}

XKeyframe XAnimation::CreateKeyframe(float input, float output)
{
    return CreateKeyframe(input, output, ConstantInterpolation, BrokenContinuity);
}

XKeyframe XAnimation::CreateKeyframe(float input, const XQuaternion& value)
{
    if (OutputMode().Enumeration() != RotationOutputMode)
        return XKeyframe();
    XKeyframe key = Keyframe(input);
    // As with float keys, a key already at this input wins and the given rotation is not written.
    if (key.IsValid())
        return key;
    key = XKeyframe(*this, -1);
    key.Create(input, value);
    return key;
}

// Changes a key but does not create one: without a key at this input the result is an empty key
// and the curve stays as it was.
XKeyframe XAnimation::EditKeyframe(float input, float output, int interpolation, int continuity)
{
    XKeyframe key = isFloatCurve() ? Keyframe(input) : XKeyframe();
    if (!key.IsValid())
        return XKeyframe();
    key.SetOutputValue(output).SetInterpolation(interpolation).SetContinuity(continuity);
    return key;
}

XKeyframe XAnimation::EditKeyframe(float input, float output, int interpolation)
{
    return EditKeyframe(input, output, interpolation, BrokenContinuity);
}

XKeyframe XAnimation::EditKeyframe(float input, float output)
{
    return EditKeyframe(input, output, ConstantInterpolation, BrokenContinuity);
}

// The type of the first argument selects the key: an int is a position, a float is an input. Here
// the input is itself a value to write, so this overload can move the key along the curve, which
// the overload by input cannot.
XKeyframe XAnimation::EditKeyframe(int position, float input, float output, int interpolation, int continuity)
{
    XKeyframe key = isFloatCurve() ? Keyframe(position) : XKeyframe();
    if (!key.IsValid())
        return XKeyframe();
    key.SetInputValue(input).SetOutputValue(output).SetInterpolation(interpolation).SetContinuity(continuity);
    return key;
}

XKeyframe XAnimation::EditKeyframe(int position, float input, float output, int interpolation)
{
    return EditKeyframe(position, input, output, interpolation, BrokenContinuity);
}

XKeyframe XAnimation::EditKeyframe(int position, float input, float output)
{
    return EditKeyframe(position, input, output, ConstantInterpolation, BrokenContinuity);
}

XKeyframe XAnimation::EditKeyframe(float input, const XQuaternion& value)
{
    XKeyframe key = OutputMode().Enumeration() == RotationOutputMode ? Keyframe(input) : XKeyframe();
    if (!key.IsValid())
        return XKeyframe();
    key.SetOutputValueQuat(value);
    return key;
}

XKeyframe XAnimation::EditKeyframe(int position, float input, const XQuaternion& value)
{
    XKeyframe key = OutputMode().Enumeration() == RotationOutputMode ? Keyframe(position) : XKeyframe();
    if (!key.IsValid())
        return XKeyframe();
    key.SetInputValue(input).SetOutputValueQuat(value);
    return key;
}

// Addresses the key by its index in the stored arrays, which need not be the order of the inputs.
// With stored inputs 30, 10, 20, attribute index 0 is the key at 30.
XKeyframe XAnimation::EditKeyframeByAttributeIndex(int attributeIndex, float input, float output,
                                                   int interpolation, int continuity)
{
    XKeyframe key = isFloatCurve() ? KeyframeByAttributeIndex(attributeIndex) : XKeyframe();
    if (!key.IsValid())
        return XKeyframe();
    key.SetInputValue(input).SetOutputValue(output).SetInterpolation(interpolation).SetContinuity(continuity);
    return key;
}

XKeyframe XAnimation::EditKeyframeByAttributeIndex(int attributeIndex, float input, float output,
                                                   int interpolation)
{
    return EditKeyframeByAttributeIndex(attributeIndex, input, output, interpolation, LinearContinuity);
}

XKeyframe XAnimation::EditKeyframeByAttributeIndex(int attributeIndex, float input, float output)
{
    return EditKeyframeByAttributeIndex(attributeIndex, input, output, LinearInterpolation, LinearContinuity);
}

XKeyframe XAnimation::EditKeyframeByAttributeIndex(int attributeIndex, float input, const XQuaternion& value)
{
    XKeyframe key =
        OutputMode().Enumeration() == RotationOutputMode ? KeyframeByAttributeIndex(attributeIndex) : XKeyframe();
    if (!key.IsValid())
        return XKeyframe();
    key.SetInputValue(input).SetOutputValueQuat(value);
    return key;
}

// Sets of keys.

bool XAnimation::positionRange(int first, int last, float& from, float& to) const
{
    // Turns two positions, counted in ascending input order, into an input range. With stored
    // inputs 30, 10, 20, positions 0 and 1 give from = 10 and to = 20. The range operations then
    // work on inputs, so another key with the same input as either end is included too.
    const int count = KeyframeCount();
    // Positions are not clamped: one bad end refuses the whole range and leaves from and to
    // untouched. On an empty curve this fails for every position.
    if (first < 0 || first >= count || last < 0 || last >= count)
        return false;
    const XAttribute inputs = KeyframeInputValues();
    from = inputs.SortedFloat(first);
    to = inputs.SortedFloat(last);
    return true;
}

XAnimation& XAnimation::DeleteKeyframe(float input)
{
    if (XKeyframe key = Keyframe(input); key.IsValid())
        key.Delete();
    return *this;
}

// The literal matters to callers: DeleteKeyframe(2) takes the key at position 2,
// DeleteKeyframe(2.0f) the key at input 2.
XAnimation& XAnimation::DeleteKeyframe(int position)
{
    if (XKeyframe key = Keyframe(position); key.IsValid())
        key.Delete();
    return *this;
}

XAnimation& XAnimation::DeleteKeyframes(float from, float to) { return deleteInputRange(from, to); }

XAnimation& XAnimation::DeleteKeyframes(int first, int last)
{
    float from = 0.0f, to = 0.0f;
    return positionRange(first, last, from, to) ? deleteInputRange(from, to) : *this;
}

XAnimation& XAnimation::DeleteKeyframeByAttributeIndex(int attributeIndex)
{
    if (XKeyframe key = KeyframeByAttributeIndex(attributeIndex); key.IsValid())
        key.Delete();
    return *this;
}

XAnimation& XAnimation::DeleteKeyframesByAttributeIndex(int first, int last)
{
    // Runs downwards because a deletion closes the gap and shifts the later keys down. For 1 to 3,
    // going upwards would delete index 1, and index 2 would then name the key that was at 3.
    for (int i = last; i >= first; --i)
        KeyframeByAttributeIndex(i).Delete();
    return *this;
}

XAnimation& XAnimation::deleteInputRange(float from, float to)
{
    // A key is deleted only inside a scene, as XKeyframe::Delete does.
    if (!Database().IsScene())
        return *this;
    KQutils::Vector<float> inputs;
    KeyframeInputValues().Floats(inputs);
    std::vector<bool> doomed(inputs.size());
    bool any = false;
    // The inner assignment stores the flag of this key, and the outer one records whether at least
    // one key matched. The flags follow the stored order, which is what removeKeys expects. A
    // range with from above to matches nothing.
    for (std::size_t i = 0; i < inputs.size(); ++i)
        any |= doomed[i] = inRange(inputs[i], from, to);
    // Without a match no change block is opened and no array is rewritten; otherwise the block
    // groups the rewriting of the arrays into one undo step.
    if (any) {
        XChangeBlock block(Database(), std::wstring());
        removeKeys(doomed);
    }
    return *this;
}

// Deleting the keys one at a time (XKeyframe::Delete, highest index first)
// closes the gap in eight arrays per key: quadratic in the keys. This
// rewrites each array once with the same survivors, in the same order,
// and is tested to agree with the key-by-key deletion.
void XAnimation::removeKeys(const std::vector<bool>& doomed)
{
    const bool floatCurve = isFloatCurve();
    // Each array is read whole, filtered by its own length and written back once, so an array with
    // fewer elements than there are keys is not padded.
    const auto compactFloats = [&doomed](XAttribute array) {
        KQutils::Vector<float> values;
        array.Floats(values);
        array.SetFloat(withoutDoomed(values, doomed));
    };
    const auto compactEnumerations = [&doomed](XAttribute array) {
        KQutils::Vector<int> values;
        array.Enumerations(values);
        array.SetEnumeration(withoutDoomed(values, doomed));
    };
    compactFloats(KeyframeInputValues());
    if (floatCurve) {
        compactFloats(KeyframeOutputValues());
        compactEnumerations(KeyframeInterpolations());
        compactEnumerations(KeyframeContinuities());
        for (XAttribute tangents :
             {KeyframeInTangentsX(), KeyframeInTangentsY(), KeyframeOutTangentsX(), KeyframeOutTangentsY()})
            compactFloats(tangents);
        return;
    }
    // A rotation is an element with its own members, so this array cannot go through compactFloats
    // and is copied member by member.
    XAttribute rotations = KeyframeOutputValuesQuat();
    // The survivors are copied out before the array shrinks, since shrinking first would drop
    // rotations at the end that still have to move down. With three keys and the middle one
    // doomed, kept holds 8 floats and keptCount is 2; slot 1 is then filled from kept[4] to
    // kept[7], the former key 2.
    std::vector<float> kept;
    const int size = rotations.ArraySize();
    for (int i = 0; i < size; ++i) {
        if (static_cast<std::size_t>(i) < doomed.size() && doomed[static_cast<std::size_t>(i)])
            continue;
        const XAttribute key = rotations.Attribute(i);
        for (int member = 0; member < XKeyframe::QuaternionMembers; ++member)
            kept.push_back(key.Attribute(member).Float());
    }
    const int keptCount = static_cast<int>(kept.size()) / XKeyframe::QuaternionMembers;
    rotations.SetArraySize(keptCount);
    for (int i = 0; i < keptCount; ++i) {
        const XAttribute key = rotations.Attribute(i);
        for (int member = 0; member < XKeyframe::QuaternionMembers; ++member)
            key.Attribute(member).SetFloat(kept[static_cast<std::size_t>(i * XKeyframe::QuaternionMembers + member)]);
    }
}

// Goes through the range form with both ends equal, so other keys with exactly the same input move
// along with this one.
XAnimation& XAnimation::MoveKeyframe(int position, float dx, float dy)
{
    return MoveKeyframes(position, position, dx, dy);
}

XAnimation& XAnimation::MoveKeyframes(float from, float to, float dx, float dy)
{
    // Each key changes only itself, so the inputs read before the first
    // move are the ones each key is tested with.
    KQutils::Vector<float> inputs;
    KeyframeInputValues().Floats(inputs);
    // Floats delivers the inputs in stored order, so i serves directly as the attribute index of
    // the key.
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (inRange(inputs[i], from, to))
            KeyframeByAttributeIndex(static_cast<int>(i)).Move(dx, dy);
    return *this;
}

XAnimation& XAnimation::MoveKeyframes(int first, int last, float dx, float dy)
{
    float from = 0.0f, to = 0.0f;
    // from and to are floats, so this call picks the overload for input ranges and not this one
    // again.
    return positionRange(first, last, from, to) ? MoveKeyframes(from, to, dx, dy) : *this;
}

XAnimation& XAnimation::MoveKeyframesByAttributeIndex(int first, int last, float dx, float dy)
{
    // The order does not matter here, as moving a key removes no element and the indices stay
    // valid. With first above last nothing happens.
    for (int i = first; i <= last; ++i)
        KeyframeByAttributeIndex(i).Move(dx, dy);
    return *this;
}

// The range has no width, so only keys whose stored input equals this float exactly are scaled.
XAnimation& XAnimation::ScaleKeyframe(float input, float sx, float sy, float px, float py)
{
    return ScaleKeyframes(input, input, sx, sy, px, py);
}

XAnimation& XAnimation::ScaleKeyframe(int position, float sx, float sy, float px, float py)
{
    return ScaleKeyframes(position, position, sx, sy, px, py);
}

XAnimation& XAnimation::ScaleKeyframes(float from, float to, float sx, float sy, float px, float py)
{
    KQutils::Vector<float> inputs;
    KeyframeInputValues().Floats(inputs);
    // Each key is visited once by its index and tested with the input read beforehand, so a key
    // whose input changes here is not picked up a second time.
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (inRange(inputs[i], from, to))
            KeyframeByAttributeIndex(static_cast<int>(i)).Scale(sx, sy, px, py);
    return *this;
}

XAnimation& XAnimation::ScaleKeyframes(int first, int last, float sx, float sy, float px, float py)
{
    float from = 0.0f, to = 0.0f;
    return positionRange(first, last, from, to) ? ScaleKeyframes(from, to, sx, sy, px, py) : *this;
}

XAnimation& XAnimation::ScaleKeyframesByAttributeIndex(int first, int last, float sx, float sy, float px, float py)
{
    for (int i = first; i <= last; ++i)
        KeyframeByAttributeIndex(i).Scale(sx, sy, px, py);
    return *this;
}

XAnimation& XAnimation::SnapKeyframe(float input) { return SnapKeyframes(input, input); }

XAnimation& XAnimation::SnapKeyframe(int position) { return SnapKeyframes(position, position); }

// Selects keys as MoveKeyframes and ScaleKeyframes do, by the inputs they had before the first
// change, both ends included.
XAnimation& XAnimation::SnapKeyframes(float from, float to)
{
    KQutils::Vector<float> inputs;
    KeyframeInputValues().Floats(inputs);
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (inRange(inputs[i], from, to))
            KeyframeByAttributeIndex(static_cast<int>(i)).SnapToFrame();
    return *this;
}

XAnimation& XAnimation::SnapKeyframes(int first, int last)
{
    float from = 0.0f, to = 0.0f;
    // Positions outside the curve make this a no-op, and the chain of calls still continues on the
    // same curve.
    return positionRange(first, last, from, to) ? SnapKeyframes(from, to) : *this;
}

XAnimation& XAnimation::SnapKeyframesByAttributeIndex(int first, int last)
{
    // Both ends are included: first = 2 and last = 4 snaps three keys.
    for (int i = first; i <= last; ++i)
        KeyframeByAttributeIndex(i).SnapToFrame();
    return *this;
}

} // namespace KQX
