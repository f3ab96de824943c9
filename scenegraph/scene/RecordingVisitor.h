#pragma once
/// \file
/// sg::RecordingVisitor: the visitor that writes a recorded walk's steps
/// (RecordedWalk.h), for the recordings made at once and those made in
/// slices (SlicedDependantRecording.h).

#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/EnteredAttributes.h"
#include "scenegraph/scene/RecordedWalk.h"
#include "scenegraph/visitors/AttributeVisitor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace db {
class Attribute;
class Database;
}

namespace sg {

/// Accepts every attribute the first time it is reached, as a walk over a
/// graph that is dirty throughout (dirty walk: clean throughout) would. The
/// attributes it has entered are kept in a set of its own
/// (EnteredAttributes), so that the walk leaves nothing on their records.
///
/// Each step's facts are worked out as the walk leaves the attribute (and
/// at a revisit), while its record and definition are still in the cache:
/// a pass over the steps after a large walk fetched every one again. A
/// fact that changes as caches fill only turns an unsettled source settled
/// (SourceUnsettled: the visit asks again), so the time of asking changes
/// no visit; the others hold while the structure version does.
///
/// The steps are written into buffers kept from one recording to the next
/// (recordings do not nest), so that a recording allocates its steps once,
/// at their final size (keepSteps). Buffers grown past KeptSteps are given
/// away or freed, not kept. A recording made in slices, between which other
/// recordings are made, writes into buffers of its own.
class RecordingVisitor : public AttributeVisitor {
public:
    using Step = RecordedWalk::Step;

    /// Walks longer than this are walked afresh each time rather than kept.
    /// A scene's time reaches every animated attribute and every output it
    /// feeds (100 rigs of 60 joints: over a million steps), and that walk
    /// repeats on every frame of playback; the bound keeps one list of steps
    /// under 64 MB.
    static constexpr std::size_t MaxSteps = 1u << 22;

    /// What a recording writes into as it walks.
    struct Buffers {
        std::vector<Step> steps;
        /// The indices of the Enter steps of the attributes entered now.
        std::vector<std::uint32_t> open;
        EnteredAttributes entered;
    };

    /// Records with the facts `factsOf` gives, for a walk from an attribute
    /// of `startDatabase`, into the buffers recordings share.
    RecordingVisitor(RecordedWalk::StepFactsOf factsOf, const db::Database* startDatabase)
        : RecordingVisitor(factsOf, startDatabase, sharedBuffers())
    {
    }
    /// The same into `buffers`, which outlive the visitor.
    RecordingVisitor(RecordedWalk::StepFactsOf factsOf, const db::Database* startDatabase, Buffers& buffers)
        : m_steps(buffers.steps),
          m_open(buffers.open),
          m_entered(buffers.entered),
          m_factsOf(factsOf),
          m_startDatabase(startDatabase)
    {
        m_steps.clear();
        m_open.clear();
    }
    ~RecordingVisitor() override
    {
        if (m_steps.capacity() > KeptSteps)
            m_steps = {};
        // Emptied as the walk ends: a set of a large walk is freed at once.
        m_entered.clear(2 * KeptSteps);
    }
    RecordingVisitor(const RecordingVisitor&) = delete;
    RecordingVisitor& operator=(const RecordingVisitor&) = delete;

    /// The steps recorded, with their facts.
    const std::vector<Step>& steps() const { return m_steps; }
    /// Moves the steps recorded into `steps`: a copy of the exact size, or
    /// the buffer itself when it is too large to keep.
    void keepSteps(std::vector<Step>& steps)
    {
        if (m_steps.size() > KeptSteps)
            steps = std::move(m_steps);
        else
            steps.assign(m_steps.begin(), m_steps.end());
    }

    bool preVisit(db::Attribute* attribute) override
    {
        if (m_overflow || m_steps.size() >= MaxSteps) {
            m_overflow = true;
            return false;
        }
        if (!m_entered.insert(attribute)) {
            m_steps.push_back({attribute, 0, Step::Kind::Revisit, factsNow(*attribute)});
            return false;
        }
        m_open.push_back(static_cast<std::uint32_t>(m_steps.size()));
        m_depth = std::max(m_depth, m_open.size());
        m_steps.push_back({attribute, 0, Step::Kind::Enter});
        return true;
    }
    using AttributeVisitor::preVisit;

    void postVisit(db::Attribute* attribute) override
    {
        const std::uint32_t enter = m_open.back();
        m_open.pop_back();
        const StepFacts facts = factsNow(*attribute);
        m_steps[enter].facts = facts;
        // Nothing found behind it: one step instead of an Enter and an Exit.
        if (enter + 1 == m_steps.size()) {
            m_steps[enter].kind = Step::Kind::Leaf;
            return;
        }
        m_steps.push_back({attribute, 0, Step::Kind::Exit, facts});
        m_steps[enter].end = static_cast<std::uint32_t>(m_steps.size());
    }
    using AttributeVisitor::postVisit;

    bool overflowed() const { return m_overflow; }
    /// The most attributes entered at once.
    std::size_t depth() const { return m_depth; }

private:
    /// Steps of the buffer a recording keeps for the next one (1 MB).
    static constexpr std::size_t KeptSteps = std::size_t(1) << 16;

    static Buffers& sharedBuffers()
    {
        static Buffers kept;
        return kept;
    }

    /// The facts of an attribute the walk has offered, which gave it a
    /// record (DependencyWalk::pushEnter).
    StepFacts factsNow(db::Attribute& attribute) const
    {
        return m_factsOf(attribute, AssignedUserdata::of(attribute), m_startDatabase);
    }

    std::vector<Step>& m_steps;
    std::vector<std::uint32_t>& m_open;
    EnteredAttributes& m_entered;
    RecordedWalk::StepFactsOf m_factsOf;
    const db::Database* m_startDatabase;
    std::size_t m_depth = 0;
    bool m_overflow = false;
};

} // namespace sg
