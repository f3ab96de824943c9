/*
 * Answers the timeline control's questions from the scene settings and writes what the user drags
 * back into them. The written values return as scene changes, and OnSceneChanged turns these into
 * flags without painting. The main loop's pass, onAppMainLoopRedraw, reads two of the flags to
 * choose between painting everything, the marker alone or nothing. The third flag guards the
 * cached key frames, which are collected again only when the control next asks for them. A drag
 * relies on its begin, during and end calls coming in that order, since they open, commit and
 * close one change block.
 */
#include "editors/timeline/XTimelineEditor.h"

#include "core/application/XApplication.h"
#include "core/application/XObservers.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/animation/XAnimation.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "framework/app/VEKglobals.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/mainloop/AppMainLoop.h"
#include "widgets/nodecanvas/GuiNodeStates.h"

#include <wx/event.h>

#include <algorithm>

namespace KQXUI {

namespace {

/// The frames at which the selected objects hold keys, ascending, each
/// once: every animated attribute of each selected object (a shape's
/// transform for a shape).
std::vector<float> keyFramesOfTheSelection(KQX::XScene& scene)
{
    KQutils::Vector<KQX::XObject> selected;
    scene.Selection().Objects(selected);
    // Key times are multiplied by the frame rate to become frames: at 24 frames per second a key
    // at 0.5 lands on frame 12.
    const float frameRate = scene.SceneSettings().FrameRate().Float();
    std::vector<float> frames;
    KQutils::Vector<float> times;
    for (KQX::XObject object : selected) {
        // The loop variable is a copy of the handle, so replacing it leaves the selection alone. A
        // shape selected together with its transform yields the same keys twice; the clean-up at
        // the end drops the repeats.
        if (const KQX::XShape shape(object); shape.IsValid())
            object = shape.Transform();
        for (int i = 0, count = object.AttributeCount(); i < count; ++i) {
            const KQX::XAttribute attribute = object.Attribute(i);
            if (!attribute.IsAnimated())
                continue;
            attribute.Animation().KeyframeInputValues().Floats(times);
            for (float time : times)
                frames.push_back(time * frameRate);
        }
    }
    // std::unique removes only equal neighbours, so the sort must come first: 12, 0, 12 becomes 0,
    // 12, 12 and then 0, 12. The comparison is exact, which suits equal times multiplied by the
    // same rate.
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

} // namespace

int XTimelineEditor::EditorIndex = 0;
const wxString XTimelineEditor::MenuTitle = "Timeline";
const std::array<wxString, 2> XTimelineEditor::CommandNames = {"Toggle Snapping", "Zoom To Fit"};

XTimelineEditor::XTimelineEditor(KQX::XScene& scene)
    : XEditor(scene)
    , m_editorIndex(++EditorIndex)
{
    // Remembers whether the registration took place, so the destructor withdraws only what was
    // added here.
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
    // The application and the main loop are looked up afresh, because either may have gone since
    // the constructor ran.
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
    // Every editor draws its own identifiers, so the commands of two open timelines do not mix.
    // The handlers are bound to these identifiers, and MakeContextMenu must use the same ones.
    m_commandIds[ToggleSnapping] = wxNewId();
    m_commandIds[ZoomToFit] = wxNewId();
    Bind(wxEVT_MENU, &XTimelineEditor::onToggleSnapping, this, m_commandIds[ToggleSnapping]);
    Bind(wxEVT_MENU, &XTimelineEditor::onZoomToFit, this, m_commandIds[ZoomToFit]);
}

// Reads the application's active scene, not the scene this editor was made for, so all timelines
// share one snapping setting at a time.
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

// Collecting the keys walks through every attribute of every selected object, so it is done once
// per stale mark and the stored list is returned otherwise. The flag starts out true, so the first
// call always reads.
std::vector<float> XTimelineEditor::doGetKeyFrames()
{
    if (m_keysStale) {
        m_keyFrames = keyFramesOfTheSelection(Scene());
        m_keysStale = false;
    }
    return m_keyFrames;
}

void XTimelineEditor::doSetFrame(float frame)
{
    // Stops first: a scene still playing could replace the new frame with its next step.
    Scene().Stop();
    sceneSettings().SetFrame(frame);
}

void XTimelineEditor::doSetStartFrame(float frame) { sceneSettings().SetStartFrame(frame); }
void XTimelineEditor::doSetEndFrame(float frame) { sceneSettings().SetEndFrame(frame); }
void XTimelineEditor::doSetPlaybackStartFrame(float frame) { sceneSettings().SetPlaybackStartFrame(frame); }
void XTimelineEditor::doSetPlaybackEndFrame(float frame) { sceneSettings().SetPlaybackEndFrame(frame); }
void XTimelineEditor::doSetSnapToFrames(bool) {}

void XTimelineEditor::onOperationBegin() { Scene().BeginChangeBlock(true); }
// Commits made here are transient, so a drag of the current frame moves only the marker. The block
// stays open until onOperationEnd, which a drag cut short by destruction reaches through the
// destructor.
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
    // The temporary menu lives until popupMenu returns. The casts cut off the fraction, so a click
    // at 12.7 opens the menu at 12.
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
    // With a scene range of 1 to 100 and a playback range of 20 to 40, playback becomes 1 to 100;
    // the scene range itself is only read.
    settings.SetPlaybackStartFrame(settings.StartFrame());
    settings.SetPlaybackEndFrame(settings.EndFrame());
}

// ---- repainting -------------------------------------------------------------------

void XTimelineEditor::Refresh(bool, const wxRect*) { m_redrawPending = true; }

// A full repaint covers the marker as well, so it wins when both flags are set, and both are
// cleared either way. The call must name the base class: this class's own Refresh would only set
// the flag that is cleared below, and nothing would be painted.
void XTimelineEditor::onAppMainLoopRedraw()
{
    if (m_redrawPending)
        KQTimelineControl::Refresh(false, nullptr);
    else if (m_markerPending)
        refreshFrameMarker();
    m_redrawPending = false;
    m_markerPending = false;
}

void XTimelineEditor::OnSceneLoaded(KQX::XScene*)
{
    // Set before the visibility check, so a timeline hidden during the load does not show the old
    // scene's keys later.
    m_keysStale = true;
    if (!IsVisible())
        return;
    Refresh(true, nullptr);
    Update();
}

// Three outcomes while shown: a committed edit or a selection change repaints the whole window, a
// transient time step only the marker, and a transient edit of neither time nor settings nothing.
void XTimelineEditor::OnSceneChanged(const KQX::XSceneChange& change, bool transient)
{
    XEditor::OnSceneChanged(change, transient);
    // Keys come and go with committed edits (a key set, moved or undone)
    // and with the selection; a playing scene's time steps are transient.
    const bool keysMayDiffer = !transient || change.IsSelectionChange();
    if (keysMayDiffer)
        m_keysStale = true;
    // A hidden timeline keeps only the note that its keys are stale; no repaint is marked for it.
    if (!IsVisible())
        return;
    // A new time alone moves the marker. A settings change that brings a
    // new time may have moved the range too: then the marker's paint finds
    // the ruler drawn anew and asks for the whole window.
    if (keysMayDiffer || (change.IsSceneSettingsChange() && !change.IsTimeChange()))
        m_redrawPending = true;
    else if (change.IsTimeChange())
        m_markerPending = true;
}

} // namespace KQXUI
