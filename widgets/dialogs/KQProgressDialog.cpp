/*
 * Shows the progress of a loop that runs in the caller, without a thread of its own. Create builds
 * the window, disables the others and shows it; the caller then calls Update with rising values,
 * and each call may let pending events run. The Cancel and close handlers do not stop any work:
 * they set the state, which Update reports through its result. Reaching the maximum ends the run
 * by hiding the dialog or by waiting for the user to close it.
 */
#include "widgets/dialogs/KQProgressDialog.h"

#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQProgressBar.h"
#include "widgets/controls/KQStaticText.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQProgressDialog, KQDialog);

KQProgressDialog::KQProgressDialog(const wxString& title, const wxString& message, unsigned maximum,
                                   wxWindow* parent, int style, const wxSize& size)
{
    Create(title, message, maximum, parent, style, size);
}

// Covers a caller that leaves its loop before the maximum: the other windows must not stay
// disabled.
KQProgressDialog::~KQProgressDialog() { reenableOtherWindows(); }

bool KQProgressDialog::Create(const wxString& title, const wxString& message, unsigned maximum, wxWindow* parent,
                              int style, const wxSize& size)
{
    if (!KQDialog::Create(parent, wxID_ANY, title, wxDefaultPosition, size,
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "KQDialog"))
        return false;
    m_style = style;
    m_maximum = static_cast<int>(maximum);
    // Keeps wx from choosing this short-lived window as the implicit parent of another dialog,
    // which would be destroyed along with it.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_TRANSIENT);
    SetWindowStyleFlag(GetWindowStyleFlag() | style);
    const bool canAbort = (style & wxPD_CAN_ABORT) != 0;
    m_state = canAbort ? Continuing : Uncancelable;
    if (!canAbort)
        EnableCloseButton(false);
    m_parentTop = parent ? wxGetTopLevelParent(parent) : nullptr;

    auto* column = new wxBoxSizer(wxVERTICAL);
    m_message = new KQStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0,
                                 KQStaticText::Standard, "KQStaticText");
    column->Add(m_message, 0, wxEXPAND | wxLEFT | wxTOP, 8);
    if (maximum >= 1) {
        m_bar = new KQProgressBar(this, wxID_ANY, maximum, wxDefaultPosition, wxDefaultSize, 0, "KQProgressBar");
        column->Add(m_bar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    if (canAbort) {
        m_button = new KQButton(this, wxID_CANCEL, "Cancel");
        buttons->Add(m_button, 0, wxALL, 4); // the row itself is right-aligned
    }
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 4);
    // The fit below sizes the window to its contents; the minimum keeps it from falling under the
    // requested size.
    column->SetMinSize(size);
    SetSizerAndFit(column);
    Centre(wxBOTH);

    if (style & wxPD_APP_MODAL)
        m_disabler = std::make_unique<wxWindowDisabler>(this);
    else if (m_parentTop)
        m_parentTop->Disable();

    Show();
    Enable();
    // Paints at once, as the caller's loop may not get back to the event loop for a while.
    Update();
    // Bound after the base dialog's handlers, so these see the events first.
    Bind(wxEVT_BUTTON, &KQProgressDialog::onCancelClicked, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &KQProgressDialog::onCloseRequest, this);
    return true;
}

bool KQProgressDialog::Update(int value, const wxString& newMessage)
{
    // The bar takes an unsigned value, so a negative one is shown as 0 instead of wrapping to a
    // huge number.
    if (m_bar)
        m_bar->setValue(value < 0 ? 0u : static_cast<unsigned>(value));
    if (!newMessage.empty() && newMessage != m_message->GetLabel()) {
        m_message->SetLabel(newMessage);
        yieldUnlessForbidden();
    }
    if (value == m_maximum) {
        // A repeated call at the maximum must not open the modal wait a second time.
        if (m_state == Finished)
            return true;
        // Set before the wait, because the handlers let a click close the dialog only in this
        // state; otherwise it would count as a cancel.
        m_state = Finished;
        if (m_style & wxPD_AUTO_HIDE) {
            reenableOtherWindows();
            Hide();
        } else {
            // Without an abort button the close box was disabled in Create, and it is now the
            // user's way out of the wait.
            EnableCloseButton(true);
            if (m_button)
                m_button->setLabel("Close");
            if (newMessage.empty())
                m_message->SetLabel("Done");
            yieldUnlessForbidden();
            ShowModal();
        }
    } else
        yieldUnlessForbidden();
    Update();
    return m_state != Canceled;
}

bool KQProgressDialog::Show(bool show)
{
    // The others are enabled before this window goes, or the system might activate another
    // application's window.
    if (!show)
        reenableOtherWindows();
    return KQDialog::Show(show);
}

void KQProgressDialog::reenableOtherWindows()
{
    // May run several times, as from Show and then the destructor: resetting an empty pointer does
    // nothing. The parent is checked first because it may have been destroyed meanwhile.
    if (m_style & wxPD_APP_MODAL)
        m_disabler.reset();
    else if (m_parentTop && isLiveWindow(m_parentTop))
        m_parentTop->Enable();
}

void KQProgressDialog::yieldUnlessForbidden()
{
    // With true, a call made while a yield is already running returns quietly instead of
    // asserting.
    if (!(m_style & KQPD_NO_YIELD) && wxTheApp)
        wxTheApp->Yield(true);
}

void KQProgressDialog::onCancelClicked(wxCommandEvent& event)
{
    if (m_state == Finished || m_state == Uncancelable)
        event.Skip(); // the base dialog closes it (a forced close when uncancelable)
    else
        m_state = Canceled;
}

void KQProgressDialog::onCloseRequest(wxCloseEvent& event)
{
    if (m_state == Uncancelable && event.CanVeto()) {
        event.Veto();
        return;
    }
    if (m_state == Finished || m_state == Uncancelable)
        event.Skip();
    else
        m_state = Canceled;
}

} // namespace wxUtils
