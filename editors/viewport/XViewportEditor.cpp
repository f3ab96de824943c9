// Built outside the unity batches: the viewport brings the GL and X11
// headers, whose macros break headers included after them.
#include "core/application/XApplication.h"
#include "framework/app/VEKglobals.h"
#include "widgets/mainloop/AppMainLoop.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/menus/KQPopupMenu.h"
#include "widgets/palette/KQPalette.h"

#include "editors/viewport/XViewportEditor.h"
#include "editors/viewport/XViewportEditorMaker.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace KQXUI {

namespace {

// The names are the only link between a drag source and this target: the same constants register
// the data objects and look the data up after a drop.
const wxString PaletteItemFormat = "PaletteItem";
const wxString PaletteItemsFormat = "PaletteItems";

} // namespace

// ---- The editor ---------------------------------------------------------------

int XViewportEditor::EditorIndex = 0;

// Three parties get the raw `this` here, and the destructor takes it back from each. Indexes start
// at 1 and are not reused: the first editor gets 1, the second 2, even if the first is gone by
// then.
XViewportEditor::XViewportEditor(KQX::XScene& scene, wxWindow* parent)
    : KQX::XViewport(parent, scene), XEditor(scene), m_editorIndex(++EditorIndex)
{
    // Without a main loop the editor still works, but no redraw pass comes to answer its marks.
    if (wxUtils::AppMainLoop* loop = VEK::gVEK.mainLoop)
        loop->addRedrawClient(this);
    KQX::XApplication::Instance().AddSceneObserver(this);
    registerRenderCallback(this);
}

XViewportEditor::~XViewportEditor()
{
    unregisterRenderCallback(this);
    // This accessor can answer null, so an editor destroyed when there is no application skips the
    // removal.
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->RemoveSceneObserver(this);
    if (wxUtils::AppMainLoop* loop = VEK::gVEK.mainLoop)
        loop->removeRedrawClient(this);
    // The target keeps a raw pointer to this editor, so it goes now, while the editor still
    // exists, and not later with the window base.
    if (m_dropTarget)
        SetDropTarget(nullptr); // deletes the target the window holds
}

// The second step of construction: until it runs there is no drop target and the cursors are
// empty.
void XViewportEditor::Create(wxWindow* parent, VEK::LayoutManager* layoutManager)
{
    XEditor::Create(parent, layoutManager);
    m_dropTarget = new XViewportEditorDropTarget(this);
    SetDropTarget(m_dropTarget);
    // The order must follow the ViewportCursors values, which SetCursor uses as indexes:
    // ViewportWaitCursor is 2 and picks the third entry.
    m_cursors = {wxCursor(wxCURSOR_ARROW), wxCursor(wxCURSOR_HAND), wxCursor(wxCURSOR_WAIT)};
    SetFocus();
}

void XViewportEditor::SetCursor(ViewportCursors cursor)
{
    // The range test keeps a cast value such as -1 or 3 out of the three-element array. The inner
    // call passes a wxCursor, so it reaches the viewport's overload and does not recurse.
    if (cursor >= ViewportArrowCursor && cursor <= ViewportWaitCursor)
        SetCursor(m_cursors[static_cast<std::size_t>(cursor)]);
}

// ---- Redrawing ------------------------------------------------------------------

void XViewportEditor::Refresh(bool, const wxRect*) { m_redrawPending = true; }

void XViewportEditor::onAppMainLoopRedraw()
{
    // A window off screen has nothing to draw on: the mark waits for it.
    if (!m_redrawPending || !IsShownOnScreen())
        return;
    // Cleared here as well, so that the mark does not depend on render() reaching
    // PreRenderCallback.
    m_redrawPending = false;
    render();
}

// With three scene changes and then a toolkit paint, the changes share one flag, the paint clears
// it here, and the next main-loop pass returns at its first test.
void XViewportEditor::PreRenderCallback(void*)
{
    // Taken before the frame: a mark set while it draws asks for another.
    m_redrawPending = false;
}

void XViewportEditor::refreshWhenVisible()
{
    // A hidden pane drops the request altogether; nothing is remembered for when it is shown
    // again.
    if (IsVisible())
        Refresh();
}

void XViewportEditor::OnSceneLoaded(KQX::XScene*) { refreshWhenVisible(); }

void XViewportEditor::OnSceneSelectionChanged(KQX::XScene*, bool) { refreshWhenVisible(); }

void XViewportEditor::OnSceneTimeChanged(KQX::XScene*, bool) { refreshWhenVisible(); }

// Marks without asking about the pane, so an edit made while the view is hidden stays pending
// until the window is on screen.
void XViewportEditor::OnSceneChanged(const KQX::XSceneChange&, bool) { Refresh(); }

// ---- Mouse ------------------------------------------------------------------------

void XViewportEditor::OnManipulatorActivated(int)
{
    // wxWidgets asserts when a window captures the mouse twice or releases a capture it does not
    // hold, hence the tests here and in OnManipulatorDeactivated.
    if (!HasCapture())
        CaptureMouse();
}

void XViewportEditor::OnManipulatorDeactivated(int)
{
    if (HasCapture())
        ReleaseMouse();
}

void XViewportEditor::OnContextMenu(wxMouseEvent& event)
{
    // The menu lives for this call only, so overrides add their items on every click and must not
    // keep a pointer to it.
    wxUtils::KQMenu menu(-1);
    OnAddCustomItemsToContextMenu(event, menu);
    if (menu.getItemCount() > 0)
        wxUtils::showPopupMenu(this, menu, event.GetPosition(), nullptr);
}

