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
///
/// Keys (taken from the char hook, before the frame's accelerators):
/// Escape clicks the button of the escape id (with the default id, Cancel
/// or else OK; `wxID_NONE`: nothing); Return the affirmative id's; with
/// style bit 0x0001 Y and N click Yes and No. A click is made only on an
/// enabled, shown KQButton child; a key that clicked nothing goes on.

#include <wx/dialog.h>

#include <memory>

class wxGUIEventLoop;
class wxSizer;

namespace wxUtils {

class KQButton;
class KQMenu;
class KQDialog;

/// Whether the window is one of the top-level windows or below one; the
/// pointer is compared, never dereferenced, so it may be stale.
bool isLiveWindow(const wxWindow* window);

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
    /// The standard button rows, left to right.
    enum ButtonArrays {
        BUTTONS_OK = 0,            ///< OK
        BUTTONS_OK_CANCEL = 1,     ///< OK, Cancel
        BUTTONS_YES_NO = 2,        ///< Yes, No
        BUTTONS_YES_NO_CANCEL = 3, ///< Yes, No, Cancel
        BUTTONS_APPLY_CANCEL = 4,  ///< Apply, Cancel
        BUTTONS_ACCEPT_CLOSE = 5,  ///< "Accept" (wxID_OK), "Close" (wxID_CANCEL)
    };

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

    /// A new horizontal sizer (the caller places it) holding the set's
    /// buttons, 74 px wide, border 2, after a leading spacer unless
    /// `leadingSpace` is -1; empty for an unknown set. Under wxNO_DEFAULT
    /// the No button takes the focus.
    wxSizer* createStandardButtons(int set, int leadingSpace = -1);
    KQButton* getOkButton() const { return m_okButton; }
    KQButton* getCancelButton() const { return m_cancelButton; }
    KQButton* getApplyButton() const { return m_applyButton; }
    KQButton* getYesButton() const { return m_yesButton; }
    KQButton* getNoButton() const { return m_noButton; }
    /// Shows the menu (a copy of it) in a popup at the point of this
    /// window's client area, with `handler` (when not null) seeing its
    /// events first; nothing for a menu without items. Does not wait.
    virtual void popupMenu(const KQMenu& menu, const wxPoint& position, wxEvtHandler* handler = nullptr);

protected:
    /// EndModal for a modal dialog, else hides it.
    void endDialog(int code);
    void handleStandardClosure(int code) { endDialog(code); }
    /// The shown foreground top window other than this dialog, or null.
    wxWindow* findSuitableParent() const;
    /// Sends the click of the child KQButton with the id when it is enabled
    /// and shown; false otherwise.
    bool emulateButtonClickIfPresent(int id);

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
    void onCharHook(wxKeyEvent& event);
    /// Whether the key clicked a standard button.
    bool handleStandardKey(int keyCode);

    wxWindow* m_creationFocus = nullptr;
    bool m_endModalCalled = false;
    KQDialogModalData* m_modalData = nullptr;
    KQButton* m_okButton = nullptr;
    KQButton* m_cancelButton = nullptr;
    KQButton* m_applyButton = nullptr;
    KQButton* m_yesButton = nullptr;
    KQButton* m_noButton = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQDialog);
};

} // namespace wxUtils
