#include "editors/timeline/XTimelineEditor.h"

#include "core/application/XApplication.h"
#include "core/application/XObservers.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XSceneSettings.h"
#include "framework/app/VEKglobals.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/mainloop/AppMainLoop.h"
#include "widgets/nodecanvas/GuiNodeStates.h"

#include <wx/event.h>

namespace KQXUI {

int XTimelineEditor::EditorIndex = 0;
const wxString XTimelineEditor::MenuTitle = "Timeline";
const std::array<wxString, 2> XTimelineEditor::CommandNames = {"Toggle Snapping", "Zoom To Fit"};

XTimelineEditor::XTimelineEditor(KQX::XScene& scene)
    : XEditor(scene)
    , m_editorIndex(++EditorIndex)
{
    if (VEK::gVEK.mainLoop) {
        VEK::gVEK.mainLoop->addRedrawClient(this);
        m_redrawClient = true;
    }
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->AddSceneObserver(this);
    initializeCommands();
}

XTimelineEditor::~XTimelineEditor()
{
    // The control's own destructor can no longer reach this class's
    // operation end, so a drag still going closes its block here.
    endDrag();
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->RemoveSceneObserver(this);
    if (m_redrawClient && VEK::gVEK.mainLoop)
        VEK::gVEK.mainLoop->removeRedrawClient(this);
}

bool XTimelineEditor::Create(wxWindow* parent, VEK::LayoutManager* layoutManager)
{
    XEditor::Create(parent, layoutManager);
    return KQTimelineControl::Create(parent, 0);
}

void XTimelineEditor::initializeCommands()
{
    m_commandIds[ToggleSnapping] = wxNewId();
    m_commandIds[ZoomToFit] = wxNewId();
    Bind(wxEVT_MENU, &XTimelineEditor::onToggleSnapping, this, m_commandIds[ToggleSnapping]);
    Bind(wxEVT_MENU, &XTimelineEditor::onZoomToFit, this, m_commandIds[ZoomToFit]);
}

XTimelineEditorSettings XTimelineEditor::EditorSettings()
{
    KQX::XApplication* application = KQX::XApplication::Existing();
    if (!application)
        return XTimelineEditorSettings();
    return XTimelineEditorSettings(application->ActiveScene().Object(XTimelineEditorSettings::TypeID));
}

KQX::XSceneSettings XTimelineEditor::sceneSettings() const { return Scene().SceneSettings(); }

// ---- the control's frames -------------------------------------------------------

float XTimelineEditor::doGetFrame() { return sceneSettings().Frame(); }
float XTimelineEditor::doGetStartFrame() { return sceneSettings().StartFrame(); }
float XTimelineEditor::doGetEndFrame() { return sceneSettings().EndFrame(); }
float XTimelineEditor::doGetPlaybackStartFrame() { return sceneSettings().PlaybackStartFrame(); }
float XTimelineEditor::doGetPlaybackEndFrame() { return sceneSettings().PlaybackEndFrame(); }
float XTimelineEditor::doGetFrameRate() { return sceneSettings().FrameRate().Float(); }
bool XTimelineEditor::doGetSnapToFrames() { return EditorSettings().SnapToFrames().Boolean(); }

void XTimelineEditor::doSetFrame(float frame)
{
    Scene().Stop();
    sceneSettings().SetFrame(frame);
}

void XTimelineEditor::doSetStartFrame(float frame) { sceneSettings().SetStartFrame(frame); }
void XTimelineEditor::doSetEndFrame(float frame) { sceneSettings().SetEndFrame(frame); }
void XTimelineEditor::doSetPlaybackStartFrame(float frame) { sceneSettings().SetPlaybackStartFrame(frame); }
void XTimelineEditor::doSetPlaybackEndFrame(float frame) { sceneSettings().SetPlaybackEndFrame(frame); }
void XTimelineEditor::doSetSnapToFrames(bool) {}

void XTimelineEditor::onOperationBegin() { Scene().BeginChangeBlock(true); }
void XTimelineEditor::onOperationDuring() { Scene().CommitTransient(); }
void XTimelineEditor::onOperationEnd() { Scene().EndChangeBlock(L"set time"); }

// ---- context menu -----------------------------------------------------------------

std::unique_ptr<wxUtils::KQMenu> XTimelineEditor::MakeContextMenu() const
{
    auto menu = std::make_unique<wxUtils::KQMenu>(-1);
    menu->addTitle(MenuTitle);
    menu->add(m_commandIds[ToggleSnapping], CommandNames[ToggleSnapping]);
    menu->add(m_commandIds[ZoomToFit], CommandNames[ZoomToFit]);
    return menu;
}

void XTimelineEditor::onContextMenuShown(wxUtils::GuiNodeEvent& event)
{
    const KQutils::KQPoint2D& at = event.getPosition();
    popupMenu(*MakeContextMenu(), wxPoint(static_cast<int>(at.x), static_cast<int>(at.y)));
}

void XTimelineEditor::onToggleSnapping(wxCommandEvent&)
{
    KQX::XAttribute snap = EditorSettings().SnapToFrames();
    snap.SetBoolean(!snap.Boolean());
}

void XTimelineEditor::onZoomToFit(wxCommandEvent&)
{
    // Both ends in one block: one undo step restores the whole range.
    KQX::XChangeBlock block(Scene(), CommandNames[ZoomToFit].ToStdWstring());
    KQX::XSceneSettings settings = sceneSettings();
    settings.SetPlaybackStartFrame(settings.StartFrame());
    settings.SetPlaybackEndFrame(settings.EndFrame());
}

// ---- repainting -------------------------------------------------------------------

void XTimelineEditor::Refresh(bool, const wxRect*) { m_redrawPending = true; }

void XTimelineEditor::onAppMainLoopRedraw()
{
    if (!m_redrawPending)
        return;
    KQTimelineControl::Refresh(false, nullptr);
    m_redrawPending = false;
}

void XTimelineEditor::OnSceneLoaded(KQX::XScene*)
{
    if (!IsVisible())
        return;
    Refresh(true, nullptr);
    Update();
}

void XTimelineEditor::OnSceneChanged(const KQX::XSceneChange& change, bool transient)
{
    XEditor::OnSceneChanged(change, transient);
    if (IsVisible() && (change.IsTimeChange() || change.IsSceneSettingsChange()))
        m_redrawPending = true;
}

} // namespace KQXUI
