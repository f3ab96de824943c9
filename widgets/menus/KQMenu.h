#pragma once
/// \file
/// wxUtils::KQMenu and wxUtils::KQMenuItem: a menu described without any
/// window. A menu owns its items; an item owns its bitmap copies and, when
/// its owns-sub-menu flag is set, its sub menu (sub menus added by reference
/// stay the caller's, who keeps them alive as long as the parent menu and
/// any copy of it). The popup menu window and the menu bar lay the items
/// out (writing each item's bounding box) and drive keyboard navigation
/// through the search operations here.
///
/// Hot-key texts are display text only; keyboard accelerators come from the
/// `onInitAccelerators` hook of derived menus, collected by `initAccelerators`.

#include <wx/accel.h>
#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <memory>
#include <vector>

namespace wxUtils {

class KQMenu;

/// The kind of an item. `KQMenuItemTypeUntyped` is what an item holds until
/// its constructor sets the kind; no item in a menu keeps it.
enum KQMenuItemType : int {
    KQMenuItemTypeTitle = 0,
    KQMenuItemTypeSeparator = 1,
    KQMenuItemTypeNormal = 2,
    KQMenuItemTypeChecked = 3,
    KQMenuItemTypeCheckedNoAutoToggle = 4,
    KQMenuItemTypeRadio = 5,
    KQMenuItemTypeSubMenu = 6,
    KQMenuItemTypeUntyped = 7,
};

class KQMenuItem {
public:
    /// An item of the given kind; id -1 takes a fresh id from wxNewId.
    KQMenuItem(KQMenu* owner, KQMenuItemType type, int id, bool button);
    /// A sub-menu item with the sub menu's id: with `copy` it owns a copy of
    /// the menu, without it it refers to the caller's menu.
    KQMenuItem(KQMenu* owner, KQMenuItemType type, KQMenu* subMenu, bool copy);
    /// A copy of `other` owned by `owner`: bitmaps copied, an owned sub menu
    /// copied, a referenced one shared; the bounding box starts empty.
    KQMenuItem(KQMenu* owner, const KQMenuItem& other);
    KQMenuItem(const KQMenuItem&) = delete;
    KQMenuItem& operator=(const KQMenuItem&) = delete;
    virtual ~KQMenuItem();

    KQMenu* getOwningMenu() const { return m_owner; }
    KQMenuItemType getType() const { return m_type; }
    int getID() const { return m_id; }
    void setID(int id) { m_id = id; }
    const wxString& getText() const { return m_text; }
    void setText(const wxString& text) { m_text = text; }
    /// The label with every "&" removed.
    wxString getTextWithoutAmpersands() const;
    const wxString& getHotKey() const { return m_hotKey; }
    void setHotKey(const wxString& hotKey) { m_hotKey = hotKey; }
    bool hasHotKey() const { return !m_hotKey.empty(); }
    void enable(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    void toggleEnabled() { m_enabled = !m_enabled; }
    void setButton(bool button) { m_button = button; }
    bool hasButton() const { return m_button; }
    bool isChecked() const { return m_checked; }
    /// A radio item first unchecks its whole radio group; any other kind
    /// only stores the flag.
    void check(bool checked);
    void toggleChecked() { check(!m_checked); }
    void setModal(bool modal) { m_modal = modal; }
    bool isModal() const { return m_modal; }
    KQMenu* getSubMenu() const { return m_subMenu; }
    bool ownsSubMenu() const { return m_ownsSubMenu; }
    /// Keeps a copy of the bitmap; null leaves the item without one.
    void setBitmap(const wxBitmap* bitmap);
    const wxBitmap* getBitmap() const { return m_bitmap.get(); }
    void setRightAlignedBitmap(const wxBitmap* bitmap);
    const wxBitmap* getRightAlignedBitmap() const { return m_rightBitmap.get(); }
    /// Written by the window that lays the menu out, in its client coordinates.
    void setBBox(const wxRect& box) { m_bbox = box; }
    const wxRect& getBBox() const { return m_bbox; }
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }

    bool isTitle() const { return m_type == KQMenuItemTypeTitle; }
    bool isSeparator() const { return m_type == KQMenuItemTypeSeparator; }
    bool isNormalItem() const { return m_type == KQMenuItemTypeNormal; }
    /// Checked, checked without auto toggle, or radio.
    bool isCheckedItem() const
    {
        return m_type == KQMenuItemTypeChecked || m_type == KQMenuItemTypeCheckedNoAutoToggle ||
               m_type == KQMenuItemTypeRadio;
    }
    bool isCheckedNoAutoToggleItem() const { return m_type == KQMenuItemTypeCheckedNoAutoToggle; }
    bool isRadioItem() const { return m_type == KQMenuItemTypeRadio; }
    bool isSubMenu() const { return m_type == KQMenuItemTypeSubMenu; }

private:
    int m_id = -1;
    KQMenuItemType m_type = KQMenuItemTypeUntyped;
    wxString m_text;
    wxString m_hotKey;
    bool m_ownsSubMenu = true;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_modal = false;
    bool m_button = true;
    KQMenu* m_owner = nullptr;
    KQMenu* m_subMenu = nullptr;
    std::unique_ptr<wxBitmap> m_bitmap;
    std::unique_ptr<wxBitmap> m_rightBitmap;
    wxRect m_bbox;
    void* m_userData = nullptr;
};

class KQMenu {
public:
    using ItemList = std::vector<KQMenuItem*>;

    /// id -1 takes a fresh id from wxNewId.
    explicit KQMenu(int id = -1);
    /// A plain KQMenu with the source's id, insertion point, user data and a
    /// copy of every item (hooks of a derived source do not come along).
    KQMenu(const KQMenu& other);
    KQMenu& operator=(const KQMenu& other);
    virtual ~KQMenu();

