#include "scenegraph/scene/ScheduledStates.h"

#include "database/attributes/Attribute.h"
#include "database/attributes/UpdateFlags.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/AssignedUserdata.h"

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

void ScheduledStates::hold(const std::vector<db::Attribute*>& order)
{
    release();
    m_held.assign(order.size(), nullptr);
    m_states.assign(order.size(), 0);
    for (std::uint32_t at = 0; at < order.size(); ++at) {
        db::Attribute& attribute = *order[at];
        if (attribute.hasFlag(AttributeScheduled))
            continue;
        m_states[at] = bitsOf(attribute.getFlags());
        AssignedUserdata::of(attribute).setScheduled(this, at);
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
    m_states.clear();
}

void ScheduledStates::handBack(std::uint32_t at)
{
    db::Attribute& attribute = *m_held[at];
    m_held[at] = nullptr;
    // The attribute has let go of its record when the record dies with it.
    if (db::AssignedUserdata* record = attribute.getAssignedUserdata())
        static_cast<AssignedUserdata*>(record)->setScheduled(nullptr, 0);
    // A word loaded whole since (only an undo record keeps the scheduled
    // bit) holds its own truth.
    if (attribute.hasFlag(AttributeScheduled))
        attribute.setFlags(wordWithState(attribute.getFlags(), m_states[at]));
}

std::uint8_t& ScheduledStates::stateOf(const db::Attribute& attribute)
{
    const auto* record = static_cast<const AssignedUserdata*>(attribute.getAssignedUserdata());
    assert(record && record->scheduledIn() && "a scheduled attribute without its set");
    return record->scheduledIn()->m_states[record->scheduledAt()];
}

int ScheduledStates::savedFlagsOf(const db::Attribute& attribute)
{
    return wordWithState(attribute.getFlags(), stateOf(attribute));
}

} // namespace sg
