// KQX::XSelection: the frames the scene draws the manipulator at, from the
// last selected object in object edit mode and from the first selected
// object's controller in a sub-object mode.
//
// Every frame is asked of the selection's own scene (its active tool, its
// controllers), so a scene that is not the active one places its
// manipulator from its own state.

#include "core/objects/XSelection.h"

#include "core/application/XScene.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"

namespace KQX {

namespace {

/// The last entry of the selection; empty when nothing is selected.
XObject lastSelected(const XSelection& selection)
{
    const int count = selection.Count();
    return count > 0 ? selection.Object(count - 1) : XObject();
}

/// The first selected object's controller frame, through `frame`, in a
/// sub-object mode; else the identity.
XMatrix subObjectFrame(const XSelection& selection, float size,
                       XMatrix (XObjectController::*frame)(XScene&, XObject&, float))
{
    if (!selection.IsValid() || !selection.IsSubObjectEditMode())
        return XMatrix();
    XScene& scene = selection.Scene();
    XObject object = selection.Object(0);
    XObjectController* controller = scene.FindObjectController(object);
    return controller ? (controller->*frame)(scene, object, size) : XMatrix();
}

} // namespace

XMatrix XSelection::ObjectToolFrame() const
{
    const XObject object = lastSelected(*this);
    if (!object.IsValid())
        return XMatrix();
    const XShape shape(object);
    const XTransform transform = shape.IsValid() ? shape.Transform() : XTransform(object);
    if (!transform.IsValid())
        return XMatrix();
    XMatrix frame = transform.WorldMatrix().Matrix();
    return frame.Orthonormalize();
}

XMatrix XSelection::ObjectToolFrameWorldAligned() const
{
    const XMatrix frame = ObjectToolFrame();
    const XSceneSettings settings = Scene().SceneSettings();
    const bool scaling = settings.IsValid() && settings.ActiveTool().Enumeration() == XSceneSettings::ScaleToolIndex;
    if (scaling && XPhysicsBody(lastSelected(*this)).IsValid())
        return frame;
    XMatrix aligned;
    aligned.SetTranslation(frame.Translation());
    return aligned.Orthonormalize();
}

XMatrix XSelection::SubObjectToolFrame(float size) const
{
    return subObjectFrame(*this, size, &XObjectController::SubObjectToolFrame);
}

XMatrix XSelection::SubObjectToolFrameWorldAligned(float size) const
{
    return subObjectFrame(*this, size, &XObjectController::SubObjectToolFrameWorldAligned);
}

} // namespace KQX
