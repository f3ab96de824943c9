#pragma once
/// \file
/// wxUtils::KQNotebook: the owner-drawn tabbed container. A strip of tabs
/// (22 pixels and a 2-pixel gap) along the top, one page per tab below it,
/// only the selected page shown. Pages can be hidden without being removed,
/// closed from a close box on the tab, floated into windows of their own
/// and docked again, dragged from tab to tab and live into another notebook
/// of the same group, and the whole notebook can collapse to nothing (its
/// tab strip disappears). Every change is announced by a KQNotebookEvent.
///
/// Window order: the docked windows in tab order (hidden ones included),
/// then the floating windows in the order they were floated.
///
/// Drag and drop from elsewhere: a drop target of the format "KQ_Notebook"
/// followed by the group id takes a dragged KQDnDData and hands it to its
/// client. The record never crosses the toolkit: only this process's token
/// and a process-local id do, so data from another program is refused.

#include "widgets/dnd/KQDnDData.h"
#include "widgets/shell/KQNotebookBase.h"
#include "widgets/windows/KQPanel.h"

#include <wx/cursor.h>

#include <list>
#include <map>
#include <memory>
#include <vector>

class wxMenu;

namespace wxUtils {

class GuiController;
class NotebookFloatingWindow;

class KQNotebook : public KQPanel, public KQNotebookBase {
public:
    enum HitLocation { HIT_NONE = 0, HIT_TAB_BAR = 1, HIT_TAB = 2, HIT_PAGE = 3 };
    enum NavArrow { NAV_ARROW_NONE = 0, NAV_ARROW_LEFT = 1, NAV_ARROW_RIGHT = 2 };
    /// The command of the context menu's "Float" item.
    static constexpr int FloatCommandId = 18757;
    static constexpr int TabBarHeight = 22;
    static constexpr int TabBarGap = 2;

    KQNotebook() = default;
    KQNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQNotebook");
    /// Docks every floating page again (with the unfloat events).
    ~KQNotebook() override;

    /// False when the panel cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQNotebook");

    // The interface.
    wxWindow* getWindow() override { return this; }
    /// False for a null window. The first selectable window is selected; one
    /// added beside others is not. Un-collapses the notebook.
    bool add(wxWindow* window, const wxString& title, wxWindow* insertBefore = nullptr, bool canBeClosed = false,
             bool canBeHidden = true, bool hidden = false, bool canBeFloating = true, bool floating = false,
             const wxPoint& floatingPosition = wxDefaultPosition, const wxSize& floatingSize = wxDefaultSize,
             bool floatingMaximized = false) override;
    /// `add` with the record's title, flags and floating geometry, then its
    /// description and icons.
    bool addUsingData(wxWindow* window, const KQNotebookWindowData& data, wxWindow* insertBefore) override;
    /// Docks a floating window first; a removed selection passes to the next
    /// selectable window (else the previous). The window is neither
    /// destroyed nor reparented. False for a window without a record.
    bool remove(wxWindow* window) override;
    wxString getTitle(wxWindow* window) override;
    void setTitle(wxWindow* window, const wxString& title) override;
    void setWindowIcon(wxWindow* window, const wxBitmap* icon, const wxBitmap* unselectedIcon) override;
    wxBitmap getWindowIcon(wxWindow* window) override;
    void setWindowUnselectedIcon(wxWindow* window, const wxBitmap* icon) override;
    wxBitmap getWindowUnselectedIcon(wxWindow* window) override;
    bool containsWindow(wxWindow* window) override;
    /// For a floating window the floating geometry is refreshed first.
    const KQNotebookWindowData* getWindowData(wxWindow* window) override;
    wxWindow* getFirstWindow(bool selectableOnly) override;
    wxWindow* getLastWindow(bool selectableOnly) override;
    wxWindow* getPreviousWindow(wxWindow* window, bool selectableOnly, bool wrap) override;
    wxWindow* getNextWindow(wxWindow* window, bool selectableOnly, bool wrap) override;
    wxWindow* getNthWindow(int n) override;
    int getWindowIndex(wxWindow* window) override;
    /// A floating window's window is shown or hidden. A docked window whose
    /// `canBeHidden` is false refuses to hide (false, nothing changes);
    /// showing is always allowed.
    bool hide(wxWindow* window, bool hide) override;
    bool show(wxWindow* window, bool show) override { return hide(window, !show); }
    /// Selects a selectable window and gives it the focus.
    bool bringToFront(wxWindow* window) override;
    bool isHidden(wxWindow* window) override;
    bool getCanBeHidden(wxWindow* window) override;
    void setCanBeHidden(wxWindow* window, bool canBeHidden) override;
    /// False for a window that is not selectable.
    bool selectWindow(wxWindow* window) override;
    bool windowCanBeSelected(wxWindow* window) override;
    int numberOfWindows() override;
    int numberOfSelectableWindows() override;
    wxString getDescription(wxWindow* window) override;
    void setDescription(wxWindow* window, const wxString& description) override;
    /// Also gives the drop target the format "KQ_Notebook" + id.
    void setNotebookGroupID(const wxString& id) override;
    wxString getNotebookGroupID() override { return m_groupId; }

