#pragma once
/// \file
/// sg::ScheduledStates: the evaluation state (dirty, updating) of the
/// attributes a flat schedule holds, one byte per schedule position, so
/// that the schedule's passes read one dense array instead of a flag word
/// in every attribute object spread over the heap.
///
/// The bytes of every set are ranges of one process-wide array (one thread,
/// like every database), and a held attribute keeps the index of its byte
/// beside its flag word (db::Attribute::getLibrarySlot): a walk that tests
/// it reads the line it has fetched already, then the dense array.
///
/// While held, an attribute carries AttributeScheduled in its flag word. The byte is then the truth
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
///   the update flags (Evaluation.cpp) and the array with the database
///   layer (db::setStatesKeptOutside, whenever it moves), so a read of a
///   held attribute tests its byte's dirty bit and asks its node only when
///   it is set, as the node would ask isDirty;
/// - the binary savers (documents and undo records) write the word as it
///   would be with the byte written back (db::Attribute::getSavedFlags);
/// - applying an undo record keeps the state bits the word holds, the
///   scheduled bit among them (SceneChanges.cpp), so the byte stays the
///   truth, and no loader takes the scheduled bit from a stream; a record
///   that brings an attribute back as a new object raises the structure
///   version, and the schedule is rebuilt before its next use.
/// An attribute that dies while held is handed back as its record dies.
/// An attribute some other set holds already is left to its word, and so
/// is every one past the last slot the attributes can keep.

#include "database/attributes/Attribute.h"
#include "scenegraph/base/StateBits.h"

#include <cstdint>
#include <vector>

namespace sg {

class ScheduledStates {
public:
    /// The bits of a byte; Held marks a position whose attribute is held.
    enum Bit : std::uint8_t { Dirty = 1, Updating = 2, Held = 4 };

    ScheduledStates() = default;
    ScheduledStates(const ScheduledStates&) = delete;
    ScheduledStates& operator=(const ScheduledStates&) = delete;
    /// Hands every held attribute back.
    ~ScheduledStates() { release(); }

    /// Hands back what is held, then takes the attributes of `order` (by
    /// position) that no other set holds, each with its state as it is now;
    /// a null entry's position is left to its attribute's word.
    void hold(const std::vector<db::Attribute*>& order);
    /// Writes each held attribute's byte back into its word and hands it back.
    void release();
    /// Writes the byte of `at` back into its attribute's word and hands the
    /// attribute back.
    void handBack(std::uint32_t at);
    /// The attribute dies (its record's destructor): the set holding it, if
    /// any, hands it back and never reaches it again.
    static void handBackDying(db::Attribute& attribute);

    /// True when position `at` is held here (its byte is the truth): read
    /// from the byte, so that the passes test one dense array.
    bool holds(std::uint32_t at) const { return at < m_count && (s_bytes[m_first + at] & Held); }
    /// The byte of position `at`, which is held.
    std::uint8_t stateAt(std::uint32_t at) const { return s_bytes[m_first + at]; }

    /// The bits of a byte for AttributeDirty and AttributeUpdating in `state`.
    static std::uint8_t bitsOf(int state)
    {
        return static_cast<std::uint8_t>(((state & AttributeDirty) ? Dirty : 0) |
                                         ((state & AttributeUpdating) ? Updating : 0));
    }
    /// The byte of a held attribute.
    static std::uint8_t& stateOf(const db::Attribute& attribute) { return s_bytes[attribute.getLibrarySlot()]; }
    /// The accessors' ways for a held attribute (EvaluationState.h): its
    /// dirty bit; turning bits of the state (AttributeDirty,
    /// AttributeUpdating) on and off in its byte, the updating bit in the
    /// word too. Out of line, so that the walks' loops, which meet held
    /// attributes only while a schedule stands, stay as tight as without.
    [[gnu::cold]] static bool isHeldDirty(const db::Attribute& attribute);
    [[gnu::cold]] static void turnOnHeld(db::Attribute& attribute, int state);
    [[gnu::cold]] static void turnOffHeld(db::Attribute& attribute, int state);
    /// turnOnHeld and turnOffHeld inline, the one body of each: for the flat
    /// schedule's own step, which meets held attributes nearly only.
    static void turnOnHeldInline(db::Attribute& attribute, int state)
    {
        stateOf(attribute) |= bitsOf(state);
        attribute.turnOn(state & AttributeUpdating);
    }
    static void turnOffHeldInline(db::Attribute& attribute, int state)
    {
        stateOf(attribute) &= static_cast<std::uint8_t>(~bitsOf(state));
        attribute.turnOff(state & AttributeUpdating);
    }
    /// The word's dirty bit written back from the byte, and the scheduled
    /// bit taken out: the flag word as saved (db::Attribute::getSavedFlags).
    static int savedFlagsOf(const db::Attribute& attribute);

private:
    /// Takes up to `count` bytes of the shared array for this set
    /// (m_first, m_count).
    void allocate(std::size_t count);

    /// The bytes of every set; slot 0 is never handed out, so a slot of 0
    /// says that no set holds the attribute.
    static std::vector<std::uint8_t> s_bytes;
    /// The ranges handed out, in no order.
    struct Range {
        std::uint32_t first;
        std::uint32_t count;
        ScheduledStates* owner;
    };
    static std::vector<Range> s_ranges;

    std::vector<db::Attribute*> m_held;
    /// The range of the shared array this set holds.
    std::uint32_t m_first = 0;
    std::uint32_t m_count = 0;
};

} // namespace sg
