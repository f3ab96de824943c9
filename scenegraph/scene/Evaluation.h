#pragma once
/// \file
/// The lazy evaluation of a scene: writing a value pushes a dirty mark
/// through everything that depends on it (sg::DirtyVisitor), reading a dirty
/// value pulls it up to date from its input or its node's compute
/// (sg::UpdateVisitor), and a by-reference attribute shows the value at the
/// head of its chain of inputs (sg::ReferenceVisitor).
///
/// The dirty walk keeps process-wide state without locks (a re-entry guard
/// and the queue of attributes updated as soon as a walk ends): every scene
/// is evaluated on the one thread all databases are used from (Database.h).
/// Cycles end at attributes that
/// are already dirty (dirty walk) or already updating (update walk).
///
/// Both walks repeat from the same attributes frame after frame; they are
/// replayed from recordings kept until the graph's structure changes
/// (RecordedDependantWalk.h, RecordedAffectingWalk.h). An update walk is an evaluation pass of its database
/// (db::Database::EvaluationScope): the values it writes are caches of
/// computed results, and a write that leaves nothing to report makes no
/// commit of its own.

#include "database/attributes/Attribute.h"
#include "scenegraph/scene/EvaluationState.h"
#include "scenegraph/scene/RecordedWalk.h"
#include "scenegraph/visitors/AttributeVisitor.h"

#include <vector>

namespace db {
class Database;
class DirtiedAttributes;
class Node;
} // namespace db

namespace sg {

class Scene;

class DirtyVisitor : public AttributeVisitor {
public:
    DirtyVisitor(const DirtyVisitor&) = delete;
    DirtyVisitor& operator=(const DirtyVisitor&) = delete;

    /// After `attribute` changed: marks its dependants dirty (not the
    /// attribute itself), then brings the queued immediate-update attributes
    /// up to date. Nothing while another such walk runs.
    ///
    /// A member inside a member of its node (an element of a key array, a
    /// quaternion key's X) that outputs nothing, by a connection, its node's
    /// rule or inheritance, has the dependants of the node's member that
    /// holds it (Scene::findAffectedAttributes): when that member outputs
    /// nothing either and is no hierarchy link, the walk is the one from it,
    /// which is recorded once and replayed, where each new element would
    /// start a walk of its own.
    static void dirtyDependentAttributes(db::Attribute* attribute);
    /// Tests: whether such members take the walk of the member holding them
    /// (true, the default) or walk from themselves. Answers the setting it
    /// replaces.
    static bool setMembersTakeTheirHoldersWalk(bool on);
    /// True when a write of `attribute` takes the walk of the node's member
    /// holding it (above), so that members of one holder walk alike.
    static bool walksFromItsHolder(db::Attribute* attribute);
    /// Brings the queued immediate-update attributes up to date, as the end
    /// of a walk does; nothing while a walk runs. Asked after every write
    /// that starts no walk: the test of an empty queue costs no call.
    static void updateQueued()
    {
        if (!s_dirtying && s_held == 0 && !s_updateImmediately.empty())
            flushQueue();
    }
    /// While held (the holds nest), the queued immediate-update attributes
    /// wait: the walks queue them and nothing brings them up to date. The
    /// last release brings them up to date.
    static void holdQueued() { ++s_held; }
    static void releaseQueued()
    {
        if (s_held > 0 && --s_held == 0)
            updateQueued();
    }
    /// Marks `attribute` (unless composite), every leaf below it and their
    /// dependants dirty; immediate-update attributes reached wait in the
    /// queue for the next dirtyDependentAttributes.
    static void dirtyAttribute(db::Attribute* attribute);
    /// dirtyAttribute's step on a leaf without the walk from it: marks it
    /// dirty and lists it (an immediate-update leaf is queued). For a new
    /// leaf whose dependants are all dirty already, where the walk would
    /// mark nothing more (Scene::onAttributesAddedImmediate).
    static void dirtyLeafAlone(db::Attribute* attribute);
    /// Drops the queued immediate-update attributes of `node`, which is
    /// being destroyed: a queue entry may wait for the next walk of any
    /// scene, and that walk must not reach a destroyed attribute.
    static void forgetQueued(const db::Node* node);

    /// Already dirty: false. Else marks it dirty and lists it in its scene's
    /// change list; an immediate-update attribute is queued and not walked
    /// past.
    bool preVisit(db::Attribute* attribute) override;
    using AttributeVisitor::preVisit;
    /// What preVisit refuses at once: an attribute already dirty. A held
    /// attribute's byte is tested inline: the test of the word stays the
    /// loop's, and the held way, out of its path, costs no call.
    [[gnu::always_inline]] static bool refuses(const db::Attribute* attribute)
    {
        return isDirty<HeldWay::Inline>(*attribute);
    }
    /// preVisit and postVisit without the virtual call, for the replays
    /// (defined and used in Evaluation.cpp only), given the attribute's
    /// facts (RecordedDependantWalk::factsOf); accept settles unsettled ones.
    inline bool accept(db::Attribute* attribute, StepFacts& facts);
    void finish(db::Attribute*, StepFacts) {}
    /// Marking attributes dirty and listing them changes no structure.
    static constexpr bool keepsStructure = true;
    static constexpr bool finishesNothing = true;
    /// A dirty leaf it refuses stays refused until it is cleaned.
    static constexpr bool parksRefusedLeaves = true;

private:
    DirtyVisitor() = default;
    /// Brings the queued attributes up to date and empties the queue,
    /// guarded against re-entry as a walk is.
    static void flushQueue();

