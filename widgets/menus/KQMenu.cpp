/*
 * Builds, copies and searches menus held in memory. A KQMenu owns an ordered list of items, and an
 * item may own a nested KQMenu or just refer to one. The typed add methods create an item and pass
 * it to addMenuItem, which puts it at the insertion point or at the end. The setters and getters
 * that take an id search the menu's own level through findItem, act on the first match and do
 * nothing, or return an empty value, for an unknown id. The methods that step between items work
 * on a filtered list without separators, whose positions differ from those in m_items.
 */
#include "widgets/menus/KQMenu.h"

#include <wx/utils.h>

#include <algorithm>

namespace wxUtils {

namespace {

int freshIdUnlessGiven(int id)
{
    return id == -1 ? wxNewId() : id;
}

std::unique_ptr<wxBitmap> copyOf(const wxBitmap* bitmap)
{
    return bitmap ? std::make_unique<wxBitmap>(*bitmap) : nullptr;
}

/// Only A..Z change, as the menu's shortcut letters are compared.
wxUniChar lowerAsciiLetter(wxUniChar c)
{
    return (c >= 'A' && c <= 'Z') ? wxUniChar(c.GetValue() - 'A' + 'a') : c;
}

// Looks for an ampersand right before the wanted letter, so "E&xit" matches x. The caller passes
// wanted in lower case, because just the letter from the text is folded here. Writing i + 1 <
// length() keeps an empty text from wrapping length() - 1 round to a huge number.
bool marksShortcut(const wxString& text, wxUniChar wanted)
{
    for (size_t i = 0; i + 1 < text.length(); ++i)
        if (text[i] == '&' && lowerAsciiLetter(text[i + 1]) == wanted)
            return true;
    return false;
}

} // namespace

// ---- KQMenuItem ------------------------------------------------------------

KQMenuItem::KQMenuItem(KQMenu* owner, KQMenuItemType type, int id, bool button)
    : m_id(freshIdUnlessGiven(id)), m_type(type), m_button(button), m_owner(owner)
{
}

// The item takes over the submenu's id, so looking up that id in the owner finds this item.
// subMenu must not be null, since its id is read at once. With copy set the item owns a deep copy;
// otherwise it keeps the caller's pointer.
KQMenuItem::KQMenuItem(KQMenu* owner, KQMenuItemType type, KQMenu* subMenu, bool copy)
    : m_id(subMenu->getID()), m_type(type), m_ownsSubMenu(copy), m_owner(owner),
      m_subMenu(copy ? new KQMenu(*subMenu) : subMenu)
{
}

// Copies an item for a menu that may be a different one; the id stays the same, so lookups work
// alike in the copy. An owned submenu is copied with its contents, because two items owning one
// menu would delete it twice. A submenu held by reference stays shared, and so does whatever the
// user data points to.
KQMenuItem::KQMenuItem(KQMenu* owner, const KQMenuItem& other)
    : m_id(other.m_id), m_type(other.m_type), m_text(other.m_text), m_hotKey(other.m_hotKey),
      m_ownsSubMenu(other.m_ownsSubMenu), m_enabled(other.m_enabled), m_checked(other.m_checked),
      m_modal(other.m_modal), m_button(other.m_button), m_owner(owner),
      m_subMenu(other.m_subMenu && other.m_ownsSubMenu ? new KQMenu(*other.m_subMenu) : other.m_subMenu),
      m_bitmap(copyOf(other.m_bitmap.get())), m_rightBitmap(copyOf(other.m_rightBitmap.get())),
      m_userData(other.m_userData)
{
}

KQMenuItem::~KQMenuItem()
{
    // A submenu added by reference belongs to the caller and is left alone.
    if (m_ownsSubMenu)
        delete m_subMenu;
}

// Works on a copy: the stored text keeps its ampersands, which findShortcutItem relies on.
wxString KQMenuItem::getTextWithoutAmpersands() const
{
    wxString text = m_text;
    text.Replace("&", "");
    return text;
}

void KQMenuItem::check(bool checked)
{
    // The group is looked up by id through the owner, so the item must already be in the owner's
    // list. The members' flags are written directly, because calling check on each radio item
    // would recurse without end.
    if (isRadioItem() && m_owner) {
        for (KQMenuItem* member : m_owner->getRadioGroup(m_id))
            member->m_checked = false;
    }
    m_checked = checked;
}

// The item keeps its own copy, so the caller may destroy its bitmap afterwards; null removes the
// current one.
void KQMenuItem::setBitmap(const wxBitmap* bitmap)
{
    m_bitmap = copyOf(bitmap);
}

void KQMenuItem::setRightAlignedBitmap(const wxBitmap* bitmap)
{
    m_rightBitmap = copyOf(bitmap);
}

// ---- KQMenu ----------------------------------------------------------------

KQMenu::KQMenu(int id) : m_id(freshIdUnlessGiven(id)) {}

KQMenu::KQMenu(const KQMenu& other)
    : m_id(other.m_id), m_insertionPoint(other.m_insertionPoint), m_userData(other.m_userData)
{
    copyItemsFrom(other);
}

KQMenu& KQMenu::operator=(const KQMenu& other)
{
    // Without this test, clear would delete the very items that are to be copied.
    if (this == &other)
        return *this;
    clear();
    m_id = other.m_id;
    m_insertionPoint = other.m_insertionPoint;
    m_userData = other.m_userData;
    copyItemsFrom(other);
    return *this;
}

KQMenu::~KQMenu()
{
    clear();
}

void KQMenu::copyItemsFrom(const KQMenu& other)
{
    m_items.reserve(other.m_items.size());
    // Appends directly instead of through addMenuItem, because the insertion point is already
    // copied: with it at P, the items A, P, B would end up as A, B, P.
    for (const KQMenuItem* item : other.m_items)
        m_items.push_back(new KQMenuItem(this, *item));
}

// The new item is in no list yet. The caller has to pass it to addMenuItem, or nothing will delete
// it.
KQMenuItem* KQMenu::addTyped(KQMenuItemType type, int id, const wxString& text, const wxString& hotKey)
{
    auto* item = new KQMenuItem(this, type, id, false);
    item->setText(text);
    item->setHotKey(hotKey);
    return item;
}

KQMenuItem* KQMenu::add(int id, const wxString& text, bool modal, bool button, const wxString& hotKey)
{
    KQMenuItem* item = addTyped(KQMenuItemTypeNormal, id, text, hotKey);
    item->setModal(modal);
    item->setButton(button);
    return addMenuItem(item);
}

KQMenuItem* KQMenu::addChecked(int id, const wxString& text, bool checked, const wxString& hotKey)
{
    KQMenuItem* item = addTyped(KQMenuItemTypeChecked, id, text, hotKey);
    item->check(checked);
    return addMenuItem(item);
}

KQMenuItem* KQMenu::addCheckedNoAutoToggle(int id, const wxString& text, bool checked, const wxString& hotKey)
{
    KQMenuItem* item = addTyped(KQMenuItemTypeCheckedNoAutoToggle, id, text, hotKey);
    item->check(checked);
    return addMenuItem(item);
}

KQMenuItem* KQMenu::addRadioItem(int id, const wxString& text, bool checked, const wxString& hotKey)
{
    // Added before it is checked: check finds the radio group through the menu's list, and an item
    // not yet in it would find no group.
    KQMenuItem* item = addMenuItem(addTyped(KQMenuItemTypeRadio, id, text, hotKey));
    item->check(checked);
    return item;
}

KQMenuItem* KQMenu::addTitle(const wxString& text)
{
    return addMenuItem(addTyped(KQMenuItemTypeTitle, -1, text, wxString()));
}

KQMenuItem* KQMenu::addSeparator()
{
    // Callers must be ready for null, which comes back when the list already ends in a separator.
    if (!m_items.empty() && m_items.back()->isSeparator())
        return nullptr;
    // A separator runs no command: it takes no id from the counted ids,
    // which menus built at every opening would otherwise use up.
    return addMenuItem(new KQMenuItem(this, KQMenuItemTypeSeparator, wxID_SEPARATOR, false));
}

KQMenuItem* KQMenu::addSubMenu(const KQMenu& menu, const wxString& text)
{
    // The cast does not lead to a change of menu: with copy set, the item reads it and stores its
    // own deep copy. Later changes to menu therefore do not reach this item.
    auto* item = new KQMenuItem(this, KQMenuItemTypeSubMenu, const_cast<KQMenu*>(&menu), true);
    item->setText(text);
    return addMenuItem(item);
}

// Uses the caller's menu in place, so later changes to it are seen through this item. The caller
// keeps ownership, must keep the menu alive while the item refers to it, and must not pass null.
KQMenuItem* KQMenu::addSubMenuByRef(KQMenu* menu, const wxString& text)
{
    auto* item = new KQMenuItem(this, KQMenuItemTypeSubMenu, menu, false);
    item->setText(text);
    return addMenuItem(item);
}

KQMenuItem* KQMenu::addMenuItem(KQMenuItem* item)
{
    // The insertion point is an item id, not a position, with -1 for none. New items go before
    // that item and keep the order of their calls: adding A, then B, at P gives A, B, P. If no
    // item has the id, they go to the end.
    const int at = m_insertionPoint == -1 ? -1 : getItemIndex(m_insertionPoint);
    if (at >= 0)
        m_items.insert(m_items.begin() + at, item);
    else
        m_items.push_back(item);
    return item;
}

void KQMenu::add(const KQMenu& other)
{
    for (const KQMenuItem* item : other.m_items)
        add(item->getID(), item->getText(), false, false, wxString());
}

// The insertion point stays set; until an item with that id is added again, new items go to the
// end.
void KQMenu::clear()
{
    for (KQMenuItem* item : m_items)
        delete item;
    m_items.clear();
}

void KQMenu::remove(KQMenuItem* item)
{
    // The pointer is compared, not followed, until it is found here, so an item of another menu is
    // neither removed nor deleted. After a successful removal the caller's pointer dangles.
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    if (item == nullptr || found == m_items.end())
        return;
    m_items.erase(found);
    delete item;
}

void KQMenu::move(int id, int index)
{
    const int from = getItemIndex(id);
    if (from < 0 || index < 0 || index >= getItemCount())
        return;
    KQMenuItem* item = m_items[from];
    m_items.erase(m_items.begin() + from);
    // index is the item's final position, counted with the item already taken out: moving A to 2
    // in A, B, C gives B, C, A.
    m_items.insert(m_items.begin() + std::min(index, getItemCount()), item);
}

void KQMenu::setText(int id, const wxString& text)
{
    if (KQMenuItem* item = findItem(id, false))
        item->setText(text);
}

wxString KQMenu::getText(int id) const
{
    const KQMenuItem* item = findItem(id, false);
    return item ? item->getText() : wxString();
}

void KQMenu::setHotKey(int id, const wxString& hotKey)
{
    KQMenuItem* item = findItem(id, false);
    if (item && !item->isSubMenu() && !item->isSeparator())
        item->setHotKey(hotKey);
}

wxString KQMenu::getHotKey(int id) const
{
    const KQMenuItem* item = findItem(id, false);
    return item ? item->getHotKey() : wxString();
}

bool KQMenu::hasHotKey(int id) const
{
    const KQMenuItem* item = findItem(id, false);
    return item && item->hasHotKey();
}

void KQMenu::enable(int id, bool enabled)
{
    if (KQMenuItem* item = findItem(id, false))
        item->enable(enabled);
}

bool KQMenu::isEnabled(int id) const
{
    const KQMenuItem* item = findItem(id, false);
    // An unknown id also reads as disabled, so false does not show that the item exists.
    return item && item->isEnabled();
}

void KQMenu::toggleEnabled(int id)
{
    if (KQMenuItem* item = findItem(id, false))
        item->toggleEnabled();
}

void KQMenu::check(int id, bool checked)
{
    KQMenuItem* item = findItem(id, false);
    if (item && item->isCheckedItem())
        item->check(checked);
}

void KQMenu::toggleChecked(int id)
{
    KQMenuItem* item = findItem(id, false);
    if (item && item->isCheckedItem())
        item->toggleChecked();
}

bool KQMenu::isChecked(int id) const
{
    const KQMenuItem* item = findItem(id, false);
    return item && item->isChecked();
}

void KQMenu::setBitmap(int id, const wxBitmap* bitmap)
{
    if (KQMenuItem* item = findItem(id, false))
        item->setBitmap(bitmap);
}

const wxBitmap* KQMenu::getBitmap(int id) const
{
    const KQMenuItem* item = findItem(id, false);
    return item ? item->getBitmap() : nullptr;
}

void KQMenu::setRightAlignedBitmap(int id, const wxBitmap* bitmap)
{
    if (KQMenuItem* item = findItem(id, false))
        item->setRightAlignedBitmap(bitmap);
}

const wxBitmap* KQMenu::getRightAlignedBitmap(int id) const
{
    const KQMenuItem* item = findItem(id, false);
    return item ? item->getRightAlignedBitmap() : nullptr;
}

void KQMenu::setUserData(int id, void* data)
{
    if (KQMenuItem* item = findItem(id, false))
        item->setUserData(data);
}

void* KQMenu::getUserData(int id) const
{
    const KQMenuItem* item = findItem(id, false);
    return item ? item->getUserData() : nullptr;
}

void KQMenu::setItemID(KQMenuItem* item, int id)
{
    // Duplicates are not checked for. Lookups by id return the first match, so a second item with
    // the same id can't be reached through them.
    if (item)
        item->setID(id);
}

int KQMenu::getItemIndex(int id) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->getID() == id)
            return static_cast<int>(i);
    return -1;
}

