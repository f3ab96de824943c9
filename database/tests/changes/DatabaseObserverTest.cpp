#include "database/tests/support/DatabaseTestTypes.h"

#include "database/nodes/NodeSortByNameFunctor.h"
#include "database/changes/StateChanger.h"
#include "database/attributes/Visitor.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace db {
namespace {

using test::DatabaseFixture;

/// An observer whose onDatabaseChanged runs a scripted action once.
class ActingObserver : public DatabaseObserver {
public:
    void onDatabaseChanged(Database*, const ChangeSet&, bool) override
    {
        ++changes;
        if (action) {
            auto run = std::move(action);
            action = nullptr;
            run();
        }
    }
    void postDatabaseChanged(Database*, bool) override { ++posts; }

    std::function<void()> action;
    int changes = 0;
    int posts = 0;
};

class ObserverTest : public DatabaseFixture {
protected:
    ObserverTest() { node = addGroup(L"Arm"); }
    ~ObserverTest() override { Database::enableObserverTiming(false); }

    Node* node = nullptr;
};

TEST_F(ObserverTest, ObserversHearEachCommitInOrderThenPostCalls)
{
    std::vector<std::string> order;
    struct Named : DatabaseObserver {
        std::string name;
        std::vector<std::string>* order = nullptr;
        void onDatabaseChanged(Database*, const ChangeSet&, bool) override { order->push_back(name + " changed"); }
        void postDatabaseChanged(Database*, bool) override { order->push_back(name + " post"); }
    } first, second;
    first.name = "first";
    first.order = &order;
    second.name = "second";
    second.order = &order;
    database.observers.add(&first);
    database.observers.add(&second);
    database.observers.add(&first); // once only
    weight(*node) = 3;
    EXPECT_EQ(order, (std::vector<std::string>{"first changed", "second changed", "first post", "second post"}));
    database.observers.remove(&first);
    database.observers.remove(&second);
    database.observers.remove(&second); // not registered: nothing happens
    order.clear();
    weight(*node) = 4;
    EXPECT_TRUE(order.empty());
}

/// Changes to the observer list made from inside onDatabaseChanged.
struct ListChangeCase {
    const char* name;
    bool removeSelf; ///< else: add a newcomer
    int mode;
    int selfChanges;      ///< onDatabaseChanged calls of the acting observer in two commits
    int selfPosts;        ///< its postDatabaseChanged calls in two commits
    int newcomerChanges;  ///< the newcomer's calls in two commits
    int newcomerPosts;
};

void PrintTo(const ListChangeCase& c, std::ostream* os) { *os << c.name; }

class ObserverListChangeTest : public ObserverTest, public ::testing::WithParamInterface<ListChangeCase> {};

TEST_P(ObserverListChangeTest, FollowsTheModeRules)
{
    const ListChangeCase& c = GetParam();
    ActingObserver acting;
    ActingObserver newcomer;
    database.observers.add(&acting);
    if (c.removeSelf)
        acting.action = [&] { database.observers.remove(&acting, c.mode); };
    else
        acting.action = [&] { database.observers.add(&newcomer, c.mode); };
    weight(*node) = 10;
    weight(*node) = 11;
    EXPECT_EQ(acting.changes, c.selfChanges);
    EXPECT_EQ(acting.posts, c.selfPosts);
    EXPECT_EQ(newcomer.changes, c.newcomerChanges);
    EXPECT_EQ(newcomer.posts, c.newcomerPosts);
    database.observers.remove(&acting);
    database.observers.remove(&newcomer);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ObserverListChangeTest,
    ::testing::Values(
        // Removed with mode 1: its slot is nulled at once, no post call.
        ListChangeCase{"RemoveMode1", true, 1, 1, 0, 0, 0},
        // Removed with mode 2: the removal waits for the end of the calls,
        // which is before the post loop.
        ListChangeCase{"RemoveMode2", true, 2, 1, 0, 0, 0},
        // Added with mode 2: misses the change but gets its post call.
        ListChangeCase{"AddMode2", false, 2, 2, 2, 1, 2},
        // Added with mode 0: appended at once, so the running call reaches it.
        ListChangeCase{"AddMode0", false, 0, 2, 2, 2, 2}),
    [](const ::testing::TestParamInfo<ListChangeCase>& tested) { return std::string(tested.param.name); });

/// Hears commits on either of the database's lists; the first call may run a
/// scripted action (here: leaving the list).
class CountingObserver : public DatabaseObserver, public UndoObserver {
public:
    void onDatabaseChanged(Database*, const ChangeSet&, bool) override { hear(); }
    void onUndoStackPushed(Database*) override { hear(); }

