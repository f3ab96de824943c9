#pragma once
/// \file
/// wxUtils::KQIconBar: a strip of fixed 84 x 64 slots, each an icon with its
/// label underneath, at most one selected. It runs top to bottom, or left to
/// right with KQICONBAR_HORIZONTAL; when the slots do not fit, two arrow
/// buttons at the ends move the strip by one slot (so does the wheel).
/// Releasing the left button on an unselected slot selects it and sends
/// wxUTILS_EVT_ICONBAR_ITEM_SELECTED; a double click on the selected slot
/// sends wxUTILS_EVT_ICONBAR_ITEM_DOUBLE_CLICKED. Selection changes made by
/// the program (select, delete) send nothing. Null items and invalid
/// indexes are ignored everywhere; accessors then answer an empty value.

#include "widgets/windows/KQPanel.h"

#include <wx/bitmap.h>
#include <wx/event.h>

#include <vector>

namespace wxUtils {

class KQButton;

/// One slot's contents. Owned by the slots window.
class KQIconBarItem_ {
public:
    KQIconBarItem_(const wxString& label, const wxBitmap& icon, void* userData)
        : m_label(label), m_icon(icon), m_userData(userData)
    {
    }

    wxString m_label;
    wxRect m_boundingBox; // in the slots window's coordinates
    wxBitmap m_icon;
    void* m_userData;
    bool m_selected = false;
};

class KQIconBarEvent : public wxNotifyEvent {
public:
    KQIconBarEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxNotifyEvent(type, id) {}
    KQIconBarEvent(const KQIconBarEvent&) = default;
    KQIconBarEvent& operator=(const KQIconBarEvent&) = delete;
    wxEvent* Clone() const override { return new KQIconBarEvent(*this); }

    KQIconBarItem_* getItem() const { return m_item; }
    void setItem(KQIconBarItem_* item) { m_item = item; }
    const wxPoint& getPoint() const { return m_point; }
    void setPoint(const wxPoint& point) { m_point = point; }

private:
    KQIconBarItem_* m_item = nullptr;
    wxPoint m_point{0, 0};

    wxDECLARE_DYNAMIC_CLASS(KQIconBarEvent);
};

wxDECLARE_EVENT(wxUTILS_EVT_ICONBAR_ITEM_SELECTED, KQIconBarEvent);
wxDECLARE_EVENT(wxUTILS_EVT_ICONBAR_ITEM_DOUBLE_CLICKED, KQIconBarEvent);

/// The window that holds and paints the slots; sized to hold them all and
/// moved inside the icon bar's viewport to scroll. Its events are sent
/// through its grandparent, the icon bar.
class KQIconBarSlots : public KQWindow {
public:
    static constexpr int SlotWidth = 84;
    static constexpr int SlotHeight = 64;

    KQIconBarSlots() = default;
    ~KQIconBarSlots() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, unsigned long kqStyle,
                const wxString& name);

    bool isHorizontal() const;
    bool isValidIndex(int index) const { return index >= 0 && index < getItemCount(); }

    KQIconBarItem_* appendItem(const wxString& label, const wxBitmap& icon, void* userData);
    void deleteItem(KQIconBarItem_* item);
    void deleteItemByIndex(int index);
    void deleteSelectedItem();
    void deleteAllItems();
    int getItemCount() const { return static_cast<int>(m_items.size()); }
    KQIconBarItem_* getItemByIndex(int index) const;
    KQIconBarItem_* getItemByUserData(void* userData) const;
    KQIconBarItem_* getSelectedItem() const { return m_selected; }
    int getSelectedItemIndex() const;
    void selectItem(KQIconBarItem_* item);
    void selectItemByIndex(int index);
    bool isItemSelected(const KQIconBarItem_* item) const { return item && item->m_selected; }
    /// Every item's box again, in order, and the window's length to match.
    void updateBoundingBoxes();
    /// The item whose box holds the point (left and top edges inside).
    KQIconBarItem_* hitTest(const wxPoint& point) const;

    void fireSelectionChangedEvent();
    void fireSelectionDoubleClickedEvent();

private:
    wxRect slotBox(int index) const;
    /// Sets the window's length along the strip to hold `count` slots.
    void setLengthForSlots(int count);
    void sendEvent(wxEventType type);
    void onPaint(wxPaintEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onLeftDoubleClick(wxMouseEvent& event);
    void onFocus(wxFocusEvent& event);

    std::vector<KQIconBarItem_*> m_items;
    KQIconBarItem_* m_selected = nullptr;
};

class KQIconBar : public KQPanel {
public:
    /// The library style bit of a strip that runs left to right.
    static constexpr unsigned long KQICONBAR_HORIZONTAL = 0x10;

    KQIconBar() = default;
    KQIconBar(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQIconBar");
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQIconBar");

    /// The focus goes to the slots window.
    void SetFocus() override;
    /// Enabling works the buttons' states out again; disabling disables both.
    void enable(bool enable) override;

    KQIconBarItem_* appendItem(const wxString& label, const wxBitmap& icon, void* userData = nullptr);
    void deleteItem(KQIconBarItem_* item);
    void deleteItemByIndex(int index);
    void deleteSelectedItem();
    void deleteAllItems();
    int getItemCount() const { return m_slots->getItemCount(); }
    KQIconBarItem_* getItemByIndex(int index) const { return m_slots->getItemByIndex(index); }
    KQIconBarItem_* getItemByUserData(void* userData) const { return m_slots->getItemByUserData(userData); }
    KQIconBarItem_* getSelectedItem() const { return m_slots->getSelectedItem(); }
    int getSelectedItemIndex() const { return m_slots->getSelectedItemIndex(); }
    void selectItem(KQIconBarItem_* item) { m_slots->selectItem(item); }
    void selectItemByIndex(int index) { m_slots->selectItemByIndex(index); }
    bool isItemSelected(const KQIconBarItem_* item) const { return m_slots->isItemSelected(item); }

    wxString getItemLabel(const KQIconBarItem_* item) const;
    void setItemLabel(KQIconBarItem_* item, const wxString& label);
    wxRect getItemBoundingBox(const KQIconBarItem_* item) const;
    wxBitmap getItemIcon(const KQIconBarItem_* item) const;
    void setItemIcon(KQIconBarItem_* item, const wxBitmap& icon);
    void* getItemUserData(const KQIconBarItem_* item) const;
    void setItemUserData(KQIconBarItem_* item, void* userData);

    /// Back and forward by one slot.
    void onScrollUp(wxCommandEvent& event);
    void onScrollDown(wxCommandEvent& event);
    void onMouseWheel(wxMouseEvent& event);
    void onSize(wxSizeEvent& event);
    /// Back is enabled while the strip is moved forward at all, forward while
    /// its end lies beyond the viewport.
    void rethinkScrollButtonStates();

    KQButton* getBackButton() const { return m_back; }
    KQButton* getForwardButton() const { return m_forward; }
    KQPanel* getViewport() const { return m_viewport; }
    KQIconBarSlots* getSlots() const { return m_slots; }

private:
    bool isHorizontal() const { return hasKQStyle(KQICONBAR_HORIZONTAL); }
    /// Moves the strip by one slot: forward (-1) or back (+1).
    void scrollBySlot(int direction);
    bool canScrollBack() const;
    bool canScrollForward() const;

    KQButton* m_back = nullptr;
    KQButton* m_forward = nullptr;
    KQPanel* m_viewport = nullptr;
    KQIconBarSlots* m_slots = nullptr;

    wxDECLARE_NO_COPY_CLASS(KQIconBar);
};

} // namespace wxUtils
