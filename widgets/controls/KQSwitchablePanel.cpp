/*
 * Keeps an ordered list of child windows in step with a box sizer and shows one of them at a time.
 * addWindow and forgetPage change list and sizer together, so a page has the same index in both;
 * setCurrentWindow switches visibility and triggers the layout. Pages come and go through explicit
 * calls or, with KQSP_AUTO_PAGES, through the AddChild and RemoveChild hooks.
 */
#include "widgets/controls/KQSwitchablePanel.h"

#include "widgets/utils/WindowUtils.h"

#include <wx/sizer.h>

#include <algorithm>

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQSwitchablePanel, KQPanel);

KQSwitchablePanel::~KQSwitchablePanel()
{
    // The children go after this body; none of them is a page by then.
    m_pages.clear();
    // Only the pointers are dropped: the sizer set with SetSizer belongs to the window and is
    // deleted by the base class.
    m_current = nullptr;
    m_currentIdentity = nullptr;
    m_sizer = nullptr;
}

bool KQSwitchablePanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                               unsigned long kqStyle, const wxString& name)
{
    if (!KQPanel::Create(parent, id, pos, size, kqStyle, name))
        return false;
    m_sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_sizer);
    return true;
}

std::vector<KQSwitchablePanel::Page>::iterator KQSwitchablePanel::findPage(const wxWindowBase* window)
{
    return std::find_if(m_pages.begin(), m_pages.end(), [window](const Page& page) { return page.identity == window; });
}

std::vector<KQSwitchablePanel::Page>::const_iterator KQSwitchablePanel::findPage(const wxWindowBase* window) const
{
    return std::find_if(m_pages.begin(), m_pages.end(), [window](const Page& page) { return page.identity == window; });
}

std::vector<wxWindow*> KQSwitchablePanel::getPages() const
{
    std::vector<wxWindow*> pages;
    for (const Page& page : m_pages)
        pages.push_back(page.window);
    return pages;
}

void KQSwitchablePanel::addWindow(wxWindow* window, wxWindow* before, bool select)
{
    // A window that is already a page stays where it is, and `select` is then ignored; an
    // automatically added page is shown with setCurrentWindow. Before Create has made the sizer,
    // nothing is added.
    if (!window || !m_sizer || isPage(window))
        return;
    const auto at = before ? findPage(before) : m_pages.end(); // the end when `before` is no page
    // Taken before the insertion, which invalidates `at`. With pages A, B, C and `before` B the
    // index is 1, giving A, X, B, C in both list and sizer.
    const auto index = static_cast<size_t>(at - m_pages.begin());
    m_pages.insert(at, Page{window, window});
    m_sizer->Insert(index, window, 1, wxEXPAND);
    if (select)
        setCurrentWindow(window);
    else
        m_sizer->Show(window, false);
}

bool KQSwitchablePanel::forgetPage(const wxWindowBase* window)
{
    const auto at = findPage(window);
    if (at == m_pages.end())
        return false;
    // Copied out first, because erasing invalidates `at`.
    wxWindow* page = at->window;
    m_pages.erase(at);
    if (m_sizer)
        m_sizer->Detach(page); // false when the window already left it
    return true;
}

void KQSwitchablePanel::removeWindow(wxWindow* window)
{
    if (!forgetPage(window) || window != m_current)
        return;
    if (!hasKQStyle(KQSP_KEEP_CURRENT)) {
        // Cleared first so that setCurrentWindow does not take the removed window for the one to
        // hide. If no page is left, it gets null, equal to m_current, and returns at once.
        m_current = nullptr;
        m_currentIdentity = nullptr;
        setCurrentWindow(getFirstWindow());
    }
}

void KQSwitchablePanel::setCurrentWindow(wxWindow* window)
{
    if (window == m_current)
        return;
    WindowFreezer freeze(this);
    // A current window kept by KQSP_KEEP_CURRENT is no longer a page and has left the sizer, so it
    // is not touched here.
    if (m_current && isPage(m_current))
        m_sizer->Show(m_current, false);
    m_current = window;
    m_currentIdentity = window;
    if (m_current)
        m_sizer->Show(m_current, true);
    Layout();
    if (wxWindow* parent = GetParent()) {
        // The parent's size has not changed, so a size event is sent by hand to make it lay out
        // its children around the new page.
        wxSizeEvent resized;
        resized.SetEventObject(parent);
        parent->GetEventHandler()->ProcessEvent(resized);
        parent->Refresh();
    }
}

wxWindow* KQSwitchablePanel::getNextWindow(wxWindow* window) const
{
    const auto at = findPage(window);
    if (at == m_pages.end() || at + 1 == m_pages.end())
        return nullptr;
    return (at + 1)->window;
}

void KQSwitchablePanel::AddChild(wxWindowBase* child)
{
    KQPanel::AddChild(child);
    if (hasKQStyle(KQSP_AUTO_PAGES))
        addWindow(static_cast<wxWindow*>(child), nullptr, false);
}

void KQSwitchablePanel::RemoveChild(wxWindowBase* child)
{
    KQPanel::RemoveChild(child);
    // The child may be half destroyed: it is only compared, never used.
    const bool wasCurrent = m_current && m_currentIdentity == child;
    const bool wasPage = forgetPage(child);
    if (!wasCurrent)
        return;
    // A window that leaves the panel (destroyed or moved away) is never
    // used again, even as a kept current page.
    m_current = nullptr;
    m_currentIdentity = nullptr;
    // Without KQSP_AUTO_PAGES no replacement is chosen, and the panel has no current page until
    // setCurrentWindow is called.
    if (wasPage && hasKQStyle(KQSP_AUTO_PAGES) && !hasKQStyle(KQSP_KEEP_CURRENT))
        setCurrentWindow(getFirstWindow());
}

} // namespace wxUtils
