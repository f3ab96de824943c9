#pragma once
/// \file
/// wxUtils::KQScrollClient: which panels a scroll window shows. The single
/// page is one scrolled panel; the headed page adds a top bar that follows
/// only the horizontal position and a left bar that follows only the
/// vertical one (column headers, row headers). The panels are child windows
/// of the scroll window; a client only points at them.

#include <wx/gdicmn.h>

class wxSizerItem;
class wxWindow;

namespace wxUtils {

class KQScrollPanel;

class KQScrollClient {
public:
    virtual ~KQScrollClient() = default;
    /// Makes the panels as children of `parent`; one sizer item holds them.
    virtual wxSizerItem* createPanels(wxWindow* parent) = 0;
    virtual void setScrollSize(const wxSize& size) = 0;
    /// Of the scrolled panel; 0 by 0 without one.
    virtual wxSize getScrollSize() const = 0;
    virtual wxSize getPageSize() const = 0;
    /// What the whole content wants, header bars included.
    virtual wxSize getTotalSize() const = 0;
    virtual void setScrollX(int x, bool refresh) = 0;
    virtual void setScrollY(int y, bool refresh) = 0;
    virtual KQScrollPanel* getScrollablePanel() const = 0;
    /// `wxLEFT` or `wxTOP`; null for any other side or without bars.
    virtual KQScrollPanel* getPanelBar(int side) const = 0;
    virtual void setPanelBarSize(int side, int size) = 0;
};

class KQSinglePageScrollClient : public KQScrollClient {
public:
    wxSizerItem* createPanels(wxWindow* parent) override;
    void setScrollSize(const wxSize& size) override;
    wxSize getScrollSize() const override;
    wxSize getPageSize() const override;
    wxSize getTotalSize() const override { return getScrollSize(); }
    void setScrollX(int x, bool refresh) override;
    void setScrollY(int y, bool refresh) override;
    KQScrollPanel* getScrollablePanel() const override { return m_panel; }
    KQScrollPanel* getPanelBar(int) const override { return nullptr; }
    void setPanelBarSize(int, int) override {}

private:
    KQScrollPanel* m_panel = nullptr;
};

class KQHeadedPageScrollClient : public KQScrollClient {
public:
    wxSizerItem* createPanels(wxWindow* parent) override;
    void setScrollSize(const wxSize& size) override;
    wxSize getScrollSize() const override;
    wxSize getPageSize() const override;
    wxSize getTotalSize() const override;
    void setScrollX(int x, bool refresh) override;
    void setScrollY(int y, bool refresh) override;
    KQScrollPanel* getScrollablePanel() const override { return m_panel; }
    KQScrollPanel* getPanelBar(int side) const override;
    void setPanelBarSize(int side, int size) override;

private:
    /// Moves the scrolled panel and `bar` along one axis, refreshing and
    /// updating both (panel first) when asked.
    void scrollWith(KQScrollPanel* bar, bool horizontal, int position, bool refresh);

    KQScrollPanel* m_panel = nullptr;
    KQScrollPanel* m_topBar = nullptr;
    KQScrollPanel* m_leftBar = nullptr;
};

} // namespace wxUtils