    /// Runs just before the menu opens as a sub menu or a menu-bar menu; an
    /// override may refill it.
    virtual void onPoppedUp() {}
    /// Runs on the shown menu when one of its items is chosen, after the
    /// popups closed and before the command event.
    virtual void onItemSelected(KQMenuItem* /*item*/) {}
    /// Runs from the parent menu's `initAccelerators`; appends entries.
    virtual void onInitAccelerators(std::vector<wxAcceleratorEntry>& /*entries*/) {}

    KQMenuItem* add(int id, const wxString& text, bool modal = false, bool button = false,
                    const wxString& hotKey = wxString());
    KQMenuItem* addChecked(int id, const wxString& text, bool checked, const wxString& hotKey = wxString());
    KQMenuItem* addCheckedNoAutoToggle(int id, const wxString& text, bool checked,
                                       const wxString& hotKey = wxString());
    /// Placed first, then checked (which clears its group when `checked`).
    KQMenuItem* addRadioItem(int id, const wxString& text, bool checked, const wxString& hotKey = wxString());
    KQMenuItem* addTitle(const wxString& text);
    /// Null, adding nothing, when the last item is already a separator.
    KQMenuItem* addSeparator();
    /// The item owns a copy of `menu`.
    KQMenuItem* addSubMenu(const KQMenu& menu, const wxString& text);
    /// The item refers to the caller's menu and does not own it.
    KQMenuItem* addSubMenuByRef(KQMenu* menu, const wxString& text);
    /// Takes ownership; inserted before the insertion-point item when that is
    /// in the menu, else appended.
    KQMenuItem* addMenuItem(KQMenuItem* item);
    /// Appends a normal item with the id and text of every item of `other`.
    void add(const KQMenu& other);

    void setInsertionPoint(int id) { m_insertionPoint = id; }
    int getInsertionPoint() const { return m_insertionPoint; }

    void clear();
    /// Takes the item out and deletes it; null does nothing.
    void remove(KQMenuItem* item);
    void remove(int id) { remove(findItem(id, false)); }
    void removeAt(int index) { remove(getItemByIndex(index)); }
    /// Re-inserts the item at `index` (counted without it) when the index is
    /// within 0 .. count - 1; otherwise nothing changes.
    void move(int id, int index);

    // By id on this level; unknown ids: setters do nothing, getters answer
    // empty text, false or null.
    void setText(int id, const wxString& text);
    wxString getText(int id) const;
    /// Ignored for sub-menu and separator items.
    void setHotKey(int id, const wxString& hotKey);
    wxString getHotKey(int id) const;
    bool hasHotKey(int id) const;
    void enable(int id, bool enabled);
    bool isEnabled(int id) const;
    void toggleEnabled(int id);
    /// Only for checked, checked-no-auto-toggle and radio items.
    void check(int id, bool checked);
    void toggleChecked(int id);
    bool isChecked(int id) const;
    void setBitmap(int id, const wxBitmap* bitmap);
    const wxBitmap* getBitmap(int id) const;
    void setRightAlignedBitmap(int id, const wxBitmap* bitmap);
    const wxBitmap* getRightAlignedBitmap(int id) const;
    void setUserData(int id, void* data);
    void* getUserData(int id) const;
    void setItemID(KQMenuItem* item, int id);

    int getID() const { return m_id; }
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    int getItemCount() const { return static_cast<int>(m_items.size()); }
    const ItemList& getMenuItems() const { return m_items; }

    /// Index of the first item with the id, -1 when none.
    int getItemIndex(int id) const;
    /// Null outside 0 .. count - 1.
    KQMenuItem* getItemByIndex(int index) const;
    /// The items that are no separators (and, with the flag, enabled).
    ItemList getMenuItemsWithoutSeparators(bool enabledOnly) const;
    int getItemIndexWithoutSeparators(const KQMenuItem* item, bool enabledOnly) const;
    KQMenuItem* getFirstItem(bool enabledOnly) const;
    KQMenuItem* getLastItem(bool enabledOnly) const;
    /// Keyboard navigation over the items without separators: a null item
    /// gives the last/first with wrap; at an end, wrap or null; an item not
    /// in the list gives null.
    KQMenuItem* getPreviousItem(const KQMenuItem* item, bool wrap, bool enabledOnly) const;
    KQMenuItem* getNextItem(const KQMenuItem* item, bool wrap, bool enabledOnly) const;
    /// This level first, then (recursive) each sub menu in item order.
    KQMenuItem* findItem(int id, bool recursive) const;
    /// Exact, case-sensitive comparison of the full label, "&" included.
    KQMenuItem* findItemByText(const wxString& text, bool recursive) const;
    /// The first item, from `start` round the whole list (from the first item
    /// when `start` is null or absent), whose "&"-marked character equals
    /// `character`, both lower-cased in A..Z; null when none.
    KQMenuItem* findShortcutItem(wxUniChar character, const KQMenuItem* start) const;
    /// The run of radio items around the item with the id (empty when absent).
    ItemList getRadioGroup(int id) const;
    /// Depth first over enabled sub-menu items: each sub menu's hook, then
    /// its own walk. This menu's own hook is not called.
    void initAccelerators(std::vector<wxAcceleratorEntry>& entries);

private:
    void copyItemsFrom(const KQMenu& other);
    KQMenuItem* addTyped(KQMenuItemType type, int id, const wxString& text, const wxString& hotKey);

    ItemList m_items;
    int m_id = -1;
    int m_insertionPoint = -1;
    void* m_userData = nullptr;
};

} // namespace wxUtils
