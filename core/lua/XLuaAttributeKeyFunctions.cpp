// The attribute functions of the core's Lua API that work on the
// attribute's animation curve: extrapolation, keys by time and by position,
// ranges of keys, sampling and fitting. Times cross in frames, values in the
// attribute's display units, key positions count from 1.

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/lua/XLuaArgumentChecks.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XAttribute.h"

namespace KQX {

namespace {

/// A time given in frames, in seconds for the core.
float attributeKeyTime(const XDatabase& database, float frames)
{
    // ConvertUnits changes its argument in place. The parameter is a copy, so the caller keeps its
    // number in frames and receives the seconds as the result.
    database.ConvertUnits(sg::UnitTime, ToInternalUnits, frames);
    return frames;
}

/// A key value given in the attribute's display unit, in internal units.
float attributeKeyValue(const XAttribute& attribute, float value)
{
    // The conversion depends on the unit of the attribute at hand, so the same number can give
    // different internal values on two attributes. Values for another attribute have to be
    // converted through that attribute.
    attribute.Database().ConvertUnits(attribute.Units(), ToInternalUnits, value);
    return value;
}

/// A range of keys named by two times or by two positions from 1.
struct AttributeKeyRange {
    // The times are filled when keys are named by time, still in frames; attributeKeyRangeEdit
    // turns them into seconds.
    float from = 0.0f;
    float to = 0.0f;
    // The positions are filled when keys are named by position. The pair that is not read keeps
    // its defaults, which lets attributeKeyRangeEdit convert both pairs without asking which one
    // counts.
    int first = 1;
    int last = 1;
};

} // namespace

// ---- Extrapolation --------------------------------------------------------------------

int XLuaScript::attributeExtrapolation(LuaPlus::LuaState* state, XAttribute (XAnimation::*mode)() const)
{
    const XAnimation animation = XAttributeFromStack(state, 1).Animation();
    // The caller's member pointer picks the end of the curve, before the first key or after the
    // last. Without a curve the script gets an empty string, not nil, and the member is not called
    // on an invalid animation.
    return pushStringOnToStack(state, animation.IsValid() ? (animation.*mode)().EnumerationString() : L"");
}

int XLuaScript::setAttributeExtrapolation(LuaPlus::LuaState* state, XAttribute (XAnimation::*mode)() const)
{
    // The mode that applies when the script names none.
    std::wstring name = L"constant";
    extractLuaArguments(state, true, name);
    const XAttribute attribute = XAttributeFromStack(state, 1);
    // Without a curve there is nothing to hold the mode: the name is dropped, no error is raised
    // here, and the script still gets the attribute back to chain calls on.
    if (const XAnimation animation = attribute.Animation(); animation.IsValid())
        (animation.*mode)().SetEnumeration(name);
    return pushAttributeOnToStack(state, attribute);
}

int XLuaScript::XAttribute_GetPreExtrapolation(LuaPlus::LuaState* state)
{
    return attributeExtrapolation(state, &XAnimation::PreExtrapolation);
}
int XLuaScript::XAttribute_GetPostExtrapolation(LuaPlus::LuaState* state)
{
    return attributeExtrapolation(state, &XAnimation::PostExtrapolation);
}
int XLuaScript::XAttribute_SetPreExtrapolation(LuaPlus::LuaState* state)
{
    return setAttributeExtrapolation(state, &XAnimation::PreExtrapolation);
}
int XLuaScript::XAttribute_SetPostExtrapolation(LuaPlus::LuaState* state)
{
    return setAttributeExtrapolation(state, &XAnimation::PostExtrapolation);
}

// ---- Single keys ----------------------------------------------------------------------

int XLuaScript::XAttribute_GetKeyframeCount(LuaPlus::LuaState* state)
{
    const XAnimation animation = XAttributeFromStack(state, 1).Animation();
    // An attribute without a curve counts as one with no keys, so a script loop from 1 to the
    // count simply does not run.
    return pushIntegerOnToStack(state, animation.IsValid() ? animation.KeyframeCount() : 0);
}

int XLuaScript::XAttribute_GetKeyframe(LuaPlus::LuaState* state)
{
    float time = 0.0f;
    extractLuaArguments(state, true, time);
    const XAttribute attribute = XAttributeFromStack(state, 1);
    const XAnimation animation = attribute.Animation();
    // Returning 0 tells Lua that there are no results, so a script that assigns the answer gets
    // nil.
    if (!animation.IsValid())
        return 0;
    // The float argument picks the lookup by time. XAttribute_GetKeyframeByIndex calls the same
    // name with an int to look up by position, so changing an argument's type here would change
    // which lookup runs.
    return pushKeyframeOnToStack(state, animation.Keyframe(attributeKeyTime(attribute.Database(), time)));
}

int XLuaScript::XAttribute_GetKeyframeByIndex(LuaPlus::LuaState* state)
{
    int index = 1;
    extractLuaArguments(state, true, index);
    const XAnimation animation = XAttributeFromStack(state, 1).Animation();
    if (!animation.IsValid())
        return 0;
    // Scripts count from 1 and the core from 0: index 1 asks for key 0. The range is not checked
    // here, so index 0 reaches the core as -1.
    return pushKeyframeOnToStack(state, animation.Keyframe(index - 1));
}

int XLuaScript::XAttribute_ClearAnimation(LuaPlus::LuaState* state)
{
    XAttribute attribute = XAttributeFromStack(state, 1);
    if (XAnimation animation = attribute.Animation(); animation.IsValid()) {
        // The keys are cleared through the animation first, while it still belongs to the
        // attribute; only then is the animation itself deleted.
        animation.ClearAnimation();
        attribute.DeleteAnimation();
    }
    return pushAttributeOnToStack(state, attribute);
}

int XLuaScript::XAttribute_CreateKeyframe(LuaPlus::LuaState* state)
{
    float time = 0.0f;
    float value = 0.0f;
    extractLuaArguments(state, true, time, value);
    XAttribute attribute = XAttributeFromStack(state, 1);
    // This goes through the attribute and not through its animation, so an attribute that has no
    // curve yet is not turned away as it is in the edit and delete functions.
    attribute.SetKeyframe(attributeKeyTime(attribute.Database(), time), attributeKeyValue(attribute, value));
    return pushAttributeOnToStack(state, attribute);
}

int XLuaScript::XAttribute_SetKeyframe(LuaPlus::LuaState* state)
{
    XAttribute attribute = XAttributeFromStack(state, 1);
    // No arguments are read: which time and value the key gets is left to the core.
    attribute.SetKeyframe();
    return pushAttributeOnToStack(state, attribute);
}

int XLuaScript::XAttribute_EditKeyframeByIndex(LuaPlus::LuaState* state)
{
    int index = 1;
    float time = 0.0f;
    float value = 0.0f;
    extractLuaArguments(state, true, index, time, value);
    const XAttribute attribute = XAttributeFromStack(state, 1);
    XAnimation animation = attribute.Animation();
    if (!animation.IsValid())
        return 0;
    // The answer is the edited key, not the attribute. Index 3 with time 10 edits key 2 of the
    // core and passes it frame 10 in seconds.
    return pushKeyframeOnToStack(state, animation.EditKeyframe(index - 1, attributeKeyTime(attribute.Database(), time),
                                                               attributeKeyValue(attribute, value)));
}

int XLuaScript::XAttribute_DeleteKeyframe(LuaPlus::LuaState* state)
{
    float time = 0.0f;
    extractLuaArguments(state, true, time);
    XAttribute attribute = XAttributeFromStack(state, 1);
    if (XAnimation animation = attribute.Animation(); animation.IsValid()) {
        animation.DeleteKeyframe(attributeKeyTime(attribute.Database(), time));
        // This has to follow the deletion, since the deleted key may have been the last one.
        attribute.DeleteEmptyAnimation();
    }
    return pushAttributeOnToStack(state, attribute);
}

int XLuaScript::XAttribute_DeleteKeyframeByIndex(LuaPlus::LuaState* state)
{
    int index = 1;
    extractLuaArguments(state, true, index);
    XAttribute attribute = XAttributeFromStack(state, 1);
    if (XAnimation animation = attribute.Animation(); animation.IsValid()) {
        animation.DeleteKeyframe(index - 1);
        attribute.DeleteEmptyAnimation();
    }
    return pushAttributeOnToStack(state, attribute);
}

// ---- Ranges of keys ---------------------------------------------------------------------

int XLuaScript::attributeKeyRangeEdit(LuaPlus::LuaState* state, AttributeKeyEdit edit, bool byIndex)
{
    // All eight range functions end here; they differ in the edit and in whether the first two
    // arguments are times or positions. For example, moving by position with 2, 4, 10, 5 shifts
    // the core's keys 1 to 3 by 10 frames and 5 display units.
    AttributeKeyRange range;
    // Offsets and pivots in frames and display units; the scales are plain
    // factors and keep the keys where they are when not given.
    float timeShift = 0.0f;
    float valueShift = 0.0f;
    float timeScale = 1.0f;
    float valueScale = 1.0f;
    float timePivot = 0.0f;
    float valuePivot = 0.0f;
    // The arguments are read before the curve is looked at, and the types of the variables tell
    // the reader what to expect: ints for positions, floats for times.
    if (byIndex) {
        if (edit == AttributeKeyEdit::Move)
            extractLuaArguments(state, true, range.first, range.last, timeShift, valueShift);
        else if (edit == AttributeKeyEdit::Scale)
            extractLuaArguments(state, true, range.first, range.last, timeScale, valueScale, timePivot, valuePivot);
        else
            extractLuaArguments(state, true, range.first, range.last);
    } else {
        if (edit == AttributeKeyEdit::Move)
            extractLuaArguments(state, true, range.from, range.to, timeShift, valueShift);
        else if (edit == AttributeKeyEdit::Scale)
            extractLuaArguments(state, true, range.from, range.to, timeScale, valueScale, timePivot, valuePivot);
        else
            extractLuaArguments(state, true, range.from, range.to);
    }
    XAttribute attribute = XAttributeFromStack(state, 1);
    XAnimation animation = attribute.Animation();
    // An attribute without a curve is handed back unchanged, whatever the edit.
    if (!animation.IsValid())
        return pushAttributeOnToStack(state, attribute);
    const XDatabase& database = attribute.Database();
    // Both pairs are converted although one is used. The idle pair holds its defaults, times of 0
    // or positions of 1.
    const float from = attributeKeyTime(database, range.from);
    const float to = attributeKeyTime(database, range.to);
    const int first = range.first - 1;
    const int last = range.last - 1;
    switch (edit) {
    case AttributeKeyEdit::Delete:
        // The ints choose the core's overload by position and the floats the one by time, so the
        // two pairs must keep their types.
        byIndex ? animation.DeleteKeyframes(first, last) : animation.DeleteKeyframes(from, to);
        attribute.DeleteEmptyAnimation();
        break;
    case AttributeKeyEdit::Move: {
        // A shift goes through the same conversion as a point in time, which is right as long as
        // the unit conversion is a plain factor without an offset.
        const float dt = attributeKeyTime(database, timeShift);
        const float dv = attributeKeyValue(attribute, valueShift);
        byIndex ? animation.MoveKeyframes(first, last, dt, dv) : animation.MoveKeyframes(from, to, dt, dv);
        break;
    }
    case AttributeKeyEdit::Scale: {
        // The pivots are a point on the curve and need units; the two scale factors have none and
        // go to the core as given.
        const float pt = attributeKeyTime(database, timePivot);
        const float pv = attributeKeyValue(attribute, valuePivot);
        byIndex ? animation.ScaleKeyframes(first, last, timeScale, valueScale, pt, pv)
                : animation.ScaleKeyframes(from, to, timeScale, valueScale, pt, pv);
        break;
    }
    case AttributeKeyEdit::Snap:
        byIndex ? animation.SnapKeyframes(first, last) : animation.SnapKeyframes(from, to);
        break;
    }
    return pushAttributeOnToStack(state, attribute);
}

int XLuaScript::XAttribute_DeleteKeyframeRange(LuaPlus::LuaState* state)
{
    // The last argument is false for a range named by times and true for one named by positions;
    // the wrappers below follow the same pattern.
    return attributeKeyRangeEdit(state, AttributeKeyEdit::Delete, false);
}
int XLuaScript::XAttribute_DeleteKeyframeRangeByIndex(LuaPlus::LuaState* state)
{
    return attributeKeyRangeEdit(state, AttributeKeyEdit::Delete, true);
}
int XLuaScript::XAttribute_MoveKeyframeRange(LuaPlus::LuaState* state)
{
    return attributeKeyRangeEdit(state, AttributeKeyEdit::Move, false);
}
int XLuaScript::XAttribute_MoveKeyframeRangeByIndex(LuaPlus::LuaState* state)
{
    return attributeKeyRangeEdit(state, AttributeKeyEdit::Move, true);
}
int XLuaScript::XAttribute_ScaleKeyframeRange(LuaPlus::LuaState* state)
{
    return attributeKeyRangeEdit(state, AttributeKeyEdit::Scale, false);
}
int XLuaScript::XAttribute_ScaleKeyframeRangeByIndex(LuaPlus::LuaState* state)
{
    return attributeKeyRangeEdit(state, AttributeKeyEdit::Scale, true);
}
int XLuaScript::XAttribute_SnapKeyframeRange(LuaPlus::LuaState* state)
{
    return attributeKeyRangeEdit(state, AttributeKeyEdit::Snap, false);
}
int XLuaScript::XAttribute_SnapKeyframeRangeByIndex(LuaPlus::LuaState* state)
{
    return attributeKeyRangeEdit(state, AttributeKeyEdit::Snap, true);
}

// ---- Sampling, fitting and points ---------------------------------------------------------

int XLuaScript::XAttribute_FitSampledCurve(LuaPlus::LuaState* state)
{
    // The zeros only give the readers their types. They never reach the core, because the fit runs
    // only when all five settings were given.
    int samples = 0;
    float tolerance = 0.0f;
    int iterations = 0;
    int samplesFitted = 0;
    int steps = 0;
    extractLuaArguments(state, true, samples, tolerance, iterations, samplesFitted, steps);
    XAttribute attribute = XAttributeFromStack(state, 1);
    // Every setting has to be given: none has a value that would do.
    const bool given = XLuaIntegerGiven(state, 1) && XLuaNumberGiven(state, 2) && XLuaIntegerGiven(state, 3) &&
                       XLuaIntegerGiven(state, 4) && XLuaIntegerGiven(state, 5);
    if (XAnimation animation = attribute.Animation(); given && animation.IsValid()) {
        // The tolerance is converted as a length, not by the attribute's own unit as key values
        // are.
        attribute.Database().ConvertUnits(sg::UnitLinear, ToInternalUnits, tolerance);
        animation.FitSampledCurve(samples, tolerance, iterations, samplesFitted, steps);
    }
    return pushAttributeOnToStack(state, attribute);
}

int XLuaScript::XAttribute_UniformCurveSampling(LuaPlus::LuaState* state)
{
    int samples = 0;
    // With a single argument, the reader's own result is enough to tell whether the sample count
    // was given; without it the curve stays as it is.
    const bool given = extractLuaArguments(state, true, samples);
    XAttribute attribute = XAttributeFromStack(state, 1);
    if (XAnimation animation = attribute.Animation(); given && animation.IsValid())
        animation.UniformSampling(samples);
    return pushAttributeOnToStack(state, attribute);
}

int XLuaScript::XAttribute_GetCurvePoints(LuaPlus::LuaState* state)
{
    float timeTolerance = 0.0f;
    float valueTolerance = 0.0f;
    extractLuaArguments(state, true, timeTolerance, valueTolerance);
    const XAttribute attribute = XAttributeFromStack(state, 1);
    // Without a curve the list stays empty and is still pushed, so the script has a result in both
    // cases.
    KQutils::Vector<KQutils::KQPoint2D> points;
    if (XAnimation animation = attribute.Animation(); animation.IsValid())
        animation.CurvePoints(points, attributeKeyTime(attribute.Database(), timeTolerance),
                              attributeKeyValue(attribute, valueTolerance));
    return pushPointsOnToStack(state, points);
}

} // namespace KQX
