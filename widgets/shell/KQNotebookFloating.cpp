/*
 * Takes notebook pages out of the tab strip and puts them back. floatWindow wraps a page in a
 * NotebookFloatingWindow and drops it from m_tabOrder while its record stays in the notebook;
 * closing that window, or unfloatWindow, ends in dock, which reverses both steps. The context menu
 * remembers the clicked tab until its command floats it. showFullScreen works differently: a
 * FullScreenFrame copies the record, removes the page from the notebook altogether and adds it
 * again in quit.
 */
#include "widgets/shell/KQNotebookFloating.h"

#include "widgets/icons/ShellIcons.h"
#include "widgets/shell/KQNotebook.h"
#include "widgets/utils/WindowUtils.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

namespace wxUtils {

wxIMPLEMENT_ABSTRACT_CLASS(FullScreenFrame, KQDialog);

namespace {
/// A system metric, 0 where the toolkit cannot tell (GTK answers -1 for
/// the frame and caption sizes).
int systemMetric(wxSystemMetric metric) { return std::max(0, wxSystemSettings::GetMetric(metric)); }
} // namespace

// ---- the floating window ------------------------------------------------------------

NotebookFloatingWindow::NotebookFloatingWindow(KQNotebook* notebook, wxWindow* page, wxWindow* previous)
    : m_notebook(notebook), m_page(page), m_previous(previous)
{
}

NotebookFloatingWindow::~NotebookFloatingWindow()
{
    // After a normal dock m_notebook is null, and a window whose Create failed was never listed in
    // m_floating, so neither docks here. The argument is false because the window is already being
    // destroyed.
    if (m_notebook && m_notebook->getFloatingWindow(m_page) == this)
        m_notebook->dock(this, false);
}

bool NotebookFloatingWindow::Create(const wxString& title, const wxPoint& position, const wxSize& size)
{
    // The page is touched only once the window exists, so a failure leaves it in the notebook.
    // With the application's top window as parent, this window is destroyed along with it.
    if (!KQDialog::Create(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, title, position, size,
                          wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxMAXIMIZE_BOX | wxRESIZE_BORDER, "KQDialog"))
        return false;
    m_page->Reparent(this);
    if (!m_page->IsShown())
        m_page->Show();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_page, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_CLOSE_WINDOW, &NotebookFloatingWindow::OnClose, this);
    return true;
}

void NotebookFloatingWindow::storeGeometry(KQNotebookWindowData& data) const
{
    data.floatingPosition = GetPosition();
    data.floatingSize = GetSize();
    data.floatingMaximized = IsMaximized();
}

void NotebookFloatingWindow::OnClose(wxCloseEvent& event)
{
    m_notebook->dock(this); // destroys this window when idle
    event.Skip();
}

// ---- floating and docking -------------------------------------------------------------

NotebookFloatingWindow* KQNotebook::getFloatingWindow(wxWindow* window) const
{
    const auto found = std::find_if(m_floating.begin(), m_floating.end(),
                                    [window](const NotebookFloatingWindow* f) { return f->getPage() == window; });
    return found == m_floating.end() ? nullptr : *found;
}

bool KQNotebook::isFloatingWindowMaximized(wxWindow* window) const
{
    const NotebookFloatingWindow* floating = getFloatingWindow(window);
    return floating && floating->IsMaximized();
}

wxRect KQNotebook::getFloatingRectangle(wxWindow* window)
{
    const KQNotebookWindowData* data = record(window);
    if (!data)
        return {};
    if (const NotebookFloatingWindow* floating = getFloatingWindow(window))
        return floating->GetRect();
    return {data->floatingPosition, data->floatingSize};
}

NotebookFloatingWindow* KQNotebook::makeFloatingWindow(wxWindow* window, wxWindow* previous, const wxString& title,
                                                       const wxPoint& position, const wxSize& size)
{
    auto* floating = new NotebookFloatingWindow(this, window, previous);
    if (floating->Create(title, position, size))
        return floating;
    // Plain delete, as no system window was made; the destructor finds the window missing from
    // m_floating and leaves the page alone.
    delete floating;
    return nullptr;
}

