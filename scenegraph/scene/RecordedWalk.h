#pragma once
/// \file
/// sg::RecordedWalk: a dependency walk written down once and replayed.
///
/// The dirty and update walks follow the same relations from the same
/// attribute again and again (every frame of an animation dirties from the
/// same clock and pulls the same outputs), and finding those relations costs
/// far more than the visits themselves. A recorded walk keeps the walk's
/// shape as it is while the graph's structure stays the same: every
/// attribute the walk enters, where its relations end, and every attribute
/// it reaches a second time. A replay offers the visitor the same attributes
/// in the same order, skipping what lies behind an attribute the visitor
/// refuses, exactly as the walk would.
///
/// The structure version counts the changes that can alter what a walk
/// follows: relation records cleared or dropped, attributes and nodes added
/// or removed, composite, pointer and array values changed (containers,
/// connections, instance links). A recording is used only at the version it
/// was made at. A walk is recorded the second time it starts from the same
/// attribute at one version, so that a graph being edited pays nothing for
/// walks it does not repeat; a walk too large to be worth keeping is not
/// recorded.
///
/// One thread, like the rest of the evaluation (Evaluation.h).

#include <cstdint>
#include <vector>

namespace db {
class Attribute;
}

namespace sg {

class AttributeVisitor;
class RecordingVisitor;

/// Which walk a recording replays.
enum class RecordedWalkKind : std::uint8_t { Dependants, Affecting };

class RecordedWalk {
public:
    /// The current structure version.
    static std::uint64_t structureVersion() { return s_structureVersion; }
    /// Marks every recording out of date.
    static void noteStructureChange() { ++s_structureVersion; }

    /// True when the recording can replay at the current version.
    bool isCurrent() const { return m_recordedAt == s_structureVersion && m_recordedAt != 0; }
    /// True when a walk from the attribute should be recorded now: it ran
    /// once before at this version and was not found too large. Notes the
    /// run otherwise.
    bool shouldRecord();
    /// Records the walk of `kind` from `start` at the current version;
    /// false (and nothing kept) when it is too large.
    bool record(db::Attribute* start, RecordedWalkKind kind);

    /// Replays the recording through `visitor`: each attribute entered is
    /// offered to preVisit; when refused, what the walk found behind it is
    /// skipped, else it is walked and then post-visited. An attribute the
    /// walk reached a second time is offered again, and when accepted its
    /// relations are walked afresh. A replay that sees the structure
    /// change finishes the attributes it has entered with fresh walks.
    /// `Visitor::refuses(attribute)` answers, without a call, for what its
    /// preVisit would certainly refuse.
    template <typename Visitor>
    void replay(Visitor& visitor, RecordedWalkKind kind) const;

private:
    friend class RecordingVisitor;

    struct Step {
        enum class Kind : std::uint8_t { Enter, Exit, Revisit };
        db::Attribute* attribute;
        /// For Enter: the index after the matching Exit.
        std::uint32_t end;
        Kind kind;
    };

    static std::uint64_t s_structureVersion;

    std::vector<Step> m_steps;
    std::uint64_t m_recordedAt = 0;
    std::uint64_t m_seenAt = 0;
    std::uint64_t m_tooLargeAt = 0;
};

/// Walks the relations of `kind` from `start` through `visitor`: by replay
/// when `walk` holds a current recording or records one now, else afresh.
template <typename Visitor>
void walkRecorded(Visitor& visitor, db::Attribute* start, RecordedWalkKind kind, RecordedWalk& walk);

} // namespace sg
