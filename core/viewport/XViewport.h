#pragma once
/// \file
/// KQX::XViewport: the OpenGL window that shows one viewport of a scene. It
/// owns a KQX::XSceneGraphViewport (the render viewport attached to the
/// scene's renderer and controller), draws through it, passes its mouse
/// input to the controller, and keeps its choices (camera, colour, display
/// and heads-up modes, hidden object types) in the element of the scene's
/// viewport settings that its viewport index selects. Derived windows
/// override the context-menu and manipulator hooks.
///
/// Every viewport window draws with the process's one shared OpenGL context
/// (wxUtils::SharedGLContext), so the renderer's GL objects serve all of
/// them. `GetSharedContext` names the window that first ran `Create`, until
/// it is destroyed.
///
/// This header brings the GL and X11 headers (through the canvas): include
/// it last, after any scene header, and only from files built outside the
/// unity batches.

#include "core/application/XScene.h"
#include "core/objects/XTransformObjects.h"
#include "render/GLViewport.h"
#include "widgets/gl/RawGLCanvas.h"

#include <wx/cursor.h>
#include <wx/image.h>

#include <array>
#include <memory>
#include <string>

namespace KQX {

class XViewport;

/// The render viewport of a viewport window: the renderer's and the
/// controller's requests reach the owner window (repaint, manipulator hooks,
/// cursors).
class XSceneGraphViewport : public sg::GLViewport {
public:
    explicit XSceneGraphViewport(XViewport& owner);
    ~XSceneGraphViewport() override;

    /// The owner's Refresh (background erased, whole window).
    void requestRedraw() override;
    void onManipulatorActivated(int controller) override;
    void onManipulatorDeactivated(int controller) override;
    void setStandardCursor() override;
    /// The cursor of the table at `index` (0 to 5); other indices: nothing.
    void setCursorIndex(int index) override;
    /// The cursor of the table at `index` (0 to 5), empty for 0 to 2 and
    /// for other indices.
    wxCursor CursorAt(int index) const;
    /// The image a cursor is made from: the 32-pixel icon with its hot spot
    /// ("HotSpotX", "HotSpotY") at the centre, 16.
    static wxImage CursorImage(const char* const* icon);

private:
    XViewport& m_owner;
    std::array<wxCursor, CursorCount> m_cursors;
};

class XViewport : public wxUtils::RawGLCanvas {
public:
    /// A window without a scene, named "XViewport".
    explicit XViewport(wxWindow* parent);
    /// The same, then `Create` with the scene.
    XViewport(wxWindow* parent, XScene& scene);
    /// Deletes the render viewport; stops being the shared-context window.
    ~XViewport() override;
    XViewport(const XViewport&) = delete;
    XViewport& operator=(const XViewport&) = delete;

    /// Draws the render viewport; nothing before `Create`.
    void doRender() override;
    /// Gives the render viewport the new size; nothing before `Create`.
    void resize(int width, int height) override;

    /// Replaces the render viewport by a new one attached to the scene's
    /// renderer and controller and shows that scene; true.
    virtual bool Create(XScene& scene);
    /// A right-button release the controller did not use; nothing here.
    virtual void OnContextMenu(wxMouseEvent& /*event*/) {}
    /// A manipulator drag begins or ends; nothing here.
    virtual void OnManipulatorActivated(int /*controller*/) {}
    virtual void OnManipulatorDeactivated(int /*controller*/) {}

    /// The window whose context the others share; null when none.
    static XViewport* GetSharedContext() { return m_sharedContext; }

    /// The render viewport; null before `Create`.
    XSceneGraphViewport* SceneGraphViewport() const { return m_viewport.get(); }
    /// The position of the render viewport in its renderer; -1 without one.
    int ViewportIndex() const;

    /// The camera looked through; the empty handle before `Create`.
    XCamera Camera() const;
    /// Stores the camera's name for this viewport and looks through it, as
    /// one undo step "XViewport::SetCamera"; nothing for an empty handle.
    void SetCamera(const XCamera& camera);
    XColourMode ColourMode() const;
    /// Stores the colour mode (no block of its own) and updates the frame.
    void SetColourMode(XColourMode mode);
    /// "Normal" or "XRay"; "Normal" before `Create`.
    std::wstring DisplayMode() const;
    /// An unknown name (names are case-sensitive) sets "Normal". One undo
    /// step "XViewport::SetDisplayMode".
    void SetDisplayMode(const std::wstring& name);
    /// Normal to x-ray and back, one undo step "XViewport::ToggleDisplayMode".
    void ToggleDisplayMode();
    /// "None", "Standard" or "Detailed"; "None" before `Create`.
    std::wstring HeadsUpMode() const;
    /// As SetDisplayMode, one undo step "XViewport::SetHeadsUpMode".
    void SetHeadsUpMode(const std::wstring& name);

    // Object types hidden in this viewport (exact, case-sensitive names);
    // no block of their own; each change updates the frame.
    bool IsObjectTypeShown(const std::wstring& type) const;
    void HideObjectType(const std::wstring& type);
    void ShowObjectType(const std::wstring& type);
    void ToggleObjectTypeShown(const std::wstring& type);
    void HideAllObjectTypes();
    void ShowAllObjectTypes();

private:
    /// Whether the setters may act: a render viewport with a renderer.
    bool isAttached() const;
    /// Passes one mouse event to the controller; an unused right-button
    /// release opens the context menu.
    void onMouse(wxMouseEvent& event);
    /// Escape cancels a manipulator drag; other keys go on to the toolkit.
    void onKeyDown(wxKeyEvent& event);
    /// A display or heads-up mode by name (value 0 when unknown), stored in
    /// `setting` and set on the render viewport, as one undo step `label`.
    template <typename Apply>
    void setMode(XAttribute setting, int value, const std::wstring& label, Apply apply);

    std::unique_ptr<XSceneGraphViewport> m_viewport;
    XScene* m_scene = nullptr;
    bool m_inputBound = false;

    static XViewport* m_sharedContext;
};

} // namespace KQX
