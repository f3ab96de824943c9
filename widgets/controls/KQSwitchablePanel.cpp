#include "widgets/controls/KQSwitchablePanel.h"

#include "widgets/utils/WindowUtils.h"

#include <wx/sizer.h>

#include <algorithm>

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQSwitchablePanel, KQPanel);

KQSwitchablePanel::~KQSwitchablePanel()
{
    // Children go after this body; they must no longer count as pages.
    m_pages.clear();
    m_current = nullptr;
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

bool KQSwitchablePanel::isPage(const wxWindow* window) const
{
    return window && std::find(m_pages.begin(), m_pages.end(), window) != m_pages.end();
}

void KQSwitchablePanel::addWindow(wxWindow* window, wxWindow* before, bool select)
{
    if (!window || !m_sizer || isPage(window))
        return;
    const auto at = std::find(m_pages.begin(), m_pages.end(), before);
    const size_t index = static_cast<size_t>(at - m_pages.begin()); // the end when `before` is no page
    m_pages.insert(at, window);
    m_sizer->Insert(index, window, 1, wxEXPAND);
    if (select)
        setCurrentWindow(window);
    else
        m_sizer->Show(window, false);
}

void KQSwitchablePanel::removeWindow(wxWindow* window)
{
    const auto at = std::find(m_pages.begin(), m_pages.end(), window);
    if (at == m_pages.end())
        return;
    m_pages.erase(at);
    if (m_sizer)
        m_sizer->Detach(window);
    if (window != m_current)
        return;
    if (!hasKQStyle(KQSP_KEEP_CURRENT)) {
        m_current = nullptr;
        setCurrentWindow(getFirstWindow());
    }
}

void KQSwitchablePanel::setCurrentWindow(wxWindow* window)
{
    if (window == m_current)
        return;
    WindowFreezer freeze(this);
    if (m_current && isPage(m_current))
        m_sizer->Show(m_current, false);
    m_current = window;
    if (m_current)
        m_sizer->Show(m_current, true);
    Layout();
    if (wxWindow* parent = GetParent()) {
        wxSizeEvent resized;
        resized.SetEventObject(parent);
        parent->GetEventHandler()->ProcessEvent(resized);
        parent->Refresh();
    }
}

wxWindow* KQSwitchablePanel::getNextWindow(wxWindow* window) const
{
    const auto at = std::find(m_pages.begin(), m_pages.end(), window);
    if (at == m_pages.end() || at + 1 == m_pages.end())
        return nullptr;
    return *(at + 1);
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
    auto* window = static_cast<wxWindow*>(child);
    if (hasKQStyle(KQSP_AUTO_PAGES))
        removeWindow(window);
    // A window that leaves the panel (destroyed or moved away) is no page
    // and is never used again, even as a kept current page.
    m_pages.erase(std::remove(m_pages.begin(), m_pages.end(), window), m_pages.end());
    if (window == m_current)
        m_current = nullptr;
}

} // namespace wxUtils
