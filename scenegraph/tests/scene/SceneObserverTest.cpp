// Scene observers: scene-typed change notifications and the controller
// events broadcast through the scene.

#include "scenegraph/tests/support/SceneTestSupport.h"

#include "database/changes/ChangeSet.h"
#include "database/changes/Database.h"

#include <functional>
#include "scenegraph/scene/SceneObserver.h"

namespace sg {
namespace scene_observer_test {

using test::ProbeNode;
using test::SceneFixture;

/// Appends its name and the event to a shared log.
class Recorder : public SceneObserver {
public:
    // The log is held by reference, so it must outlive the recorder. Recorders sharing one log
    // show the order of calls across observers as the order of entries.
    Recorder(const char* name, std::vector<std::string>& log) : m_name(name), m_log(log) {}

    void onSceneChanged(Scene*, const db::ChangeSet&, bool transient) override
    {
        note(transient ? "changed transient" : "changed");
    }
    void onControllerEnter(Scene*, int, int, bool, bool, bool) override { note("enter"); }
    void onControllerExit(Scene*, int, int) override { note("exit"); }
    void onControllerCancel(Scene*, int, int) override { note("cancel"); }
    void onControllerReportSelection(Scene*, std::vector<int>& items, std::vector<int>&, int) override
    {
        note("selection " + std::to_string(items.size()));
    }
    void onControllerReportCamera(Scene*) override { note("camera"); }
    // The cast drops the fraction, so an x of 2.0 is logged as "translate 2"; y and z leave no
    // trace.
    void onControllerTranslation(Scene*, const KQP::Vector3& v) override { note("translate " + std::to_string(int(v.x))); }
    // The two rotation overloads write different words, "euler" and "angle", so the log shows
    // which one was called.
    void onControllerRotation(Scene*, const KQP::Vector3&, int order) override
    {
        note("euler " + std::to_string(order));
    }
    void onControllerRotation(Scene*, float angle, const KQP::Vector3&) override
    {
        note("angle " + std::to_string(int(angle)));
    }
    void onControllerScaleEnter(Scene*) override { note("scale enter"); }
    void onControllerScale(Scene*, const KQP::Vector3&) override { note("scale"); }
    void onControllerTiming(Scene*, float, float) override { note("timing"); }
    void onAnimatedCameraStart(Scene*) override { note("camera start"); }
    void onAnimatedCameraEnd(Scene*) override { note("camera end"); }

private:
    void note(const std::string& event) { m_log.push_back(m_name + " " + event); }

    std::string m_name;
    std::vector<std::string>& m_log;
};

/// A database observer that is no scene observer.
struct PlainObserver : db::DatabaseObserver {
    void onDatabaseChanged(db::Database*, const db::ChangeSet&, bool) override { ++changes; }
    int changes = 0;
};

// Registers the plain observer between the two recorders, so a broadcast has to pass over it and
// still reach the second.
class SceneObservers : public SceneFixture {
protected:
    SceneObservers()
    {
        scene.observers.add(&first);
        scene.observers.add(&plain);
        scene.observers.add(&second);
    }
    // This body runs before the members and the base fixture are destroyed, so the observers are
    // unregistered while they still exist.
    ~SceneObservers() override
    {
        scene.observers.remove(&first);
        scene.observers.remove(&plain);
        scene.observers.remove(&second);
    }

