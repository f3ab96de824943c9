#include "scenegraph/scene/ScheduledStates.h"

#include "database/attributes/UpdateFlags.h"
#include "scenegraph/scene/AssignedUserdata.h"

#include <algorithm>
#include <cassert>

namespace sg {

namespace {

/// A held attribute's flag word with the dirty bit of its byte and without
/// the scheduled bit (the updating bit is in both already).
int wordWithState(int word, std::uint8_t state)
{
    return (word & ~(AttributeScheduled | AttributeDirty)) | ((state & ScheduledStates::Dirty) ? AttributeDirty : 0);
}

/// The savers write a held attribute's word with its byte written back.
const bool g_flagsKeptOutsideSet = (db::setFlagsKeptOutside(AttributeScheduled, &ScheduledStates::savedFlagsOf), true);

} // namespace

std::vector<std::uint8_t> ScheduledStates::s_bytes(1, 0);
std::vector<ScheduledStates::Range> ScheduledStates::s_ranges;

void ScheduledStates::allocate(std::size_t count)
{
    // The first gap between the ranges handed out that is long enough,
    // else the end of the array.
    std::sort(s_ranges.begin(), s_ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
    std::size_t first = 1;
    for (const Range& range : s_ranges) {
        if (range.first - first >= count)
            break;
        first = range.first + range.count;
    }
    const std::size_t available = db::Attribute::MaxLibrarySlot + 1 > first ? db::Attribute::MaxLibrarySlot + 1 - first : 0;
    count = std::min(count, available);
    if (s_bytes.size() < first + count) {
        s_bytes.resize(first + count, 0);
        // The getters read the bytes where they are now (a resize moves them).
        db::setStatesKeptOutside(s_bytes.data(), Dirty);
    }
    m_first = static_cast<std::uint32_t>(first);
    m_count = static_cast<std::uint32_t>(count);
    s_ranges.push_back({m_first, m_count, this});
}

void ScheduledStates::hold(const std::vector<db::Attribute*>& order)
{
    release();
    allocate(order.size());
    // Positions past the slots the attributes can keep stay with their words.
    m_held.assign(order.size(), nullptr);
    for (std::uint32_t at = 0; at < m_count; ++at) {
        if (!order[at])
            continue;
        db::Attribute& attribute = *order[at];
        if (attribute.getLibrarySlot() != 0 || attribute.hasFlag(AttributeScheduled))
            continue;
        s_bytes[m_first + at] = static_cast<std::uint8_t>(bitsOf(attribute.getFlags()) | Held);
        // The record's destructor hands the attribute back when it dies.
        (void)AssignedUserdata::of(attribute);
        attribute.setLibrarySlot(m_first + at);
        attribute.turnOn(AttributeScheduled);
        m_held[at] = &attribute;
    }
}

void ScheduledStates::release()
{
    for (std::uint32_t at = 0; at < m_held.size(); ++at)
        if (m_held[at])
            handBack(at);
    m_held.clear();
    const auto mine = std::find_if(s_ranges.begin(), s_ranges.end(),
                                   [this](const Range& range) { return range.owner == this; });
    if (mine != s_ranges.end())
        s_ranges.erase(mine);
    m_first = 0;
    m_count = 0;
}

void ScheduledStates::handBack(std::uint32_t at)
{
    db::Attribute& attribute = *m_held[at];
    m_held[at] = nullptr;
    attribute.setLibrarySlot(0);
    // A word loaded whole since (only an undo record keeps the scheduled
    // bit) holds its own truth.
    if (attribute.hasFlag(AttributeScheduled))
        attribute.setFlags(wordWithState(attribute.getFlags(), s_bytes[m_first + at]));
    s_bytes[m_first + at] = 0;
}

void ScheduledStates::handBackDying(db::Attribute& attribute)
{
    const std::uint32_t slot = attribute.getLibrarySlot();
    if (slot == 0)
        return;
    for (const Range& range : s_ranges)
        if (slot >= range.first && slot - range.first < range.count) {
            range.owner->handBack(slot - range.first);
            return;
        }
}

bool ScheduledStates::isHeldDirty(const db::Attribute& attribute) { return stateOf(attribute) & Dirty; }

void ScheduledStates::turnOnHeld(db::Attribute& attribute, int state) { turnOnHeldInline(attribute, state); }

void ScheduledStates::turnOffHeld(db::Attribute& attribute, int state) { turnOffHeldInline(attribute, state); }

int ScheduledStates::savedFlagsOf(const db::Attribute& attribute)
{
    return wordWithState(attribute.getFlags(), stateOf(attribute));
}

} // namespace sg
