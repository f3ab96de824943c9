#pragma once
/// \file
/// wxUtils::KQWindow: base of the library's owner-drawn windows. It adds a
/// library style word (translated into wx styles: always no border and tab
/// traversal; 0x1 transparent, 0x2 the class bit 0x2, 0x4 clip siblings,
/// 0x8 wants chars; higher bits belong to the derived widgets), an enabled
/// state of its own (the system window itself is never disabled, its
/// children are), deferred destruction and an opaque user-data pointer that
/// the window never owns, an "indeterminate" (mixed value) look, and
/// restyling when the colour scheme changes.

#include "widgets/GUIServices.h"

#include <wx/window.h>

namespace wxUtils {

class KQMenu;

/// False for a null window; else whether `ancestor` is a parent, a parent's
/// parent, and so on. A window is not its own descendant.
bool isDescendedFrom(const wxWindow* window, const wxWindow* ancestor);

class KQWindow : public wxWindow, public ColourSchemeClient {
public:
    KQWindow() = default;
    KQWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQWindow");
    KQWindow(const KQWindow&) = delete;
    KQWindow& operator=(const KQWindow&) = delete;

    /// Creates the system window with the translated style; the size becomes
    /// the minimum size; the GUI services' default font and colours apply.
    /// False when the system window cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQWindow");

    /// Shows the menu (a copy of it) in a popup at the point of this
    /// window's client area, with `handler` (when not null) seeing its
    /// events first; nothing for a menu without items. Does not wait.
    virtual void popupMenu(const KQMenu& menu, const wxPoint& position, wxEvtHandler* handler = nullptr);
    /// Queues the window for deletion at the next idle processing (once).
    virtual void destroyWhenIdle();
    /// Stores the flag, repaints, and enables or disables each direct child.
    virtual void enable(bool enable);
    virtual bool isEnabled() const { return m_enabled; }
    virtual bool supportsLockToBestSize() const { return false; }

    /// `enable`; the system window itself stays enabled.
    bool Enable(bool enable = true) override;
    /// The library's flag, so that IsEnabled answers it through any pointer.
    bool IsThisEnabled() const override { return isEnabled(); }
    bool AcceptsFocus() const override { return m_enabled; }

    /// Stores the flag, applies its look (doSetIsIndeterminate) and repaints.
    void setIsIndeterminate(bool indeterminate);
    bool isIndeterminate() const { return m_indeterminate; }
    /// The GUI services' default font and colours (mixed background while
    /// indeterminate).
    void onActiveColourSchemeChanged() override;

    bool isDescendantOf(const wxWindow* ancestor) const { return isDescendedFrom(this, ancestor); }
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    /// Stores the word and applies its translation to the window style.
    void setKQStyle(unsigned long kqStyle);
    unsigned long getKQStyle() const { return m_kqStyle; }
    /// True when ANY of the given bits is set.
    bool hasKQStyle(unsigned long bits) const { return (m_kqStyle & bits) != 0; }

protected:
    static long makeWxStyleFromKQStyle(unsigned long kqStyle);
    /// Background ControlMixedBackground when true, DialogBackground when false.
    virtual void doSetIsIndeterminate(bool indeterminate);

private:
    bool m_indeterminate = false;
    bool m_enabled = true;
    void* m_userData = nullptr;
    unsigned long m_kqStyle = 0;

    wxDECLARE_ABSTRACT_CLASS(KQWindow);
};

} // namespace wxUtils