bool KQNotebook::floatWindow(wxWindow* window, const wxPoint& position, const wxSize& size, bool maximized)
{
    KQNotebookWindowData* data = window ? record(window) : nullptr;
    if (!data || !data->canBeFloating)
        return false;
    if (isFloating(window))
        return true;
    sendEvent(wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_FLOATED, window);
    // Taken before the tab leaves m_tabOrder: with tabs A, B, C, floating B remembers A, and
    // floating A remembers null.
    const int index = tabIndex(window);
    wxWindow* previous = index > 0 ? m_tabOrder[static_cast<std::size_t>(index) - 1] : nullptr;
    wxSize windowSize = size;
    // Without a full size the window is fitted around the page: a 400 by 300 page with 4 pixel
    // frames and a 20 pixel caption gives 408 by 328.
    if (!size.IsFullySpecified()) {
        const wxSize page = window->GetSize();
        windowSize = wxSize(page.x + 2 * systemMetric(wxSYS_FRAMESIZE_X),
                            page.y + systemMetric(wxSYS_CAPTION_Y) + 2 * systemMetric(wxSYS_FRAMESIZE_Y));
    }
    NotebookFloatingWindow* floating = makeFloatingWindow(window, previous, data->title, position, windowSize);
    if (!floating)
        return false; // the page stays docked where it is
    if (maximized)
        floating->Maximize();
    floating->Show();
    m_floating.push_back(floating);
    data->floating = true;
    // The record must say floating by now, so that isSelectable already refuses this page when the
    // next one is chosen. If none is found, m_selected stays null.
    if (window == m_selected) {
        wxWindow* next = chooseNextSelection();
        m_selected = nullptr;
        if (next)
            selectWindow(next);
    }
    m_tabOrder.erase(std::remove(m_tabOrder.begin(), m_tabOrder.end(), window), m_tabOrder.end());
    sendEvent(wxUTILS_EVT_NBK_TAB_FLOATED, window);
    contentChanged();
    return true;
}

void KQNotebook::dock(NotebookFloatingWindow* floating, bool destroyWindow)
{
    wxWindow* page = floating->getPage();
    // The window's sizer must let go of the page before the notebook becomes its parent, or it
    // would go on managing it.
    if (floating->GetSizer())
        floating->GetSizer()->Detach(page);
    page->Reparent(this);
    wxWindow* previous = floating->getPreviousWindow();
    // If B was floated from A, B, C and A is still at index 0, B goes in at index 1. If A has
    // gone, the index is negative and B goes to the end.
    const int previousIndex = tabIndex(previous);
    const auto at = !previous             ? m_tabOrder.begin()
                    : previousIndex >= 0 ? m_tabOrder.begin() + previousIndex + 1
                                         : m_tabOrder.end();
    m_tabOrder.insert(at, page);
    m_floating.erase(std::remove(m_floating.begin(), m_floating.end(), floating), m_floating.end());
    if (KQNotebookWindowData* data = record(page)) {
        floating->storeGeometry(*data);
        data->floating = false;
    }
    page->Hide();
    page->SetSize(pageRect());
    // The page was hidden above and is selected here only when it is the sole selectable one;
    // otherwise the current selection stands. The floating flag has to be cleared first, or the
    // page would not count.
    if (numberOfSelectableWindows() == 1 && windowCanBeSelected(page) && selectWindow(page)) {
        page->SetFocus();
        page->Refresh();
    }
    contentChanged();
    if (destroyWindow) {
        // A top-level window is deleted later, when the notebook may be gone:
        // it no longer belongs to one.
        floating->moveToNotebook(nullptr);
        // A close event arriving before the deferred deletion would make OnClose use the null
        // m_notebook.
        floating->Unbind(wxEVT_CLOSE_WINDOW, &NotebookFloatingWindow::OnClose, floating);
        floating->Hide();
        floating->Destroy();
    }
    setCollapsed(false);
}

bool KQNotebook::unfloatWindow(wxWindow* window)
{
    // Null for a foreign or docked page, which answers false. OnClose calls dock directly, so
    // closing the window does not send the two events below.
    NotebookFloatingWindow* floating = containsWindow(window) ? getFloatingWindow(window) : nullptr;
    if (!floating)
        return false;
    sendEvent(wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_UNFLOATED, window);
    dock(floating);
    sendEvent(wxUTILS_EVT_NBK_TAB_UNFLOATED, window);
    return true;
}

// ---- the context menu -----------------------------------------------------------------

