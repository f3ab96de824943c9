#pragma once
/// \file
/// wxUtils::KQDialog: base of the program's dialogs, built on wx's dialog
/// base over a plain top-level window, with a modal loop of its own. A
/// dialog is created hidden. Modeless: `Show` or `endDialog` (which hides a
/// modeless dialog). Modal: `ShowModal` runs until `EndModal`, a standard
/// button or closing the window ends it; while it runs every other
/// top-level window is disabled. Closing the window acts exactly like the
/// Cancel button. OK, Yes and "to all" validate and transfer the data
/// first; Cancel and No do not; Apply transfers and stays open.

#include <wx/dialog.h>

#include <memory>

class wxGUIEventLoop;

namespace wxUtils {

class KQDialog;

/// One modal loop bound to a dialog; the other top-level windows are
/// disabled while it exists.
class KQDialogModalData {
public:
    explicit KQDialogModalData(KQDialog* dialog);
    ~KQDialogModalData();
    KQDialogModalData(const KQDialogModalData&) = delete;
    KQDialogModalData& operator=(const KQDialogModalData&) = delete;

    void RunLoop();
    void ExitLoop();

private:
    std::unique_ptr<wxGUIEventLoop> m_loop;
    std::unique_ptr<class wxWindowDisabler> m_disabler;
};

class KQDialog : public wxDialogBase {
public:
    KQDialog() = default;
    KQDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE,
             const wxString& name = "KQDialog");
    ~KQDialog() override;

    /// A null parent becomes the application's top window. False when the
    /// system window cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE,
                const wxString& name = "KQDialog");

    /// False when already in that state. Hiding ends a running modal loop.
    bool Show(bool show = true) override;
    bool IsModal() const override { return m_modalData != nullptr; }
    /// Shows the dialog and runs its modal loop until it is hidden; the
    /// return code stored last (EndModal's).
    int ShowModal() override;
    /// Stores the code and hides the dialog, which ends the loop.
    void EndModal(int code) override;

protected:
    /// EndModal for a modal dialog, else hides it.
    void endDialog(int code);
    void handleStandardClosure(int code) { endDialog(code); }
    /// The shown foreground top window other than this dialog, or null.
    wxWindow* findSuitableParent() const;

    void OnCloseWindow(wxCloseEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void onYes(wxCommandEvent& event);
    void onNo(wxCommandEvent& event);
    void onYesToAll(wxCommandEvent& event);
    void onNoToAll(wxCommandEvent& event);

private:
    /// endDialog with the code when the data validate and transfer.
    void endIfValid(int code);

    wxWindow* m_creationFocus = nullptr;
    bool m_endModalCalled = false;
    KQDialogModalData* m_modalData = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQDialog);
};

} // namespace wxUtils
