#include "scenegraph/scene/Evaluation.h"

#include "database/attributes/Attribute.h"
#include "database/attributes/UpdateFlags.h"
#include "database/changes/Database.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/EvaluationState.h"
#include "scenegraph/scene/Node.h"
#include "scenegraph/scene/RecordedAffectingWalk.h"
#include "scenegraph/scene/RecordedDependantWalk.h"
#include "scenegraph/scene/Scene.h"
#include "scenegraph/scene/SceneCasts.h"
#include "scenegraph/scene/UpdateStep.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace sg {

namespace {

/// Scene nodes bring only dirty attributes up to date (Node::updateValue):
/// reads of clean values need not reach them. A flat schedule keeps the
/// dirty bit of what it holds in its own array (ScheduledStates.h): every
/// read of such an attribute asks its node, which asks the array.
const bool g_updateFlagsSet = (db::setUpdateFlags(AttributeDirty | AttributeScheduled), true);

bool g_membersTakeTheirHoldersWalk = true;

/// True when nothing is output from `attribute`: no connection, no output
/// of its node's rule, none inherited from what encloses it.
bool outputsNothing(db::Attribute* attribute)
{
    static std::vector<db::Attribute*> outputs;
    outputs.clear();
    Scene::findOutputAttributes(attribute, outputs);
    return outputs.empty();
}

/// Where the dirty walk after a write of `attribute` starts: the node's
/// member holding it when the two walks are the same (see
/// DirtyVisitor::dirtyDependentAttributes), else the attribute itself. The
/// holder is a composite: its outputs are composites, which the walk passes
/// over, and it is no hierarchy link, unless a node's rule made it one;
/// both are asked all the same.
db::Attribute* dependantWalkStart(db::Attribute* attribute)
{
    db::CompositeAttribute* parent = attribute->getParentAttribute();
    if (!g_membersTakeTheirHoldersWalk || !parent || parent->isNode())
        return attribute;
    db::Attribute* holder = parent;
    while ((parent = holder->getParentAttribute()) && !parent->isNode())
        holder = parent;
    if (!parent || AssignedUserdata::of(*holder).getHierarchyLink() != AssignedUserdata::HierarchyLink::None ||
        !AssignedUserdata::of(*holder).getOutputs().empty() || !outputsNothing(attribute))
        return attribute;
    return holder;
}

} // namespace

bool DirtyVisitor::setMembersTakeTheirHoldersWalk(bool on) { return std::exchange(g_membersTakeTheirHoldersWalk, on); }

bool DirtyVisitor::walksFromItsHolder(db::Attribute* attribute) { return dependantWalkStart(attribute) != attribute; }

bool DirtyVisitor::s_dirtying = false;
std::vector<db::Attribute*> DirtyVisitor::s_updateImmediately;
int DirtyVisitor::s_held = 0;

// The dirty walk.

// Flattened: the listing's append (a vector's push_back, whose growth the
// compiler would otherwise keep out of line with it) is then inlined into
// the step every dirtied attribute takes.
[[gnu::flatten]] inline bool DirtyVisitor::accept(db::Attribute* attribute, StepFacts& facts)
{
    if (isDirty(*attribute))
        return false;
    setEvaluationState(*attribute, AttributeDirty);
    addToChangeList(attribute, facts & InStartDatabase ? m_startDatabase : attribute->getDatabase());
    if (facts & SourceUnsettled) [[unlikely]]
        facts = (facts & InStartDatabase) | RecordedDependantWalk::factsOf(*attribute);
    if (facts & KnownSource)
        RecordedAffectingWalk::noteSourceDirtied();
    if (facts & UpdatesImmediately) {
        s_updateImmediately.push_back(attribute);
        return false;
    }
    return true;
}

bool DirtyVisitor::preVisit(db::Attribute* attribute)
{
    if (isDirty(*attribute))
        return false;
    StepFacts facts = RecordedDependantWalk::factsOf(*attribute);
    return accept(attribute, facts);
}

inline void DirtyVisitor::addToChangeList(db::Attribute* attribute, db::Database* database)
{
    if (m_walkList && database == m_startDatabase) [[likely]] {
        m_walkList->addDuringWalk(attribute);
        return;
    }
    if (database != m_database) {
        m_database = database;
        m_scene = sceneCast(database);
    }
    if (m_scene)
        m_scene->addToOwnChangeList(attribute);
}

namespace {

/// Brings the queued attributes up to date and empties the queue; entries
/// appended while this loop runs are updated too.
void updateQueue(std::vector<db::Attribute*>& queue)
{
    for (std::size_t i = 0; i < queue.size(); ++i)
        UpdateVisitor::updateValue(queue[i]);
    queue.clear();
}

} // namespace

