/*
 * Supplies the boxes, rows and wires of the attribute graph with their texts, colours and flags,
 * and turns the user's gestures on them into scene edits. The items keep ids and not scene
 * objects, and look the object or attribute up when they need it. Values read from the scene are
 * cached: a getter calls updateCache, which reads everything at once if the control calls the item
 * dirty and then marks it clean. The control must therefore clear its caches whenever the scene,
 * the selection or the wires change. Edits go to the scene alone; the graph follows when the
 * control is told of the change.
 */
#include "editors/connections/XAttributeConnectionsData.h"

#include "core/application/XScene.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSceneObject.h"
#include "editorcontrols/KQNetworkControl.h"
#include "editors/connections/XAttributeConnectionsControl.h"
#include "editors/connections/XObjectConnectionsData.h"

#include <algorithm>

namespace KQXUI {

// Object boxes ---------------------------------------------------------------

XAttributeConnectionsEditorObjectData::XAttributeConnectionsEditorObjectData(XAttributeConnectionsControl* control,
                                                                             long objectId)
    : KQNetworkControlObjectData(objectId), m_control(control)
{
}

// Looked up by id on each call, so the result can be invalid once the object is gone; updateCache
// tests for that.
KQX::XObject XAttributeConnectionsEditorObjectData::object() const
{
    return m_control->Scene().Object(static_cast<int>(getObjectId()));
}

void XAttributeConnectionsEditorObjectData::updateCache() const
{
    if (!m_control->IsDirty(this))
        return;
    // An object that is no longer valid gives empty texts and counts as neither selected nor
    // connected, so a box can still be drawn until it is removed.
    const KQX::XSceneObject scene(object());
    const bool valid = scene.IsValid();
    m_name = valid ? scene.Name() : std::wstring();
    m_type = valid ? scene.ObjectDisplayType() : std::wstring();
    m_selected = valid && scene.IsSelected();
    m_colour = XObjectConnectionsEditorObjectData::nodeColour(scene);
    // This value comes from the control's wires and not from the scene, so it goes stale when
    // wires are rebuilt without the caches being cleared. Only the output side is written here.
    m_connected[wxUtils::KQNetworkControl::Output] = valid && m_control->IsReferenced(scene);
    m_control->SetClean(this);
}

wxString XAttributeConnectionsEditorObjectData::doGetName() const
{
    updateCache();
    return m_name;
}

wxString XAttributeConnectionsEditorObjectData::doGetType() const
{
    updateCache();
    return m_type;
}

wxColour XAttributeConnectionsEditorObjectData::doGetColour() const
{
    updateCache();
    return m_colour;
}

bool XAttributeConnectionsEditorObjectData::doIsSelected() const
{
    updateCache();
    return m_selected;
}

// Reads the box's own state, which is not a scene value and so needs no cache.
bool XAttributeConnectionsEditorObjectData::doSupportsAttributes() const
{
    return m_state != XAttributeConnectionsControl::HideAttributes;
}

bool XAttributeConnectionsEditorObjectData::doHasAttributeConnection(int direction) const
{
    updateCache();
    // Any direction other than 0 counts as 1, which keeps the index inside the two entries.
    return m_connected[direction ? 1 : 0];
}

// Locks first and selects second. With tracking on, the selection change would otherwise make
// OnSelection rebuild the graph under the user's click. Appending and deselecting keep the same
// order.
void XAttributeConnectionsEditorObjectData::doNotifySelectUnique()
{
    m_control->LockSelection();
    KQX::XSceneObject(object()).Select();
}

void XAttributeConnectionsEditorObjectData::doNotifySelectAppend()
{
    m_control->LockSelection();
    KQX::XSceneObject(object()).SelectAppend();
}

void XAttributeConnectionsEditorObjectData::doNotifyDeselect()
{
    m_control->LockSelection();
    KQX::XSceneObject(object()).Deselect();
}

// Attribute rows ---------------------------------------------------------------

const wxColour XAttributeConnectionsEditorAttributeData::BooleanColour(255, 140, 40);
const wxColour XAttributeConnectionsEditorAttributeData::CompoundColour(200, 50, 50);
const wxColour XAttributeConnectionsEditorAttributeData::DoubleColour(30, 255, 46);
const wxColour XAttributeConnectionsEditorAttributeData::EnumerationColour(70, 236, 100);
const wxColour XAttributeConnectionsEditorAttributeData::FloatColour(100, 150, 254);
const wxColour XAttributeConnectionsEditorAttributeData::IntegerColour(85, 190, 180);
const wxColour XAttributeConnectionsEditorAttributeData::MatrixColour(247, 51, 222);
const wxColour XAttributeConnectionsEditorAttributeData::QuaternionColour(255, 131, 30);
const wxColour XAttributeConnectionsEditorAttributeData::StringColour(166, 130, 7);
const wxColour XAttributeConnectionsEditorAttributeData::VectorColour(247, 160, 222);
const wxColour XAttributeConnectionsEditorAttributeData::OtherColour(128, 128, 255);

XAttributeConnectionsEditorAttributeData::XAttributeConnectionsEditorAttributeData(
    XAttributeConnectionsControl* control, long attributeId)
    : KQNetworkControlAttributeData(attributeId), m_control(control)
{
}

KQX::XAttribute XAttributeConnectionsEditorAttributeData::attribute() const
{
    return KQX::XAttribute(m_control->Scene(), static_cast<int>(getAttributeId()));
}

// Counts the parents up to the first negative id to get the depth of the row. A top-level
// attribute has depth 0, and a child of a top-level composite has depth 1.
std::wstring XAttributeConnectionsEditorAttributeData::getName(const KQX::XAttribute& attribute)
{
    int depth = 0;
    for (KQX::XAttribute up = attribute.ParentAttribute(); up.AttributeID() >= 0; up = up.ParentAttribute())
        ++depth;
    return rowText(attribute.DisplayName(), depth);
}

// Shortens the name and indents it by three blanks per level. "Surface> Colour" at depth 2 has its
// mark at position 7, so nine characters go and "Colour" remains behind six blanks. A name that
// ends in '>' becomes empty, and a negative depth counts as 0.
std::wstring XAttributeConnectionsEditorAttributeData::rowText(std::wstring name, int depth)
{
    // "prefix> name": everything to the last '>' and the blank after it go.
    if (const std::size_t mark = name.rfind(L'>'); mark != std::wstring::npos)
        name.erase(0, std::min(name.size(), mark + 2));
    return std::wstring(3 * static_cast<std::size_t>(std::max(0, depth)), L' ') + name;
}

// The first test that matches decides. References come first because their colour depends on the
// object they are linked to and not on the type; composites come before the value types. An array
// has the colour of its single type, and whatever matches nothing gets OtherColour.
wxColour XAttributeConnectionsEditorAttributeData::TypeColour(const KQX::XAttribute& a)
{
    if (a.IsObjectRef() || a.IsObjectRefArray())
        return ReferenceColour(a);
    if (a.IsCompositeAttribute())
        return CompoundColour;
    if (a.IsBool() || a.IsBoolArray())
        return BooleanColour;
    if (a.IsDouble() || a.IsDoubleArray())
        return DoubleColour;
    if (a.IsEnum() || a.IsEnumArray())
        return EnumerationColour;
    if (a.IsFloat() || a.IsFloatArray())
        return FloatColour;
    if (a.IsInt() || a.IsIntArray())
        return IntegerColour;
    if (a.IsMatrix() || a.IsMatrixArray())
        return MatrixColour;
    if (a.IsQuaternion() || a.IsQuaternionArray())
        return QuaternionColour;
    if (a.IsString() || a.IsStringArray())
        return StringColour;
    if (a.IsVector() || a.IsVectorArray())
        return VectorColour;
    return OtherColour;
}

// Takes the colour of the render object at the input, or failing that of the first output object.
// If neither is a render object, the plain connector colour is used.
wxColour XAttributeConnectionsEditorAttributeData::ReferenceColour(const KQX::XAttribute& attribute)
{
    const auto colourOf = [](const KQX::XObject& object, wxColour& colour) {
        const KQX::XRenderObject render(object);
        if (!render.IsValid())
            return false;
        const KQX::XAttribute channels = render.Colour();
        const auto byte = [&](int channel) {
            // Channels run from 0 to 1 and are cut off, not rounded: 0.5 gives 127.5 and so 127,
            // while 1.0 gives 255.
            return static_cast<unsigned char>(static_cast<int>(channels.Attribute(channel).Float() * 255.0f));
        };
        colour = wxColour(byte(0), byte(1), byte(2));
        return true;
    };
    wxColour colour;
    if (colourOf(attribute.InputObject(), colour) || colourOf(attribute.OutputObject(0), colour))
        return colour;
    return wxUtils::KQNetworkControl::wxConnectorColour;
}

// One pass fills all the fields, so the getters of a row agree with each other until the caches
// are next cleared.
void XAttributeConnectionsEditorAttributeData::updateCache() const
{
    if (!m_control->IsDirty(this))
        return;
    const KQX::XAttribute a = attribute();
    m_isArray = a.IsArrayAttribute();
    m_isComputed = a.IsComputed();
    m_hasInput = a.HasInput();
    m_hasOutput = a.HasOutput();
    m_name = getName(a);
    m_colour = TypeColour(a);
    m_control->SetClean(this);
}

wxString XAttributeConnectionsEditorAttributeData::doGetName() const
{
    updateCache();
    return m_name;
}

wxColour XAttributeConnectionsEditorAttributeData::doGetColour() const
{
    updateCache();
    return m_colour;
}

bool XAttributeConnectionsEditorAttributeData::doGetIsArray() const
{
    updateCache();
    return m_isArray;
}

bool XAttributeConnectionsEditorAttributeData::doGetIsComputed() const
{
    updateCache();
    return m_isComputed;
}

bool XAttributeConnectionsEditorAttributeData::doHasConnection(int direction) const
{
    updateCache();
    // As for the boxes, 0 asks for the input side and any other value for the output side.
    return direction ? m_hasOutput : m_hasInput;
}

// Connects this row as the input end of a new wire. A reference takes the source object and
// ignores the source attribute, so the wire may start at a box or at any row of it; an object
// cannot be linked to its own reference. Other attributes need a real source attribute, and a wire
// that starts at a box (id -1) changes nothing.
void XAttributeConnectionsEditorAttributeData::doNotifyConnectInput(long sourceObjectId, long sourceAttributeId)
{
    KQX::XAttribute input = attribute();
    if (input.IsObjectRef() || input.IsObjectRefArray()) {
        const KQX::XObject source = m_control->Scene().Object(static_cast<int>(sourceObjectId));
        if (source.IsValid() && source.ObjectID() != input.ObjectID())
            input.SetObjectRef(source);
        return;
    }
    const KQX::XAttribute source(m_control->Scene(), static_cast<int>(sourceAttributeId));
    if (sourceAttributeId >= 0 && source.AttributeID() >= 0)
        input.ConnectInputTo(source);
}

// Uses the same reference test as doNotifyConnectInput, so that a link is undone by the call that
// matches the one that made it.
void XAttributeConnectionsEditorAttributeData::doNotifyDisconnectInput()
{
    KQX::XAttribute input = attribute();
    if (input.IsObjectRef() || input.IsObjectRefArray())
        input.ClearObjectRef();
    else
        input.DisconnectInput();
}

// Wires ---------------------------------------------------------------

XAttributeConnectionsEditorAttributeConnectorData::XAttributeConnectionsEditorAttributeConnectorData(
    XAttributeConnectionsControl* control, long sourceObjectId, long destinationObjectId, long sourceAttributeId,
    long destinationAttributeId)
    : KQNetworkControlAttributeConnectorData(sourceObjectId, destinationObjectId, sourceAttributeId,
                                             destinationAttributeId),
      m_control(control)
{
}

// End 0 of the wire is the source and end 1 the destination. A wire into a reference may have no
// source attribute, so its colour is found from the destination. Any other wire has the type
// colour of its source: from a float to a double it is drawn in FloatColour, whatever the colour
// of the destination row.
void XAttributeConnectionsEditorAttributeConnectorData::updateCache() const
{
    if (!m_control->IsDirty(this))
        return;
    const KQX::XAttribute destination(m_control->Scene(), static_cast<int>(getAttribute(1)));
    const KQX::XAttribute source(m_control->Scene(), static_cast<int>(getAttribute(0)));
    if (destination.IsObjectRef() || destination.IsObjectRefArray())
        m_colour = XAttributeConnectionsEditorAttributeData::ReferenceColour(destination);
    else
        m_colour = XAttributeConnectionsEditorAttributeData::TypeColour(source);
    m_lineWidth = 1;
    m_control->SetClean(this);
}

wxColour XAttributeConnectionsEditorAttributeConnectorData::doGetColour() const
{
    updateCache();
    return m_colour;
}

int XAttributeConnectionsEditorAttributeConnectorData::doGetLineWidth() const
{
    updateCache();
    return m_lineWidth;
}

} // namespace KQXUI
