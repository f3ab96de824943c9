// KQX::XScene: the per-viewport settings (cameras, display, heads-up and
// colour modes, object-type filters), pushing them into the render
// viewports, the scene's bounds and zoom to fit.

#include "core/application/XScene.h"

#include "core/application/XApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XRenderObject.h"
#include "render/GLViewport.h"
#include "platform/kqutils/StringUtils.h"
#include "scenegraph/nodetypes/CameraNode.h"

#include <array>

namespace KQX {

namespace {

// Indexed by the XColourMode value: both getColourMode overloads convert by position alone, so the
// order here must match that enumeration. The first entry is also the fallback.
const std::array<std::wstring, 4> colourModeNames = {L"Object", L"DisplayGroup", L"SelectionGroup", L"CollisionGroup"};

void updateFrame() { XApplication::Instance().UpdateFrame(); }

/// The depth-first walk of ComputeBoundingBox below `object`, with the
/// world matrix of its parent.
void expandBoxes(const XObject& object, XMatrix world, XBoundingBox& all, XBoundingBox& selected)
{
    const XRenderObject render(object);
    // Stops the whole branch: children of an object with ShowHierarchy off, or of one that is no
    // render object, are never visited and add to neither box.
    if (!render.IsValid() || !render.ShowHierarchy().Boolean())
        return;
    if (const XTransform transform(object); transform.IsValid()) {
        // Multiply writes its result into world, so the parent's matrix is copied first to serve
        // as an operand. An object that is no transform skips this and hands its parent's matrix
        // on unchanged.
        const XMatrix parentWorld = world;
        world.Multiply(transform.LocalMatrix().Matrix(), parentWorld);
    }
    // Visibility gates only the object's own box. The walk still goes on to its children, which
    // may be visible themselves.
    if (render.IsVisible()) {
        // A selected object widens both boxes. Selection is tested per object, so the children of
        // a selected one count as selected only if they are so themselves.
        if (XSceneObject(object).IsSelected())
            render.ExpandWithAABoundingBox(selected, world);
        render.ExpandWithAABoundingBox(all, world);
    }
    const int children = object.ChildCount();
    for (int index = 0; index < children; ++index)
        expandBoxes(object.Child(index), world, all, selected);
}

} // namespace

// ---- Viewports and cameras ---------------------------------------------------

void XScene::validateViewportIndex(int& viewport) const
{
    // Replaces a rejected index in place, so callers go on with a usable one: the active viewport,
    // or 0 when there is no scene graph and hence no renderer to ask. The per-viewport methods
    // call this before they index a settings attribute.
    if (!XSceneRenderCaches::IsViewportIndex(viewport))
        viewport = SceneGraph() ? Renderer().getActiveViewportIndex() : 0;
}

int XScene::ActiveViewportIndex() const { return SceneGraph() ? Renderer().getActiveViewportIndex() : 0; }

XScene& XScene::SetActiveViewportIndex(int index)
{
    if (SceneGraph())
        Renderer().setActiveViewportIndex(index);
    return *this;
}

XScene& XScene::SetActiveCamera(const std::wstring& name, int viewport)
{
    // Stores the camera and pushes it to the renderer first, so the tool and viewport updates
    // below run with the new camera in place. The frame update comes last.
    setActiveCamera(name, viewport);
    UpdateActiveToolTransform();
    UpdateActiveToolDisplay();
    UpdateViewports();
    updateFrame();
    return *this;
}

XScene& XScene::Redraw()
{
    if (SceneGraph())
        Renderer().requestNeedToRedraw();
    return *this;
}

std::wstring XScene::getActiveCamera(int viewport) const
{
    validateViewportIndex(viewport);
    return ViewportSettings().Camera().String(viewport);
}

void XScene::setActiveCamera(const std::wstring& name, int viewport)
{
    validateViewportIndex(viewport);
    // The settings attribute holds one camera name per viewport. Writing it does not reach the
    // renderer by itself; updateRenderSettings copies it there.
    ViewportSettings().Camera().SetString(name, viewport);
    updateRenderSettings();
}

XCamera XScene::getRenderCamera() const
{
    sg::CameraNode* camera = SceneGraph() ? Renderer().getRenderCamera() : nullptr;
    // With no scene graph or no render camera the caller gets a default-constructed XCamera, so
    // the result needs a validity check before use.
    return camera ? XCamera(XObject(static_cast<sg::Node*>(camera))) : XCamera();
}

// ---- Display modes -------------------------------------------------------------

XScene& XScene::SetActiveDisplayMode(const std::wstring& name, int viewport)
{
    setActiveDisplayMode(name, viewport);
    updateFrame();
    return *this;
}

XScene& XScene::SetActiveDisplayMode(unsigned int mode, int viewport)
{
    // Unlike the overload that takes a name, this one does not call updateFrame.
    setActiveDisplayMode(mode, viewport);
    return *this;
}

XScene& XScene::ToggleActiveDisplayMode(int viewport)
{
    toggleActiveDisplayMode(viewport);
    updateFrame();
    return *this;
}

std::wstring XScene::getActiveDisplayMode(int viewport) const
{
    validateViewportIndex(viewport);
    return ViewportSettings().DisplayMode().EnumerationString(viewport);
}

void XScene::setActiveDisplayMode(const std::wstring& name, int viewport)
{
    validateViewportIndex(viewport);
    ViewportSettings().DisplayMode().SetEnumeration(name, viewport);
    updateRenderSettings();
}

void XScene::setActiveDisplayMode(unsigned int mode, int viewport)
{
    validateViewportIndex(viewport);
    ViewportSettings().DisplayMode().SetEnumeration(static_cast<int>(mode), viewport);
    updateRenderSettings();
    // updateRenderSettings has pushed the modes as the settings attribute reads them back; this
    // sets the requested number directly on the one viewport, if the renderer has it.
    if (sg::GLViewport* render = SceneGraph() ? Renderer().getViewport(viewport) : nullptr)
        render->setDisplayMode(static_cast<int>(mode));
}

void XScene::toggleActiveDisplayMode(int viewport)
{
    validateViewportIndex(viewport);
    XAttribute mode = ViewportSettings().DisplayMode();
    // Alternates between modes 0 and 1: 0 becomes 1, while 1 becomes 2, which the test below wraps
    // to 0.
    int value = mode.Enumeration(viewport) + 1;
    if (value == 2)
        value = 0;
    mode.SetEnumeration(value, viewport);
    updateRenderSettings();
}

// ---- Colour modes ----------------------------------------------------------------

const std::wstring& XScene::getColourMode(int mode)
{
    // A number outside the table, such as -1 or 4, reads as "Object" instead of failing; 2 gives
    // "SelectionGroup".
    return mode >= 0 && mode < static_cast<int>(colourModeNames.size()) ? colourModeNames[mode] : colourModeNames[0];
}

XColourMode XScene::getColourMode(const std::wstring& name)
{
    // The comparison is exact, including case. An unknown name such as "object" falls through to
    // ByObjectColourMode, so a misspelt name selects that mode without an error.
    for (std::size_t mode = 0; mode < colourModeNames.size(); ++mode)
        if (colourModeNames[mode] == name)
            return static_cast<XColourMode>(mode);
    return ByObjectColourMode;
}

XScene& XScene::SetActiveColourMode(const std::wstring& name, int viewport)
{
    setActiveColourMode(name, viewport);
    updateFrame();
    return *this;
}

XScene& XScene::SetActiveColourMode(XColourMode mode, int viewport)
{
    setActiveColourMode(mode, viewport);
    return *this;
}

std::wstring XScene::getActiveColourMode(int viewport) const
{
    validateViewportIndex(viewport);
    return getColourMode(ViewportSettings().ColourMode().Integer(viewport));
}

void XScene::setActiveColourMode(const std::wstring& name, int viewport)
{
    validateViewportIndex(viewport);
    // No updateRenderSettings call follows, because that method pushes only the camera, display
    // mode and heads-up mode.
    ViewportSettings().ColourMode().SetInteger(getColourMode(name), viewport);
}

void XScene::setActiveColourMode(XColourMode mode, int viewport)
{
    validateViewportIndex(viewport);
    ViewportSettings().ColourMode().SetInteger(mode, viewport);
}

// ---- Object-type filters ---------------------------------------------------------
// Each change is one change block on the scene, so one undo step; a toggle
// nests its show or hide inside its own block.

XScene& XScene::ShowAllObjectTypes(int viewport)
{
    showAllObjectTypes(viewport);
    updateFrame();
    return *this;
}

XScene& XScene::HideAllObjectTypes(int viewport)
{
    hideAllObjectTypes(viewport);
    updateFrame();
    return *this;
}

XScene& XScene::ShowObjectType(const std::wstring& type, int viewport)
{
    showObjectType(type, viewport);
    updateFrame();
    return *this;
}

XScene& XScene::HideObjectType(const std::wstring& type, int viewport)
{
    hideObjectType(type, viewport);
    updateFrame();
    return *this;
}

XScene& XScene::ToggleObjectTypeShown(const std::wstring& type, int viewport)
{
    toggleObjectTypeShown(type, viewport);
    updateFrame();
    return *this;
}

bool XScene::isObjectTypeShown(const std::wstring& type, int viewport) const
{
    validateViewportIndex(viewport);
    // The filter lists the hidden types, not the shown ones. An empty list therefore shows
    // everything, and a type name the list has never seen counts as shown.
    const XAttribute hidden = ViewportSettings().DisplayFilter().Attribute(viewport);
    for (const std::wstring& entry : hidden.Strings())
        if (entry == type)
            return false;
    return true;
}

void XScene::hideObjectType(const std::wstring& type, int viewport)
{
    validateViewportIndex(viewport);
    const XChangeBlock block(*this, std::wstring());
    // Adding only a type that is still shown keeps the list free of duplicates when the same type
    // is hidden twice.
    if (isObjectTypeShown(type, viewport))
        ViewportSettings().DisplayFilter().Attribute(viewport).AddString(type);
}

void XScene::showObjectType(const std::wstring& type, int viewport)
{
    validateViewportIndex(viewport);
    const XChangeBlock block(*this, std::wstring());
    if (isObjectTypeShown(type, viewport))
        return;
    XAttribute hidden = ViewportSettings().DisplayFilter().Attribute(viewport);
    // Runs from the end so that a deletion shifts only entries already checked. With A, B, B and
    // type B, index 2 goes, then index 1; a forward loop would skip the second B after it moved
    // down. All matching entries are removed, not just the first.
    for (int index = hidden.ArraySize() - 1; index >= 0; --index)
        if (hidden.String(index) == type)
            hidden.Delete(index);
}

void XScene::toggleObjectTypeShown(const std::wstring& type, int viewport)
{
    // Resolves the index once, so the test and the nested hide or show act on the same viewport.
    validateViewportIndex(viewport);
    const XChangeBlock block(*this, std::wstring());
    if (isObjectTypeShown(type, viewport))
        hideObjectType(type, viewport);
    else
        showObjectType(type, viewport);
}

void XScene::showAllObjectTypes(int viewport)
{
    validateViewportIndex(viewport);
    const XChangeBlock block(*this, std::wstring());
    ViewportSettings().DisplayFilter().Attribute(viewport).Clear();
}

void XScene::hideAllObjectTypes(int viewport)
{
    validateViewportIndex(viewport);
    const XChangeBlock block(*this, std::wstring());
    XAttribute hidden = ViewportSettings().DisplayFilter().Attribute(viewport);
    // Starts from an empty list so that types hidden before are not entered a second time. Type
    // names without a definition are left out.
    hidden.Clear();
    for (const auto& [typeName, definition] : ObjectTypeDefinitions())
        if (definition)
            hidden.AddString(typeName);
}

void XScene::getHiddenObjectTypes(int viewport, std::vector<std::wstring>& out) const
{
    validateViewportIndex(viewport);
    out.clear();
    const XAttribute hidden = ViewportSettings().DisplayFilter().Attribute(viewport);
    out = hidden.Strings();
}

bool XScene::caseInsensitiveMatch(const std::wstring& a, const std::wstring& b)
{
    return KQutils::toLower(a) == KQutils::toLower(b);
}

// ---- The render viewports --------------------------------------------------------

void XScene::updateRenderSettings()
{
    if (!SceneGraph())
        return;
    // The settings are the source and the render viewports the copy: each call rewrites all
    // viewports, not just the one that changed.
    const XViewportSettings settings = ViewportSettings();
    const XAttribute camera = settings.Camera();
    const XAttribute displayMode = settings.DisplayMode();
    const XAttribute headsUpMode = settings.HeadsUpMode();
    sg::Renderer& renderer = Renderer();
    const int count = renderer.getViewportCount();
    for (int index = 0; index < count; ++index) {
        sg::GLViewport* viewport = renderer.getViewport(index);
        if (!viewport)
            continue;
        // The stored name is relative to the origin, while the viewport is given a path: a camera
        // stored as "cam1" is passed as OriginName followed by "|cam1".
        viewport->setCamera(OriginName + L"|" + camera.String(index));
        viewport->setDisplayMode(displayMode.Enumeration(index));
        viewport->setHeadsUpMode(headsUpMode.Enumeration(index));
    }
}

// ---- Bounds ------------------------------------------------------------------------

XScene& XScene::ComputeBoundingBox(XBoundingBox& all, XBoundingBox& selected)
{
    const XTransform origin = Origin();
    // The boxes are only expanded, never reset, so a caller that wants this scene's bounds alone
    // must pass fresh ones. The origin has no parent, so the walk starts from a default XMatrix.
    if (origin.IsValid())
        expandBoxes(origin, XMatrix(), all, selected);
    return *this;
}

XScene& XScene::ZoomToFit()
{
    zoomToFit();
    return *this;
}

void XScene::zoomToFit()
{
    if (!SceneGraph())
        return;
    XBoundingBox all;
    XBoundingBox selected;
    ComputeBoundingBox(all, selected);
    // A valid selection box takes precedence; otherwise the view fits the box of all visible
    // objects the walk reached.
    Renderer().zoomToFit(selected.IsValid() ? selected.AsBoundingBox() : all.AsBoundingBox());
}

} // namespace KQX
