#pragma once
/// \file
/// wxUtils::KQProgressDialog: a message, a progress bar and, with
/// wxPD_CAN_ABORT, a Cancel button, driven by the caller's loop through
/// `Update`. While it lives the other windows are disabled (every other
/// top-level window under wxPD_APP_MODAL, else the parent's top-level
/// window); `Update` lets pending events run (unless style KQPD_NO_YIELD)
/// so that paints, Cancel and the close box are handled in between.
///
/// States: uncancelable (no abort) or continuing after `Create`;
/// continuing -> canceled on Cancel or the close box, so the next `Update`
/// answers false; any -> finished when `Update` reaches the maximum, which
/// hides the dialog under wxPD_AUTO_HIDE, else turns Cancel into "Close",
/// shows "Done" (when no new message is given) and waits modally until the
/// user closes it. A maximum below 1 makes a dialog without bar.

#include "widgets/windows/KQDialog.h"

#include <wx/progdlg.h>

#include <memory>

class wxWindowDisabler;

namespace wxUtils {

class KQButton;
class KQProgressBar;
class KQStaticText;

class KQProgressDialog : public KQDialog {
public:
    enum State { Uncancelable = -1, Canceled = 0, Continuing = 1, Finished = 2 };
    /// Style bit: `Update` does not yield to pending events.
    static constexpr int KQPD_NO_YIELD = 0x100;

    KQProgressDialog() = default;
    KQProgressDialog(const wxString& title, const wxString& message, unsigned maximum = 100,
                     wxWindow* parent = nullptr, int style = wxPD_APP_MODAL | wxPD_AUTO_HIDE,
                     const wxSize& size = wxDefaultSize);
    ~KQProgressDialog() override;

    /// Builds, shows and enables the dialog and disables the other windows;
    /// false when the dialog window cannot be made.
    bool Create(const wxString& title, const wxString& message, unsigned maximum = 100,
                wxWindow* parent = nullptr, int style = wxPD_APP_MODAL | wxPD_AUTO_HIDE,
                const wxSize& size = wxDefaultSize);

    /// Moves the bar to `value` and shows a new message when one is given;
    /// false once the user canceled (true again after the maximum).
    bool Update(int value, const wxString& newMessage = wxString());
    /// The window's immediate repaint.
    void Update() override { KQDialog::Update(); }
    /// Hiding re-enables the other windows first.
    bool Show(bool show = true) override;

    int getState() const { return m_state; }
    KQProgressBar* getBar() const { return m_bar; }
    /// Null without wxPD_CAN_ABORT.
    KQButton* getButton() const { return m_button; }
    KQStaticText* getMessage() const { return m_message; }

private:
    void reenableOtherWindows();
    void yieldUnlessForbidden();
    void onCancelClicked(wxCommandEvent& event);
    void onCloseRequest(wxCloseEvent& event);

    KQStaticText* m_message = nullptr;
    KQProgressBar* m_bar = nullptr;
    KQButton* m_button = nullptr;
    int m_maximum = 0;
    int m_state = Uncancelable;
    int m_style = 0;
    wxWindow* m_parentTop = nullptr;
    std::unique_ptr<wxWindowDisabler> m_disabler;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQProgressDialog);
};

} // namespace wxUtils
