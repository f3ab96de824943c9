#pragma once
/// \file
/// KQXUI::XViewportEditor: the dockable 3D view of a scene, the scene's
/// viewport window as an editor and a redraw client of the main loop.
///
/// Scene callbacks never draw: a change marks a redraw (hidden or not), a
/// load, a time or a selection change marks one only while the editor's
/// pane is shown, and the main loop's redraw pass draws at most once per
/// tick, however many marks came. The pass draws the frame itself rather
/// than asking the toolkit for a paint event, which the loop's steady ticks
/// would hold back while the user works. A frame drawn on the window for
/// any other reason (the paint the toolkit asks for when a closing menu
/// uncovers the view) draws the scene as it stands, so it answers the mark
/// as well: the pass after it draws nothing new.
///
/// The mouse is captured while a manipulator is dragged. A right click the
/// scene's controller does not use offers a context menu that derived
/// editors fill (`OnAddCustomItemsToContextMenu`); a plain editor shows
/// none. Palette items dragged over the view are taken as a copy and their
/// palette's selection is cleared; the scene is left as it was. Dropped
/// files are refused.
///
/// This header brings the GL and X11 headers (through the viewport): include
/// it last, and only from files built outside the unity batches; others
/// make the editor through XViewportEditorMaker.h.

#include "editors/base/XEditor.h"
#include "widgets/dnd/KQUserDataObject.h"
#include "widgets/mainloop/AppMainLoopClients.h"

#include "core/viewport/XViewport.h"

#include <wx/cursor.h>

#include <array>
#include <vector>

namespace wxUtils {
class KQMenu;
class KQPaletteItem;
} // namespace wxUtils

namespace KQXUI {

class XViewportEditor;

/// The cursors of the viewport editor, by index.
enum ViewportCursors : int { ViewportArrowCursor = 0, ViewportHandCursor = 1, ViewportWaitCursor = 2 };

/// Takes palette items ("PaletteItem", "PaletteItems") and refuses files.
class XViewportEditorDropTarget : public wxUtils::KQMultipleDropTarget {
public:
    explicit XViewportEditorDropTarget(XViewportEditor* editor);
    ~XViewportEditorDropTarget() override;
    XViewportEditorDropTarget(const XViewportEditorDropTarget&) = delete;
    XViewportEditorDropTarget& operator=(const XViewportEditorDropTarget&) = delete;

    /// Whether the mouse pointer is inside the editor's window.
    virtual bool IsValidDragDropLocation() const;
    /// Where a drop would land; draws nothing here.
    virtual void ShowDragDropHint(wxCoord x, wxCoord y, bool show);
    /// A copy while the data is acceptable and the pointer is inside the
    /// window; none otherwise.
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult) override;
    void OnLeave() override;
    wxDragResult onDropDataObject(wxCoord x, wxCoord y, wxDataObject* received,
                                  wxDragResult defaultResult) override;

protected:
    wxDragResult dropPaletteItem(wxCoord x, wxCoord y, wxUtils::KQPaletteItem* item, wxDragResult defaultResult);
    wxDragResult dropPaletteItems(wxCoord x, wxCoord y, const std::vector<wxUtils::KQPaletteItem*>* items,
                                  wxDragResult defaultResult);
    wxDragResult dropFiles(wxCoord x, wxCoord y, const wxArrayString& files, wxDragResult defaultResult);

private:
    XViewportEditor* m_editor;
};

class XViewportEditor : public KQX::XViewport,
                        public wxUtils::AppMainLoopRedrawClient,
                        public XEditor,
                        private wxUtils::VEKRenderCallback {
public:
    /// The title of the editor's display menu.
    static constexpr const wchar_t* DisplayMenuTitle = L"View";

    /// The viewport window under `parent` over the scene; a redraw client
    /// of the program's main loop when there is one; a scene observer.
    XViewportEditor(KQX::XScene& scene, wxWindow* parent);
    ~XViewportEditor() override;
    XViewportEditor(const XViewportEditor&) = delete;
    XViewportEditor& operator=(const XViewportEditor&) = delete;

    /// Keeps the layout manager, sets the drop target, makes the cursors and
    /// takes the keyboard focus.
    void Create(wxWindow* parent, VEK::LayoutManager* layoutManager);
    using KQX::XViewport::Create;

    /// The cursor of that index; other values change nothing.
    void SetCursor(ViewportCursors cursor);
    using KQX::XViewport::SetCursor;

    /// The viewport's parent: the window the layout holds.
    wxWindow* Window() const override { return GetParent(); }
    /// Whether a redraw is marked for the next main-loop pass.
    bool IsRedrawPending() const { return m_redrawPending; }

    /// Draws once when a redraw is marked and the window is on screen.
    void onAppMainLoopRedraw() override;

    void OnContextMenu(wxMouseEvent& event) override;
    void OnManipulatorActivated(int controller) override;
    void OnManipulatorDeactivated(int controller) override;
    /// Where derived editors add their context-menu items; nothing here.
    virtual void OnAddCustomItemsToContextMenu(wxMouseEvent& event, wxUtils::KQMenu& menu);

protected:
    /// Only marks a redraw (whatever the arguments).
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    void OnSceneLoaded(KQX::XScene* scene) override;
    void OnSceneSelectionChanged(KQX::XScene* scene, bool undoRedo) override;
    void OnSceneTimeChanged(KQX::XScene* scene, bool undoRedo) override;
    void OnSceneChanged(const KQX::XSceneChange& change, bool undoRedo) override;

private:
    /// A redraw when the pane is shown.
    void refreshWhenVisible();
    /// Every frame drawn on the window takes the mark.
    void PreRenderCallback(void* canvas) override;

    static int EditorIndex;
    int m_editorIndex;
    std::array<wxCursor, 3> m_cursors;
    XViewportEditorDropTarget* m_dropTarget = nullptr; ///< owned by the window once set
    bool m_redrawPending = false;
};

} // namespace KQXUI
