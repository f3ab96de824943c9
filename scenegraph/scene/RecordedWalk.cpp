#include "scenegraph/scene/RecordedWalk.h"

#include "database/attributes/Attribute.h"
#include "database/attributes/AttributeDef.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/SceneCasts.h"
#include "scenegraph/visitors/AttributeVisitor.h"

#include <algorithm>
#include <utility>

namespace sg {

std::uint64_t RecordedWalk::s_structureVersion = 1;
std::uint64_t RecordedWalk::s_sourceEpoch = 1;
RecordedWalk::OpenAttributes RecordedWalk::s_open;

void RecordedWalk::OpenAttributes::grow(std::size_t capacity)
{
    capacity = std::max(2 * m_capacity, capacity);
    auto entries = std::make_unique_for_overwrite<db::Attribute*[]>(capacity);
    std::copy(m_entries.get(), m_entries.get() + m_used, entries.get());
    m_entries = std::move(entries);
    m_capacity = capacity;
}

namespace {

/// Walks longer than this are walked afresh each time rather than kept. A
/// scene's time reaches every animated attribute and every output it feeds
/// (100 rigs of 60 joints: over a million steps), and that walk repeats on
/// every frame of playback; the bound keeps one list of steps under 64 MB.
constexpr std::size_t MaxSteps = 1u << 22;

/// True when updating the attribute can do nothing but clear its dirty mark
/// (AssignedUserdata::isKnownSource).
bool isKnownSource(const db::Attribute& attribute)
{
    const db::AssignedUserdata* attached = attribute.getAssignedUserdata();
    return attached && static_cast<const AssignedUserdata*>(attached)->isKnownSource();
}

/// The dependant facts of `attribute`, whose record is `record` (or none).
StepFacts dependantFacts(const db::Attribute& attribute, const AssignedUserdata* record)
{
    StepFacts facts = attribute.getDef().hasFlag(DefinitionUpdateImmediately) ? UpdatesImmediately : 0;
    if (record && record->isKnownSource())
        facts |= KnownSource;
    else if (!record || !record->isKnownFed())
        facts |= SourceUnsettled;
    return facts;
}

/// How UpdateVisitor brings the attribute up to date: from its input unless
/// it reads by reference, else by its node's compute when something
/// affects it; an attribute nothing affects keeps the value it was given.
StepFacts affectingFacts(db::Attribute& attribute, const AssignedUserdata& record)
{
    if (record.getInput())
        return attribute.getDef().hasFlag(DefinitionByReference) ? 0 : AssignsInput;
    if (!record.getAffecting().empty() && sceneNodeCast(attribute.getParentNode()))
        return Computes;
    return 0;
}

} // namespace

StepFacts RecordedWalk::factsOf(db::Attribute& attribute, RecordedWalkKind kind)
{
    if (kind == RecordedWalkKind::Affecting)
        return affectingFacts(attribute, AssignedUserdata::of(attribute));
    return dependantFacts(attribute, static_cast<const AssignedUserdata*>(attribute.getAssignedUserdata()));
}

void RecordedWalk::walkFresh(AttributeVisitor& visitor, db::Attribute* attribute, RecordedWalkKind kind)
{
    if (kind == RecordedWalkKind::Dependants)
        visitor.visitDependantAttributes(attribute);
    else
        visitor.visitAffectingAttributes(attribute);
}

namespace {

/// Holds `flag` set for its lifetime.
class RecordingScope {
public:
    explicit RecordingScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RecordingScope() { m_flag = false; }
    RecordingScope(const RecordingScope&) = delete;
    RecordingScope& operator=(const RecordingScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

bool RecordedWalk::shouldRecord(db::Attribute* start, RecordedWalkKind kind)
{
    const std::uint64_t now = s_structureVersion;
    if (m_tooLargeAt == now)
        return false;
    if (m_seenAt == now)
        return true;
    m_seenAt = now;
    // The outputs are the first relation a dependant walk reads: finding
    // them here leaves that walk nothing more to do.
    return kind == RecordedWalkKind::Dependants &&
           AssignedUserdata::of(*start).getOutputs().size() >= RecordAtOnceOutputs;
}

/// Accepts every attribute the first time it is reached, as a walk over a
/// graph that is dirty throughout (dirty walk: clean throughout) would. The
/// attributes it has entered carry EnteredByRecording on their records,
/// which the recording clears as it goes over its steps afterwards.
///
/// The steps are written into buffers kept from one recording to the next
/// (recordings do not nest), so that a recording allocates its steps once,
/// at their final size (keepSteps). Buffers grown past KeptSteps are given
/// away or freed, not kept.
class RecordingVisitor : public AttributeVisitor {
public:
    RecordingVisitor() : m_steps(buffers().steps), m_open(buffers().open)
    {
        m_steps.clear();
        m_open.clear();
    }
    ~RecordingVisitor() override
    {
        if (m_steps.capacity() > KeptSteps)
            m_steps = {};
    }
    RecordingVisitor(const RecordingVisitor&) = delete;
    RecordingVisitor& operator=(const RecordingVisitor&) = delete;

    /// The steps recorded, their facts still to be worked out.
    std::vector<RecordedWalk::Step>& steps() { return m_steps; }
    /// Moves the steps recorded into `steps`: a copy of the exact size, or
    /// the buffer itself when it is too large to keep.
    void keepSteps(std::vector<RecordedWalk::Step>& steps)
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
        AssignedUserdata& record = AssignedUserdata::of(*attribute);
        if (record.hasFlag(AssignedUserdata::EnteredByRecording)) {
            m_steps.push_back({attribute, 0, RecordedWalk::Step::Kind::Revisit});
            return false;
        }
        record.turnOn(AssignedUserdata::EnteredByRecording);
        m_open.push_back(static_cast<std::uint32_t>(m_steps.size()));
        m_depth = std::max(m_depth, m_open.size());
        m_steps.push_back({attribute, 0, RecordedWalk::Step::Kind::Enter});
        return true;
    }
    using AttributeVisitor::preVisit;

    void postVisit(db::Attribute* attribute) override
    {
        const std::uint32_t enter = m_open.back();
        m_open.pop_back();
        // Nothing found behind it: one step instead of an Enter and an Exit.
        if (enter + 1 == m_steps.size()) {
            m_steps[enter].kind = RecordedWalk::Step::Kind::Leaf;
            return;
        }
        m_steps.push_back({attribute, 0, RecordedWalk::Step::Kind::Exit});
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
        std::vector<RecordedWalk::Step> steps;
        /// The indices of the Enter steps of the attributes entered now.
        std::vector<std::uint32_t> open;
    };
    static Buffers& buffers()
    {
        static Buffers kept;
        return kept;
    }

    std::vector<RecordedWalk::Step>& m_steps;
    std::vector<std::uint32_t>& m_open;
    std::size_t m_depth = 0;
    bool m_overflow = false;
};

RecordedWalk::~RecordedWalk() { unparkAll(); }

void RecordedWalk::park(std::uint32_t index)
{
    Step& step = parkingSteps()[index];
    db::Attribute& attribute = *step.attribute;
    step.mayPark = false;
    if (attribute.hasInternalFlag(ParkedMark))
        return;
    AssignedUserdata& record = AssignedUserdata::of(attribute);
    record.m_parkedIn = this;
    record.m_parkedStep = index;
    attribute.setLibraryWalkMark(true);
    step.kind = Step::Kind::Parked;
    ++m_parked;
    m_unparkedStale = true;
}

void RecordedWalk::unpark(db::Attribute& attribute)
{
    attribute.setLibraryWalkMark(false);
    AssignedUserdata& record = AssignedUserdata::of(attribute);
    if (RecordedWalk* walk = std::exchange(record.m_parkedIn, nullptr))
        walk->releaseParked(record.m_parkedStep);
}

void RecordedWalk::releaseParked(std::uint32_t index)
{
    Step& step = parkingSteps()[index];
    assert(step.kind == Step::Kind::Parked && m_parked > 0);
    step.kind = Step::Kind::Leaf;
    --m_parked;
    m_unparkedStale = true;
}

void RecordedWalk::unparkAll()
{
    // A parked attribute that died released its step first: the attributes
    // still parked are alive.
    for (Step* step = parkingSteps().data(); m_parked > 0; ++step) {
        if (step->kind != Step::Kind::Parked)
            continue;
        step->attribute->setLibraryWalkMark(false);
        AssignedUserdata::of(*step->attribute).m_parkedIn = nullptr;
        step->kind = Step::Kind::Leaf;
        --m_parked;
    }
    m_unparkedStale = true;
}

bool RecordedWalk::record(db::Attribute* start, RecordedWalkKind kind)
{
    // The marks of entered attributes are one set: a recording started by
    // the relation queries of another (none is known to) walks afresh.
    static bool recording = false;
    if (recording)
        return false;
    const RecordingScope scope(recording);
    unparkAll();
    m_steps.clear();
    m_withoutSources.clear();
    m_fullIndex.clear();
    m_withoutExits.clear();
    m_enclosing.clear();
    m_unparked.clear();
    m_unparkedIndex.clear();
    m_unparkedEnclosing.clear();
    m_sources.clear();
    m_recordedAt = 0;
    m_sourcesCleanAt = 0;
    const std::uint64_t version = s_structureVersion;
    RecordingVisitor recorder;
    walkFresh(recorder, start, kind);
    // One pass clears the marks and works out the facts, each attribute's
    // record fetched once: every attribute in a step was offered to the
    // recorder, which gave it a record.
    const bool complete = !recorder.overflowed();
    const db::Database* database = start->getDatabase();
    for (Step& step : recorder.steps()) {
        db::Attribute& attribute = *step.attribute;
        AssignedUserdata& record = AssignedUserdata::of(attribute);
        record.turnOff(AssignedUserdata::EnteredByRecording);
        if (!complete)
            continue;
        if (kind == RecordedWalkKind::Affecting)
            step.facts = affectingFacts(attribute, record);
        else
            step.facts = dependantFacts(attribute, &record) | (attribute.getDatabase() == database ? InStartDatabase : 0);
    }
    if (complete)
        m_startFacts = factsOf(*start, kind);
    // Finding relations and facts may fill records but changes no
    // structure; a walk that did change it is not kept.
    if (!complete || version != s_structureVersion) {
        m_steps.shrink_to_fit();
        m_tooLargeAt = recorder.overflowed() ? version : 0;
        return false;
    }
    recorder.keepSteps(m_steps);
    if (kind == RecordedWalkKind::Affecting)
        setAsideSources();
    else
        leaveOutExits();
    m_depth = static_cast<std::uint32_t>(recorder.depth());
    m_start = start;
    m_recordedAt = version;
    return true;
}

void RecordedWalk::setAsideSources()
{
    const auto isSource = [](const Step& step) {
        const bool visitedAlone = step.kind == Step::Kind::Leaf || step.kind == Step::Kind::Revisit;
        return visitedAlone && isKnownSource(*step.attribute);
    };
    // Counted first, so that the lists are made at their final sizes.
    const auto sources = static_cast<std::size_t>(std::count_if(m_steps.begin(), m_steps.end(), isSource));
    if (sources == 0)
        return;
    m_sources.reserve(sources);
    m_withoutSources.reserve(m_steps.size() - sources);
    m_fullIndex.reserve(m_steps.size() - sources);
    // Kept for the next recording (recordings do not nest).
    static std::vector<std::uint32_t> open;
    open.clear();
    for (std::uint32_t i = 0; i < m_steps.size(); ++i) {
        const Step& step = m_steps[i];
        if (isSource(step)) {
            m_sources.push_back(step.attribute);
            continue;
        }
        if (step.kind == Step::Kind::Enter)
            open.push_back(static_cast<std::uint32_t>(m_withoutSources.size()));
        m_withoutSources.push_back(step);
        m_fullIndex.push_back(i);
        if (step.kind == Step::Kind::Exit) {
            m_withoutSources[open.back()].end = static_cast<std::uint32_t>(m_withoutSources.size());
            open.pop_back();
        }
    }
}

void RecordedWalk::leaveOutExits()
{
    const auto isExit = [](const Step& step) { return step.kind == Step::Kind::Exit; };
    const auto exits = static_cast<std::size_t>(std::count_if(m_steps.begin(), m_steps.end(), isExit));
    if (exits == 0)
        return;
    m_withoutExits.reserve(m_steps.size() - exits);
    m_enclosing.reserve(m_steps.size() - exits);
    // Kept for the next recording (recordings do not nest).
    static std::vector<std::uint32_t> open;
    open.clear();
    for (const Step& step : m_steps) {
        const auto index = static_cast<std::uint32_t>(m_withoutExits.size());
        if (isExit(step)) {
            m_withoutExits[open.back()].end = index;
            open.pop_back();
            continue;
        }
        m_enclosing.push_back(open.empty() ? NotEnclosed : open.back());
        if (step.kind == Step::Kind::Enter)
            open.push_back(index);
        m_withoutExits.push_back(step);
    }
}

void RecordedWalk::leaveOutParked()
{
    const std::vector<Step>& steps = parkingSteps();
    // m_enclosing goes with m_withoutExits; steps without exits have no
    // entries, so nothing encloses anything.
    const bool enclosed = !m_withoutExits.empty();
    m_unparked.clear();
    m_unparkedIndex.clear();
    m_unparkedEnclosing.clear();
    // The place of each step among the unparked ones (of the next one for
    // a parked step), for the ends and the enclosing entries. Kept for the
    // next time (one thread).
    static std::vector<std::uint32_t> place;
    place.resize(steps.size() + 1);
    for (std::uint32_t i = 0; i < steps.size(); ++i) {
        place[i] = static_cast<std::uint32_t>(m_unparked.size());
        if (steps[i].kind == Step::Kind::Parked)
            continue;
        m_unparked.push_back(steps[i]);
        m_unparkedIndex.push_back(i);
    }
    place[steps.size()] = static_cast<std::uint32_t>(m_unparked.size());
    m_unparkedEnclosing.reserve(m_unparked.size());
    for (std::size_t k = 0; k < m_unparked.size(); ++k) {
        Step& step = m_unparked[k];
        if (step.kind == Step::Kind::Enter)
            step.end = place[step.end];
        const std::uint32_t around = enclosed ? m_enclosing[m_unparkedIndex[k]] : NotEnclosed;
        m_unparkedEnclosing.push_back(around == NotEnclosed ? NotEnclosed : place[around]);
    }
    m_unparkedStale = false;
}

void RecordedWalk::noteSourcesIfClean()
{
    const std::uint64_t epoch = s_sourceEpoch;
    for (const db::Attribute* source : m_sources)
        if (source->hasFlag(AttributeDirty))
            return;
    m_sourcesCleanAt = epoch;
}

} // namespace sg
