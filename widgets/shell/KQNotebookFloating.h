#pragma once
/// \file
/// The two ways a notebook page leaves its tab strip.
///
/// wxUtils::NotebookFloatingWindow: a resizable window of its own holding a
/// floated page; the notebook keeps the page's record. Closing the window
/// docks the page again right after the tab that preceded it when it was
/// floated (at the end when that tab is gone, at the front when it was
/// first).
///
/// wxUtils::FullScreenFrame: a borderless full-screen window holding a page
/// taken out of its notebook; Escape (or the chosen quit key) puts the page
/// back at the end of the notebook, selected, the notebook collapsed again
/// if it was. The frame takes those keys from the char hook, before any
/// accelerator: the main frame's accelerators never reach it.

#include "widgets/shell/KQNotebookBase.h"
#include "widgets/windows/KQDialog.h"

namespace wxUtils {

class KQNotebook;

class NotebookFloatingWindow : public KQDialog {
public:
    /// `previous`: the docked window before the page, null when it was first.
    NotebookFloatingWindow(KQNotebook* notebook, wxWindow* page, wxWindow* previous);
    /// A window destroyed before it was docked (its parent went) gives the
    /// page back to the notebook first, so the page outlives it.
    ~NotebookFloatingWindow() override;
    /// False when the system window cannot be made. `size` is the window's.
    bool Create(const wxString& title, const wxPoint& position, const wxSize& size);
    bool Show(bool show = true) override { return KQDialog::Show(show); }

    wxWindow* getPage() const { return m_page; }
    KQNotebook* getNotebook() const { return m_notebook; }
    wxWindow* getPreviousWindow() const { return m_previous; }
    /// The page now belongs to `notebook`; it docks there at the front.
    void moveToNotebook(KQNotebook* notebook)
    {
        m_notebook = notebook;
        m_previous = nullptr;
    }
    /// Writes the window's position, size and maximised state into `data`.
    void storeGeometry(KQNotebookWindowData& data) const;

private:
    friend class KQNotebook;
    void OnClose(wxCloseEvent& event);

    KQNotebook* m_notebook;
    wxWindow* m_page;
    wxWindow* m_previous;
};

class FullScreenFrame : public KQDialog {
public:
    /// The page's parent, when it is a notebook, is where the page returns.
    FullScreenFrame(wxWindow* page, int quitKeyCode);
    ~FullScreenFrame() override;
    /// Takes the page out of its notebook and shows it full screen; false
    /// when the window cannot be made.
    bool Create();
    /// Puts the page back and destroys the frame.
    void quit();

private:
    void OnCharHook(wxKeyEvent& event);

    wxWindow* m_page;
    KQNotebook* m_notebook;
    std::unique_ptr<KQNotebookWindowData> m_data;
    bool m_wasCollapsed = false;
    int m_quitKeyCode;
    bool m_quitting = false;

    wxDECLARE_ABSTRACT_CLASS(FullScreenFrame);
};

} // namespace wxUtils