    std::function<void()> action;
    int heard = 0;

private:
    void hear()
    {
        ++heard;
        if (action) {
            auto run = std::move(action);
            action = nullptr;
            run();
        }
    }
};

// An observer that takes itself off a list in the default mode while that
// list is being notified: every other observer, before or after it, still
// hears that notification, and the leaver hears no later one.
TEST_F(ObserverTest, SelfRemovalInTheDefaultModeSkipsNoOtherObserver)
{
    auto checkList = [&](auto& list, const char* listName) {
        for (unsigned leaver = 0; leaver < 3; ++leaver) {
            SCOPED_TRACE(::testing::Message() << listName << ", leaver " << leaver);
            CountingObserver watchers[3];
            for (CountingObserver& w : watchers)
                list.add(&w);
            const size_t listSize = list.size();
            watchers[leaver].action = [&] { list.remove(&watchers[leaver]); };
            observer.heard.clear();

            weight(*node) = 20;
            weight(*node) = 21;
            for (unsigned i = 0; i < 3; ++i)
                EXPECT_EQ(watchers[i].heard, i == leaver ? 1 : 2) << i;
            EXPECT_EQ(observer.heard.size(), 2u);
            EXPECT_EQ(list.size(), listSize - 1);
            for (unsigned i = 0; i < 3; ++i)
                if (i != leaver)
                    list.remove(&watchers[i]);
        }
    };
    checkList(database.observers, "database observers");
    checkList(database.undoObservers, "undo observers");
}

TEST_F(ObserverTest, TimingLinesNameTheObserverOrTheRemovedSlot)
{
    ActingObserver leaving;
    leaving.action = [&] { database.observers.remove(&leaving, 1); };
    database.observers.add(&leaving);
    Database::enableObserverTiming(true);
    EXPECT_TRUE(Database::isObserverTimingEnabled());
    ::testing::internal::CaptureStdout();
    weight(*node) = 12;
    const std::string out = ::testing::internal::GetCapturedStdout();
    Database::enableObserverTiming(false);
    // The fixture's observer first, then the one that took itself out.
    const size_t named = out.find("RecordingObserver took ");
    const size_t removed = out.find("Removed observer took ");
    EXPECT_NE(named, std::string::npos) << out;
    EXPECT_NE(removed, std::string::npos) << out;
    EXPECT_LT(named, removed);
    EXPECT_EQ(out.find("db::"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
}

TEST_F(ObserverTest, TimingIsSilentWhenOff)
{
    ::testing::internal::CaptureStdout();
    weight(*node) = 13;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

/// Records enter and exit names; skips the children of one named attribute.
class TracingVisitor : public Visitor {
public:
    explicit TracingVisitor(int flags) : Visitor(flags) {}
    bool visitNodeEnter(Node* n) override { return log("node+", n); }
    bool visitNodeExit(Node* n) override { return log("node-", n); }
    bool visitAttributeEnter(Attribute* a) override
    {
        if (a->getName() == skip)
            skipChildren(true);
        return log("+", a);
    }
    bool visitAttributeExit(Attribute* a) override { return log("-", a); }

    std::wstring skip;
    std::vector<std::wstring> trace;

private:
    bool log(const char* tag, Attribute* a)
    {
        trace.push_back(std::wstring(tag, tag + std::strlen(tag)) + a->getName());
        return true;
    }
};

TEST_F(ObserverTest, VisitorSkipsOnlyTheChildrenOfTheSkippedComposite)
{
    Node* group = makeGroup(L"G");
    keys(*group).insert(0, false);
    keys(*group).insert(1, false);
    TracingVisitor visitor(0);
    visitor.skip = L"Keys";
    group->accept(visitor);
    const std::vector<std::wstring>& t = visitor.trace;
    EXPECT_EQ(t.front(), L"node+G");
    EXPECT_EQ(t.back(), L"node-G");
    const auto keysEnter = std::find(t.begin(), t.end(), L"+Keys");
    ASSERT_NE(keysEnter, t.end());
    EXPECT_EQ(*(keysEnter + 1), L"-Keys"); // no elements visited
    EXPECT_NE(std::find(t.begin(), t.end(), L"+Children"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), L"-Scratch"), t.end());

    // Nodes as attributes with flag bit 1.
    TracingVisitor asAttributes(Visitor::VisitNodesAsAttributes);
    group->accept(asAttributes);
    EXPECT_EQ(asAttributes.trace.front(), L"+G");
    EXPECT_EQ(asAttributes.trace.back(), L"-G");
    EXPECT_NE(std::find(asAttributes.trace.begin(), asAttributes.trace.end(), L"+Keys[1]"),
              asAttributes.trace.end());
    delete group;
}

TEST(NodeSortByName, SortsCodeUnitByCodeUnit)
{
    Node b(L"b", nullptr, false);
    Node upper(L"A", nullptr, false);
    Node lower(L"a", nullptr, false);
    std::vector<Node*> nodes{&b, &upper, &lower};
    std::sort(nodes.begin(), nodes.end(), NodeSortByNameFunctor());
    EXPECT_EQ(nodes, (std::vector<Node*>{&upper, &lower, &b}));
}

TEST_F(ObserverTest, CommitParentsWalkSettlesMovedAttributes)
{
    Node* other = addGroup(L"Other");
    node->reparent(children(*other), -1);
    // After the block the move is history: old parent equals parent.
    EXPECT_EQ(node->getOldParentAttribute(), &children(*other));
    EXPECT_FALSE(node->isReparented());
    EXPECT_FALSE(node->isAdded());

    // A free subtree walked with commit-parents only needs no database.
    Node* loose = makeGroup(L"Loose");
    Node* kid = makeGroup(L"Kid");
    children(*loose).add(kid);
    EXPECT_EQ(kid->getOldParentAttribute(), nullptr);
    StateChanger settle(StateChanger::CommitParents, nullptr);
    loose->accept(settle);
    EXPECT_EQ(kid->getOldParentAttribute(), &children(*loose));
    delete loose;
}

} // namespace
} // namespace db
