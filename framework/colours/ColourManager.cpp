// VEK::ColourManager: display items, schemes, colours with their gamma
// encoding, custom colours, and edits with undo. Files, the push into the
// widgets and the Lua table are in ColourManagerFiles.cpp, the styling of
// script controls in ColourManagerEditors.cpp.

#include "framework/colours/ColourManager.h"

#include "framework/colours/ColourDB.h"
#include "framework/colours/ColourDBObserver.h"

#include <algorithm>
#include <cmath>

namespace VEK {

using ColourManagerData::Colour;
using ColourManagerData::ColourDB;
using ColourManagerData::ColourScheme;
using ColourManagerData::DisplayItem;

namespace {

// Passed by every thaw, so each change block the manager closes gets this label in the undo
// history.
const std::wstring kColourEditLabel = L"Colour scheme edit";

// An exact comparison: names that differ only in case count as different.
bool sameText(db::StringAttribute& attribute, const wxString& text)
{
    return attribute.getValue() == text.ToStdWstring();
}

} // namespace

// ---- the database observer ------------------------------------------------

ColourDBObserver::ColourDBObserver(ColourManager& owner, ColourDB& database) : m_owner(owner), m_database(database)
{
    attach();
}

ColourDBObserver::~ColourDBObserver() { detach(); }

// The flag makes repeated calls harmless: the observer is added once, and detach removes it only
// if it was added. The destructor relies on this after an earlier detach.
void ColourDBObserver::attach()
{
    if (!m_attached)
        m_database.observers.add(this);
    m_attached = true;
}

void ColourDBObserver::detach()
{
    if (m_attached)
        m_database.observers.remove(this);
    m_attached = false;
}

void ColourDBObserver::onDatabaseChanged(db::Database*, const db::ChangeSet&, bool transient)
{
    m_owner.onDatabaseChanged(transient);
}

void ColourManager::onDatabaseChanged(bool transient)
{
    // Changes still in progress are ignored, so the cached gamma keeps its last committed value
    // until the change is final.
    if (transient)
        return;
    // The cache has to be renewed first: the colour conversions use m_gamma rather than the
    // database value, and the push that follows would otherwise work with the old gamma.
    m_gamma = getGammaCorrection();
    updateSystemColours();
}

// ---- display items --------------------------------------------------------

DisplayItem* ColourManager::addNewDisplayItem(const wxString& nodeName)
{
    // The new node belongs to this method until the list accepts it. If the list refuses, the node
    // is deleted and null returned, so callers never hold a freed item.
    auto* item = static_cast<DisplayItem*>(DisplayItem::Def.makeNode(nodeName.ToStdWstring(), nullptr, false));
    if (item && !m_database->displayItems->add(item)) {
        delete item;
        return nullptr;
    }
    return item;
}

void ColourManager::addDisplayItem(const wxString& group, const wxString& name, const wxColour& colour)
{
    // The pair of group and name identifies an item. Adding the same pair again does nothing, so a
    // colour the user has already changed is not overwritten.
    if (!m_database || group.empty() || name.empty() || findDisplayItem(group, name))
        return;
    DisplayItem* item = addNewDisplayItem("DisplayItem");
    if (!item)
        return;
    // One colour for every scheme there is, so that the item reads as its
    // default colour whichever scheme is active.
    const int schemes = getColourSchemeCount();
    // Keeps the rule the rest of the class depends on: colours[i] of an item belongs to
    // colourSchemes[i]. With three schemes the item gets entries 0, 1 and 2.
    for (int i = 0; i < schemes; ++i)
        if (Colour* element = item->colours->add(false))
            convertFromWxWidgetsColour(*element, colour);
    item->displayName->setValue(name.ToStdWstring());
    item->group->setValue(group.ToStdWstring());
    // Besides being the item's own default, this colour is what addColourScheme copies into the
    // entry for each scheme added later.
    convertFromWxWidgetsColour(*item->defaultColour, colour);
}

void ColourManager::addDisplayItem(const DisplayItemData& data)
{
    addDisplayItem(data.group, data.name, wxColour(data.red, data.green, data.blue));
}

void ColourManager::removeDisplayItem(int index)
{
    if (DisplayItem* item = findDisplayItem(index))
        m_database->displayItems->remove(item);
}

void ColourManager::removeDisplayItem(const wxString& group, const wxString& name)
{
    if (DisplayItem* item = findDisplayItem(group, name))
        m_database->displayItems->remove(item);
}

DisplayItem* ColourManager::findDisplayItem(int index) const
{
    // Negative values are stopped before the cast, which would turn -1 into a huge unsigned index.
    if (!m_database || index < 0)
        return nullptr;
    return m_database->displayItems->getNode(static_cast<unsigned>(index));
}

DisplayItem* ColourManager::findDisplayItem(const wxString& group, const wxString& name) const
{
    const int index = getDisplayItemIndex(group, name);
    return index < 0 ? nullptr : findDisplayItem(index);
}

// A linear search that returns the first match, or -1 for no match or no database. The result is a
// position in the list, so it should not be kept across additions or removals.
int ColourManager::getDisplayItemIndex(const wxString& group, const wxString& name) const
{
    if (!m_database)
        return -1;
    const auto& items = *m_database->displayItems;
    for (unsigned i = 0; i < items.size(); ++i)
        if (const DisplayItem* item = items.getNode(i))
            if (sameText(*item->group, group) && sameText(*item->displayName, name))
                return static_cast<int>(i);
    return -1;
}

bool ColourManager::hasDisplayItem(const wxString& group, const wxString& name) const
{
    return getDisplayItemIndex(group, name) >= 0;
}

int ColourManager::getDisplayItemCount() const
{
    // A count of 0 without a database lets callers loop over the items without checking for one.
    return m_database ? static_cast<int>(m_database->displayItems->size()) : 0;
}

wxString ColourManager::getDisplayItemName(int index) const
{
    const DisplayItem* item = findDisplayItem(index);
    return item ? wxString(item->displayName->getValue()) : wxString();
}

wxString ColourManager::getDisplayItemGroupName(int index) const
{
    const DisplayItem* item = findDisplayItem(index);
    return item ? wxString(item->group->getValue()) : wxString();
}

// ---- colour schemes -------------------------------------------------------

ColourScheme* ColourManager::addNewColourScheme(const wxString& nodeName)
{
    // Ownership works as in addNewDisplayItem: the scheme is deleted here if the list refuses it.
    auto* scheme = static_cast<ColourScheme*>(ColourScheme::Def.makeNode(nodeName.ToStdWstring(), nullptr, false));
    if (scheme && !m_database->colourSchemes->add(scheme)) {
        delete scheme;
        return nullptr;
    }
    return scheme;
}

void ColourManager::addColourScheme(const wxString& name)
{
    // Scheme names serve as keys, so a name already in use adds nothing.
    if (!m_database || findColourScheme(name))
        return;
    ColourScheme* scheme = addNewColourScheme("ColourScheme");
    if (!scheme)
        return;
    scheme->setName(name.ToStdWstring());
    // An active index of -1 means that no scheme is active yet; the first scheme added then
    // becomes the active one. Any other value is kept, so adding a scheme does not switch to it.
    if (m_database->activeScheme->getValue() == -1)
        m_database->activeScheme->setValue(0);
    // Every item gets one more colour to match the new scheme. Going from two schemes to three,
    // the scheme at index 2 finds its colours at colours[2], each starting as the item's default.
    const auto& items = *m_database->displayItems;
    for (unsigned i = 0; i < items.size(); ++i)
        if (DisplayItem* item = items.getNode(i))
            if (Colour* element = item->colours->add(false))
                element->assign(*item->defaultColour);
}

void ColourManager::removeColourScheme(int index)
{
    // The last scheme is never removed. A name that is not found arrives here as -1 and is
    // rejected as well.
    if (!m_database || index < 0 || getColourSchemeCount() <= 1)
        return;
    // Between the removals below, schemes and colour arrays are out of step, so everything is kept
    // in one change block and undone as one step.
    freeze();
    if (ColourScheme* scheme = findColourScheme(index))
        m_database->colourSchemes->remove(scheme);
    const auto& items = *m_database->displayItems;
    // The arrays must shift just as the scheme list does. Removing scheme 1 of three drops
    // colours[1], and the old colours[2] moves to index 1 together with its scheme.
    for (unsigned i = 0; i < items.size(); ++i)
        if (DisplayItem* item = items.getNode(i))
            item->colours->removeAt(static_cast<unsigned>(index));
    // Scheme 0 becomes active whichever scheme was removed, since the old active index may now
    // point at another scheme or past the end.
    if (getColourSchemeCount() > 0)
        m_database->activeScheme->setValue(0);
    thaw();
}

void ColourManager::removeColourScheme(const wxString& name) { removeColourScheme(getColourSchemeIndex(name)); }

void ColourManager::renameColourScheme(const wxString& oldName, const wxString& newName)
{
    // Only the name changes. Colours are tied to a scheme by position, so they need no update.
    if (ColourScheme* scheme = findColourScheme(oldName))
        scheme->setName(newName.ToStdWstring());
}

void ColourManager::copyColourScheme(const wxString& from, const wxString& to)
{
    const int source = getColourSchemeIndex(from);
    const int target = getColourSchemeIndex(to);
    // This also covers a missing database, because both lookups then return -1; the list below can
    // be used without another check.
    if (source < 0 || target < 0)
        return;
    const auto& items = *m_database->displayItems;
    for (unsigned i = 0; i < items.size(); ++i) {
        const DisplayItem* item = items.getNode(i);
        if (!item)
            continue;
        const wxString group(item->group->getValue());
        const wxString name(item->displayName->getValue());
        // Each item is written in a change block of its own, so a caller that wants the copy to be
        // one undo step has to put freeze and thaw around the call.
        setDisplayItemColour(target, group, name, getDisplayItemColour(source, group, name));
    }
}

ColourScheme* ColourManager::findColourScheme(int index) const
{
    if (!m_database || index < 0)
        return nullptr;
    return m_database->colourSchemes->getNode(static_cast<unsigned>(index));
}

ColourScheme* ColourManager::findColourScheme(const wxString& name) const
{
    const int index = getColourSchemeIndex(name);
    return index < 0 ? nullptr : findColourScheme(index);
}

int ColourManager::getColourSchemeCount() const
{
    return m_database ? static_cast<int>(m_database->colourSchemes->size()) : 0;
}

// Returns the first exact match, case included, or -1. The index also selects the scheme's entry
// in every item's colour array.
int ColourManager::getColourSchemeIndex(const wxString& name) const
{
    if (!m_database)
        return -1;
    const std::wstring wanted = name.ToStdWstring();
    const auto& schemes = *m_database->colourSchemes;
    for (unsigned i = 0; i < schemes.size(); ++i)
        if (const ColourScheme* scheme = schemes.getNode(i); scheme && scheme->getName() == wanted)
            return static_cast<int>(i);
    return -1;
}

wxString ColourManager::getColourSchemeName(int index) const
{
    const ColourScheme* scheme = findColourScheme(index);
    return scheme ? wxString(scheme->getName()) : wxString();
}

int ColourManager::getActiveColourSchemeIndex() const { return m_database ? m_database->activeScheme->getValue() : -1; }

void ColourManager::setActiveColourScheme(int index)
{
    // An index outside the list is ignored and the active scheme kept. The overload taking a name
    // relies on this, since an unknown name gives -1.
    if (m_database && index >= 0 && index < getColourSchemeCount())
        m_database->activeScheme->setValue(index);
}

void ColourManager::setActiveColourScheme(const wxString& name) { setActiveColourScheme(getColourSchemeIndex(name)); }

// With no active scheme the index is -1, which gives an empty name.
wxString ColourManager::getActiveColourSchemeName() const { return getColourSchemeName(getActiveColourSchemeIndex()); }

// ---- colours --------------------------------------------------------------

void ColourManager::convertFromWxWidgetsColour(Colour& target, const wxColour& colour) const
{
    // Stores (channel / 255) to the power of gamma. With gamma 2.0, channel 128 becomes about
    // 0.502 and is stored as about 0.252; 0 and 255 stay 0 and 1 for any positive gamma.
    const auto encode = [this](unsigned char channel) {
        const float intensity = static_cast<float>(channel / 255.0);
        return static_cast<double>(std::pow(intensity, m_gamma));
    };
    target.red->setValue(encode(colour.Red()));
    target.green->setValue(encode(colour.Green()));
    target.blue->setValue(encode(colour.Blue()));
}

void ColourManager::convertToWxWidgetsColour(const Colour& source, wxColour& colour) const
{
    // The reverse of the encoding uses 1 / gamma as the exponent. With gamma 2.0, a stored 0.25
    // becomes 0.5, and 0.5 * 255 = 127.5 is cut to 127.
    const float inverse = 1.0f / m_gamma;
    const auto decode = [inverse](double stored) {
        // Stored values can lie outside 0 to 1. They are clamped before the power, because a
        // negative base with a fractional exponent gives NaN.
        const float intensity = static_cast<float>(std::clamp(stored, 0.0, 1.0));
        // A damaged file can hold a channel or a gamma that is no number
        // (observers see it before mendLoadedSchemes replaces it): such a
        // channel reads as 0, since converting NaN to an integer is undefined.
        const float linear = std::pow(intensity, inverse);
        // NaN fails the comparison and takes the 0 branch, while an infinite result, such as 0
        // raised to a negative power, is limited to 1. The cast below therefore sees only 0 to
        // 255.
        const float bounded = linear >= 0.0f ? std::min(linear, 1.0f) : 0.0f;
        return static_cast<unsigned char>(static_cast<int>(bounded * 255.0f) & 0xff);
    };
    colour.Set(decode(source.red->getValue()), decode(source.green->getValue()), decode(source.blue->getValue()));
}

wxColour ColourManager::getDisplayItemColour(int scheme, const wxString& group, const wxString& name) const
{
    const DisplayItem* item = findDisplayItem(group, name);
    // Failure is reported as an invalid wxColour, so callers have to test IsOk before using the
    // result.
    if (!item || !findColourScheme(scheme))
        return wxColour();
    const Colour* element = item->colours->getElement(static_cast<unsigned>(scheme));
    if (!element)
        return wxColour();
    wxColour colour;
    convertToWxWidgetsColour(*element, colour);
    return colour;
}

void ColourManager::setDisplayItemColour(int scheme, const wxString& group, const wxString& name,
                                         const wxColour& colour)
{
    const DisplayItem* item = findDisplayItem(group, name);
    if (!item || !findColourScheme(scheme))
        return;
    // The entry must already exist, as addDisplayItem and addColourScheme create it. If it is
    // missing, the edit is dropped and nothing is created.
    Colour* element = item->colours->getElement(static_cast<unsigned>(scheme));
    if (!element)
        return;
    // The three channels change together: one step, and the widgets never
    // see a colour changed in one channel only.
    freeze();
    convertFromWxWidgetsColour(*element, colour);
    thaw();
}

wxColour ColourManager::getActiveDisplayItemColour(const wxString& group, const wxString& name) const
{
    return getDisplayItemColour(getActiveColourSchemeIndex(), group, name);
}

void ColourManager::setActiveDisplayItemColour(const wxString& group, const wxString& name, const wxColour& colour)
{
    setDisplayItemColour(getActiveColourSchemeIndex(), group, name, colour);
}

namespace {
constexpr int kCustomColourSlots = 16;
}

void ColourManager::setSwatchCustomColour(int slot, const wxColour& colour)
{
    if (!m_database || slot < 0 || slot >= kCustomColourSlots)
        return;
    ColourManagerData::ColourArray& custom = *m_database->customColours;
    freeze();
    // The array is filled up to all sixteen slots before one is written, so that the slot number
    // can serve as the index. Writing slot 5 of an empty array gives sixteen white entries, and
    // then entry 5 is replaced. The break stops the loop if no entry can be added.
    while (custom.size() < kCustomColourSlots) {
        Colour* white = custom.add(false);
        if (!white)
            break;
        white->red->setValue(1.0);
        white->green->setValue(1.0);
        white->blue->setValue(1.0);
    }
    if (Colour* element = custom.getElement(static_cast<unsigned>(slot))) {
        // Custom colours are stored as plain channel / 255 without the gamma encoding, so a change
        // of gamma does not alter them.
        element->red->setValue(colour.Red() / 255.0);
        element->green->setValue(colour.Green() / 255.0);
        element->blue->setValue(colour.Blue() / 255.0);
    }
    thaw();
}

wxColour ColourManager::getSwatchCustomColour(int slot) const
{
    const Colour* element =
        (m_database && slot >= 0) ? m_database->customColours->getElement(static_cast<unsigned>(slot)) : nullptr;
    if (!element)
        return wxColour(1, 1, 1);
    // Matches the plain scaling in setSwatchCustomColour, so no gamma is applied: a stored 0.5
    // gives 127.5, cut to 127.
    const auto channel = [](double stored) { return static_cast<unsigned char>(static_cast<int>(stored * 255)); };
    return wxColour(channel(element->red->getValue()), channel(element->green->getValue()),
                    channel(element->blue->getValue()));
}

void ColourManager::setGammaCorrection(float gamma)
{
    // Only the database value is set; m_gamma follows when the observer reports the committed
    // change. Stored colours are not encoded again, so they look different afterwards: a stored
    // 0.25 decodes to 127 with gamma 2.0 but to 63 with gamma 1.0.
    if (m_database)
        m_database->gammaCorrection->setValue(gamma);
}

// The fallback of 1.0 is the neutral gamma, with which encoding and decoding leave intensities as
// they are.
float ColourManager::getGammaCorrection() const { return m_database ? m_database->gammaCorrection->getValue() : 1.0f; }

// ---- edits and undo -------------------------------------------------------

void ColourManager::freeze()
{
    // Every freeze needs its matching thaw. Blocks are nested in practice: the colour editor holds
    // one open while setDisplayItemColour and setSwatchCustomColour open and close their own.
    if (m_database)
        m_database->beginChangeBlock(db::CHANGE_MODE_DEFAULT);
}

void ColourManager::thaw()
{
    if (m_database)
        m_database->endChangeBlock(kColourEditLabel);
}

void ColourManager::undo()
{
    if (m_database)
        m_database->undo();
}

void ColourManager::redo()
{
    if (m_database)
        m_database->redo();
}

// Without a database both queries answer false, so the editor's Undo and Redo buttons are
// disabled.
bool ColourManager::canUndo() const { return m_database && m_database->canUndo(); }
bool ColourManager::canRedo() const { return m_database && m_database->canRedo(); }

void ColourManager::clearUndoHistory()
{
    if (m_database)
        m_database->clearUndoHistory();
}

} // namespace VEK
