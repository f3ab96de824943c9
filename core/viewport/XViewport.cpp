// Built outside the unity batches: the canvas brings the GL and X11 headers,
// whose macros (None, Bool) break scene headers that follow them.
#include "core/application/XApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XGroupsAndSettings.h"
#include "scenegraph/nodetypes/CameraNode.h"

#include "core/viewport/XViewport.h"
#include "widgets/icons/Icons.h"

#include <wx/bitmap.h>

#include <algorithm>
#include <utility>

namespace KQX {

namespace {

// Connects an OpenGL window to one viewport of a scene. Create attaches a fresh render viewport to
// the scene's renderer and controller, binds the input handlers once and applies the stored
// settings. After that, mouse events are translated and given to the controller, whose requests
// come back to the window through XSceneGraphViewport. The setters need an attached viewport and
// write to the settings element chosen by ViewportIndex; camera, display and heads-up changes are
// also applied to the render viewport. A mode is stored as the position of its name in the arrays
// below, so their order matters.
const std::array<std::wstring, 2> kDisplayModeNames = {L"Normal", L"XRay"};
const std::array<std::wstring, 3> kHeadsUpModeNames = {L"None", L"Standard", L"Detailed"};

/// The position of `name` among `names` (exact); 0 when absent.
template <std::size_t N>
int indexOfName(const std::array<std::wstring, N>& names, const std::wstring& name)
{
    // The comparison is exact: "XRay" gives 1, while "xray" is not found and gives 0, the same as
    // "Normal".
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? 0 : static_cast<int>(found - names.begin());
}

template <std::size_t N>
std::wstring nameOfIndex(const std::array<std::wstring, N>& names, int index)
{
    // An index outside the array falls back to the first name, so an unexpected mode number from
    // the render viewport cannot read past the end.
    return index >= 0 && index < static_cast<int>(N) ? names[static_cast<std::size_t>(index)] : names[0];
}

void updateFrame() { XApplication::Instance().UpdateFrame(); }

/// The mouse events a viewport window passes to the controller, in the
/// order they are connected, with the controller's name for each.
const std::pair<wxEventTypeTag<wxMouseEvent>, sg::MouseEvent::Type> kMouseEvents[] = {
    {wxEVT_LEFT_DOWN, sg::MouseEvent::LeftDown},
    {wxEVT_LEFT_UP, sg::MouseEvent::LeftUp},
    {wxEVT_LEFT_DCLICK, sg::MouseEvent::LeftDoubleClick},
    {wxEVT_MIDDLE_DOWN, sg::MouseEvent::MiddleDown},
    {wxEVT_MIDDLE_UP, sg::MouseEvent::MiddleUp},
    {wxEVT_MIDDLE_DCLICK, sg::MouseEvent::MiddleDoubleClick},
    {wxEVT_RIGHT_DOWN, sg::MouseEvent::RightDown},
    {wxEVT_RIGHT_UP, sg::MouseEvent::RightUp},
    {wxEVT_RIGHT_DCLICK, sg::MouseEvent::RightDoubleClick},
    {wxEVT_MOTION, sg::MouseEvent::Motion},
    {wxEVT_MOUSEWHEEL, sg::MouseEvent::Wheel},
    {wxEVT_ENTER_WINDOW, sg::MouseEvent::Enter},
    {wxEVT_LEAVE_WINDOW, sg::MouseEvent::Leave},
};

/// The toolkit's mouse event as the controller reads it.
sg::MouseEvent controllerEvent(const wxMouseEvent& event)
{
    sg::MouseEvent out;
    const wxEventType type = event.GetEventType();
    // The types in the table are distinct, so at most one entry matches. A type that is not in the
    // table leaves out.type at its default.
    for (const auto& [wxType, controllerType] : kMouseEvents)
        if (wxType == type)
            out.type = controllerType;
    out.x = event.GetX();
    out.y = event.GetY();
    out.shift = event.ShiftDown();
    out.control = event.ControlDown();
    out.alt = event.AltDown();
    // Turns the rotation into wheel steps: 120 with a delta of 120 gives 1, and -240 gives -2.
    // Converting to float before dividing keeps partial steps, so 60 gives 0.5 and not 0. The
    // delta test prevents a division by zero.
    if (type == wxEVT_MOUSEWHEEL && event.GetWheelDelta() > 0)
        out.wheel = float(event.GetWheelRotation()) / float(event.GetWheelDelta());
    return out;
}

} // namespace

// ---- XSceneGraphViewport ------------------------------------------------------

XSceneGraphViewport::XSceneGraphViewport(XViewport& owner) : m_owner(owner)
{
    // Cursors 0 to 2 stay empty; the camera's zoom, orbit and pan cursors.
    m_cursors[ZoomCursor] = wxCursor(CursorImage(wxUtils::Icons::zoom32));
    m_cursors[RotateCursor] = wxCursor(CursorImage(wxUtils::Icons::rotate32));
    m_cursors[PanCursor] = wxCursor(CursorImage(wxUtils::Icons::pan32));
}

wxImage XSceneGraphViewport::CursorImage(const char* const* icon)
{
    wxImage image = wxBitmap(icon).ConvertToImage();
    // wxCursor reads its hot spot from these image options when it is built from an image, so they
    // must be set before the image is returned.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 16);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 16);
    return image;
}

wxCursor XSceneGraphViewport::CursorAt(int index) const
{
    return index >= 0 && index < CursorCount ? m_cursors[static_cast<std::size_t>(index)] : wxCursor();
}

XSceneGraphViewport::~XSceneGraphViewport() = default;

void XSceneGraphViewport::requestRedraw() { m_owner.Refresh(true); }

void XSceneGraphViewport::onManipulatorActivated(int controller) { m_owner.OnManipulatorActivated(controller); }

void XSceneGraphViewport::onManipulatorDeactivated(int controller) { m_owner.OnManipulatorDeactivated(controller); }

void XSceneGraphViewport::setStandardCursor() { m_owner.SetCursor(wxNullCursor); }

void XSceneGraphViewport::setCursorIndex(int index)
{
    // Indices 0 to 2 pass this test but hold empty cursors, which wxWidgets takes as a return to
    // the default cursor.
    if (index >= 0 && index < CursorCount)
        m_owner.SetCursor(m_cursors[static_cast<std::size_t>(index)]);
}

// ---- XViewport -----------------------------------------------------------------

XViewport* XViewport::m_sharedContext = nullptr;

XViewport::XViewport(wxWindow* parent)
    : wxUtils::RawGLCanvas(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "XViewport")
{
}

XViewport::XViewport(wxWindow* parent, XScene& scene) : XViewport(parent)
{
    // A virtual call inside a constructor stops at this class, so an override of Create in a
    // derived window does not run from here. Such a window must call its own Create after
    // construction.
    Create(scene);
}

XViewport::~XViewport()
{
    // The render viewport's GL objects belong to the renderer; the viewport
    // only leaves it.
    m_viewport.reset();
    // Clears the static pointer so that GetSharedContext never returns a destroyed window. No
    // other window takes over at this point; the next Create on any window fills the empty place.
    if (m_sharedContext == this)
        m_sharedContext = nullptr;
}

bool XViewport::Create(XScene& scene)
{
    // Destroys the old render viewport before the new one is constructed. Assigning directly would
    // let both exist for a moment.
    m_viewport.reset();
    m_viewport = std::make_unique<XSceneGraphViewport>(*this);
    if (XSceneGraph* graph = scene.SceneGraph())
        m_viewport->initializeViewport(graph, &scene.Renderer(), &scene.Controller());
    // The new render viewport has not seen earlier size changes, since resize() does nothing while
    // m_viewport is null. It therefore gets the window's current size here.
    m_viewport->resize(getWidth(), getHeight());
    if (!m_sharedContext)
        m_sharedContext = this;
    // Must come before the ViewportIndex() call below. On a first Create, isAttached() would
    // otherwise find no scene, the index would be -1 and the stored settings would be skipped.
    m_scene = &scene;
    // A repeated Create keeps the handlers: each event reaches the
    // controller once.
    if (!m_inputBound) {
        for (const auto& [type, unused] : kMouseEvents)
            Bind(type, &XViewport::onMouse, this);
        Bind(wxEVT_KEY_DOWN, &XViewport::onKeyDown, this);
        m_inputBound = true;
    }
    // The scene's stored choices for this viewport.
    const int index = ViewportIndex();
    if (index >= 0 && index < XViewportSettings::ViewportCount) {
        const XViewportSettings settings = scene.ViewportSettings();
        // The setting holds the name that SetCamera stored, and the origin's name and "|" are put
        // in front to form the path. The three values go straight to the render viewport and not
        // through the public setters, so restoring them opens no change block and writes nothing
        // back.
        m_viewport->setCamera(XScene::OriginName + L"|" + settings.Camera().String(index));
        m_viewport->setDisplayMode(settings.DisplayMode().Enumeration(index));
        m_viewport->setHeadsUpMode(settings.HeadsUpMode().Enumeration(index));
    }
    return true;
}

void XViewport::doRender()
{
    if (m_viewport)
        m_viewport->render();
}

void XViewport::resize(int width, int height)
{
    if (m_viewport)
        m_viewport->resize(width, height);
}

bool XViewport::isAttached() const { return m_viewport && m_viewport->getRenderer() && m_scene; }

int XViewport::ViewportIndex() const
{
    // The isAttached() test guards the renderer pointer. Callers that use the result as a settings
    // index must be attached, or they would pass -1.
    return isAttached() ? m_viewport->getRenderer()->getViewportIndex(m_viewport.get()) : -1;
}

// ---- Camera and modes ------------------------------------------------------------

XCamera XViewport::Camera() const
{
    sg::CameraNode* camera = m_viewport ? m_viewport->getCamera() : nullptr;
    return camera ? XCamera(XObject(static_cast<sg::Node*>(camera))) : XCamera();
}

void XViewport::SetCamera(const XCamera& camera)
{
    // Validity is checked before the node is fetched. A handle to a node that is not a camera
    // fails the cast and is ignored, like an empty one.
    auto* node = camera.IsValid() ? dynamic_cast<sg::CameraNode*>(camera.getNode()) : nullptr;
    if (!node || !isAttached())
        return;
    {
        // The inner scope closes the change block before updateFrame() runs, so the frame is
        // updated after the change is complete.
        const XChangeBlock block(*m_scene, L"XViewport::SetCamera");
        m_scene->ViewportSettings().Camera().SetString(camera.Name(), ViewportIndex());
        m_viewport->setCamera(node);
    }
    updateFrame();
}

XColourMode XViewport::ColourMode() const
{
    if (!isAttached())
        return ByObjectColourMode;
    return static_cast<XColourMode>(m_scene->ViewportSettings().ColourMode().Integer(ViewportIndex()));
}

void XViewport::SetColourMode(XColourMode mode)
{
    if (!isAttached())
        return;
    // Only the setting is written. Unlike the display and heads-up modes, the colour mode is not
    // passed to the render viewport here, and ColourMode() reads it back from the setting.
    m_scene->ViewportSettings().ColourMode().SetInteger(mode, ViewportIndex());
    updateFrame();
}

std::wstring XViewport::DisplayMode() const
{
    // Reads the mode in use from the render viewport, not the stored setting.
    return nameOfIndex(kDisplayModeNames, m_viewport ? m_viewport->getDisplayMode() : 0);
}

// Callers must check isAttached() first, because m_scene is dereferenced without a test. The
// setting and the render viewport change inside one block, which ends before the frame is updated.
template <typename Apply>
void XViewport::setMode(XAttribute setting, int value, const std::wstring& label, Apply apply)
{
    {
        const XChangeBlock block(*m_scene, label);
        setting.SetEnumeration(value, ViewportIndex());
        apply(value);
    }
    updateFrame();
}

void XViewport::SetDisplayMode(const std::wstring& name)
{
    if (isAttached())
        setMode(m_scene->ViewportSettings().DisplayMode(), indexOfName(kDisplayModeNames, name),
                L"XViewport::SetDisplayMode", [this](int mode) { m_viewport->setDisplayMode(mode); });
}

void XViewport::ToggleDisplayMode()
{
    // The next mode follows from the one the render viewport is using: 0 gives 1, and 1 gives (1 +
    // 1) % 2 = 0. The 2 must match the size of kDisplayModeNames.
    if (isAttached())
        setMode(m_scene->ViewportSettings().DisplayMode(), (m_viewport->getDisplayMode() + 1) % 2,
                L"XViewport::ToggleDisplayMode", [this](int mode) { m_viewport->setDisplayMode(mode); });
}

std::wstring XViewport::HeadsUpMode() const
{
    return nameOfIndex(kHeadsUpModeNames, m_viewport ? m_viewport->getHeadsUpMode() : 0);
}

void XViewport::SetHeadsUpMode(const std::wstring& name)
{
    if (isAttached())
        setMode(m_scene->ViewportSettings().HeadsUpMode(), indexOfName(kHeadsUpModeNames, name),
                L"XViewport::SetHeadsUpMode", [this](int mode) { m_viewport->setHeadsUpMode(mode); });
}

// ---- Object-type filter ------------------------------------------------------------

bool XViewport::IsObjectTypeShown(const std::wstring& type) const
{
    if (!isAttached())
        return true;
    // Each viewport has its own array of hidden type names, so a type is shown when its name is
    // absent. An unattached window has no list and reports every type as shown.
    const std::vector<std::wstring> hidden =
        m_scene->ViewportSettings().DisplayFilter().Attribute(ViewportIndex()).Strings();
    return std::find(hidden.begin(), hidden.end(), type) == hidden.end();
}

void XViewport::HideObjectType(const std::wstring& type)
{
    // Skipping a type that is already hidden keeps this method from listing a name twice.
    // ShowObjectType relies on that, as it removes one entry per call.
    if (!isAttached() || !IsObjectTypeShown(type))
        return;
    m_scene->ViewportSettings().DisplayFilter().Attribute(ViewportIndex()).AddString(type);
    updateFrame();
}

void XViewport::ShowObjectType(const std::wstring& type)
{
    if (!isAttached())
        return;
    XAttribute hidden = m_scene->ViewportSettings().DisplayFilter().Attribute(ViewportIndex());
    const int count = hidden.ArraySize();
    for (int index = 0; index < count; ++index)
        if (hidden.String(index) == type) {
            // Deleting shifts the array and makes count out of date, so the loop has to end here.
            // If the name is not found, nothing changes and the frame is not updated.
            hidden.Delete(index);
            updateFrame();
            return;
        }
}

void XViewport::ToggleObjectTypeShown(const std::wstring& type)
{
    if (!isAttached())
        return;
    if (IsObjectTypeShown(type))
        HideObjectType(type);
    else
        ShowObjectType(type);
}

void XViewport::HideAllObjectTypes()
{
    if (isAttached())
        m_scene->HideAllObjectTypes(ViewportIndex()); // updates the frame
}

void XViewport::ShowAllObjectTypes()
{
    if (isAttached())
        m_scene->ShowAllObjectTypes(ViewportIndex());
}

// ---- Mouse -----------------------------------------------------------------------

void XViewport::onMouse(wxMouseEvent& event)
{
    // The context is made current only while both the window and its parent are shown, and before
    // the controller runs, so that GL work done during handling uses this window. Taking the focus
    // on a button press lets later key events, such as Escape during a drag, reach onKeyDown.
    if (IsShown() && GetParent() && GetParent()->IsShown()) {
        makeCurrent();
        if (event.ButtonDown())
            SetFocus();
    }
    sg::Controller* controller = m_viewport ? m_viewport->getController() : nullptr;
    // The null test comes first, so without a controller the event counts as unused and a
    // right-button release still reaches OnContextMenu.
    const bool used = controller && controller->handleEvent(controllerEvent(event), *m_viewport);
    if (!used && event.GetEventType() == wxEVT_RIGHT_UP)
        OnContextMenu(event);
    // Not skipped: the toolkit's default handling does not see the event.
}

void XViewport::onKeyDown(wxKeyEvent& event)
{
    sg::Controller* controller = m_viewport ? m_viewport->getController() : nullptr;
    // Escape is consumed only when cancelDrag() reports success. With no drag to cancel it is
    // skipped onwards like other keys.
    if (event.GetKeyCode() == WXK_ESCAPE && controller && controller->cancelDrag())
        return;
    event.Skip();
}

} // namespace KQX
