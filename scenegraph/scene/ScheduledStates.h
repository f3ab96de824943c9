#pragma once
/// \file
/// sg::ScheduledStates: the evaluation state (dirty, updating) of the
/// attributes a flat schedule holds, one byte per schedule position, so
/// that the schedule's passes read one dense array instead of a flag word
/// in every attribute object spread over the heap.
///
/// While held, an attribute carries AttributeScheduled in its flag word and
/// its record (AssignedUserdata) names the byte. The byte is then the truth
/// for its dirty bit: the word's dirty bit is left as it was when the
/// attribute was taken and is written back from the byte when it is handed
/// back (release, a rebuild of the schedule, the schedule's end). The
/// updating bit is kept in both: the change gate tests it in the word on
/// every write of an evaluation pass (db::Attribute::carriesComputingMark).
///
/// Who reads the dirty bit elsewhere, and how they stay right:
/// - the scene graph asks through EvaluationState.h, which answers a held
///   attribute from its byte;
/// - the database layer's getters: AttributeScheduled is registered with
///   the update flags (Evaluation.cpp), so every read of a held attribute
///   asks its node, which asks isDirty;
/// - the binary savers (documents and undo records) write the word as it
///   would be with the byte written back (db::Attribute::getSavedFlags);
/// - applying an undo record keeps the state bits the word holds, the
///   scheduled bit among them (SceneChanges.cpp), so the byte stays the
///   truth; a record that brings an attribute back as a new object raises
///   the structure version, and the schedule is rebuilt before its next use.
/// An attribute that dies while held is handed back as its record dies.
/// An attribute some other schedule holds already is left to its word.

#include "scenegraph/base/StateBits.h"

#include <cstdint>
#include <vector>

namespace db {
class Attribute;
}

namespace sg {

class ScheduledStates {
public:
    /// The bits of a byte.
    enum Bit : std::uint8_t { Dirty = 1, Updating = 2 };

    ScheduledStates() = default;
    ScheduledStates(const ScheduledStates&) = delete;
    ScheduledStates& operator=(const ScheduledStates&) = delete;
    /// Hands every held attribute back.
    ~ScheduledStates() { release(); }

    /// Hands back what is held, then takes the attributes of `order` (by
    /// position) that no other set holds, each with its state as it is now.
    void hold(const std::vector<db::Attribute*>& order);
    /// Writes each held attribute's byte back into its word and hands it back.
    void release();

    /// True when position `at` is held here (its byte is the truth).
    bool holds(std::uint32_t at) const { return m_held[at] != nullptr; }
    /// The byte of position `at`, held or not (0 when not held).
    std::uint8_t stateAt(std::uint32_t at) const { return m_states[at]; }

    /// The bits of a byte for AttributeDirty and AttributeUpdating in `state`.
    static std::uint8_t bitsOf(int state)
    {
        return static_cast<std::uint8_t>(((state & AttributeDirty) ? Dirty : 0) |
                                         ((state & AttributeUpdating) ? Updating : 0));
    }
    /// The byte for a held attribute (EvaluationState.h).
    static std::uint8_t& stateOf(const db::Attribute& attribute);
    /// The word's dirty bit written back from the byte, and the scheduled
    /// bit taken out: the flag word as saved (db::Attribute::getSavedFlags).
    static int savedFlagsOf(const db::Attribute& attribute);
    /// Writes the byte of `at` back into its attribute's word and hands the
    /// attribute back (also as its record dies: it is not reached again).
    void handBack(std::uint32_t at);

private:
    std::vector<db::Attribute*> m_held;
    std::vector<std::uint8_t> m_states;
};

} // namespace sg
