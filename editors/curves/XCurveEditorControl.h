#pragma once
/// \file
/// KQXUI::XCurveEditorControl: the curve editor's view, the editor
/// controls' animation-curve view over the scene. It shows one curve per
/// attribute path it is given (KQXUI::XCurveEditorCurve, its keys as
/// KQXUI::XCurveEditorPoint), keeps its ranges in the active scene's
/// KQXUI::XCurveEditorSettings (so they are saved with the scene), and ties
/// its slider (KQXUI::XCurveEditorSlider) to the scene's current frame.
///
/// Dragging keys or the slider is one undo step: the drag runs in one
/// transient change block of the active scene ("move keys", or "set time"
/// for the slider alone), reported at each move so the other views follow.
/// Only the dragged key moves; the control never snaps. A right click offers
/// "Zoom To Fit". The explorer adds the curves again on every selection
/// change; a change of the active scene made outside the view's own drag
/// (an undo, a redo, a script) draws anew the curves whose animation it
/// touched, once the change is over.

#include "editors/base/XEditor.h"
#include "editors/curves/XCurveEditorSettings.h"
#include "editorcontrols/KQAnimationControl.h"

#include <string>

namespace KQXUI {

class XCurveEditorCurve;

class XCurveEditorControl : public wxUtils::KQAnimationControl, public XEditor {
public:
    static constexpr const wchar_t* DisplayMenuTitle = L"Display";
    /// The context menu's entries.
    static constexpr const wchar_t* CommandNames[] = {L"Zoom To Fit"};
    static constexpr const wchar_t* MoveKeysLabel = L"move keys";
    static constexpr const wchar_t* SetTimeLabel = L"set time";

    /// Observes the application's scenes; no window yet.
    explicit XCurveEditorControl(KQX::XScene& scene);
    ~XCurveEditorControl() override;

    /// The view under `parent` with its slider.
    bool Create(wxWindow* parent, VEK::LayoutManager* layoutManager);
    wxWindow* Window() const override { return GetParent(); }

    /// Shows the attribute's curve (once per path) with fresh points and
    /// polyline; nothing before Create.
    void AddCurve(const std::wstring& attributePath);
    /// Removes every curve.
    void ClearCurves();
    /// The curve shown for the path, or null.
    XCurveEditorCurve* lookupCurve(const std::wstring& attributePath);
    /// The settings object of the active scene; empty when it has none.
    XCurveEditorSettings EditorSettings() const;

    void OnSceneTimeChanged(KQX::XScene* scene, bool immediate) override;
    void OnSceneChanged(const KQX::XSceneChange& change, bool immediate) override;
    void onContextMenuShown(wxUtils::GuiNodeEvent& event) override;

    float doGetHorzRangeStart() override { return EditorSettings().HorizontalRangeStart().Float(); }
    float doGetHorzRangeEnd() override { return EditorSettings().HorizontalRangeEnd().Float(); }
    float doGetVertRangeStart() override { return EditorSettings().VerticalRangeStart().Float(); }
    float doGetVertRangeEnd() override { return EditorSettings().VerticalRangeEnd().Float(); }
    void doSetHorzRangeStart(float value) override { EditorSettings().HorizontalRangeStart().SetFloat(value); }
    void doSetHorzRangeEnd(float value) override { EditorSettings().HorizontalRangeEnd().SetFloat(value); }
    void doSetVertRangeStart(float value) override { EditorSettings().VerticalRangeStart().SetFloat(value); }
    void doSetVertRangeEnd(float value) override { EditorSettings().VerticalRangeEnd().SetFloat(value); }
    bool doGetHorzSnapEnabled() override { return false; }
    bool doGetVertSnapEnabled() override { return false; }
    float doGetHorzSnapTolerance() override { return 0.0f; }
    float doGetVertSnapTolerance() override { return 0.0f; }
    void doSetHorzSnapEnabled(bool) override {}
    void doSetHorzSnapTolerance(float) override {}
    void doSetVertSnapEnabled(bool) override {}
    void doSetVertSnapTolerance(float) override {}
    /// The editor's scene's current frame.
    float doGetSliderPosition() override;
    void doSetSliderPosition(float frame) override;
    bool doGetSliderVisibility() override { return true; }
    void doSetSliderVisibility(bool) override {}
    void doMoveSelectedItems(const KQutils::KQPoint2D&, wxUtils::KQAnimationControlPoint*) override {}
    void doScaleSelectedItems(const KQutils::KQPoint2D&, const KQutils::KQPoint2D&) override {}
    /// Opens the drag's change block; reports it after each move; closes it.
    void doLock() override;
    void doOnMoveEvent() override;
    void doUnlock() override;
    /// Reports the open drag block's changes so far (the slider after it
    /// moved the frame); nothing outside a drag.
    void reportDrag();

private:
    void createSliderNode();
    void onZoomToFit(wxCommandEvent& event);

    int m_zoomToFitId;
    /// The scene whose drag block is open, or null.
    KQX::XScene* m_dragScene = nullptr;
    bool m_dragMovedKeys = false;
};

/// The view's slider: the current frame of the active scene.
class XCurveEditorSlider : public wxUtils::KQAnimationControlSlider {
public:
    explicit XCurveEditorSlider(XCurveEditorControl&) {}

protected:
    float doGetPosition() override;
    void doSetPosition(float frame) override;
};

} // namespace KQXUI
