#pragma once
/// \file
/// Test set-up for the change machinery: a registered node type "Group"
/// (Weight int, Label string, Keys attribute array, Children node
/// container), a subtype "Leaf", a concrete database with a top-level node
/// container "Nodes" that records its hook calls, and an observer that
/// records what it hears.

#include "database/changes/ChangeSet.h"
#include "database/changes/Database.h"
#include "database/nodes/Registry.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/containers/AttributeArray.h"
#include "database/nodes/NodeContainer.h"
#include "database/tests/support/TestTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace db::test {

/// "Group": Weight (int 5 in [0, 100]), Label (string "none"), Keys (array
/// of compounds with an int Time), Children (node container) and Scratch
/// (int whose changes are not recorded for undo).
class GroupDef : public TestNodeDef {
public:
    explicit GroupDef(const std::wstring& classID = L"Group", NodeDef* super = &Node::Def)
        : TestNodeDef(Registry::getInstance().getNewTypeID(), classID, super)
    {
        auto* key = new TestCompoundDef(L"Key");
        key->addInt(L"Time", 0, 0, 0, 0, 0, 1000);
        addAttributeDef(new AttributeArrayDef(L"Keys", key, 0, 0, false), 3);
        addAttributeDef(new NodeContainerDef(L"Children", Node::Def, 0, 0), 4);
        addInt(L"Scratch", 5, ATTRDEF_NO_UNDO, 0, 0, 0, 100);
        Registry::getInstance().registerNodeDef(*this, L"test", classID);
    }
    ~GroupDef() override { Registry::getInstance().unregisterNodeDef(*this); }
    GroupDef(const GroupDef&) = delete;
    GroupDef& operator=(const GroupDef&) = delete;
};

/// A database definition with one node container "Nodes" for top-level nodes.
class TestDatabaseDef : public DatabaseDef {
public:
    TestDatabaseDef() { addAttributeDef(new NodeContainerDef(L"Nodes", Node::Def, 0, 0), 1); }
};

/// A database that counts its hook calls.
class TestDatabase : public Database {
public:
    explicit TestDatabase(TestDatabaseDef& def) : Database(L"TestDB", &def, false) {}
    using Database::dirtiedAttributes;
    using Database::skipValueHookFor;

    NodeContainer& nodes() { return *findAttribute(L"Nodes")->asNodeContainer(); }

    int postCommits = 0;
    int preCommits = 0;
    std::vector<bool> preCommitTransient;
    std::vector<Node*> addedImmediate;
    std::vector<Node*> removedImmediate;
    std::vector<Attribute*> valueChangedImmediate;
    /// Attributes whose changes stay out of undo items (and change sets).
    std::vector<Attribute*> uncached;
    /// Run once by the next pre-commit hook call, then dropped.
    std::function<void()> preCommitAction;
    /// Run once by the next immediate hook of an added node (after it is
    /// listed in addedImmediate), then dropped.
    std::function<void(Node*)> nodeAddedAction;

protected:
    bool shouldCacheForUndo(Attribute* attr) const override
    {
        for (Attribute* a : uncached)
            if (a == attr)
                return false;
        return true;
    }
    void postCommit() override { ++postCommits; }
    void onDatabaseChangedPreCommit(const ChangeSet&, bool transient) override
    {
        ++preCommits;
        preCommitTransient.push_back(transient);
        if (preCommitAction)
            std::exchange(preCommitAction, nullptr)();
    }
    void onNodeAddedImmediate(Node* node) override
    {
        addedImmediate.push_back(node);
        if (nodeAddedAction)
            std::exchange(nodeAddedAction, nullptr)(node);
    }
    void preNodeRemovedImmediate(Node* node) override { removedImmediate.push_back(node); }
    void onAttributeValueChangedImmediate(Attribute* attr) override { valueChangedImmediate.push_back(attr); }
};

/// What an observer heard in one onDatabaseChanged call.
struct Heard {
    bool transient = false;
    std::vector<std::wstring> changed; ///< names of the changed attributes
    std::vector<Node*> added;
    std::vector<Node*> removed;
    std::vector<Node*> renamed;
    std::vector<Node*> changedNodes;
};

class RecordingObserver : public DatabaseObserver {
public:
    void onDatabaseChanged(Database*, const ChangeSet& changes, bool transient) override
    {
        Heard h;
        h.transient = transient;
        for (Attribute* a : changes.ChangedAttributes())
            h.changed.push_back(a->getName());
        h.added = changes.AddedNodes();
        h.removed = changes.RemovedNodes();
        h.renamed = changes.RenamedNodes();
        h.changedNodes = changes.ChangedNodes();
        heard.push_back(h);
    }
    void postDatabaseChanged(Database*, bool transient) override { posts.push_back(transient); }

    std::vector<Heard> heard;
    std::vector<bool> posts;
};

/// A database with two registered node types and an observer.
class DatabaseFixture : public ::testing::Test {
public:
    DatabaseFixture() : leafDef(L"Leaf", &groupDef), database(dbDef) { database.observers.add(&observer); }

    /// A new group (not yet in the database).
    Node* makeGroup(const std::wstring& name) { return groupDef.makeNode(name, nullptr, false); }
    /// A new group added to the top-level container in a block of its own.
    Node* addGroup(const std::wstring& name)
    {
        Node* n = makeGroup(name);
        database.nodes().add(n);
        return n;
    }
    static IntAttribute& weight(Node& n) { return *n.findAttribute(L"Weight")->asInt(); }
    static StringAttribute& label(Node& n) { return *n.findAttribute(L"Label")->asString(); }
    static NodeContainer& children(Node& n) { return *n.findAttribute(L"Children")->asNodeContainer(); }
    static AttributeArray& keys(Node& n) { return *n.findAttribute(L"Keys")->asAttributeArray(); }
    static IntAttribute& scratch(Node& n) { return *n.findAttribute(L"Scratch")->asInt(); }
    /// Forgets what the observer and the database's hooks heard so far.
    void forget()
    {
        observer.heard.clear();
        observer.posts.clear();
        database.postCommits = 0;
        database.preCommits = 0;
        database.preCommitTransient.clear();
        database.addedImmediate.clear();
        database.removedImmediate.clear();
        database.valueChangedImmediate.clear();
    }

    GroupDef groupDef;
    GroupDef leafDef;
    TestDatabaseDef dbDef;
    TestDatabase database;
    RecordingObserver observer;
};

} // namespace db::test
