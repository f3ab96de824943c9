#pragma once
/// \file
/// wxUtils::KQScrollWindow: the library's scrolling container. It shows
/// owner-drawn scroll bars (no native ones) beside the panels of its
/// KQScrollClient and moves their content when a bar moves. A bar is shown
/// only while the content is larger than the page in its direction.
/// Children created with the scroll window as parent after `Create` are
/// moved into the scrolled panel, so ordinary widgets scroll with it. The
/// toolkit inserts a new child's native widget only after `AddChild`, so
/// the move happens right after: when the panel is next asked for (or laid
/// out), and at the latest in the next event loop pass.

#include "widgets/views/KQScrollClient.h"
#include "widgets/views/KQScrollPanel.h"

#include <memory>
#include <vector>

class wxBoxSizer;

namespace wxUtils {

class KQScrollBar;
class KQScrollBarEvent;

class KQScrollWindow : public KQPanel {
public:
    enum Style : unsigned long {
        KQSW_VERTICAL_SCROLLBAR = 0x40,
        KQSW_HORIZONTAL_SCROLLBAR = 0x80,
        KQSW_THIN_SCROLLBARS = 0x100,
        KQSW_HEADED_PAGE = 0x200,
        KQSW_FIT_PANEL_TO_BEST_SIZE = 0x400,
        KQSW_NO_SCROLL_BLIT = 0x800,
    };
    /// Where `addScrollBarButton` puts a button: first or last beside a bar.
    enum ScrollBarToolLocation {
        VerticalBarStart = 0,
        VerticalBarEnd = 1,
        HorizontalBarStart = 2,
        HorizontalBarEnd = 3,
    };

    KQScrollWindow() = default;
    KQScrollWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                   const wxString& name = "KQScrollWindow");
    ~KQScrollWindow() override;

    /// False (and nothing made) when the panel cannot be created.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                const wxString& name = "KQScrollWindow");

    void setScrollablePanelSize(const wxSize& size);
    /// Children waiting to be moved in are moved first.
    KQScrollPanel* getScrollablePanel() const;
    /// Shown by the scrolled panel (the point in content coordinates);
    /// nothing without a panel.
    void popupMenu(const KQMenu& menu, const wxPoint& position, wxEvtHandler* handler = nullptr) override;
    KQScrollPanel* getTopPanelBar() const { return m_client ? m_client->getPanelBar(wxTOP) : nullptr; }
    KQScrollPanel* getLeftPanelBar() const { return m_client ? m_client->getPanelBar(wxLEFT) : nullptr; }
    void setTopPanelBarHeight(int height);
    void setLeftPanelBarWidth(int width);
    KQScrollBar* getVerticalScrollBar() const { return m_verticalBar; }
    KQScrollBar* getHorizontalScrollBar() const { return m_horizontalBar; }
    wxPoint getScrollPosition() const;

    /// Sets each bar's range and thumb from the content and the page, and
    /// shows or hides it, until no bar changes (one bar shown shrinks the
    /// other direction's page).
    void updateScrollBars();
    bool Layout() override;

    /// A bitmap button beside a bar (a direct child of this window); nothing
    /// for an unknown location or a missing bar.
    void addScrollBarButton(int id, const wxBitmap& bitmap, const wxString& toolTip,
                            ScrollBarToolLocation location);
    void disableRedraw() { m_redraw = false; }
    void enableRedraw() { m_redraw = true; }

    void AddChild(wxWindowBase* child) override;
    void RemoveChild(wxWindowBase* child) override;

private:
    void onVerticalScrollPositionChanged(KQScrollBarEvent& event);
    void onHorizontalScrollPositionChanged(KQScrollBarEvent& event);
    void onScrollPanelMouseWheel(wxMouseEvent& event);
    /// One direction of `updateScrollBars`; true when the bar's state changed.
    /// Moves the children added since the last call into the scrolled panel.
    void movePendingChildren() const;
    bool updateScrollBar(KQScrollBar* bar, wxBoxSizer* box, int total, int page, int scroll, bool hideBox);

    std::unique_ptr<KQScrollClient> m_client;
    wxBoxSizer* m_verticalBox = nullptr;
    wxBoxSizer* m_horizontalBox = nullptr;
    KQScrollBar* m_verticalBar = nullptr;
    KQScrollBar* m_horizontalBar = nullptr;
    bool m_created = false;
    mutable std::vector<wxWindowBase*> m_pendingChildren;
    bool m_redraw = true;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQScrollWindow);
};

/// Holds a scroll window's redraw off for its lifetime (painting code that
/// may move the content must not refresh from inside its own paint).
class KQScrollWindowRedrawDisabler {
public:
    explicit KQScrollWindowRedrawDisabler(KQScrollWindow& window) : m_window(window) { m_window.disableRedraw(); }
    ~KQScrollWindowRedrawDisabler() { m_window.enableRedraw(); }
    KQScrollWindowRedrawDisabler(const KQScrollWindowRedrawDisabler&) = delete;
    KQScrollWindowRedrawDisabler& operator=(const KQScrollWindowRedrawDisabler&) = delete;

private:
    KQScrollWindow& m_window;
};

} // namespace wxUtils