void DirtyVisitor::dirtyDependentAttributes(db::Attribute* attribute)
{
    if (s_dirtying)
        return;
    s_dirtying = true;
    DirtyVisitor visitor;
    visitor.m_startDatabase = attribute->getDatabase();
    if (Scene* scene = sceneCast(visitor.m_startDatabase))
        visitor.m_walkList = scene->changeListForWalk();
    {
        // What the walk appended is listed as it ends, however it ends, and
        // before the queued updates list anything.
        struct EndWalk {
            db::DirtiedAttributes* list;
            ~EndWalk()
            {
                if (list)
                    list->endWalk();
            }
        } endWalk{visitor.m_walkList};
        db::Attribute* start = dependantWalkStart(attribute);
        walkRecorded(visitor, start, AssignedUserdata::of(*start).recordedWalkToRun<RecordedDependantWalk>());
    }
    if (s_held == 0)
        updateQueue(s_updateImmediately);
    s_dirtying = false;
}

void DirtyVisitor::flushQueue()
{
    s_dirtying = true;
    updateQueue(s_updateImmediately);
    s_dirtying = false;
}

void DirtyVisitor::dirtyAttribute(db::Attribute* attribute)
{
    DirtyVisitor visitor;
    LeafAttributeVisitor leaves(visitor, &AttributeVisitor::visitDependantAttributes);
    leaves.visitLeaves(attribute);
}

void DirtyVisitor::dirtyLeafAlone(db::Attribute* attribute)
{
    DirtyVisitor visitor;
    visitor.preVisit(attribute);
}

void DirtyVisitor::forgetQueued(const db::Node* node)
{
    // Blanked, not erased: a flush may be running over the queue by index.
    for (db::Attribute*& queued : s_updateImmediately)
        if (queued && queued->getParentNode() == node)
            queued = nullptr;
}

// The update walk.

[[gnu::always_inline]] inline bool UpdateVisitor::accept(db::Attribute* attribute, StepFacts)
{
    if (refuses(attribute))
        return false;
    setEvaluationState(*attribute, AttributeUpdating);
    return true;
}

inline void UpdateVisitor::finish(db::Attribute* attribute, StepFacts facts)
{
    // The facts were worked out from the filled records, which stay filled
    // while they hold.
    finishFrom(*attribute, facts,
               facts & AssignsInput ? static_cast<AssignedUserdata*>(attribute->getAssignedUserdata())->cachedInput()
                                    : nullptr);
}

[[gnu::always_inline]] inline void UpdateVisitor::finishFromInput(db::Attribute* attribute, StepFacts facts,
                                                                  db::Attribute* input)
{
    finishFrom(*attribute, facts, input);
}

bool UpdateVisitor::preVisit(db::Attribute* attribute) { return accept(attribute, 0); }
void UpdateVisitor::postVisit(db::Attribute* attribute)
{
    finish(attribute, RecordedAffectingWalk::factsOf(*attribute));
}

void UpdateVisitor::updateValue(db::Attribute* attribute)
{
    if (attribute && isDirty(*attribute))
        updateDirtyValue(*attribute);
}

void UpdateVisitor::updateDirtyValue(db::Attribute& attribute)
{
    if (isUpdating(attribute))
        return;
    setEvaluationState(attribute, AttributeUpdating);
    db::Database::EvaluationScope evaluation(attribute.getDatabase());
    UpdateVisitor visitor;
    RecordedAffectingWalk* walk = AssignedUserdata::of(attribute).recordedWalkToRun<RecordedAffectingWalk>();
    // The recording's facts and input of its start hold while it is current.
    if (walkRecorded(visitor, &attribute, walk))
        visitor.finishFromInput(&attribute, walk->startFacts(), walk->startInput());
    else
        visitor.finish(&attribute, RecordedAffectingWalk::factsOf(attribute));
}

void UpdateVisitor::updateLeafValues(db::Attribute* attribute)
{
    db::Database::EvaluationScope evaluation(attribute ? attribute->getDatabase() : nullptr);
    UpdateVisitor visitor;
    LeafAttributeVisitor leaves(visitor, &AttributeVisitor::visitAffectingAttributes);
    leaves.visitLeaves(attribute);
}

// The reference walk.

bool ReferenceVisitor::preVisit(db::Attribute* attribute)
{
    // A chain that comes back to the start, or to any attribute it passed,
    // has no head: the read falls back to the attribute's own value.
    if (attribute == m_start || std::find(m_visited.begin(), m_visited.end(), attribute) != m_visited.end()) {
        m_last = nullptr;
        return false;
    }
    m_visited.push_back(attribute);
    m_last = attribute;
    return true;
}

namespace {

/// True when the input walk from the attribute offers nothing: it has no
/// input and is no parent world matrix.
bool endsInputChain(const AssignedUserdata& record)
{
    return !record.getInput() && record.getHierarchyLink() != AssignedUserdata::HierarchyLink::ParentWorldMatrix;
}

} // namespace

db::Attribute* ReferenceVisitor::referenceAttribute(db::Attribute* attribute)
{
    // An attribute without input, and no parent world matrix, has no chain:
    // answered without a walk, as the walk would. (A parentable node answers
    // the usual chain of its parent world matrix itself.)
    if (endsInputChain(AssignedUserdata::of(*attribute)))
        return nullptr;
    ReferenceVisitor visitor(attribute);
    visitor.visitInputAttributes(attribute);
    return visitor.m_last;
}

} // namespace sg
