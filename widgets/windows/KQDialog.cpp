/*
 * Runs dialogs modally or modelessly and routes their standard buttons, closing and keys to a few
 * shared ends. Closing becomes a Cancel click, keys become clicks on existing buttons, and the
 * button handlers reach endDialog, directly or after validation. Hiding is the central step:
 * EndModal stores the code and hides, Show(false) asks the loop to exit, and ShowModal then
 * returns the code. m_modalData points to an object on ShowModal's stack and is set only while
 * that call is waiting.
 */
#include "widgets/windows/KQDialog.h"

#include "widgets/controls/KQButton.h"
#include "widgets/menus/KQPopupMenu.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQDialog, wxTopLevelWindow);

namespace {
/// Dialogs handling a close event now: a second close of one is ignored.
std::vector<KQDialog*> s_closingDialogs;

/// Whether `target` is `root` or one of its descendants, found without
/// dereferencing `target` (it may be gone).
bool holdsWindow(const wxWindow* root, const wxWindow* target)
{
    if (root == target)
        return true;
    for (const wxWindow* child : root->GetChildren())
        if (holdsWindow(child, target))
            return true;
    return false;
}
} // namespace

// Null matches no window and gives false.
bool isLiveWindow(const wxWindow* window)
{
    for (const wxWindow* top : wxTopLevelWindows)
        if (holdsWindow(top, window))
            return true;
    return false;
}

// Members are destroyed in reverse order, so the other windows are enabled again before the loop
// object goes.
KQDialogModalData::KQDialogModalData(KQDialog* dialog)
    : m_loop(std::make_unique<wxModalEventLoop>(dialog)), m_disabler(std::make_unique<wxWindowDisabler>(dialog))
{
}

// Defined here because the header only forward-declares the types its unique_ptrs delete.
KQDialogModalData::~KQDialogModalData() = default;

void KQDialogModalData::RunLoop() { m_loop->Run(); }

void KQDialogModalData::ExitLoop()
{
    // The loop may not have begun yet when the dialog is hidden; ShowModal then sees the hidden
    // window and does not run it.
    if (m_loop->IsRunning())
        m_loop->Exit(0);
}

KQDialog::KQDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                   long style, const wxString& name)
{
    Create(parent, id, title, pos, size, style, name);
}

KQDialog::~KQDialog()
{
    // In a destructor this calls KQDialog's own Show, whatever a derived class overrides; for a
    // hidden dialog it does nothing.
    Show(false); // ends a running modal loop first
}

bool KQDialog::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                      const wxSize& size, long style, const wxString& name)
{
    SetExtraStyle(GetExtraStyle() | wxWS_EX_THEMED_BACKGROUND);
    if (!parent && wxTheApp)
        parent = wxTheApp->GetTopWindow();
    // Read before the window is made, since creating it may move the focus. ShowModal gives the
    // focus back to this window.
    m_creationFocus = wxWindow::FindFocus();
    if (!wxTopLevelWindow::Create(parent, id, title, pos, size, (style | wxTAB_TRAVERSAL) & ~wxSYSTEM_MENU, name))
        return false;
    Bind(wxEVT_CLOSE_WINDOW, &KQDialog::OnCloseWindow, this);
    Bind(wxEVT_BUTTON, &KQDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &KQDialog::OnApply, this, wxID_APPLY);
    Bind(wxEVT_BUTTON, &KQDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &KQDialog::onYes, this, wxID_YES);
    Bind(wxEVT_BUTTON, &KQDialog::onNo, this, wxID_NO);
    Bind(wxEVT_BUTTON, &KQDialog::onYesToAll, this, wxID_YESTOALL);
    Bind(wxEVT_BUTTON, &KQDialog::onNoToAll, this, wxID_NOTOALL);
    Bind(wxEVT_CHAR_HOOK, &KQDialog::onCharHook, this);
    return true;
}

