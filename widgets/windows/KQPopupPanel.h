#pragma once
/// \file
/// wxUtils::KQPopupPanel: a borderless dialog floating over a window that
/// holds an editor until the user clicks outside it or presses Escape. It
/// captures the mouse whenever the pointer is outside, so the first outside
/// click closes it; before closing it validates its contents and commits
/// pending text edits inside, and then forwards the click (queued) to the
/// window under the pointer. A vetoed dismissal keeps the panel open, the
/// mouse captured, and forwards nothing.
///
/// wxUtils::KQPopupPanelSafeDismissContext: while it lives, a dismissed
/// panel is only hidden; it is deleted once the outermost context ends
/// (for handlers that run inside a control of the panel).

#include "widgets/windows/KQDialog.h"

namespace wxUtils {

class KQPopupPanelSafeDismissContext;

wxDECLARE_EVENT(wxUTILS_EVT_KQPOPUP_PANEL_DISMISSED, wxNotifyEvent);

class KQPopupPanel : public KQDialog {
public:
    /// Hidden until `popup`; `pos` in the parent's client coordinates.
    KQPopupPanel(wxWindow* parent, const wxPoint& pos, const wxSize& size);

    virtual void popup();
    /// Sends the dismissed event; a veto keeps the panel unless `force`.
    virtual void dismiss(bool force);
    /// Dismisses when the contents validate; else keeps the capture.
    virtual bool dismissIfValid();
    /// Screen region where the closing click is not forwarded.
    virtual void setSecondMouseClickExcludeRegion(const wxRect& region) { m_excludeRegion = region; }
    bool isDismissed() const { return m_dismissed; }

private:
    friend class KQPopupPanelSafeDismissContext;
    bool mouseOver(const wxPoint& screenPoint) const;
    void doCaptureMouse();
    void doReleaseMouse();
    void recaptureAfterClick();
    void connectChildCaptureHandlers(wxWindow* window, bool connect);
    void scheduleDelete();
    void onLeftDown(wxMouseEvent& event);
    void onEnter(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onCaptureChanged(wxMouseCaptureChangedEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onChildCaptureChanged(wxMouseCaptureChangedEvent& event);
    void onCharHook(wxKeyEvent& event);
    /// True when the dismissal went through.
    bool dismissed(bool force);

    bool m_dismissed = false;
    bool m_changingCapture = false;
    bool m_deleteScheduled = false;
    wxRect m_excludeRegion;
    /// Where the panel was asked to appear, on the screen.
    wxPoint m_screenPosition;
    KQPopupPanelSafeDismissContext* m_context = nullptr;
};

class KQPopupPanelSafeDismissContext {
public:
    explicit KQPopupPanelSafeDismissContext(KQPopupPanel* panel);
    ~KQPopupPanelSafeDismissContext();
    KQPopupPanelSafeDismissContext(const KQPopupPanelSafeDismissContext&) = delete;
    KQPopupPanelSafeDismissContext& operator=(const KQPopupPanelSafeDismissContext&) = delete;

private:
    KQPopupPanel* m_panel;
};

} // namespace wxUtils