void XViewportEditor::OnAddCustomItemsToContextMenu(wxMouseEvent&, wxUtils::KQMenu&) {}

// ---- Drop target --------------------------------------------------------------------

XViewportEditorDropTarget::XViewportEditorDropTarget(XViewportEditor* editor) : m_editor(editor)
{
    addDataObject(new wxUtils::KQUserDataObject(PaletteItemFormat, nullptr));
    addDataObject(new wxUtils::KQUserDataObject(PaletteItemsFormat, nullptr));
    addDataObject(new wxFileDataObject);
}

XViewportEditorDropTarget::~XViewportEditorDropTarget() = default;

bool XViewportEditorDropTarget::IsValidDragDropLocation() const
{
    if (!m_editor)
        return false;
    // The pointer is asked for afresh in screen coordinates, independent of the drag event's own.
    // The rectangle starts at (0, 0) and excludes its far edges: in a 400 x 300 window (399, 299)
    // is inside and (400, 299) is not.
    const wxPoint pointer = m_editor->ScreenToClient(wxGetMousePosition());
    return wxRect(m_editor->GetClientSize()).Contains(pointer);
}

void XViewportEditorDropTarget::ShowDragDropHint(wxCoord, wxCoord, bool) {}

wxDragResult XViewportEditorDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult)
{
    // The base class judges the data first; the location matters only for data it accepts.
    if (KQMultipleDropTarget::OnDragOver(x, y, defaultResult) == wxDragNone)
        return wxDragNone;
    if (IsValidDragDropLocation()) {
        ShowDragDropHint(x, y, true);
        // The proposed result is not passed on: a move is answered as a copy.
        return wxDragCopy;
    }
    ShowDragDropHint(0, 0, false);
    return wxDragNone;
}

void XViewportEditorDropTarget::OnLeave() { ShowDragDropHint(0, 0, true); }

wxDragResult XViewportEditorDropTarget::onDropDataObject(wxCoord x, wxCoord y, wxDataObject* received,
                                                         wxDragResult defaultResult)
{
    ShowDragDropHint(0, 0, false);
    const auto* data = dynamic_cast<const wxUtils::KQUserDataObject*>(received);
    if (!data)
        return wxDragNone; // a list of files among them
    // The format name is the only evidence of what the void pointer holds, so a source must store
    // exactly a KQPaletteItem under "PaletteItem" and a KQPalette::Items under "PaletteItems". A
    // null answer falls through to the next format; data that answers to both is handled as a
    // single item.
    if (void* item = data->getUserData(PaletteItemFormat))
        return dropPaletteItem(x, y, static_cast<wxUtils::KQPaletteItem*>(item), defaultResult);
    if (void* items = data->getUserData(PaletteItemsFormat))
        return dropPaletteItems(x, y, static_cast<const wxUtils::KQPalette::Items*>(items), defaultResult);
    return wxDragNone;
}

wxDragResult XViewportEditorDropTarget::dropPaletteItem(wxCoord, wxCoord, wxUtils::KQPaletteItem* item,
                                                        wxDragResult)
{
    if (!m_editor || !item)
        return wxDragNone;
    // An item without custom data is still accepted, but the palette's selection stays as it is.
    if (!item->getCustomData())
        return wxDragCopy;
    m_editor->SetCursor(ViewportWaitCursor);
    m_editor->SetCursor(ViewportArrowCursor);
    if (wxUtils::KQPalette* palette = item->getPalette())
        palette->clearSelectedItems();
    return wxDragCopy;
}

wxDragResult XViewportEditorDropTarget::dropPaletteItems(wxCoord, wxCoord,
                                                         const std::vector<wxUtils::KQPaletteItem*>* items,
                                                         wxDragResult)
{
    if (!m_editor || !items || items->empty())
        return wxDragNone;
    m_editor->SetCursor(ViewportArrowCursor);
    wxUtils::KQPalette* palette = nullptr;
    // Finds the first palette that any item names, passing over null entries and items without
    // one. For null, an item without a palette, one from P and one from Q, only P's selection is
    // cleared.
    for (const wxUtils::KQPaletteItem* item : *items)
        if (item && !palette)
            palette = item->getPalette();
    m_editor->SetCursor(ViewportArrowCursor);
    if (palette)
        palette->clearSelectedItems();
    return wxDragCopy;
}

wxDragResult XViewportEditorDropTarget::dropFiles(wxCoord, wxCoord, const wxArrayString&, wxDragResult)
{
    return wxDragNone;
}

// ---- Maker ------------------------------------------------------------------------------

XEditor* MakeViewportEditor(KQX::XScene& scene, wxWindow* parent, VEK::LayoutManager* layoutManager,
                            wxWindow** window)
{
    // The editor's window is its viewport's parent: a host that the layout
    // docks, so that the editor asks the layout about its own pane.
    auto* host = new wxPanel(parent, wxID_ANY);
    // The parent must be the host, since Window() answers the editor's parent. wxWidgets deletes
    // children with their parent, so the editor goes with the host and the caller must not delete
    // it separately.
    auto* editor = new XViewportEditor(scene, host);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 with wxEXPAND makes the view fill the host whenever the layout resizes it.
    sizer->Add(editor, 1, wxEXPAND);
    host->SetSizer(sizer);
    editor->Create(host, layoutManager);
    // The caller receives the host panel, the same window that Window() reports, and not the
    // editor.
    if (window)
        *window = host;
    return editor;
}

} // namespace KQXUI
