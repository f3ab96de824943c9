#pragma once
/// \file
/// wxUtils::KQSpinButton: a narrow owner-drawn up/down button. It keeps no
/// value: a click on the upper half sends wxUTILS_EVT_SPIN_INCREMENT, on
/// the lower half wxUTILS_EVT_SPIN_DECREMENT, each followed by
/// wxUTILS_EVT_SPIN_COMPLETE. Holding a half repeats its step every 200 ms
/// after a 400 ms delay. Any motion while pressed turns the gesture into a
/// drag (BEGIN_DRAG, one step per vertical move of 6 px or more from the
/// last step, up increments, then END_DRAG and COMPLETE on the left
/// release; a right release sends CANCELLED instead, a focus loss ends it
/// silently). The events are plain command events with the button's id,
/// the button as object and its user data as client data; they climb the
/// parent chain. The mouse runs through a GuiController with the states of
/// KQSpinButtonStates.h.
///
/// The button is reached by the mouse only: keyboard traversal passes it
/// by, since it takes no keys.

#include "widgets/windows/KQWindow.h"

#include <wx/event.h>

#include <memory>

namespace wxUtils {

class GuiController;

class KQSpinButton : public KQWindow {
public:
    /// The highlighted half.
    enum Highlight { HighlightNone = 0, HighlightUpper = 1, HighlightLower = 2 };

    KQSpinButton();
    KQSpinButton(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQSpinButton");
    ~KQSpinButton() override;

    /// False when the window cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQSpinButton");

    int getHighlight() const { return m_highlight; }
    void setHighlight(int highlight) { m_highlight = highlight; }
    GuiController& getController() const { return *m_controller; }
    /// Sends one of the spin events (see above).
    void sendSpinEvent(wxEventType type);

    bool AcceptsFocusFromKeyboard() const override { return false; }

protected:
    /// 16 wide; the height is the sizer's.
    wxSize DoGetBestSize() const override { return {16, -1}; }

private:
    void onPaint(wxPaintEvent& event);

    std::unique_ptr<GuiController> m_controller;
    int m_highlight = HighlightNone;

    wxDECLARE_ABSTRACT_CLASS(KQSpinButton);
};

} // namespace wxUtils

wxDECLARE_EVENT(wxUTILS_EVT_SPIN_INCREMENT, wxCommandEvent);
wxDECLARE_EVENT(wxUTILS_EVT_SPIN_DECREMENT, wxCommandEvent);
wxDECLARE_EVENT(wxUTILS_EVT_SPIN_BEGIN_DRAG, wxCommandEvent);
wxDECLARE_EVENT(wxUTILS_EVT_SPIN_END_DRAG, wxCommandEvent);
wxDECLARE_EVENT(wxUTILS_EVT_SPIN_COMPLETE, wxCommandEvent);
wxDECLARE_EVENT(wxUTILS_EVT_SPIN_CANCELLED, wxCommandEvent);
