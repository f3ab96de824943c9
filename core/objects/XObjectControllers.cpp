// KQX::XObjectController: the dispatch of tool gestures by edit mode and the
// default controller's handling of them.

#include "core/objects/XObjectControllers.h"

#include "core/application/XScene.h"
#include "core/objects/XSelection.h"

namespace KQX {

XTransform XObjectController::AsTransform(const XObject& object)
{
    // Tested first, so an object that is itself a transform is edited directly and never swapped
    // for its parent.
    if (object.SupportsType(XTransform::TypeID))
        return XTransform(object);
    if (object.SupportsType(XPrimitive::TypeID))
        return XTransform(object.Parent());
    return XTransform();
}

float XObjectController::Weight(XScene&, XObject&, int, int) const { return 0.0f; }

void XObjectController::UpdateWeights(XScene&, XObject&) {}

XMatrix XObjectController::SubObjectToolFrame(XScene&, XObject&, float) { return XMatrix(); }

XMatrix XObjectController::SubObjectToolFrameWorldAligned(XScene&, XObject&, float) { return XMatrix(); }

bool XObjectController::SupportsEditMode(int mode) const { return mode == 0; }

void XObjectController::RenderColour(XScene&, XObject&, const XColour&, int, XColour& colour, int) const
{
    // Overwrites whatever the caller had in `colour`; the selection colour plays no part in this
    // default.
    colour = XColour(0.0f, 0.0f, 0.0f, 1.0f);
}

// `Args` is deduced from the two handler pointers alone, so both must have the same signature.
// `type_identity_t` keeps the trailing arguments out of deduction: for a move step the handlers
// give `const XVector3&`, whereas the argument itself would give plain `XVector3` and the two
// would conflict. The template is defined in this source file, so calls to it belong here too.
template <class... Args>
void XObjectController::dispatch(XScene& scene, void (XObjectController::*objectMode)(XScene&, XObject&, Args...),
                                 void (XObjectController::*subObjectMode)(XScene&, XObject&, Args...),
                                 XObject& object, std::type_identity_t<Args>... args)
{
    // The mode is read on every call, so the enter, run and exit of one gesture reach the same
    // family of handlers only while the mode stays unchanged. The handlers are virtual, so calling
    // through a base-class pointer still runs the override of the controller's kind.
    auto handler = scene.Selection().IsObjectEditMode() ? objectMode : subObjectMode;
    (this->*handler)(scene, object, args...);
}

void XObjectController::onMoveToolEnter(XScene& scene, XObject& object)
{
    dispatch(scene, &XObjectController::onMoveToolEnterObject, &XObjectController::onMoveToolEnterSubObject, object);
}

// `step` is an increment: the object-mode default applies it to the transform's current place and
// looks at no cached start.
void XObjectController::onMoveToolRun(XScene& scene, XObject& object, const XVector3& step)
{
    dispatch(scene, &XObjectController::onMoveToolRunObject, &XObjectController::onMoveToolRunSubObject, object,
             step);
}

void XObjectController::onMoveToolExit(XScene& scene, XObject& object)
{
    dispatch(scene, &XObjectController::onMoveToolExitObject, &XObjectController::onMoveToolExitSubObject, object);
}

void XObjectController::onRotateToolEnter(XScene& scene, XObject& object)
{
    dispatch(scene, &XObjectController::onRotateToolEnterObject, &XObjectController::onRotateToolEnterSubObject,
             object);
}

// Axis and angle travel as one argument pack, `const XVector3&, float`, in the order the handlers
// declare.
void XObjectController::onRotateToolRun(XScene& scene, XObject& object, const XVector3& axis, float angle)
{
    dispatch(scene, &XObjectController::onRotateToolRunObject, &XObjectController::onRotateToolRunSubObject, object,
             axis, angle);
}

void XObjectController::onRotateToolExit(XScene& scene, XObject& object)
{
    dispatch(scene, &XObjectController::onRotateToolExitObject, &XObjectController::onRotateToolExitSubObject,
             object);
}

void XObjectController::onScaleToolEnter(XScene& scene, XObject& object)
{
    dispatch(scene, &XObjectController::onScaleToolEnterObject, &XObjectController::onScaleToolEnterSubObject,
             object);
}

// Unlike a move step, `scale` is the total factor since the gesture began, so handlers must not
// multiply it onto the current scale.
void XObjectController::onScaleToolRun(XScene& scene, XObject& object, const XVector3& scale)
{
    dispatch(scene, &XObjectController::onScaleToolRunObject, &XObjectController::onScaleToolRunSubObject, object,
             scale);
}

void XObjectController::onScaleToolExit(XScene& scene, XObject& object)
{
    dispatch(scene, &XObjectController::onScaleToolExitObject, &XObjectController::onScaleToolExitSubObject, object);
}

// Must come before the first onTimingToolRun: XTrajectoryController remembers its timing outputs
// here and slides from them.
void XObjectController::onTimingToolEnter(XScene& scene, XObject& object)
{
    dispatch(scene, &XObjectController::onTimingToolEnterObject, &XObjectController::onTimingToolEnterSubObject,
             object);
}

void XObjectController::onTimingToolRun(XScene& scene, XObject& object, float slide, float scale)
{
    dispatch(scene, &XObjectController::onTimingToolRunObject, &XObjectController::onTimingToolRunSubObject, object,
             slide, scale);
}

void XObjectController::onTimingToolExit(XScene& scene, XObject& object)
{
    dispatch(scene, &XObjectController::onTimingToolExitObject, &XObjectController::onTimingToolExitSubObject,
             object);
}

void XObjectController::onMoveToolRunObject(XScene&, XObject& object, const XVector3& step)
{
    AsTransform(object).WorldTranslate(step);
}

void XObjectController::onRotateToolRunObject(XScene&, XObject& object, const XVector3& axis, float angle)
{
    // Turns the transform from its current orientation, so successive angles add up over the
    // gesture.
    AsTransform(object).WorldRotateByAxisAngle(axis, angle);
}

void XObjectController::onScaleToolRunObject(XScene& scene, XObject& object, const XVector3& scale)
{
    XTransform transform = AsTransform(object);
    const auto& cache = scene.TransformCache();
    // The key is the identifier of the transform being edited. For a primitive shape that is its
    // parent, so looking up the shape's own identifier would search for the wrong entry.
    const auto cached = cache.find(transform.ObjectID());
    if (cached == cache.end())
        return;
    // Starting from the cached scale keeps repeated steps from compounding. With a start of 2 on
    // x, a factor of 1.5 sets 3 and a following factor of 2 sets 4, not 6.
    const XVector3& start = cached->second.localScale;
    transform.SetScale(XVector3(start.X() * scale.X(), start.Y() * scale.Y(), start.Z() * scale.Z()));
}

} // namespace KQX
