#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/changes/ChangeSet.h"
#include "database/changes/DatabaseObserver.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/PlainValues.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace sg {
namespace scene_changes_test {

using test::ProbeNode;
using test::SceneLogger;

/// A scene whose undo test can be asked directly and that counts its commits.
class TestScene : public Scene {
public:
    TestScene() : Scene(L"TestScene") {}
    using Scene::shouldCacheForUndo;
    int commits = 0;

protected:
    void postCommit() override { ++commits; }
};

/// Records the names of the changed attributes of each notification.
class ChangeRecorder : public db::DatabaseObserver {
public:
    void onDatabaseChanged(db::Database*, const db::ChangeSet& changes, bool) override
    {
        std::vector<std::wstring> names;
        for (db::Attribute* attribute : changes.ChangedAttributes())
            names.push_back(attribute->getName());
        heard.push_back(names);
    }
    std::vector<std::vector<std::wstring>> heard;
};

class SceneChanges : public ::testing::Test {
protected:
    SceneChanges()
    {
        probe = new ProbeNode(L"Probe");
        scene.getRootNodes().add(probe);
        scene.clearUndoHistory();
    }
    static int count(const ProbeNode& p) { return p.count()(); }

    SceneLogger logger;
    TestScene scene;
    ProbeNode* probe = nullptr;
};

// An attribute that other attributes of its node affect is recomputed, not
// restored: its value stays out of undo items; the affecting one is stored.
TEST_F(SceneChanges, ComputedBaseAttributesAreNotCachedForUndo)
{
    {
        db::ChangeBlock block(&scene, L"Edit");
        probe->baseA().setValue(true);
        probe->baseB().setValue(true);
    }
    ASSERT_TRUE(scene.undo());
    EXPECT_FALSE(probe->baseA()());
    EXPECT_TRUE(probe->baseB()());

    struct Case {
        db::Attribute* attribute;
        bool cached;
        const char* what;
    };
    const Case cases[] = {
        {&probe->baseA(), true, "BaseA affects, is affected by nothing"},
        {&probe->baseB(), false, "BaseB is computed from BaseA"},
        {&probe->output(), false, "a node type's own computed output"},
        {&probe->input(), true, "a plain input"},
        {probe->getNameAttribute(), true, "the name"},
        {&scene.getRootNodes(), true, "a member of the scene itself"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(scene.shouldCacheForUndo(k.attribute), k.cached) << k.what;
    EXPECT_TRUE(Scene::getAssignedUserdata(&probe->baseB()).hasFlag(AssignedUserdata::AffectingCached));
}

TEST_F(SceneChanges, UpdatingAndComputingKeepValuesOutOfUndo)
{
    probe->input().turnOn(AttributeUpdating);
    EXPECT_FALSE(scene.shouldCacheForUndo(&probe->input()));
    probe->input().turnOff(AttributeUpdating);

    // A value written while its node computes is not stored.
    probe->input().setValue(21);
    {
        db::ChangeBlock block(&scene, L"Compute");
        probe->callCompute(&probe->output());
    }
    EXPECT_EQ(probe->output()(), 42);
    EXPECT_EQ(count(*probe), 1);
    EXPECT_FALSE(probe->isBeingUpdated());
    ASSERT_TRUE(scene.undo());
    EXPECT_EQ(count(*probe), 1);
    // The same write outside compute is undone.
    probe->count().setValue(5);
    ASSERT_TRUE(scene.undo());
    EXPECT_EQ(count(*probe), 1);

    // With "AllowCompute" off nothing is computed.
    probe->getAttribute(Node::AllowComputeIndex)->asBool()->setValue(false);
    probe->input().setValue(1);
    probe->callCompute(&probe->output());
    EXPECT_EQ(probe->output()(), 42);
}

TEST_F(SceneChanges, RemovedAttributesAreCached)
{
    db::Attribute* extra = probe->addDynamicInt(L"Extra", 0, 0, 9);
    db::ChangeBlock block(&scene, L"Remove");
    ASSERT_TRUE(extra->remove());
    EXPECT_TRUE(extra->hasFlag(AttributeRemoved));
    EXPECT_TRUE(extra->hasFlag(AttributeCleaned));
    EXPECT_TRUE(scene.shouldCacheForUndo(extra));
}

TEST_F(SceneChanges, DirtiedAttributesJoinTheChangeSetOnce)
{
    ChangeRecorder recorder;
    scene.observers.add(&recorder);
    {
        db::ChangeBlock block(&scene, L"Edit");
        probe->input().setValue(3);
        Scene::addToChangeList(&probe->output());
        Scene::addToChangeList(&probe->output());
        Scene::addToChangeList(&probe->input()); // already listed as changed
        EXPECT_EQ(scene.getChangeList().size(), 3u);
    }
    scene.observers.remove(&recorder);
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(recorder.heard[0], (std::vector<std::wstring>{L"Input", L"Output"}));
    EXPECT_TRUE(scene.getChangeList().empty());

    // Nothing outside a scene.
    ProbeNode loose(L"Loose");
    Scene::addToChangeList(&loose.output());
    EXPECT_TRUE(scene.getChangeList().empty());
}

/// A scene whose pre-commit hook lists one more attribute, once.
class LateListingScene : public TestScene {
public:
    db::Attribute* late = nullptr;

protected:
    void onDatabaseChangedPreCommit(const db::ChangeSet& changes, bool transient) override
    {
        TestScene::onDatabaseChangedPreCommit(changes, transient);
        if (late)
            Scene::addToChangeList(std::exchange(late, nullptr));
    }
};

// The final report lists what the pre-commit report listed, once, and what
// was dirtied after it.
TEST(SceneChangeLists, WhatIsListedAfterThePreCommitReportJoinsTheFinalOne)
{
    SceneLogger logger;
    LateListingScene scene;
    auto* probe = new ProbeNode(L"Probe");
    scene.getRootNodes().add(probe);
    probe->output()();
    ChangeRecorder recorder;
    scene.observers.add(&recorder);
    {
        db::ChangeBlock block(&scene, L"Edit");
        probe->input().setValue(3);
        scene.late = &probe->count();
    }
    EXPECT_EQ(probe->output()(), 6);
    scene.late = &probe->count();
    probe->input().setValue(4);
    scene.observers.remove(&recorder);
    ASSERT_EQ(recorder.heard.size(), 2u);
    for (const auto& names : recorder.heard)
        EXPECT_EQ(names, (std::vector<std::wstring>{L"Input", L"Output", L"Count"}));
    EXPECT_TRUE(scene.getChangeList().empty());
}

/// A scene that records which value changes reach its immediate hook.
class HookRecordingScene : public TestScene {
public:
    std::vector<db::Attribute*> hooked;

protected:
    void onAttributeValueChangedImmediate(db::Attribute* attribute) override
    {
        hooked.push_back(attribute);
        TestScene::onAttributeValueChangedImmediate(attribute);
    }
};

// Plain values, and only they, spare the scene's immediate hook; every
// write still joins the change set.
TEST(SceneChangeLists, OnlyPlainValuesSkipTheImmediateHook)
{
    SceneLogger logger;
    ChangeRecorder recorder;
    HookRecordingScene scene;
    auto* probe = new ProbeNode(L"Probe");
    scene.getRootNodes().add(probe);
    auto* i = probe->addDynamicInt(L"I", 0, 0, 9);
    auto* b = probe->addDynamicBool(L"B", false);
    auto* f = probe->addDynamicFloat(L"F", 0.0f, 0.0f, 9.0f);
    auto* d = probe->addDynamicDouble(L"D", 0.0, 0.0, 9.0);
    auto* v = probe->addDynamicVector3(L"V", KQP::Vector3(0, 0, 0));
    auto* m = probe->addDynamicMatrix34(L"M", KQP::Matrix34(1));
    auto* s = probe->addDynamicString(L"S", L"s");
    auto* ia = probe->addDynamicIntArray(L"IA", 0, 0, 9);
    struct Case {
        db::Attribute* attribute;
        std::function<void()> write;
    };
    const Case cases[] = {
        {i, [&] { i->setValue(1); }},
        {b, [&] { b->setValue(true); }},
        {f, [&] { f->setValue(1.0f); }},
        {d, [&] { d->setValue(1.0); }},
        {v, [&] { v->setValue(KQP::Vector3(1, 0, 0)); }},
        {m, [&] { m->setValue(KQP::Matrix34(0)); }},
        {s, [&] { s->setValue(L"t"); }},
        {ia, [&] { ia->resize(2); }},
    };
    scene.observers.add(&recorder);
    for (const Case& c : cases) {
        const std::wstring name = c.attribute->getName();
        scene.hooked.clear();
        recorder.heard.clear();
        c.write();
        EXPECT_NE(std::ranges::count(scene.hooked, c.attribute) != 0, holdsPlainValue(*c.attribute)) << name;
        ASSERT_EQ(recorder.heard.size(), 1u) << name;
        EXPECT_EQ(std::ranges::count(recorder.heard[0], name), 1) << name;
    }
    scene.observers.remove(&recorder);
}

/// A scene that records the names its pre-commit hook is given.
class PreCommitRecordingScene : public TestScene {
public:
    std::vector<std::vector<std::wstring>> preCommits;

protected:
    void onDatabaseChangedPreCommit(const db::ChangeSet& changes, bool transient) override
    {
        TestScene::onDatabaseChangedPreCommit(changes, transient);
        std::vector<std::wstring> names;
        for (db::Attribute* attribute : changes.ChangedAttributes())
            names.push_back(attribute->getName());
        preCommits.push_back(names);
    }
};

// A value a compute writes that was not dirty starts a walk: what it
// dirties goes to a commit within the read, while the results brought up
// to date before make none.
TEST(SceneChangeLists, WhatAComputeDirtiesIsCommittedWithinTheRead)
{
    SceneLogger logger;
    PreCommitRecordingScene scene;
    auto* probe = new ProbeNode(L"Probe");
    auto* fed = new ProbeNode(L"Fed");
    scene.getRootNodes().add(probe);
    scene.getRootNodes().add(fed);
    ASSERT_EQ(scene.connect(&probe->count(), &fed->input()), ConnectionSuccess);
    fed->output()();
    probe->input().setValue(2);
    scene.preCommits.clear();
    EXPECT_EQ(probe->output()(), 4);
    ASSERT_EQ(scene.preCommits.size(), 1u);
    EXPECT_EQ(scene.preCommits[0], (std::vector<std::wstring>{L"Input", L"Output"}));
    EXPECT_TRUE(fed->input().hasFlag(AttributeDirty));
}

// An attribute listed by a commit and dirtied again while the commit's
// observers hear of it still answers as changed there until the commit ends,
// and is listed by the next commit, though it carried the first one's mark
// when it was dirtied.
TEST_F(SceneChanges, WhatObserversDirtyJoinsTheNextCommit)
{
    struct Observer : db::DatabaseObserver {
        void onDatabaseChanged(db::Database*, const db::ChangeSet& changes, bool) override
        {
            set = &changes;
            std::vector<std::wstring> names;
            for (db::Attribute* attribute : changes.ChangedAttributes())
                names.push_back(attribute->getName());
            heard.push_back(names);
            outputChanged.push_back(changes.hasChanged(&probe->output(), false, false));
            if (heard.size() == 1) {
                EXPECT_EQ(probe->output()(), 6);
                probe->input().setValue(4); // dirties Output again
                outputChanged.push_back(changes.hasChanged(&probe->output(), false, false));
            }
        }
        ProbeNode* probe = nullptr;
        const db::ChangeSet* set = nullptr;
        std::vector<std::vector<std::wstring>> heard;
        std::vector<bool> outputChanged;
    } observer;
    observer.probe = probe;
    db::Attribute* other = probe->addDynamicInt(L"Other", 0, 0, 9);
    probe->output()();
    scene.observers.add(&observer);
    probe->input().setValue(3);
    ASSERT_NE(observer.set, nullptr);
    EXPECT_FALSE(observer.set->hasChanged(&probe->output(), false, false));
    other->asInt()->setValue(1);
    scene.observers.remove(&observer);
    ASSERT_EQ(observer.heard.size(), 2u);
    EXPECT_EQ(observer.heard[0], (std::vector<std::wstring>{L"Input", L"Output"}));
    EXPECT_EQ(observer.heard[1], (std::vector<std::wstring>{L"Other", L"Output"}));
    EXPECT_EQ(observer.outputChanged, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(probe->output()(), 8);
}

// In a transient block (playback) each report lists what the block's own
// set took in since the last one (the count the compute writes), then the
// written input and what it dirtied, each once.
TEST_F(SceneChanges, TransientReportsListComputedAndDirtiedValuesOnce)
{
    ChangeRecorder recorder;
    scene.observers.add(&recorder);
    scene.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
    for (const int value : {3, 4, 5}) {
        probe->output()();
        probe->input().setValue(value);
        scene.commitTransient();
    }
    scene.endChangeBlock(L"Play");
    scene.observers.remove(&recorder);
    ASSERT_GE(recorder.heard.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(recorder.heard[i], (std::vector<std::wstring>{L"Count", L"Input", L"Output"})) << i;
    EXPECT_EQ(probe->output()(), 10);
}

// A long transient block (a simulation run) dirties the same attributes on
// every frame without a report between: the change list holds each once,
// and the report still lists it. After a report, what is dirtied again is
// listed again for the next one.
TEST_F(SceneChanges, ATransientBlockListsWhatItDirtiesAgainOnce)
{
    ChangeRecorder recorder;
    scene.observers.add(&recorder);
    const auto listedOutputs = [&] {
        const auto& list = scene.getChangeList();
        return std::count(list.begin(), list.end(), &probe->output());
    };
    scene.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
    for (const int report : {0, 1}) {
        for (const int value : {3, 4, 5}) {
            probe->output()();
            probe->input().setValue(value + 10 * report);
            EXPECT_TRUE(probe->output().hasFlag(AttributeDirty)) << value;
            EXPECT_EQ(listedOutputs(), 1) << "report " << report << ", value " << value;
        }
        scene.commitTransient();
        EXPECT_EQ(listedOutputs(), 0) << report;
    }
    scene.endChangeBlock(L"Run");
    scene.observers.remove(&recorder);
    ASSERT_GE(recorder.heard.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(std::count(recorder.heard[i].begin(), recorder.heard[i].end(), L"Output"), 1) << i;
    EXPECT_EQ(probe->output()(), 30);
}

// A transient block lists what it dirties as it is dirtied. An attribute
// cleaned before the report is taken out again, and a cancelled step
// reports what it dirtied with the rollback.
TEST_F(SceneChanges, TransientListingDropsCleanedAttributesAndCancelReportsTheDirtied)
{
    ChangeRecorder recorder;
    db::Attribute* extra = probe->addDynamicInt(L"Extra", 0, 0, 9);
    probe->output()();
    scene.observers.add(&recorder);
    scene.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
    probe->input().setValue(3); // dirties Output
    Scene::addToChangeList(extra);
    ASSERT_TRUE(extra->remove()); // cleaned on its way out
    scene.commitTransient();
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(recorder.heard[0], (std::vector<std::wstring>{L"Input", L"Output"}));

    probe->output()();
    recorder.heard.clear();
    probe->input().setValue(4);
    scene.cancel();
    scene.observers.remove(&recorder);
    // The rollback of the whole block: the node gets Extra back, as an
    // attribute added anew (dirtied, not cleaned: it is listed).
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(recorder.heard[0], (std::vector<std::wstring>{probe->getName(), L"Input", L"Output", L"Extra"}));
    EXPECT_EQ(probe->input()(), 0);
}

TEST_F(SceneChanges, CleanedAttributesAndClearingAddNothing)
{
    ChangeRecorder recorder;
    db::Attribute* extra = probe->addDynamicInt(L"Extra", 0, 0, 9);
    scene.observers.add(&recorder);
    {
        db::ChangeBlock block(&scene, L"Remove");
        Scene::addToChangeList(&probe->output());
        Scene::addToChangeList(extra);
        ASSERT_TRUE(extra->remove()); // cleaned on its way out
    }
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(recorder.heard[0], (std::vector<std::wstring>{probe->getName(), L"Output"}));

    recorder.heard.clear();
    {
        db::ChangeBlock block(&scene, L"Cancelled");
        Scene::addToChangeList(&probe->output());
        block.cancel();
    }
    EXPECT_TRUE(scene.getChangeList().empty());

    Scene::addToChangeList(&probe->output());
    scene.clear();
    scene.observers.remove(&recorder);
    EXPECT_TRUE(scene.getChangeList().empty());
    for (const auto& names : recorder.heard)
        for (const std::wstring& name : names)
            EXPECT_NE(name, L"Output");
    EXPECT_FALSE(scene.hasFlag(SceneClearing));
    probe = nullptr;
}

// The list of dirtied attributes never outlives what it lists: the block
// state's reset deletes removed attributes, and neither the rollback of a
// cancelled transient step nor the commit after a block that added and
// removed the same attribute reads them (AddressSanitizer tells).
TEST_F(SceneChanges, DirtiedAttributesThatAreDeletedLeaveTheList)
{
    ChangeRecorder recorder;
    scene.observers.add(&recorder);
    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"cancel of a transient step that removed what it dirtied",
         [&] {
             ProbeNode* doomed = new ProbeNode(L"Doomed");
             scene.getRootNodes().add(doomed);
             doomed->output()();
             scene.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
             probe->input().setValue(3);
             scene.commitTransient();
             doomed->input().setValue(5); // dirties Output
             ASSERT_TRUE(doomed->remove());
             scene.cancel();
         }},
        {"a block that adds and removes one attribute",
         [&] {
             db::ChangeBlock block(&scene, L"Add and remove");
             db::Attribute* extra = probe->addDynamicInt(L"Extra", 0, 0, 9);
             ASSERT_TRUE(extra->remove());
         }},
    };
    for (const Case& c : cases) {
        c.edit();
        EXPECT_TRUE(scene.getChangeList().empty()) << c.what;
        probe->output()();
        recorder.heard.clear();
        probe->input().setValue(probe->input()() + 1);
        ASSERT_EQ(recorder.heard.size(), 1u) << c.what;
        EXPECT_EQ(recorder.heard[0], (std::vector<std::wstring>{L"Input", L"Output"})) << c.what;
    }
    scene.observers.remove(&recorder);
}

// What undo, redo and cancel bring back keeps none of the scene's state
// bits from the moment it left: its derived values are reported again.
TEST_F(SceneChanges, WhatComesBackIsReportedAgain)
{
    struct Case {
        const char* what;
        std::function<void()> bringBack;
    };
    const auto removeProbe = [&] {
        db::ChangeBlock block(&scene, L"Remove");
        ASSERT_TRUE(probe->remove());
    };
    const Case cases[] = {
        {"undo of a removal",
         [&] {
             removeProbe();
             ASSERT_TRUE(scene.undo());
         }},
        {"redo of an addition",
         [&] {
             removeProbe();
             ASSERT_TRUE(scene.undo());
             ASSERT_TRUE(scene.redo());
             ASSERT_TRUE(scene.undo());
         }},
        {"cancel of a removal",
         [&] {
             db::ChangeBlock block(&scene, L"Cancelled");
             ASSERT_TRUE(probe->remove());
             block.cancel();
         }},
    };
    const int stateBits = AttributeDirty | AttributeUpdating | AttributeRemoved | AttributeCleaned;
    ChangeRecorder recorder;
    scene.observers.add(&recorder);
    for (const Case& c : cases) {
        probe->output()();
        c.bringBack();
        probe = dynamic_cast<ProbeNode*>(scene.findNode(L"Probe", false));
        ASSERT_NE(probe, nullptr) << c.what;
        for (db::Attribute* member : std::initializer_list<db::Attribute*>{&probe->input(), &probe->count(), probe->getNameAttribute()})
            EXPECT_FALSE(member->hasFlag(stateBits & ~AttributeDirty)) << c.what << ", " << member->getName();
        EXPECT_FALSE(probe->output().hasFlag(AttributeCleaned | AttributeRemoved)) << c.what;
        probe->output()();
        recorder.heard.clear();
        probe->input().setValue(probe->input()() + 1);
        ASSERT_EQ(recorder.heard.size(), 1u) << c.what;
        EXPECT_EQ(recorder.heard[0], (std::vector<std::wstring>{L"Input", L"Output"})) << c.what;
    }
    scene.observers.remove(&recorder);
}

// A transient report answers the same while it is delivered: an observer
// that edits (during a playback tick) dirties an attribute the report lists
// without taking it out of the report.
TEST_F(SceneChanges, ATransientReportIsFrozenWhileItIsDelivered)
{
    struct EditingObserver : db::DatabaseObserver {
        void onDatabaseChanged(db::Database*, const db::ChangeSet& changes, bool transient) override
        {
            if (!transient)
                return;
            probe->output()();
            probe->input().setValue(probe->input()() + 10); // dirties Output again
            for (db::Attribute* attribute : changes.ChangedAttributes()) {
                EXPECT_TRUE(changes.hasChanged(attribute, false, false)) << attribute->getName();
                ++answered;
            }
        }
        ProbeNode* probe = nullptr;
        int answered = 0;
    } observer;
    observer.probe = probe;
    ChangeRecorder recorder;
    probe->output()();
    scene.observers.add(&observer);
    scene.observers.add(&recorder);
    scene.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
    probe->input().setValue(3);
    scene.commitTransient();
    probe->output()();
    probe->input().setValue(4);
    scene.commitTransient();
    scene.endChangeBlock(L"Play");
    scene.observers.remove(&recorder);
    scene.observers.remove(&observer);
    EXPECT_GE(observer.answered, 4);
    // What the observer dirtied joins the next report.
    ASSERT_GE(recorder.heard.size(), 2u);
    EXPECT_EQ(std::ranges::count(recorder.heard[1], L"Output"), 1);
}

// A block whose changes all come back to where they were stores no undo
// item; what it dirtied is reported and pending no more, so that the
// computed writes of later reads commit nothing.
TEST_F(SceneChanges, ABlockStrippedToNoUndoItemLeavesNothingPending)
{
    std::vector<ProbeNode*> chain{probe};
    for (const wchar_t* name : {L"Second", L"Third", L"Fourth"}) {
        chain.push_back(new ProbeNode(name));
        scene.getRootNodes().add(chain.back());
        ASSERT_EQ(scene.connect(&chain[chain.size() - 2]->output(), &chain.back()->input()), ConnectionSuccess);
    }
    chain.back()->output()();
    scene.clearUndoHistory();
    ChangeRecorder recorder;
    scene.observers.add(&recorder);
    const int before = probe->input()();
    {
        db::ChangeBlock block(&scene, L"There and back");
        probe->input().setValue(before + 1);
        probe->input().setValue(before);
    }
    EXPECT_EQ(scene.getUndoStackSize(), 0);
    EXPECT_TRUE(scene.getChangeList().empty());
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(std::ranges::count(recorder.heard[0], L"Output"), 4);
    scene.commits = 0;
    chain.back()->output()();
    EXPECT_EQ(scene.commits, 0);
    EXPECT_TRUE(scene.getChangeList().empty());
    scene.observers.remove(&recorder);
}

// Listing dirtied attributes at once (a transient block) agrees with
// listing them at the commit (a plain block): the same edits report the
// same attributes, with a removal among them and an observer editing.
TEST(SceneChangeLists, ListingAtOnceAgreesWithListingAtTheCommit)
{
    struct Case {
        const char* what;
        std::function<void(ProbeNode&)> edit;
    };
    const Case cases[] = {
        {"a write", [](ProbeNode& p) { p.input().setValue(3); }},
        {"a removal of what was dirtied",
         [](ProbeNode& p) {
             db::Attribute* extra = p.addDynamicInt(L"Extra", 0, 0, 9);
             Scene::addToChangeList(extra);
             p.input().setValue(3);
             ASSERT_TRUE(extra->remove());
         }},
    };
    // Edits the second probe once, while observers hear the first report.
    struct EditingObserver : db::DatabaseObserver {
        void onDatabaseChanged(db::Database*, const db::ChangeSet&, bool) override
        {
            if (std::exchange(edit, false))
                other->input().setValue(7);
        }
        ProbeNode* other = nullptr;
        bool edit = true;
    };
    const auto report = [](const Case& c, bool transient) {
        SceneLogger logger;
        TestScene scene;
        auto* probe = new ProbeNode(L"Probe");
        auto* other = new ProbeNode(L"Other");
        scene.getRootNodes().add(probe);
        scene.getRootNodes().add(other);
        probe->output()();
        other->output()();
        ChangeRecorder recorder;
        EditingObserver editing;
        editing.other = other;
        scene.observers.add(&editing);
        scene.observers.add(&recorder);
        scene.beginChangeBlock(transient ? db::CHANGE_MODE_TRANSIENT : db::CHANGE_MODE_DEFAULT);
        c.edit(*probe);
        if (transient)
            scene.commitTransient();
        scene.endChangeBlock(L"Edit");
        probe->count().setValue(9); // the commit after the observer's edit
        scene.observers.remove(&recorder);
        scene.observers.remove(&editing);
        // Every value reported, over all reports (a transient block reports
        // the observer's edit at its end, a plain one with the next commit),
        // without the nodes whose member lists a transient block lists.
        std::vector<std::wstring> heard;
        for (const auto& names : recorder.heard)
            for (const std::wstring& name : names)
                if (name != L"Probe" && name != L"Other")
                    heard.push_back(name);
        std::ranges::sort(heard);
        return heard;
    };
    for (const Case& c : cases)
        EXPECT_EQ(report(c, true), report(c, false)) << c.what;

    // Cancelling a transient block after its report takes back what undoing
    // the same edits as a plain block takes back, and reports the same.
    const auto takeBack = [](const Case& c, bool transient) {
        SceneLogger logger;
        TestScene scene;
        auto* probe = new ProbeNode(L"Probe");
        scene.getRootNodes().add(probe);
        probe->output()();
        ChangeRecorder recorder;
        scene.observers.add(&recorder);
        scene.beginChangeBlock(transient ? db::CHANGE_MODE_TRANSIENT : db::CHANGE_MODE_DEFAULT);
        c.edit(*probe);
        if (transient) {
            scene.commitTransient();
            scene.cancel();
        } else {
            scene.endChangeBlock(L"Edit");
            EXPECT_TRUE(scene.undo());
        }
        scene.observers.remove(&recorder);
        std::vector<std::wstring> heard = recorder.heard.empty() ? std::vector<std::wstring>() : recorder.heard.back();
        std::erase(heard, L"Probe");
        std::ranges::sort(heard);
        return heard;
    };
    for (const Case& c : cases)
        EXPECT_EQ(takeBack(c, true), takeBack(c, false)) << c.what << ", taken back";
}

} // namespace scene_changes_test
} // namespace sg
