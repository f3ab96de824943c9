#pragma once
/// \file
/// wxUtils::KQSwitchablePanel: shows one of its pages (child windows) at a
/// time, like a notebook without tabs. Pages fill the panel (a vertical box
/// sizer, proportion 1, expanded); all but the current one are hidden.
/// With KQSP_AUTO_PAGES every child that is added becomes a hidden page at
/// the end and every child removed stops being one. Removing the current
/// page shows the first remaining one, unless KQSP_KEEP_CURRENT is set: then
/// the removed page stays current until `setCurrentWindow` (it is never used
/// once its window is gone).
#include "widgets/windows/KQPanel.h"

#include <vector>

class wxBoxSizer;

namespace wxUtils {

class KQSwitchablePanel : public KQPanel {
public:
    enum Style : unsigned long {
        KQSP_AUTO_PAGES = 0x20,
        KQSP_KEEP_CURRENT = 0x40,
    };

    KQSwitchablePanel() = default;
    ~KQSwitchablePanel() override;
    /// The panel and its vertical box sizer.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                const wxString& name = "KQSwitchablePanel");

    /// Appends the page; shown and current when `select`, else hidden.
    void addWindow(wxWindow* window, bool select) { addWindow(window, nullptr, select); }
    /// Inserts the page before `before` (appended when that is no page).
    void addWindow(wxWindow* window, wxWindow* before, bool select);
    void removeWindow(wxWindow* window);
    /// Hides the current page, shows this one and lays the panel and its
    /// parent out; nothing when it is current already.
    void setCurrentWindow(wxWindow* window);
    wxWindow* getCurrentWindow() const { return m_current; }
    wxWindow* getFirstWindow() const { return m_pages.empty() ? nullptr : m_pages.front().window; }
    /// The page after `window`; null for the last page or a stranger.
    wxWindow* getNextWindow(wxWindow* window) const;
    std::vector<wxWindow*> getPages() const;

    void AddChild(wxWindowBase* child) override;
    void RemoveChild(wxWindowBase* child) override;

private:
    struct Page {
        wxWindow* window;
        /// The same window as its base, taken while it was whole: a child
        /// that is being destroyed is only a wxWindowBase when it leaves.
        const wxWindowBase* identity;
    };
    std::vector<Page>::iterator findPage(const wxWindowBase* window);
    std::vector<Page>::const_iterator findPage(const wxWindowBase* window) const;
    bool isPage(const wxWindowBase* window) const { return findPage(window) != m_pages.end(); }
    /// Takes the page out of the list and the sizer; true when it was one.
    bool forgetPage(const wxWindowBase* window);

    std::vector<Page> m_pages;
    wxWindow* m_current = nullptr;
    const wxWindowBase* m_currentIdentity = nullptr; ///< m_current as its base
    wxBoxSizer* m_sizer = nullptr;

    wxDECLARE_DYNAMIC_CLASS(KQSwitchablePanel);
};

} // namespace wxUtils
