/*
 * Turns the walk over everything an attribute affects into lists of steps that later replays go
 * over in place of a fresh walk. After the steps are recorded or adopted, a second list without
 * the exits is derived from them, and leaves are parked in that list, or in the full one when it
 * has no exits. A parked leaf is tied both ways: its step is marked here, and the attribute's
 * record points back at this recording and the step's index. Both sides therefore have to change
 * together, and the leaves must be unparked before the steps are dropped.
 */
#include "scenegraph/scene/RecordedDependantWalk.h"

#include "database/attributes/Attribute.h"
#include "database/attributes/AttributeDef.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/visitors/AttributeVisitor.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace sg {

namespace {

/// The dependant facts of `attribute`, whose record is `record` (or none).
StepFacts dependantFactsOf(const db::Attribute& attribute, const AssignedUserdata* record)
{
    StepFacts facts = attribute.getDef().hasFlag(DefinitionUpdateImmediately) ? UpdatesImmediately : 0;
    // A record that is neither a known source nor known to be fed counts as unsettled, and so does
    // an attribute with no record at all; a known fed one gets neither fact.
    if (record && record->isKnownSource())
        facts |= KnownSource;
    else if (!record || !record->isKnownFed())
        facts |= SourceUnsettled;
    return facts;
}

} // namespace

StepFacts RecordedDependantWalk::stepFactsOf(db::Attribute& attribute, const AssignedUserdata& record,
                                             const db::Database* startDatabase)
{
    return dependantFactsOf(attribute, &record) | (attribute.getDatabase() == startDatabase ? InStartDatabase : 0);
}

StepFacts RecordedDependantWalk::factsOf(db::Attribute& attribute)
{
    return dependantFactsOf(attribute, static_cast<const AssignedUserdata*>(attribute.getAssignedUserdata()));
}

void RecordedDependantWalk::walkFresh(AttributeVisitor& visitor, db::Attribute* attribute)
{
    visitor.visitDependantAttributes(attribute);
}

bool RecordedDependantWalk::shouldRecord(db::Attribute* start)
{
    switch (noteRun()) {
    case RunAtVersion::TooLarge:
        return false;
    case RunAtVersion::Before:
        return true;
    case RunAtVersion::First:
        break;
    }
    // A first run from 1024 outputs is recorded at once, while one from 1023 waits for its second
    // run at the same version.
    return recordsFirstRun(*start);
}

bool RecordedDependantWalk::recordsFirstRun(db::Attribute& start)
{
    // The outputs are the first relation a dependant walk reads: finding
    // them here leaves that walk nothing more to do.
    return AssignedUserdata::of(start).getOutputs().size() >= RecordAtOnceOutputs;
}

bool RecordedDependantWalk::record(db::Attribute* start)
{
    // Tested before anything is dropped, so a refusal here leaves the earlier steps and parked
    // leaves as they were.
    if (isRecording())
        return false;
    forgetSteps();
    if (!recordSteps(start, &walkFresh, &stepFactsOf, &factsOf, recordsFirstRun(*start)))
        return false;
    leaveOutExits();
    return true;
}

bool RecordedDependantWalk::adopt(db::Attribute* start, RecordingVisitor& recorder, std::uint64_t version)
{
    forgetSteps();
    m_steps.clear();
    if (!keepRecorded(start, recorder, version, &factsOf, recordsFirstRun(*start)))
        return false;
    leaveOutExits();
    return true;
}

void RecordedDependantWalk::forgetSteps()
{
    // Has to come before the lists are cleared: the parked steps are looked up through
    // parkingSteps(), which picks its list by whether m_withoutExits is empty.
    unparkAll();
    m_withoutExits.clear();
    m_enclosing.clear();
    m_unparked.clear();
    m_unparkedIndex.clear();
    m_unparkedEnclosing.clear();
}

void RecordedDependantWalk::leaveOutExits()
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
            // For Enter A, Leaf B, Exit A, Leaf C the new list is A, B, C: A's end becomes 2, the
            // index of C, and the enclosing entries are NotEnclosed, 0, NotEnclosed.
            m_withoutExits[open.back()].end = index;
            open.pop_back();
            continue;
        }
        // Taken before an Enter is pushed on the open stack, so its entry names the Enter around
        // it and not itself.
        m_enclosing.push_back(open.empty() ? NotEnclosed : open.back());
        if (step.kind == Step::Kind::Enter)
            open.push_back(index);
        m_withoutExits.push_back(step);
    }
}

RecordedDependantWalk::~RecordedDependantWalk() { unparkAll(); }

void RecordedDependantWalk::park(std::uint32_t index)
{
    Step& step = parkingSteps()[index];
    db::Attribute& attribute = *step.attribute;
    // Cleared even when another recording holds the attribute, and not set again on release, so
    // each step gets one attempt at parking.
    step.mayPark = false;
    if (attribute.hasInternalFlag(ParkedMark))
        return;
    AssignedUserdata& record = AssignedUserdata::of(attribute);
    record.m_parkedIn = this;
    record.m_parkedStep = index;
    attribute.setLibraryWalkMark(true);
    step.kind = Step::Kind::Parked;
    ++m_parked;
    // The list without parked leaves is only marked stale here and rebuilt before a later replay,
    // as a replay may be going over it now.
    m_unparkedStale = true;
}

void RecordedDependantWalk::unpark(db::Attribute& attribute)
{
    attribute.setLibraryWalkMark(false);
    AssignedUserdata& record = AssignedUserdata::of(attribute);
    // The back pointer is emptied as it is read, so a second call finds no recording and cannot
    // release the step twice.
    if (RecordedDependantWalk* walk = std::exchange(record.m_parkedIn, nullptr))
        walk->releaseParked(record.m_parkedStep);
}

void RecordedDependantWalk::releaseParked(std::uint32_t index)
{
    Step& step = parkingSteps()[index];
    assert(step.kind == Step::Kind::Parked && m_parked > 0);
    step.kind = Step::Kind::Leaf;
    --m_parked;
    m_unparkedStale = true;
}

void RecordedDependantWalk::unparkAll()
{
    // A parked attribute that died released its step first: the attributes
    // still parked are alive.
    for (Step* step = parkingSteps().data(); m_parked > 0; ++step) {
        // The loop ends by the count of parked leaves, not at the end of the list, so m_parked
        // must equal the number of Parked steps; with none parked, no step is read.
        if (step->kind != Step::Kind::Parked)
            continue;
        step->attribute->setLibraryWalkMark(false);
        AssignedUserdata::of(*step->attribute).m_parkedIn = nullptr;
        step->kind = Step::Kind::Leaf;
        --m_parked;
    }
    m_unparkedStale = true;
}

void RecordedDependantWalk::leaveOutParked()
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
    // One entry past the last step, because the end of an Enter that closes the list equals
    // steps.size().
    place[steps.size()] = static_cast<std::uint32_t>(m_unparked.size());
    m_unparkedEnclosing.reserve(m_unparked.size());
    for (std::size_t k = 0; k < m_unparked.size(); ++k) {
        Step& step = m_unparked[k];
        // With A, B, C as above and B parked, place is 0, 1, 1, 2: A's end moves from 2 to 1,
        // which is where C now stands.
        if (step.kind == Step::Kind::Enter)
            step.end = place[step.end];
        const std::uint32_t around = enclosed ? m_enclosing[m_unparkedIndex[k]] : NotEnclosed;
        m_unparkedEnclosing.push_back(around == NotEnclosed ? NotEnclosed : place[around]);
    }
    m_unparkedStale = false;
}

} // namespace sg