KQMenuItem* KQMenu::getItemByIndex(int index) const
{
    return (index >= 0 && index < getItemCount()) ? m_items[index] : nullptr;
}

// The list is a snapshot of borrowed pointers: it does not follow later changes to the menu, and a
// removed item leaves a dangling pointer in it.
KQMenu::ItemList KQMenu::getMenuItemsWithoutSeparators(bool enabledOnly) const
{
    ItemList list;
    for (KQMenuItem* item : m_items)
        if (!item->isSeparator() && (!enabledOnly || item->isEnabled()))
            list.push_back(item);
    return list;
}

// The result counts within the filtered list and does not fit getItemByIndex: in A, separator, B,
// the item B has index 1 here but 2 in m_items.
int KQMenu::getItemIndexWithoutSeparators(const KQMenuItem* item, bool enabledOnly) const
{
    const ItemList list = getMenuItemsWithoutSeparators(enabledOnly);
    const auto found = std::find(list.begin(), list.end(), item);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

KQMenuItem* KQMenu::getFirstItem(bool enabledOnly) const
{
    const ItemList list = getMenuItemsWithoutSeparators(enabledOnly);
    return list.empty() ? nullptr : list.front();
}

KQMenuItem* KQMenu::getLastItem(bool enabledOnly) const
{
    const ItemList list = getMenuItemsWithoutSeparators(enabledOnly);
    return list.empty() ? nullptr : list.back();
}

KQMenuItem* KQMenu::getPreviousItem(const KQMenuItem* item, bool wrap, bool enabledOnly) const
{
    const ItemList list = getMenuItemsWithoutSeparators(enabledOnly);
    // With no current item, stepping back starts at the last one, but just when wrapping is on.
    if (item == nullptr)
        return wrap && !list.empty() ? list.back() : nullptr;
    if (list.empty())
        return nullptr;
    if (item == list.front())
        return wrap ? list.back() : nullptr;
    const auto found = std::find(list.begin(), list.end(), item);
    // The first item was dealt with above, so found - 1 stays inside the list. An item the filter
    // left out, such as a disabled one with enabledOnly, gives null.
    return found == list.end() ? nullptr : *(found - 1);
}

KQMenuItem* KQMenu::getNextItem(const KQMenuItem* item, bool wrap, bool enabledOnly) const
{
    const ItemList list = getMenuItemsWithoutSeparators(enabledOnly);
    if (item == nullptr)
        return wrap && !list.empty() ? list.front() : nullptr;
    if (list.empty())
        return nullptr;
    // Handling the last item here is what makes found + 1 below valid to read.
    if (item == list.back())
        return wrap ? list.front() : nullptr;
    const auto found = std::find(list.begin(), list.end(), item);
    return found == list.end() ? nullptr : *(found + 1);
}

KQMenuItem* KQMenu::findItem(int id, bool recursive) const
{
    for (KQMenuItem* item : m_items)
        if (item->getID() == id)
            return item;
    if (!recursive)
        return nullptr;
    // Submenus come after the whole of this level, so a match here wins over one nested in an
    // earlier item. Each submenu is then searched to its full depth before the next.
    for (KQMenuItem* item : m_items)
        if (item->isSubMenu() && item->getSubMenu())
            if (KQMenuItem* hit = item->getSubMenu()->findItem(id, true))
                return hit;
    return nullptr;
}

// The comparison is exact, with case and ampersands: "Open" does not find "&Open". The search
// order is that of findItem.
KQMenuItem* KQMenu::findItemByText(const wxString& text, bool recursive) const
{
    for (KQMenuItem* item : m_items)
        if (item->getText() == text)
            return item;
    if (!recursive)
        return nullptr;
    for (KQMenuItem* item : m_items)
        if (item->isSubMenu() && item->getSubMenu())
            if (KQMenuItem* hit = item->getSubMenu()->findItemByText(text, true))
                return hit;
    return nullptr;
}

KQMenuItem* KQMenu::findShortcutItem(wxUniChar character, const KQMenuItem* start) const
{
    const wxUniChar wanted = lowerAsciiLetter(character);
    // A null or unknown start begins the search at the first item.
    const auto startAt = std::find(m_items.begin(), m_items.end(), start);
    const size_t first = startAt == m_items.end() ? 0 : static_cast<size_t>(startAt - m_items.begin());
    for (size_t k = 0; k < m_items.size(); ++k) {
        // Goes once round the list, trying start itself first: with four items and start at 2, the
        // order is 2, 3, 0, 1. An empty menu never gets here, so the remainder is not taken by
        // zero.
        KQMenuItem* item = m_items[(first + k) % m_items.size()];
        if (marksShortcut(item->getText(), wanted))
            return item;
    }
    return nullptr;
}

KQMenu::ItemList KQMenu::getRadioGroup(int id) const
{
    KQMenuItem* item = findItem(id, false);
    // The empty list lets check loop over the result without a test of its own.
    if (item == nullptr)
        return {};
    const int at = getItemIndex(id);
    int before = 0;
    for (KQMenuItem* p = getPreviousItem(item, false, true); p && p->isRadioItem();
         p = getPreviousItem(p, false, true))
        ++before;
    int after = 0;
    for (KQMenuItem* n = getNextItem(item, false, true); n && n->isRadioItem(); n = getNextItem(n, false, true))
        ++after;
    const int from = std::max(at - before, 0);
    const int to = std::min(at + after, getItemCount() - 1);
    // to is the last position included, while the end iterator points one past it.
    return ItemList(m_items.begin() + from, m_items.begin() + to + 1);
}

// Walks the submenus, calling each one's onInitAccelerators before descending into it, with the
// same entries vector throughout. The hook is not called for the menu this starts on, so the
// caller has to see to that one. A disabled submenu item is skipped along with everything below
// it.
void KQMenu::initAccelerators(std::vector<wxAcceleratorEntry>& entries)
{
    for (KQMenuItem* item : getMenuItemsWithoutSeparators(true)) {
        if (!item->isSubMenu() || !item->getSubMenu())
            continue;
        item->getSubMenu()->onInitAccelerators(entries);
        item->getSubMenu()->initAccelerators(entries);
    }
}

} // namespace wxUtils