    bool isShown(wxWindow* window) { return !isHidden(window); }
    /// Moves the window before `insertBefore` (at the end when null or not
    /// docked); false for a null window.
    bool reorderWindow(wxWindow* window, wxWindow* insertBefore);
    bool getCanBeClosed(wxWindow* window);
    void setCanBeClosed(wxWindow* window, bool canBeClosed);
    bool getCanBeFloating(wxWindow* window);
    void setCanBeFloating(wxWindow* window, bool canBeFloating);
    void setCustomDrawAttributes(wxWindow* window, bool enable, const wxColour& unselectedTextColour,
                                 const wxColour& selectedTextColour);
    int getTabWidth(wxWindow* window);
    /// The first window whose title equals `name` exactly.
    wxWindow* findWindowByName(const wxString& name);
    void getListOfSelectableWindows(std::list<wxWindow*>& windows);
    wxWindow* getSelectedWindow() const { return m_selected; }
    bool selectNextWindow(bool forward, bool wrap);

    /// Sends the collapse-state event whether or not the state changed.
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    /// A window laid out across the top of the page area; null removes it.
    void setHeaderBar(wxWindow* header);
    bool canSendToNotebook(KQNotebook* other);
    int getTabBarHeight() const { return m_collapsed ? 0 : TabBarHeight; }
    int getTabBarVGap() const { return m_collapsed ? 0 : TabBarGap; }
    /// In client coordinates; `tab` (optional) receives the tab hit.
    HitLocation hitTest(const wxPoint& point, wxWindow** tab = nullptr);
    bool hitTabCloseButton(wxWindow* window, const wxPoint& point);
    NavArrow hitTestNavArrow(const wxPoint& point) const;
    /// Scrolls the tab strip when `point` is on an arrow; false otherwise.
    bool updateNavArrowsOnMouseUp(const wxPoint& point);
    /// The index of the first window of the longest tail of the tab order
    /// whose tabs fit in `rect`'s width.
    int getFirstLayoutWindow(const wxRect* rect);
    int getFirstVisibleTab() const { return m_firstVisible; }
    int getLargestFirstVisibleTab() const { return m_largestFirstVisible; }
    /// Sets every docked window to the page rectangle, then the tab geometry.
    void resizeAllToFit();
    /// The tab widths and positions (and the text line).
    void rebuildTabGeometry();

    // Moving between notebooks and dragging.
    /// Does not check the group ids; false for a null window or this notebook.
    bool sendWindowToOtherNotebook(KQNotebook* target, wxWindow* window, wxWindow* insertBefore);
    bool sendAllWindowsToOtherNotebook(KQNotebook* target);
    /// The shown notebook of the group under the screen point that is not
    /// inside `dragged`; null when none.
    static KQNotebook* findSuitableDropTarget(wxWindow* dragged, const wxPoint& screenPoint, const wxString& groupId);
    void setWindowDropMarker(wxWindow* window);
    wxWindow* getWindowDropMarker() const { return m_dropMarker; }
    void setDnDHint(wxWindow* window, bool atEnd);
    void setWindowCloseButtonState(wxWindow* window, bool pressed);
    GuiController& getController() const { return *m_controller; }
    /// The cursor of a tab drag where the page can go, or where it cannot.
    const wxCursor& getDragCursor(bool allowed) const { return allowed ? m_dragAllowed : m_dragDisallowed; }

