#pragma once
/// \file
/// The notebook's page record (wxUtils::KQNotebookWindowData), its event
/// (wxUtils::KQNotebookEvent with the wxUTILS_EVT_NBK_ family) and the
/// interface every notebook answers (wxUtils::KQNotebookBase). A window is
/// selectable when its record is neither hidden nor floating.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

namespace wxUtils {

class KQNotebook;

/// One page's record; plain and copyable.
struct KQNotebookWindowData {
    KQNotebookWindowData() = default;
    explicit KQNotebookWindowData(const wxString& tabTitle) : title(tabTitle) {}
    void copy(const KQNotebookWindowData* other)
    {
        if (other)
            *this = *other;
    }
    bool isSelectable() const { return !hidden && !floating; }

    wxString title;
    wxString description;
    bool canBeHidden = true;
    bool canBeClosed = false; ///< the tab shows a close box
    bool hidden = false;
    wxBitmap icon;
    wxBitmap unselectedIcon; ///< drawn instead of `icon` on an unselected tab
    bool canBeFloating = true;
    bool floating = false;
    wxPoint floatingPosition = wxDefaultPosition;
    wxSize floatingSize = wxDefaultSize;
    bool floatingMaximized = false;
    int tabWidth = -1; ///< -1 while the tab is not laid out
    int tabX = -1;
    bool closeButtonPressed = false;
    bool customDraw = false; ///< the two colours replace the text colours
    wxColour unselectedTextColour = *wxBLACK;
    wxColour selectedTextColour = *wxBLACK;
};

/// Sent through the notebook's own handler, the notebook as object unless
/// said otherwise; only the closing event is vetoable.
class KQNotebookEvent : public wxNotifyEvent {
public:
    KQNotebookEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxNotifyEvent(type, id) {}
    const wxPoint& getClickPosition() const { return m_clickPosition; }
    void setClickPosition(const wxPoint& point) { m_clickPosition = point; }
    wxWindow* getTabWindow() const { return m_tabWindow; }
    void setTabWindow(wxWindow* window) { m_tabWindow = window; }
    /// The event object as a notebook; null when it is none.
    KQNotebook* getHost() const;
    wxEvent* Clone() const override { return new KQNotebookEvent(*this); }

private:
    wxPoint m_clickPosition;
    wxWindow* m_tabWindow = nullptr;
};

wxDECLARE_EVENT(wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_ADDED, KQNotebookEvent);
wxDECLARE_EVENT(wxUTILS_EVT_NBK_TAB_ADDED, KQNotebookEvent);
wxDECLARE_EVENT(wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_REMOVED, KQNotebookEvent);
wxDECLARE_EVENT(wxUTILS_EVT_NBK_TAB_REMOVED, KQNotebookEvent);
/// In selectWindow, before the pages switch; the tab window is the new one.
wxDECLARE_EVENT(wxUTILS_EVT_NBK_TAB_CHOICE_CHANGE, KQNotebookEvent);
wxDECLARE_EVENT(wxUTILS_EVT_NBK_HIDE_STATE_CHANGE, KQNotebookEvent);
/// At every setCollapsed, changed or not.
wxDECLARE_EVENT(wxUTILS_EVT_NBK_COLLAPSE_STATE_CHANGE, KQNotebookEvent);
/// A tab's close box was clicked; a veto keeps the page.
wxDECLARE_EVENT(wxUTILS_EVT_NBK_CLOSING_WINDOW, KQNotebookEvent);
wxDECLARE_EVENT(wxUTILS_EVT_NBK_LBUTTONDOWN, KQNotebookEvent);
wxDECLARE_EVENT(wxUTILS_EVT_NBK_LBUTTONUP, KQNotebookEvent);
wxDECLARE_EVENT(wxUTILS_EVT_NBK_RBUTTONDOWN, KQNotebookEvent);
/// Unprocessed, it opens the notebook's own context menu.
wxDECLARE_EVENT(wxUTILS_EVT_NBK_RBUTTONUP, KQNotebookEvent);
/// A dragged tab was dropped back into its own notebook and reordered.
wxDECLARE_EVENT(wxUTILS_EVT_NBK_DRAGGING_FINISHED, KQNotebookEvent);
wxDECLARE_EVENT(wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_FLOATED, KQNotebookEvent);
wxDECLARE_EVENT(wxUTILS_EVT_NBK_TAB_FLOATED, KQNotebookEvent);
wxDECLARE_EVENT(wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_UNFLOATED, KQNotebookEvent);
wxDECLARE_EVENT(wxUTILS_EVT_NBK_TAB_UNFLOATED, KQNotebookEvent);

/// What a notebook answers. The notebook calls its own operations through
/// this interface, so an override changes its behaviour too.
class KQNotebookBase {
public:
    virtual ~KQNotebookBase() = default;
    virtual wxWindow* getWindow() = 0;
    virtual bool add(wxWindow* window, const wxString& title, wxWindow* insertBefore = nullptr,
                     bool canBeClosed = false, bool canBeHidden = true, bool hidden = false, bool canBeFloating = true,
                     bool floating = false, const wxPoint& floatingPosition = wxDefaultPosition,
                     const wxSize& floatingSize = wxDefaultSize, bool floatingMaximized = false) = 0;
    virtual bool addUsingData(wxWindow* window, const KQNotebookWindowData& data, wxWindow* insertBefore) = 0;
    virtual bool remove(wxWindow* window) = 0;
    virtual wxString getTitle(wxWindow* window) = 0;
    virtual void setTitle(wxWindow* window, const wxString& title) = 0;
    virtual void setWindowIcon(wxWindow* window, const wxBitmap* icon, const wxBitmap* unselectedIcon) = 0;
    virtual wxBitmap getWindowIcon(wxWindow* window) = 0;
    virtual void setWindowUnselectedIcon(wxWindow* window, const wxBitmap* icon) = 0;
    virtual wxBitmap getWindowUnselectedIcon(wxWindow* window) = 0;
    virtual bool containsWindow(wxWindow* window) = 0;
    virtual const KQNotebookWindowData* getWindowData(wxWindow* window) = 0;
    virtual wxWindow* getFirstWindow(bool selectableOnly) = 0;
    virtual wxWindow* getLastWindow(bool selectableOnly) = 0;
    virtual wxWindow* getPreviousWindow(wxWindow* window, bool selectableOnly, bool wrap) = 0;
    virtual wxWindow* getNextWindow(wxWindow* window, bool selectableOnly, bool wrap) = 0;
    virtual wxWindow* getNthWindow(int n) = 0;
    virtual int getWindowIndex(wxWindow* window) = 0;
    virtual bool hide(wxWindow* window, bool hide) = 0;
    virtual bool show(wxWindow* window, bool show) = 0;
    virtual bool bringToFront(wxWindow* window) = 0;
    virtual bool isHidden(wxWindow* window) = 0;
    virtual bool getCanBeHidden(wxWindow* window) = 0;
    virtual void setCanBeHidden(wxWindow* window, bool canBeHidden) = 0;
    virtual bool selectWindow(wxWindow* window) = 0;
    virtual bool windowCanBeSelected(wxWindow* window) = 0;
    virtual int numberOfWindows() = 0;
    virtual int numberOfSelectableWindows() = 0;
    virtual wxString getDescription(wxWindow* window) = 0;
    virtual void setDescription(wxWindow* window, const wxString& description) = 0;
    virtual void setNotebookGroupID(const wxString& id) = 0;
    virtual wxString getNotebookGroupID() = 0;
};

} // namespace wxUtils
