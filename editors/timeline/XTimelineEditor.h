#pragma once
/// \file
/// KQXUI::XTimelineEditor: the dockable time bar of a scene, the window the
/// program docks under the name "XTimelineEditor". It is the editor-control
/// library's timeline answered from the scene's settings: the ruler spans
/// the scene's start to end frame, the band its playback range, the marker
/// its current frame, the key marks the frames at which the selected
/// objects hold keys. Whatever the user drags is written back into the
/// scene; one drag is one undo step "set time", and dragging the current
/// frame stops playback or a simulation first. Its context menu toggles
/// snapping to whole frames (kept in the active scene's
/// XTimelineEditorSettings) and zooms the playback range to the whole range.
///
/// Repainting is deferred: scene callbacks and `Refresh` only mark a redraw
/// pending, and the main loop's redraw pass repaints at most once per tick.
/// Changes of the time, of the scene settings, of the selection and every
/// committed edit mark it, only while the editor's pane is shown; a
/// transient change of the time alone (playback, a drag) repaints only
/// where the marker was and goes.

#include "editors/base/XEditor.h"
#include "editors/timeline/XTimelineEditorSettings.h"
#include "editorcontrols/KQTimelineControl.h"
#include "widgets/mainloop/AppMainLoopClients.h"

#include <array>
#include <memory>
#include <vector>

class wxCommandEvent;

namespace KQX {
class XSceneSettings;
}

namespace wxUtils {
class KQMenu;
}

namespace KQXUI {

class XTimelineEditor : public wxUtils::KQTimelineControl,
                        public wxUtils::AppMainLoopRedrawClient,
                        public XEditor {
public:
    /// The window name the program's window factory makes it by.
    static constexpr const wchar_t* WindowName = L"XTimelineEditor";
    /// The context menu's title.
    static const wxString MenuTitle; ///< "Timeline"
    /// The context menu's commands, in the order of `Command`.
    enum Command { ToggleSnapping = 0, ZoomToFit = 1 };
    static const std::array<wxString, 2> CommandNames; ///< "Toggle Snapping", "Zoom To Fit"

    /// Takes the next editor index; observes the application's scenes and,
    /// when the framework record has a main loop, is one of its redraw
    /// clients. No window yet.
    explicit XTimelineEditor(KQX::XScene& scene);
    /// Ends a drag still going (closing its undo step), then leaves the
    /// scene observers and the main loop.
    ~XTimelineEditor() override;

    /// The control's window under `parent`.
    bool Create(wxWindow* parent, VEK::LayoutManager* layoutManager);

    /// The window the layout docks: the program's window factory hands the
    /// control itself to the layout, so its own pane decides visibility.
    wxWindow* Window() const override { return const_cast<XTimelineEditor*>(this); }

    /// The settings object at the path "TimelineEditorSettings" of the
    /// application's active scene; empty when there is none.
    static XTimelineEditorSettings EditorSettings();

    int GetEditorIndex() const { return m_editorIndex; }
    /// The menu-command identifier of a context-menu command.
    int CommandId(Command command) const { return m_commandIds[command]; }
    /// The context menu: the title and the two commands.
    std::unique_ptr<wxUtils::KQMenu> MakeContextMenu() const;
    /// Whether a repaint waits for the next redraw pass (of the whole
    /// window, or only of the marker's area after a new time).
    bool IsRedrawPending() const { return m_redrawPending || m_markerPending; }

    // The frames, from the scene's settings.
    float doGetFrame() override;
    float doGetStartFrame() override;
    float doGetEndFrame() override;
    float doGetPlaybackStartFrame() override;
    float doGetPlaybackEndFrame() override;
    float doGetFrameRate() override;
    bool doGetSnapToFrames() override;
    /// The key frames of the selected objects (see keyFramesOfTheSelection),
    /// read again after a committed change or a new selection.
    std::vector<float> doGetKeyFrames() override;
    /// Stops playback or a simulation, then moves the scene's time.
    void doSetFrame(float frame) override;
    void doSetStartFrame(float frame) override;
    void doSetEndFrame(float frame) override;
    void doSetPlaybackStartFrame(float frame) override;
    void doSetPlaybackEndFrame(float frame) override;
    /// Nothing: only the context menu changes the setting.
    void doSetSnapToFrames(bool snap) override;
    /// A drag is one transient change block, committed at every step so
    /// that the scene follows, and closed as "set time" at its end.
    void onOperationBegin() override;
    void onOperationEnd() override;
    void onOperationDuring() override;
    void onContextMenuShown(wxUtils::GuiNodeEvent& event) override;

    /// Only marks a repaint pending; the redraw pass paints.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    /// Repaints the whole window once when a repaint is pending, or only
    /// the marker's old and new areas when only the time changed.
    void onAppMainLoopRedraw() override;

    void OnSceneLoaded(KQX::XScene* scene) override;
    void OnSceneChanged(const KQX::XSceneChange& change, bool transient) override;

protected:
    void onToggleSnapping(wxCommandEvent& event);
    void onZoomToFit(wxCommandEvent& event);

private:
    void initializeCommands();
    KQX::XSceneSettings sceneSettings() const;

    /// The index of the last timeline editor made; 0 before the first.
    static int EditorIndex;

    int m_editorIndex;
    std::array<int, 2> m_commandIds{};
    bool m_redrawPending = false;
    bool m_markerPending = false;
    bool m_keysStale = true;
    std::vector<float> m_keyFrames;
    bool m_redrawClient = false;
};

} // namespace KQXUI