    /// On while a dependant walk runs: a change made meanwhile starts no
    /// second walk.
    static bool s_dirtying;
    /// Immediate-update attributes reached by dirty walks.
    static std::vector<db::Attribute*> s_updateImmediately;
    /// The holds on the queue (holdQueued).
    static int s_held;

    /// Scene::addToChangeList for an attribute of `database`, with the
    /// scene of the last database seen kept: a walk seldom leaves the
    /// scene it starts in.
    inline void addToChangeList(db::Attribute* attribute, db::Database* database);

    db::Database* m_database = nullptr;
    Scene* m_scene = nullptr;
    /// The start scene's change list while the walk lists through it whole
    /// (Scene::changeListForWalk), else null.
    db::DirtiedAttributes* m_walkList = nullptr;
    /// The database of the walk's start, for the attributes a recording
    /// knows to be in it (InStartDatabase).
    db::Database* m_startDatabase = nullptr;
};

class UpdateVisitor : public AttributeVisitor {
public:
    UpdateVisitor(const UpdateVisitor&) = delete;
    UpdateVisitor& operator=(const UpdateVisitor&) = delete;

    /// Brings a dirty attribute that is not already updating up to date,
    /// upstream first.
    static void updateValue(db::Attribute* attribute);
    /// updateValue for an attribute known to be dirty (a read's way in).
    static void updateDirtyValue(db::Attribute& attribute);
    /// What updateDirtyValue does for an attribute whose walk would find
    /// nothing to enter (everything it offers first is clean or updating):
    /// marks it updating, assigns it from `input` (its cached input) or
    /// computes it as `facts` say (RecordedAffectingWalk::factsOf, at the
    /// current structure version) and cleans it. The flat schedule's step
    /// (FlatSchedule.h), which has checked those offers and keeps the inputs
    /// beside its order; the attribute must be dirty and not updating, and
    /// an evaluation pass of its database must be open
    /// (db::Database::EvaluationScope, which the schedule keeps open over a
    /// run of steps). Defined in UpdateStep.h, inlined into the schedule's
    /// forward pass.
    static inline void finishWithoutWalk(db::Attribute& attribute, StepFacts facts, db::Attribute* input);
    /// updateValue for the attribute (unless composite) and every leaf below.
    static void updateLeafValues(db::Attribute* attribute);

    /// Dirty and not updating: marks it updating and answers true.
    bool preVisit(db::Attribute* attribute) override;
    using AttributeVisitor::preVisit;
    /// What preVisit refuses: an attribute clean or already updating (a
    /// held byte tested inline, as by the dirty walk's refusal).
    [[gnu::always_inline]] static bool refuses(const db::Attribute* attribute)
    {
        return !isDirty<HeldWay::Inline>(*attribute) || isUpdating(*attribute);
    }
    /// Assigns from the input, or computes through the node, then clears the
    /// dirty and updating bits.
    void postVisit(db::Attribute* attribute) override;
    using AttributeVisitor::postVisit;
    /// preVisit and postVisit without the virtual call, for the replays
    /// (defined and used in Evaluation.cpp only); finish takes the
    /// attribute's facts (RecordedAffectingWalk::factsOf).
    inline bool accept(db::Attribute* attribute, StepFacts facts);
    inline void finish(db::Attribute* attribute, StepFacts facts);
    /// finish given the attribute's cached input when it assigns one (null
    /// otherwise), kept by the recording beside its steps: a replayed step
    /// then reads no record (RecordedAffectingWalk::inputOf). Defined and
    /// used in Evaluation.cpp only, as accept and finish are.
    inline void finishFromInput(db::Attribute* attribute, StepFacts facts, db::Attribute* input);
    static constexpr bool finishesFromInputs = true;
    /// Accepting only marks the attribute updating.
    static constexpr bool acceptsQuietly = true;
    /// A clean attribute is refused and left as it is.
    bool refusesEveryCleanAttribute() const override { return true; }

private:
    UpdateVisitor() = default;
    /// What finish does, given the input for an attribute that assigns one;
    /// `Way` says how a held attribute's byte is cleaned (EvaluationState.h).
    /// Defined in UpdateStep.h.
    template <HeldWay Way = HeldWay::OutOfLine>
    [[gnu::always_inline]] static inline void finishFrom(db::Attribute& attribute, StepFacts facts,
                                                         db::Attribute* input);
};

class ReferenceVisitor : public AttributeVisitor {
public:
    ReferenceVisitor(const ReferenceVisitor&) = delete;
    ReferenceVisitor& operator=(const ReferenceVisitor&) = delete;

    /// The head of `attribute`'s chain of inputs; null when it has no input
    /// or the chain loops (back to the start or anywhere along it).
    static db::Attribute* referenceAttribute(db::Attribute* attribute);

    bool preVisit(db::Attribute* attribute) override;
    using AttributeVisitor::preVisit;

private:
    explicit ReferenceVisitor(db::Attribute* start) : m_start(start) {}

    db::Attribute* m_start;
    db::Attribute* m_last = nullptr;
    std::vector<db::Attribute*> m_visited;
};

} // namespace sg
