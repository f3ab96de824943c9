#pragma once
/// \file
/// wxUtils::KQMenuBar: the owner-drawn menu bar of a frame: one entry per
/// item of its top menu (normally sub-menu items added by reference), each
/// opening its menu in a KQPopupMenu below it on a click, on hover while a
/// menu is open, and from the keyboard (Left/Right or Tab/Shift+Tab move,
/// Home/End, Down or Return open, Escape gives the focus back, a letter
/// opens the entry it marks). The chosen items' command events travel from
/// the popup through the bar to the frame.
///
/// wxUtils::KQMenuBarFocusHelper: a state of an application-wide GUI
/// controller (fed by an application event filter) that gives the bar the
/// usual keyboard behaviour: Alt with an entry's letter opens that entry
/// from anywhere; a lone tap of Alt moves the focus to the bar and back.

#include "widgets/menus/KQMenu.h"
#include "widgets/statemachine/GuiController.h"
#include "widgets/windows/KQWindow.h"

#include <memory>
#include <vector>

namespace wxUtils {

class KQPopupMenu;

class KQMenuBar : public KQWindow {
public:
    enum StateId : unsigned int { Hovering = 0, MenuPoppedUp = 1 };

    KQMenuBar();
    /// Calls Create.
    KQMenuBar(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQMenuBar");
    ~KQMenuBar() override;

    /// The window (wanting every key), its controller with the two states,
    /// painting. False when the window cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQMenuBar");

    /// The top menu, filled by the owner; its items are the entries.
    KQMenu& getMenu() { return m_menu; }
    const wxFont& getFont() const;
    GuiController& getController() const { return *m_controller; }

    /// Closes an open popup without notification; then, for a sub-menu
    /// entry, highlights it and opens its menu below it (nothing when the
    /// menu is empty after its `onPoppedUp`). Any other item, or null,
    /// returns the bar to state Hovering.
    void popupMenu(KQMenuItem* item);
    using KQWindow::popupMenu; // context menus over the bar
    KQPopupMenu* getPoppedUpMenu() const { return m_popup; }
    void highlightItem(KQMenuItem* item);
    KQMenuItem* getHightlightItem() const { return m_highlightItem; }
    /// The first entry whose box holds the point, or null.
    KQMenuItem* hitTest(const wxPoint& point) const;
    /// Entry boxes from the full labels ("&" included), left to right.
    void computeBounds(wxDC* dc);
    /// Gives the focus back to the window the bar took it from (when it
    /// still exists and is shown), then forgets it, hides the letter marks
    /// and repaints.
    void restoreFocus();
    /// Takes the mouse capture from whichever window holds it (while its
    /// menu is open, so that sliding along the bar switches menus).
    void takePointer();
    void setRenderShortcutHints(bool render) { m_renderShortcutHints = render; }
    bool getRenderShortcutHints() const { return m_renderShortcutHints; }
    void initAccelerators(std::vector<wxAcceleratorEntry>& entries) { m_menu.initAccelerators(entries); }

    /// The window that had the focus before the bar (null when none).
    wxWindow* getSavedFocus() const { return m_savedFocus; }
    void setSavedFocus(wxWindow* window) { m_savedFocus = window; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void init();
    void onPaint(wxPaintEvent& event);
    void onPopupDismissed(wxCommandEvent& event);
    void closePopup();

    KQMenu m_menu{-1};
    KQPopupMenu* m_popup = nullptr;
    KQMenuItem* m_highlightItem = nullptr;
    std::unique_ptr<GuiController> m_controller;
    int m_barHeight = 0;
    bool m_renderShortcutHints = false;
    wxWindow* m_savedFocus = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQMenuBar);
};

class KQMenuBarFocusHelper : public GuiState {
public:
    /// The owner registers the helper as a state of `controller`.
    KQMenuBarFocusHelper(KQMenuBar* menuBar, GuiController& controller);

    bool OnLeftButtonDown(wxMouseEvent& event) override;
    bool OnRightButtonDown(wxMouseEvent& event) override;
    bool OnMiddleButtonDown(wxMouseEvent& event) override;
    bool OnKeyDown(wxKeyEvent& event) override;
    bool OnKeyUp(wxKeyEvent& event) override;

private:
    bool OnMouseEvent(wxMouseEvent& event);

    bool m_otherInput = false;
    KQMenuBar* m_menuBar;
};

} // namespace wxUtils