bool KQDialog::Show(bool show)
{
    if (show == IsShown())
        return false;
    if (!show) {
        // Exit only marks the loop as finished. ShowModal goes on after the current handler has
        // returned, when the window is already hidden.
        if (m_modalData)
            m_modalData->ExitLoop();
        return wxTopLevelWindow::Show(false);
    }
    // Fills the controls before the window appears. Its handlers may already call EndModal, which
    // ShowModal allows for.
    InitDialog();
    wxTopLevelWindow::Show(true);
    Layout();
    return true;
}

int KQDialog::ShowModal()
{
    // Cleared before Show, because InitDialog runs inside it and may end the dialog; clearing it
    // afterwards would lose that.
    m_endModalCalled = false;
    Show(true);
    // Ended while showing (from InitDialog): its hide came before the window
    // was shown, so it is hidden now and no loop runs.
    if (m_endModalCalled)
        wxTopLevelWindow::Show(false);
    else {
        wxWindow* focusBack = m_creationFocus ? m_creationFocus : GetParent();
        if (!focusBack)
            focusBack = findSuitableParent();
        KQDialogModalData modal(this);
        // The earlier value is put back after the loop, so IsModal() is again what it was before
        // this call.
        KQDialogModalData* previous = m_modalData;
        m_modalData = &modal;
        if (IsShown()) // hidden meanwhile: nothing to wait for
            modal.RunLoop();
        m_modalData = previous;
        // Only a window that still exists among the top windows' children.
        if (focusBack && focusBack != this && isLiveWindow(focusBack))
            focusBack->SetFocus();
    }
    return GetReturnCode();
}

void KQDialog::EndModal(int code)
{
    // Flag and code are set before hiding, as ShowModal reads both once the dialog is down.
    m_endModalCalled = true;
    SetReturnCode(code);
    Show(false);
}

// A modeless dialog has no caller waiting, so its code is dropped.
void KQDialog::endDialog(int code)
{
    if (IsModal())
        EndModal(code);
    else
        Show(false);
}

wxWindow* KQDialog::findSuitableParent() const
{
    wxWindow* candidate = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return candidate && candidate != this && candidate->IsShown() ? candidate : nullptr;
}

// Does not destroy the dialog: the owner can show it again. The Cancel event goes through the
// handler chain, so a derived class's own Cancel handling applies here too.
void KQDialog::OnCloseWindow(wxCloseEvent&)
{
    // A Cancel handler that runs an event loop, such as a question box, can let a second close
    // arrive while the first is still being handled.
    if (std::find(s_closingDialogs.begin(), s_closingDialogs.end(), this) != s_closingDialogs.end())
        return;
    s_closingDialogs.push_back(this);
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    cancel.SetEventObject(this);
    GetEventHandler()->ProcessEvent(cancel);
    // Searched again, because other dialogs may have entered or left the list meanwhile.
    s_closingDialogs.erase(std::find(s_closingDialogs.begin(), s_closingDialogs.end(), this));
}

void KQDialog::endIfValid(int code)
{
    // Data are transferred only when valid; if either step fails, the dialog stays open.
    if (Validate() && TransferDataFromWindow())
        endDialog(code);
}

void KQDialog::OnOK(wxCommandEvent&) { endIfValid(wxID_OK); }

void KQDialog::OnApply(wxCommandEvent&)
{
    if (Validate())
        TransferDataFromWindow();
}

void KQDialog::OnCancel(wxCommandEvent&) { endDialog(wxID_CANCEL); }
void KQDialog::onYes(wxCommandEvent&) { endIfValid(wxID_YES); }
void KQDialog::onNo(wxCommandEvent&) { endDialog(wxID_NO); }
void KQDialog::onYesToAll(wxCommandEvent&) { endIfValid(wxID_YESTOALL); }
void KQDialog::onNoToAll(wxCommandEvent&) { endDialog(wxID_NOTOALL); }

