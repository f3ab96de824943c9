#pragma once
/// \file
/// wxUtils::KQCheckBox: a 13 px owner-drawn check box with an optional label
/// to its right; two states, or three under style 0x10 (the third shows a
/// mixed value). A click on the box or Space advances the state (not under
/// style 0x20) and sends wxUTILS_EVT_CHECKBOX_CHANGED as a KQCheckBoxEvent
/// carrying the state. `setState` never sends an event.

#include "widgets/windows/KQWindow.h"

#include <wx/event.h>

namespace wxUtils {

class KQCheckBox;

class KQCheckBoxEvent;

class KQCheckBox : public KQWindow {
public:
    enum State { Unchecked = 0, Checked = 1, Indeterminate = 2 };
    enum Style : unsigned long {
        KQCB_THREE_STATE = 0x10,
        KQCB_READ_ONLY = 0x20,
    };

    KQCheckBox() = default;
    KQCheckBox(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQCheckBox");

    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                const wxString& name = "KQCheckBox");

    virtual State getState() const { return m_state; }
    /// Checked for true, Unchecked for false.
    virtual void setState(bool checked);
    /// Indeterminate is ignored without style 0x10.
    virtual void setState(State state);
    virtual bool isChecked() const { return m_state == Checked; }
    virtual void setLabel(const wxString& label);
    virtual const wxString& getLabel() const { return m_label; }
    /// Pixels between box and label; no repaint.
    virtual void setTextSpacing(int spacing) { m_spacing = spacing; }
    virtual int getTextSpacing() const { return m_spacing; }
    /// Unchecked and Indeterminate become Checked; Checked becomes Unchecked.
    virtual void updateState();
    virtual void fireStateChangedEvent();

    bool isHovered() const { return m_hovered; }

protected:
    /// 13 (+ spacing + label width) by max(13, label height).
    wxSize DoGetBestSize() const override;

private:
    void apply();
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onKeyUp(wxKeyEvent& event);

    wxString m_label;
    State m_state = Unchecked;
    int m_spacing = 6;
    bool m_hovered = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQCheckBox);
};

class KQCheckBoxEvent : public wxCommandEvent {
public:
    /// The box is the event object and its id the event's.
    explicit KQCheckBoxEvent(wxEventType type = wxEVT_NULL, KQCheckBox* box = nullptr);
    KQCheckBoxEvent(const KQCheckBoxEvent&) = default;
    wxEvent* Clone() const override { return new KQCheckBoxEvent(*this); }

    KQCheckBox::State getState() const { return m_state; }
    void setState(KQCheckBox::State state) { m_state = state; }
    bool isChecked() const { return m_state == KQCheckBox::Checked; }
    /// The box's label (empty without a box).
    wxString getLabel() const { return m_box ? m_box->getLabel() : wxString(); }
    KQCheckBox* getCheckBox() const { return m_box; }

private:
    KQCheckBox* m_box = nullptr;
    KQCheckBox::State m_state = KQCheckBox::Unchecked;
};

} // namespace wxUtils

wxDECLARE_EVENT(wxUTILS_EVT_CHECKBOX_CHANGED, wxUtils::KQCheckBoxEvent);