    // Declared ahead of the recorders because members are initialised in declaration order and
    // both bind to it.
    std::vector<std::string> log;
    Recorder first{"A", log};
    Recorder second{"B", log};
    PlainObserver plain;
};

// Runs each broadcast inside an open transient block with a pending change. Events marked as
// committing must be followed by a change report to both recorders; the others must leave the
// change unreported.
TEST_F(SceneObservers, ControllerEventsReachSceneObserversInOrderAndCommitWhereDue)
{
    std::vector<int> items{1, 2}, subItems;
    const KQP::Vector3 v(2.0f, 0.0f, 0.0f);
    struct Case {
        std::function<void()> broadcast;
        const char* event;
        bool commits;
    };
    const Case cases[] = {
        {[&] { scene.onControllerEnter(3, 0, true, false, true); }, "enter", false},
        {[&] { scene.onControllerExit(3, 0); }, "exit", false},
        {[&] { scene.onControllerReportSelection(items, subItems, 1); }, "selection 2", true},
        {[&] { scene.onControllerReportCamera(); }, "camera", true},
        {[&] { scene.onControllerTranslation(v); }, "translate 2", true},
        {[&] { scene.onControllerRotation(v, 4); }, "euler 4", true},
        {[&] { scene.onControllerRotation(90.0f, v); }, "angle 90", true},
        {[&] { scene.onControllerScaleEnter(); }, "scale enter", true},
        {[&] { scene.onControllerScale(v); }, "scale", true},
        {[&] { scene.onControllerTiming(1.0f, 2.0f); }, "timing", true},
        {[&] { scene.onAnimatedCameraStart(); }, "camera start", false},
        {[&] { scene.onAnimatedCameraEnd(); }, "camera end", false},
    };
    ProbeNode* probe = makeProbe(L"P");
    for (const Case& k : cases) {
        // Drops what making the probe or closing the previous round's block may have logged.
        log.clear();
        scene.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
        // Adding one makes the value differ in every round, so there is always a change for a
        // committing event to report.
        probe->input().setValue(probe->input()() + 1);
        k.broadcast();
        std::vector<std::string> expected{std::string("A ") + k.event, std::string("B ") + k.event};
        // For the translation case the whole log is "A translate 2", "B translate 2", "A changed
        // transient", "B changed transient": both hear the event before either hears the change.
        if (k.commits) {
            expected.push_back("A changed transient");
            expected.push_back("B changed transient");
        }
        EXPECT_EQ(log, expected) << k.event;
        scene.endChangeBlock(L"Drag");
    }
    // The plain observer gets no controller events, but as a database observer it must still have
    // been told of changes.
    EXPECT_GT(plain.changes, 0);
}

TEST_F(SceneObservers, CancelRollsBackBeforeObserversHearIt)
{
    ProbeNode* probe = makeProbe(L"P");
    struct CancelProbe : SceneObserver {
        // Samples the input during the event itself, which shows whether the rollback from 40 to 0
        // had already happened by then.
        void onControllerCancel(Scene*, int, int) override { seen = input->getStoredValue(); }
        db::IntAttribute* input = nullptr;
        // Starts at -1 so that a handler that was never called cannot pass for the rolled-back
        // value 0.
        int seen = -1;
    } watcher;
    watcher.input = &probe->input();
    scene.observers.add(&watcher);
    log.clear();
    scene.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
    probe->input().setValue(40);
    scene.onControllerCancel(3, 0);
    EXPECT_EQ(watcher.seen, 0);
    // The rollback of the transient block is reported first, then the event.
    EXPECT_EQ(log, (std::vector<std::string>{"A changed", "B changed", "A cancel", "B cancel"}));
    // The watcher is a local and dies on return, before the fixture's destructor runs, so it has
    // to be unregistered here.
    scene.observers.remove(&watcher);
}

// Calls the database callback directly, without registering the recorder: a plain database must
// produce no entry, while a scene is forwarded with its transient flag intact.
TEST(SceneObserver, TurnsOnlyScenesChangesIntoSceneChanges)
{
    std::vector<std::string> log;
    Recorder recorder("A", log);
    db::ChangeSet changes;
    db::Database database;
    recorder.onDatabaseChanged(&database, changes, false);
    EXPECT_TRUE(log.empty());
    Scene scene(L"S");
    recorder.onDatabaseChanged(&scene, changes, true);
    EXPECT_EQ(log, (std::vector<std::string>{"A changed transient"}));
}

} // namespace scene_observer_test
} // namespace sg
