/*
 * Answers the network control's questions about one box from cached properties of its scene
 * object, and turns gestures on the box into scene edits. Each getter first runs updateCache,
 * which reads the scene again when the control no longer lists this data as clean. The control
 * empties that list on scene and selection changes, so repaints in between reuse the cached
 * values. Edits go to the scene and not to the boxes; the graph follows once the control is told
 * of the change.
 */
#include "editors/connections/XObjectConnectionsData.h"

#include "core/application/XScene.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"
#include "editors/base/XEditor.h"
#include "editors/connections/XObjectConnectionsControl.h"
#include "widgets/GUIServices.h"

#include <cmath>

namespace KQXUI {

XObjectConnectionsEditorObjectData::XObjectConnectionsEditorObjectData(XObjectConnectionsControl* control,
                                                                       long objectId)
    : KQNetworkControlObjectData(objectId), m_control(control)
{
}

KQX::XObject XObjectConnectionsEditorObjectData::object() const
{
    // Looked up by id on each call, so no object handle is kept across a deletion. The two
    // hierarchy edits below test IsValid before they act.
    return m_control->Scene().Object(static_cast<int>(getObjectId()));
}

wxColour XObjectConnectionsEditorObjectData::nodeColour(const KQX::XObject& object)
{
    const KQX::XColour colour = XEditor::ObjectColour(object);
    // Channels are expected between 0 and 1, as the cast does not clamp. The fraction is cut off:
    // 0.5 gives 127.5 and so 127.
    const auto byte = [](float channel) { return static_cast<unsigned char>(std::trunc(channel * 255.0f)); };
    return wxUtils::GUIServices::alphaBlend(wxColour(128, 128, 128),
                                            wxColour(byte(colour.Red), byte(colour.Green), byte(colour.Blue)), 0.6f);
}

void XObjectConnectionsEditorObjectData::updateCache() const
{
    if (!m_control->IsDirty(this))
        return;
    const KQX::XSceneObject scene(object());
    m_name = scene.IsValid() ? scene.Name() : std::wstring();
    m_type = scene.IsValid() ? scene.ObjectDisplayType() : std::wstring();
    m_selected = scene.IsValid() && scene.IsSelected();
    m_hasParent = scene.IsValid() && scene.HasParent();
    m_hasChild = scene.IsValid() && scene.HasChildObjects();
    const bool tree = m_control->GetLayoutStyle() != XObjectConnectionsControl::TableLayout;
    const bool transform = scene.IsValid() && scene.SupportsType(KQX::XTransform::TypeID);
    const bool shape = scene.IsValid() && scene.SupportsType(KQX::XShape::TypeID);
    // A shape can hang under a parent but takes no children here, since m_supportsChild asks for a
    // transform. In the table both are false, so no links can be drawn there.
    m_supportsParent = tree && (transform || shape) && scene.SupportsReparenting();
    m_supportsChild = tree && transform && scene.SupportsChildObjects();
    m_colour = nodeColour(scene);
    m_control->SetClean(this);
}

wxString XObjectConnectionsEditorObjectData::doGetName() const
{
    updateCache();
    return m_name;
}

wxString XObjectConnectionsEditorObjectData::doGetType() const
{
    updateCache();
    return m_type;
}

wxColour XObjectConnectionsEditorObjectData::doGetColour() const
{
    updateCache();
    return m_colour;
}

bool XObjectConnectionsEditorObjectData::doIsSelected() const
{
    updateCache();
    return m_selected;
}

bool XObjectConnectionsEditorObjectData::doSupportsParentConnection() const
{
    updateCache();
    return m_supportsParent;
}

bool XObjectConnectionsEditorObjectData::doSupportsChildConnection() const
{
    updateCache();
    return m_supportsChild;
}

bool XObjectConnectionsEditorObjectData::doHasParentConnection() const
{
    updateCache();
    return m_hasParent;
}

bool XObjectConnectionsEditorObjectData::doHasChildConnection() const
{
    updateCache();
    return m_hasChild;
}

void XObjectConnectionsEditorObjectData::doNotifySelectUnique() { KQX::XSceneObject(object()).Select(); }

void XObjectConnectionsEditorObjectData::doNotifySelectAppend() { KQX::XSceneObject(object()).SelectAppend(); }

void XObjectConnectionsEditorObjectData::doNotifyDeselect() { KQX::XSceneObject(object()).Deselect(); }

void XObjectConnectionsEditorObjectData::doNotifyUnparent()
{
    KQX::XObject moved = object();
    if (!moved.IsValid() || !moved.SupportsReparenting())
        return;
    m_control->SetUserDefinedLayout(true);
    moved.Unparent();
}

void XObjectConnectionsEditorObjectData::doNotifyReparent(long newParentId)
{
    KQX::XObject moved = object();
    const KQX::XObject parent = m_control->Scene().Object(static_cast<int>(newParentId));
    if (!moved.IsValid() || !parent.IsValid() || !moved.SupportsReparenting() || !parent.SupportsChildObjects())
        return;
    // The box is not moved here; it changes parent when the control's OnChange handles the scene
    // change. With auto arrange on, the rebuild done there sets this flag back to false.
    m_control->SetUserDefinedLayout(true);
    moved.SetParent(parent);
}

} // namespace KQXUI
