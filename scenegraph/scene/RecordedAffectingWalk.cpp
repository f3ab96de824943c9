#include "scenegraph/scene/RecordedAffectingWalk.h"

#include "database/attributes/Attribute.h"
#include "database/attributes/AttributeDef.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/EvaluationState.h"
#include "scenegraph/scene/SceneCasts.h"
#include "scenegraph/visitors/AttributeVisitor.h"

#include <algorithm>

namespace sg {

namespace {

/// How UpdateVisitor brings the attribute up to date: from its input unless
/// it reads by reference, else by its node's compute when something
/// affects it; an attribute nothing affects keeps the value it was given.
StepFacts affectingFactsOf(db::Attribute& attribute, const AssignedUserdata& record, const db::Database* = nullptr)
{
    if (record.getInput())
        return attribute.getDef().hasFlag(DefinitionByReference) ? 0 : AssignsInput;
    if (!record.getAffecting().empty() && sceneNodeCast(attribute.getParentNode()))
        return Computes;
    return 0;
}

/// True when updating the attribute can do nothing but clear its dirty mark
/// (AssignedUserdata::isKnownSource).
bool isKnownSourceOf(const db::Attribute& attribute)
{
    const db::AssignedUserdata* attached = attribute.getAssignedUserdata();
    return attached && static_cast<const AssignedUserdata*>(attached)->isKnownSource();
}

} // namespace

StepFacts RecordedAffectingWalk::factsOf(db::Attribute& attribute)
{
    return affectingFactsOf(attribute, AssignedUserdata::of(attribute));
}

void RecordedAffectingWalk::walkFresh(AttributeVisitor& visitor, db::Attribute* attribute)
{
    visitor.visitAffectingAttributes(attribute);
}

bool RecordedAffectingWalk::shouldRecord(db::Attribute*) { return noteRun() == RunAtVersion::Before; }

bool RecordedAffectingWalk::record(db::Attribute* start)
{
    if (isRecording())
        return false;
    m_withoutSources.clear();
    m_fullIndex.clear();
    m_sources.clear();
    m_sourcesCleanAt = 0;
    m_inputs.clear();
    m_startInput = nullptr;
    if (!recordSteps(start, &walkFresh, &affectingFactsOf, &factsOf))
        return false;
    keepInputs();
    setAsideSources();
    return true;
}

void RecordedAffectingWalk::keepInputs()
{
    // The facts were worked out from the records, which filled their input
    // caches; the steps without the sources are copied from these.
    for (Step& step : m_steps) {
        const bool finished = step.kind == Step::Kind::Leaf || step.kind == Step::Kind::Exit;
        if (finished && (step.facts & AssignsInput)) {
            step.end = static_cast<std::uint32_t>(m_inputs.size());
            m_inputs.push_back(AssignedUserdata::of(*step.attribute).cachedInput());
        }
    }
    if (startFacts() & AssignsInput)
        m_startInput = AssignedUserdata::of(*m_start).cachedInput();
}

void RecordedAffectingWalk::setAsideSources()
{
    const auto isSource = [](const Step& step) {
        const bool visitedAlone = step.kind == Step::Kind::Leaf || step.kind == Step::Kind::Revisit;
        return visitedAlone && isKnownSourceOf(*step.attribute);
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

void RecordedAffectingWalk::noteSourcesIfClean()
{
    const std::uint64_t epoch = s_sourceEpoch;
    for (const db::Attribute* source : m_sources)
        if (isDirty(*source))
            return;
    m_sourcesCleanAt = epoch;
}

} // namespace sg
