#include "widgets/windows/KQDialog.h"

#include <wx/app.h>
#include <wx/evtloop.h>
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

KQDialogModalData::KQDialogModalData(KQDialog* dialog)
    : m_loop(std::make_unique<wxModalEventLoop>(dialog)), m_disabler(std::make_unique<wxWindowDisabler>(dialog))
{
}

KQDialogModalData::~KQDialogModalData() = default;

void KQDialogModalData::RunLoop() { m_loop->Run(); }

void KQDialogModalData::ExitLoop()
{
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
    Show(false); // ends a running modal loop first
}

bool KQDialog::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                      const wxSize& size, long style, const wxString& name)
{
    SetExtraStyle(GetExtraStyle() | wxWS_EX_THEMED_BACKGROUND);
    if (!parent && wxTheApp)
        parent = wxTheApp->GetTopWindow();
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
    return true;
}

bool KQDialog::Show(bool show)
{
    if (show == IsShown())
        return false;
    if (!show) {
        if (m_modalData)
            m_modalData->ExitLoop();
        return wxTopLevelWindow::Show(false);
    }
    InitDialog();
    wxTopLevelWindow::Show(true);
    Layout();
    return true;
}

int KQDialog::ShowModal()
{
    m_endModalCalled = false;
    Show(true);
    if (!m_endModalCalled) {
        wxWindow* focusBack = m_creationFocus ? m_creationFocus : GetParent();
        if (!focusBack)
            focusBack = findSuitableParent();
        KQDialogModalData modal(this);
        KQDialogModalData* previous = m_modalData;
        m_modalData = &modal;
        if (IsShown()) // hidden meanwhile: nothing to wait for
            modal.RunLoop();
        m_modalData = previous;
        // Only a window that still exists among the top windows' children.
        if (focusBack && focusBack != this) {
            for (const wxWindow* top : wxTopLevelWindows) {
                if (holdsWindow(top, focusBack)) {
                    focusBack->SetFocus();
                    break;
                }
            }
        }
    }
    return GetReturnCode();
}

void KQDialog::EndModal(int code)
{
    m_endModalCalled = true;
    SetReturnCode(code);
    Show(false);
}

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

void KQDialog::OnCloseWindow(wxCloseEvent&)
{
    if (std::find(s_closingDialogs.begin(), s_closingDialogs.end(), this) != s_closingDialogs.end())
        return;
    s_closingDialogs.push_back(this);
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    cancel.SetEventObject(this);
    GetEventHandler()->ProcessEvent(cancel);
    s_closingDialogs.erase(std::find(s_closingDialogs.begin(), s_closingDialogs.end(), this));
}

void KQDialog::endIfValid(int code)
{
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

} // namespace wxUtils
