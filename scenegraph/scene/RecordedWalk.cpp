#include "scenegraph/scene/RecordedWalk.h"

#include "database/attributes/Attribute.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/EnteredAttributes.h"
#include "scenegraph/visitors/AttributeVisitor.h"

#include <algorithm>
#include <utility>

namespace sg {

std::uint64_t RecordedWalk::s_structureVersion = 1;
std::uint64_t RecordedWalk::s_sourceEpoch = 1;
std::size_t RecordedWalk::s_keptSteps = 0;
std::size_t RecordedWalk::s_keptStepsBudget = RecordedWalk::DefaultKeptStepsBudget;
std::uint64_t RecordedWalk::s_keptAtVersion = 0;
RecordedWalk::OpenAttributes RecordedWalk::s_open;
bool RecordedWalk::s_recording = false;

void RecordedWalk::OpenAttributes::grow(std::size_t capacity)
{
    capacity = std::max(2 * m_capacity, capacity);
    auto entries = std::make_unique_for_overwrite<db::Attribute*[]>(capacity);
    std::copy(m_entries.get(), m_entries.get() + m_used, entries.get());
    m_entries = std::move(entries);
    m_capacity = capacity;
}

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
/// away or freed, not kept.
class RecordingVisitor : public AttributeVisitor {
public:
    using Step = RecordedWalk::Step;

    /// Walks longer than this are walked afresh each time rather than kept.
    /// A scene's time reaches every animated attribute and every output it
    /// feeds (100 rigs of 60 joints: over a million steps), and that walk
    /// repeats on every frame of playback; the bound keeps one list of steps
    /// under 64 MB.
    static constexpr std::size_t MaxSteps = 1u << 22;

    /// Records with the facts `factsOf` gives, for a walk from an attribute
    /// of `startDatabase`.
    RecordingVisitor(RecordedWalk::StepFactsOf factsOf, const db::Database* startDatabase)
        : m_steps(buffers().steps),
          m_open(buffers().open),
          m_entered(buffers().entered),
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

    struct Buffers {
        std::vector<Step> steps;
        /// The indices of the Enter steps of the attributes entered now.
        std::vector<std::uint32_t> open;
        EnteredAttributes entered;
    };
    static Buffers& buffers()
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

namespace {

/// Holds `flag` set for its lifetime.
class RecordingFlagScope {
public:
    explicit RecordingFlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RecordingFlagScope() { m_flag = false; }
    RecordingFlagScope(const RecordingFlagScope&) = delete;
    RecordingFlagScope& operator=(const RecordingFlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

bool RecordedWalk::keepWithinBudget(std::size_t steps, std::uint64_t version, bool unbudgeted)
{
    if (s_keptAtVersion != version) {
        s_keptAtVersion = version;
        s_keptSteps = 0;
    }
    if (unbudgeted)
        return true;
    if (s_keptSteps > s_keptStepsBudget || steps > s_keptStepsBudget - s_keptSteps)
        return false;
    s_keptSteps += steps;
    return true;
}

RecordedWalk::RunAtVersion RecordedWalk::noteRun()
{
    const std::uint64_t now = s_structureVersion;
    if (m_tooLargeAt == now)
        return RunAtVersion::TooLarge;
    if (m_seenAt == now)
        return RunAtVersion::Before;
    m_seenAt = now;
    return RunAtVersion::First;
}

bool RecordedWalk::recordSteps(db::Attribute* start, FreshWalk walkFresh, StepFactsOf factsOf,
                               StartFactsOf factsOfStart, bool unbudgeted)
{
    if (s_recording)
        return false;
    const RecordingFlagScope scope(s_recording);
    m_steps.clear();
    m_recordedAt = 0;
    const std::uint64_t version = s_structureVersion;
    RecordingVisitor recorder(factsOf, start->getDatabase());
    walkFresh(recorder, start);
    const bool complete = !recorder.overflowed();
    if (complete)
        m_startFacts = factsOfStart(*start);
    // Finding relations and facts may fill records but changes no
    // structure; a walk that did change it is not kept. Nor is one that
    // would take the steps kept at this version past the budget: it is
    // walked afresh at this version, as a walk too large is.
    const bool withinBudget = complete && keepWithinBudget(recorder.steps().size(), version, unbudgeted);
    if (!complete || version != s_structureVersion || !withinBudget) {
        m_steps.shrink_to_fit();
        m_tooLargeAt = recorder.overflowed() || (complete && !withinBudget) ? version : 0;
        return false;
    }
    recorder.keepSteps(m_steps);
    m_depth = static_cast<std::uint32_t>(recorder.depth());
    m_start = start;
    m_recordedAt = version;
    return true;
}

} // namespace sg