wxSizer* KQDialog::createStandardButtons(int set, int leadingSpace)
{
    struct Entry {
        const char* label;
        int id;
        KQButton* KQDialog::*field;
    };
    // Indexed by the ButtonArrays values, so rows must keep the enum's order: row 3 is
    // BUTTONS_YES_NO_CANCEL. "Accept" and "Close" use the OK and Cancel ids and thus the same
    // handlers.
    static const std::vector<std::vector<Entry>> sets = {
        {{"OK", wxID_OK, &KQDialog::m_okButton}},
        {{"OK", wxID_OK, &KQDialog::m_okButton}, {"Cancel", wxID_CANCEL, &KQDialog::m_cancelButton}},
        {{"Yes", wxID_YES, &KQDialog::m_yesButton}, {"No", wxID_NO, &KQDialog::m_noButton}},
        {{"Yes", wxID_YES, &KQDialog::m_yesButton},
         {"No", wxID_NO, &KQDialog::m_noButton},
         {"Cancel", wxID_CANCEL, &KQDialog::m_cancelButton}},
        {{"Apply", wxID_APPLY, &KQDialog::m_applyButton}, {"Cancel", wxID_CANCEL, &KQDialog::m_cancelButton}},
        {{"Accept", wxID_OK, &KQDialog::m_okButton}, {"Close", wxID_CANCEL, &KQDialog::m_cancelButton}},
    };
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    if (set < 0 || set >= static_cast<int>(sets.size()))
        return sizer;
    if (leadingSpace != -1)
        sizer->Add(leadingSpace, 0);
    for (const Entry& entry : sets[set]) {
        auto* button = new KQButton(this, entry.id, entry.label, wxDefaultPosition, wxSize(74, -1));
        // A second call overwrites the pointers, so the getters return the newest buttons.
        this->*entry.field = button;
        sizer->Add(button, 0, wxALL, 2);
    }
    // Just these two sets create a No button, so m_noButton is set here.
    if ((set == BUTTONS_YES_NO || set == BUTTONS_YES_NO_CANCEL) && HasFlag(wxNO_DEFAULT))
        m_noButton->SetFocus();
    return sizer;
}

bool KQDialog::emulateButtonClickIfPresent(int id)
{
    // The cast gives null both when no child has the id and when the child is another kind of
    // control.
    auto* button = dynamic_cast<KQButton*>(FindWindow(id));
    if (!button || !button->isEnabled() || !button->IsShown())
        return false;
    button->sendClickEvent();
    return true;
}

bool KQDialog::handleStandardKey(int keyCode)
{
    bool clicked = false;
    if (keyCode == WXK_ESCAPE) {
        const int escape = GetEscapeId();
        // With only an OK button Escape clicks OK; with Yes and No alone it clicks nothing and the
        // key goes on.
        if (escape == wxID_ANY)
            clicked = emulateButtonClickIfPresent(wxID_CANCEL) || emulateButtonClickIfPresent(wxID_OK);
        else if (escape != wxID_NONE)
            clicked = emulateButtonClickIfPresent(escape);
    } else if (keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER) {
        // The affirmative id is wxID_OK unless changed, so in a Yes/No dialog Return clicks Yes
        // only after SetAffirmativeId(wxID_YES).
        if (GetAffirmativeId() != wxID_NONE)
            clicked = emulateButtonClickIfPresent(GetAffirmativeId());
    }
    if (clicked || !HasFlag(0x0001))
        return clicked;
    if (keyCode == 'Y' || keyCode == 'y')
        return emulateButtonClickIfPresent(wxID_YES);
    if (keyCode == 'N' || keyCode == 'n')
        return emulateButtonClickIfPresent(wxID_NO);
    return false;
}

void KQDialog::onCharHook(wxKeyEvent& event)
{
    // Skipping lets the focused control receive a key that clicked nothing.
    if (!handleStandardKey(event.GetKeyCode()))
        event.Skip();
}

void KQDialog::popupMenu(const KQMenu& menu, const wxPoint& position, wxEvtHandler* handler)
{
    showPopupMenu(this, menu, position, handler);
}

} // namespace wxUtils