    // Floating.
    /// False for a window the notebook does not hold, one that cannot
    /// float, or when its floating window cannot be made (the page stays).
    bool floatWindow(wxWindow* window, const wxPoint& position, const wxSize& size, bool maximized);
    bool unfloatWindow(wxWindow* window);
    bool isFloating(wxWindow* window) { return getFloatingWindow(window) != nullptr; }
    NotebookFloatingWindow* getFloatingWindow(wxWindow* window) const;
    bool isFloatingWindowMaximized(wxWindow* window) const;
    wxRect getFloatingRectangle(wxWindow* window);
    /// Opens the "Float" menu at a client point over a tab that can float.
    void showContextMenu(const wxPoint& point);
    void addStandardNotebookItemsToContextMenu(wxMenu& menu, const wxPoint& point);

protected:
    wxSize DoGetBestSize() const override;
    /// The floating window of a page, created; null when it cannot be made.
    virtual NotebookFloatingWindow* makeFloatingWindow(wxWindow* window, wxWindow* previous, const wxString& title,
                                                       const wxPoint& position, const wxSize& size);

private:
    friend class NotebookFloatingWindow;
    friend class KQNotebookDropHandler;

    KQNotebookWindowData* record(wxWindow* window) const;
    /// -1 for a window that is not in the tab order.
    int tabIndex(const wxWindow* window) const;
    wxRect pageRect() const;
    /// The next selection, sought while the leaving window is still docked
    /// and already unselectable: the first selectable window when nothing is
    /// selected, else the first after the selection, else the last before it.
    wxWindow* chooseNextSelection();
    void sendEvent(wxEventType type, wxWindow* tab);
    void refreshTabBar();
    void contentChanged();
    /// Puts a floating window's page back; the core of unfloatWindow and
    /// of closing the floating window, which is destroyed unless it is
    /// already going.
    void dock(NotebookFloatingWindow* floating, bool destroyWindow = true);

    void OnPaint(wxPaintEvent& event);
    void paintTab(wxDC& dc, wxWindow* window, const KQNotebookWindowData& data, bool firstDrawn);
    void paintNavArrows(wxDC& dc);
    void OnSize(wxSizeEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnNavigationKey(wxNavigationKeyEvent& event);
    void OnFloatCommand(wxCommandEvent& event);

    std::map<wxWindow*, std::unique_ptr<KQNotebookWindowData>> m_records;
    std::vector<wxWindow*> m_tabOrder;
    std::vector<NotebookFloatingWindow*> m_floating;
    wxWindow* m_selected = nullptr;
    wxWindow* m_headerBar = nullptr;
    wxWindow* m_dropMarker = nullptr;
    wxWindow* m_hintWindow = nullptr;
    bool m_hintAtEnd = false;
    int m_firstVisible = 0;
    int m_largestFirstVisible = 0;
    int m_textTop = 0;
    wxString m_groupId;
    wxWindow* m_contextMenuWindow = nullptr;
    bool m_collapsed = false;
    bool m_inSizeHandler = false;
    std::unique_ptr<GuiController> m_controller;
    wxCursor m_dragAllowed;
    wxCursor m_dragDisallowed;

    wxDECLARE_ABSTRACT_CLASS(KQNotebook);
};

/// Puts the page that holds `window` (the first window up its parents whose
/// parent is a notebook) full screen until Escape or `quitKeyCode` (-1:
/// Escape only); nothing when there is no such page.
void showFullScreen(wxWindow* window, int quitKeyCode);

} // namespace wxUtils