void KQNotebook::addStandardNotebookItemsToContextMenu(wxMenu& menu, const wxPoint& point)
{
    wxWindow* tab = nullptr;
    if (hitTest(point, &tab) != HIT_TAB || !tab || !record(tab)->canBeFloating)
        return;
    auto* item = new wxMenuItem(&menu, FloatCommandId, "Float", "Float");
    item->SetBitmap(wxBitmap(Icons::FloatNotebook_xpm));
    menu.Append(item);
    m_contextMenuWindow = tab;
}

void KQNotebook::showContextMenu(const wxPoint& point)
{
    wxWindow* tab = nullptr;
    // The same test as in addStandardNotebookItemsToContextMenu, made first so that no empty menu
    // pops up.
    if (hitTest(point, &tab) != HIT_TAB || !tab || !record(tab)->canBeFloating)
        return;
    wxMenu menu;
    addStandardNotebookItemsToContextMenu(menu, point);
    PopupMenu(&menu, point);
}

void KQNotebook::OnFloatCommand(wxCommandEvent& event)
{
    const auto* menu = dynamic_cast<wxMenu*>(event.GetEventObject());
    // The menu must have been opened by this notebook, and the page may have left since the click.
    // Other commands go on to the next handler.
    if (!menu || menu->GetInvokingWindow() != this || !m_contextMenuWindow || !record(m_contextMenuWindow)) {
        event.Skip();
        return;
    }
    wxWindow* window = m_contextMenuWindow;
    m_contextMenuWindow = nullptr;
    const KQNotebookWindowData& data = *record(window);
    floatWindow(window, data.floatingPosition, data.floatingSize, data.floatingMaximized);
}

// ---- full screen ------------------------------------------------------------------------

FullScreenFrame::FullScreenFrame(wxWindow* page, int quitKeyCode)
    : m_page(page), m_notebook(dynamic_cast<KQNotebook*>(page->GetParent())), m_quitKeyCode(quitKeyCode)
{
    if (m_notebook) {
        // A copy, because Create removes the page from the notebook and quit needs the record to
        // add it again.
        m_data = std::make_unique<KQNotebookWindowData>(*m_notebook->getWindowData(page));
        m_wasCollapsed = m_notebook->isCollapsed();
    }
}

FullScreenFrame::~FullScreenFrame() = default;

bool FullScreenFrame::Create()
{
    if (!KQDialog::Create(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "KQDialog"))
        return false;
    // Escape and the quit key come from the char hook: a parentless
    // window never sees the main frame's accelerators.
    Bind(wxEVT_CHAR_HOOK, &FullScreenFrame::OnCharHook, this);
    if (m_notebook)
        m_notebook->remove(m_page);
    m_page->Reparent(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_page, 1, wxEXPAND);
    SetSizer(sizer);
    layoutRecursively(this);
    m_page->Show();
    ShowFullScreen(true, wxFULLSCREEN_ALL);
    return true;
}

void FullScreenFrame::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // A quit key of -1 leaves Escape alone. With a modifier held, as in Shift+Escape, the key
    // passes to the page.
    if (event.GetModifiers() == wxMOD_NONE && (key == WXK_ESCAPE || (m_quitKeyCode != -1 && key == m_quitKeyCode)))
        quit();
    else
        event.Skip(); // everything else goes on to the page
}

void FullScreenFrame::quit()
{
    // Destroy may only schedule the deletion, so a second key press can still arrive and must not
    // add the page twice.
    if (m_quitting)
        return;
    m_quitting = true;
    if (m_notebook && m_data) {
        // The page has to be out of the frame before Destroy, which takes the frame's children
        // with it. The collapsed state is restored last, after the selection.
        GetSizer()->Detach(m_page);
        m_notebook->addUsingData(m_page, *m_data, nullptr);
        m_notebook->selectWindow(m_page);
        m_notebook->setCollapsed(m_wasCollapsed);
        layoutRecursively(m_notebook);
    }
    ShowFullScreen(false);
    Hide();
    Destroy();
}

void showFullScreen(wxWindow* window, int quitKeyCode)
{
    wxWindow* page = window;
    // Climbs to the ancestor that is a direct child of a notebook: from a text field in a panel on
    // a page it ends at the page. A top-level window stops the climb, so nothing happens for a
    // floating page.
    while (page && !dynamic_cast<KQNotebook*>(page->GetParent()))
        page = page->IsTopLevel() ? nullptr : page->GetParent();
    if (!page)
        return;
    auto* frame = new FullScreenFrame(page, quitKeyCode);
    if (!frame->Create())
        delete frame;
}

} // namespace wxUtils
