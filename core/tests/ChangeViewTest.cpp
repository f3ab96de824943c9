// The change view of one commit: whole-change questions that tell objects
// from connections, object, name, type and member questions, and the object
// lists, each asked while the commit's change set is alive.

#include "core/tests/CoreTestSupport.h"

#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XTransform.h"
#include "database/attributes/AttributeType.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/changes/ChangeSet.h"
#include "scenegraph/attributes/AnimationTypes.h"
#include "scenegraph/nodetypes/RenderableNodes.h"
#include "scenegraph/nodetypes/TrajectoryNode.h"
#include "scenegraph/scene/Connection.h"
#include "scenegraph/scene/Node.h"
#include "scenegraph/scene/SceneObserver.h"

#include <functional>

namespace KQX::test {
namespace change_view_test {

using Inspect = std::function<void(const XDatabaseChange&)>;

/// Hands the change view of every commit of one scene graph to the test.
class ChangeInspector : public sg::SceneObserver {
public:
    // The inspector keeps only a reference to the database, so the scene must outlive it; the
    // fixture makes it in SetUp and destroys it before the base tear-down.
    ChangeInspector(XDatabase& database) : m_database(database) {}
    void onSceneChanged(sg::Scene*, const db::ChangeSet& changes, bool) override
    {
        // With no check set, a commit passes by uncounted. That is why nodes made before commit()
        // runs do not disturb the count or reach a check.
        if (inspect) {
            // The view is a temporary over the change set handed to this callback, so a check has
            // to ask its questions here and must not keep the view for later.
            inspect(XDatabaseChange(m_database, changes));
            ++inspected;
        }
    }
    Inspect inspect;
    int inspected = 0;

private:
    XDatabase& m_database;
};

// Gives each test one inspector on the active scene's graph. A test makes its nodes first and then
// calls commit(), so the view it checks holds the marks of that edit and not those of the set-up.
class ChangeViewTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        inspector = std::make_unique<ChangeInspector>(scene());
        graph().RegisterObserver(inspector.get());
    }
    void TearDown() override
    {
        // The graph was given a raw pointer, so the observer is unregistered before it is
        // destroyed. The base tear-down comes last because graph() still needs the scene.
        graph().UnregisterObserver(inspector.get());
        inspector.reset();
        CoreFixture::TearDown();
    }

    XSceneGraph& graph() { return *scene().SceneGraph(); }

    /// Runs `edit` in one change block and `check` on the view of its commit.
    void commit(const std::function<void()>& edit, const Inspect& check)
    {
        // The check is set before the block opens and the count starts again at zero, so one test
        // can call commit() several times.
        inspector->inspect = check;
        inspector->inspected = 0;
        {
            // The inner scope closes the block, and with it commits the edit, while the check is
            // still set. Clearing the check inside this scope would let the commit go by unseen.
            XChangeBlock block(scene(), L"edit");
            edit();
        }
        // The checks capture locals of the test by reference, so the function is dropped at once
        // and cannot run on a later commit.
        inspector->inspect = nullptr;
        // Zero would mean that none of the expectations in the check ran, and the test would pass
        // without testing. Two or more would mean that the edit was split, with each view showing
        // just part of it.
        EXPECT_EQ(inspector->inspected, 1) << "the edit committed exactly once";
    }

    std::unique_ptr<ChangeInspector> inspector;
};

/// The five whole-change questions, in declaration order.
struct WholeChange {
    bool objectCreated, objectDeleted, objectReparented, connectionCreated, connectionDeleted;
    // The defaulted comparison covers all five flags, so one EXPECT_EQ also catches a question
    // that answers yes when it should not.
    bool operator==(const WholeChange&) const = default;
};

// The values are matched to the members by position and all are bool, so swapping two of them
// would compile and mix up the answers. Keep this order equal to that of the struct.
WholeChange wholeChange(const XDatabaseChange& change)
{
    return {change.IsObjectCreated(), change.IsObjectDeleted(), change.IsObjectReparented(),
            change.IsConnectionCreated(), change.IsConnectionDeleted()};
}

// Turns a list of handles into names in list order, so an expectation checks the content, the
// order and the absence of duplicates at once.
std::vector<std::wstring> names(const KQutils::Vector<XObject>& objects)
{
    std::vector<std::wstring> out;
    // A handle without a node becomes a visible placeholder, so it shows up as a mismatch instead
    // of a null dereference.
    for (const XObject& object : objects)
        out.push_back(object.getNode() ? object.getNode()->getName() : L"<gone>");
    return out;
}

// Needs no scene and therefore no fixture: the view is built over an undefined database and a
// change set without marks. Besides the plain no, it covers null definitions, empty lists and
// invalid handles.
TEST(ChangeViewEmptyTest, EmptyChangeSetAnswersNoAndLeavesAppendedListsAlone)
{
    const db::ChangeSet empty;
    const XDatabaseChange change(XDatabase::Undefined, empty);
    EXPECT_EQ(wholeChange(change), (WholeChange{false, false, false, false, false}));
    EXPECT_FALSE(change.IsAttributeDeleted());
    EXPECT_FALSE(change.IsAttributeReferenceChanged());
    EXPECT_FALSE(change.IsAttributeTypeChanged(db::AT_FLOAT));
    EXPECT_FALSE(change.IsTypeChanged(nullptr));
    EXPECT_FALSE(change.IsTypeChanged(&XTransform::Definition));
    EXPECT_FALSE(change.IsObjectChanged(KQutils::Vector<XObject>{}));
    EXPECT_FALSE(change.IsNameChanged(KQutils::Vector<XObject>{}));
    EXPECT_FALSE(change.IsObjectChanged(XObject()));
    EXPECT_FALSE(change.IsAttributeChanged(XAttribute()));
    EXPECT_FALSE(change.IsAttributeChanged(sg::Node::TypeID, 0));
    // The cast names the overload that takes a definition, beside the one above that takes a type
    // id; a null definition answers no there too.
    EXPECT_FALSE(change.IsAttributeChanged(static_cast<const XObjectDef*>(nullptr), 0));

    // Two invalid handles make the list non-empty, so a function that clears its output can be
    // told from one that leaves it alone.
    KQutils::Vector<XObject> listed{XObject(), XObject()};
    // The four members share one signature, which is what lets the braced list of member pointers
    // deduce a single type.
    for (auto list : {&XDatabaseChange::CreatedObjects, &XDatabaseChange::DeletedObjects,
                      &XDatabaseChange::RenamedObjects, &XDatabaseChange::ReparentedObjects}) {
        // Each function gets a fresh copy; with a shared list, the first one to clear it would
        // hide a later one that does not.
        KQutils::Vector<XObject> out = listed;
        (change.*list)(out);
        EXPECT_TRUE(out.empty()) << "the clearing lists empty their output first";
    }
    // This function adds to what the caller already has, unlike the four above. With nothing
    // modified, the two handles given stay and the size remains 2.
    KQutils::Vector<XObject> appended = listed;
    change.ModifiedObjects(&XTransform::Definition, appended);
    EXPECT_EQ(appended.size(), 2u);
}

// Runs five edits, each in its own commit, and checks that each one sets exactly one of the five
// flags.
TEST_F(ChangeViewTest, WholeChangeQuestionsTellObjectsFromConnections)
{
    sg::Node* source = makeNode(scene(), L"source", nullptr, L"Transform");
    sg::Node* target = makeNode(scene(), L"target", nullptr, L"Transform");
    sg::Node* parent = makeNode(scene(), L"parent", nullptr, L"Transform");
    db::Attribute* from = source->findAttribute(L"TranslationX");
    db::Attribute* to = target->findAttribute(L"TranslationX");

    // The three name lists are what the created, deleted and reparented lists must hold for the
    // same commit as the flags.
    struct Case {
        const char* label;
        std::function<void()> edit;
        WholeChange expected;
        std::vector<std::wstring> created, deleted, reparented;
    };
    // A connection is itself an object, named after the two attributes it joins. The created and
    // deleted lists therefore hold it, although the object flags stay false and only the
    // connection flags answer yes.
    const std::wstring connectionName = L"TranslationX_to_TranslationX";
    // The rows build on each other and must keep their order: disconnect needs the connection of
    // the row before, and source is deleted only after it is disconnected, so that row expects an
    // object deletion and no connection deletion.
    const Case cases[] = {
        {"make a node", [&] { graph().CreateNode(L"Transform", L"made"); }, {true, false, false, false, false},
         {L"made"}, {}, {}},
        {"connect", [&] { ASSERT_EQ(graph().connect(from, to), 0); }, {false, false, false, true, false},
         {connectionName}, {}, {}},
        {"disconnect", [&] { ASSERT_TRUE(graph().disconnect(from, to)); }, {false, false, false, false, true},
         {}, {connectionName}, {}},
        {"reparent", [&] { ASSERT_TRUE(parent->addChild(target)); }, {false, false, true, false, false},
         {}, {}, {L"target"}},
        {"delete", [&] { ASSERT_TRUE(graph().DeleteNode(source)); }, {false, true, false, false, false},
         {}, {L"source"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        commit(c.edit, [&](const XDatabaseChange& change) {
            EXPECT_EQ(wholeChange(change), c.expected);
            // One list serves all three questions without being emptied between them, because each
            // function clears its output first.
            KQutils::Vector<XObject> out;
            change.CreatedObjects(out);
            EXPECT_EQ(names(out), c.created);
            change.DeletedObjects(out);
            // The delete row expects the name "source" and not the placeholder: the deleted node
            // can still be read while the change set is alive.
            EXPECT_EQ(names(out), c.deleted);
            change.ReparentedObjects(out);
            EXPECT_EQ(names(out), c.reparented);
        });
    }
}

TEST_F(ChangeViewTest, ObjectAndNameQuestionsFollowTheMarkedNodes)
{
    sg::Node* renamed = makeNode(scene(), L"before", nullptr, L"Transform");
    sg::Node* untouched = makeNode(scene(), L"untouched", nullptr, L"Transform");
    // The handles are made before the edit, so they show that the questions go by the node and not
    // by the name it had at that time.
    const XObject renamedObject(renamed), untouchedObject(untouched);
    commit([&] { renamed->setName(L"after"); },
           [&](const XDatabaseChange& change) {
               EXPECT_TRUE(change.IsNameChanged(renamedObject));
               EXPECT_FALSE(change.IsNameChanged(untouchedObject));
               // One match is enough for a yes. The renamed object stands second, so an answer
               // based on the first entry alone would fail.
               EXPECT_TRUE(change.IsNameChanged(KQutils::Vector<XObject>{untouchedObject, renamedObject}));
               EXPECT_FALSE(change.IsObjectChanged(untouchedObject));
               // The invalid handle in the list is passed over and does not count as a change.
               EXPECT_FALSE(change.IsObjectChanged(KQutils::Vector<XObject>{untouchedObject, XObject()}));
               KQutils::Vector<XObject> out;
               change.RenamedObjects(out);
               // The list gives the new name, since names() reads it from the node after the edit.
               EXPECT_EQ(names(out), std::vector<std::wstring>{L"after"});
           });
}

TEST_F(ChangeViewTest, AttributeQuestionsReadTheMarkOfTheNamedMember)
{
    sg::Node* node = makeNode(scene(), L"box", nullptr, L"Transform");
    // A node made as Transform is also a RenderableNode, which is why the type id of that base
    // class can be used for it below.
    auto* renderable = dynamic_cast<sg::RenderableNode*>(node);
    ASSERT_NE(renderable, nullptr);
    // The colour is a compound attribute, and red is its member 0. Setting red alone tells a mark
    // on one channel from a mark on the whole colour.
    db::Attribute* red = renderable->getColour().getAttribute(0);
    db::FloatAttribute* translation = node->findAttribute(L"TranslationX")->asFloat();
    const int colour = sg::RenderableNode::ColourIndex;
    const int renderableType = sg::RenderableNode::TypeID;

    commit([&] { red->asFloat()->setValue(0.25f); },
           [&](const XDatabaseChange& change) {
               EXPECT_TRUE(change.IsAttributeChanged(XAttribute(red)));
               EXPECT_FALSE(change.IsAttributeChanged(XAttribute(translation)));
               // The three numbers are node type, member index and index within the compound. The
               // lines below vary one of them at a time, and each variation must turn the answer
               // to no, including an index past the end.
               EXPECT_TRUE(change.IsAttributeChanged(renderableType, colour, 0));
               EXPECT_FALSE(change.IsAttributeChanged(renderableType, colour, 1)) << "another channel";
               EXPECT_FALSE(change.IsAttributeChanged(renderableType, colour, 99)) << "no such channel";
               EXPECT_FALSE(change.IsAttributeChanged(renderableType, colour - 1, 0)) << "not a compound";
               EXPECT_FALSE(change.IsAttributeChanged(sg::TrajectoryNode::TypeID, colour, 0)) << "other type";
               EXPECT_TRUE(change.IsAttributeTypeChanged(db::AT_FLOAT));
               EXPECT_FALSE(change.IsAttributeTypeChanged(db::AT_INT));
               EXPECT_FALSE(change.IsAttributeReferenceChanged());
               // A change deep inside a compound still counts as a change of the node's type.
               EXPECT_TRUE(change.IsTypeChanged(&XTransform::Definition));
           });
    commit([&] { translation->setValue(2.0f); },
           [&](const XDatabaseChange& change) {
               // The index is taken from the attribute itself, so the test does not depend on
               // where TranslationX stands among the node's members.
               const int index = XAttribute(translation).Index();
               EXPECT_TRUE(change.IsAttributeChanged(renderableType, index));
               EXPECT_TRUE(change.IsAttributeChanged(&XTransform::Definition, index));
               EXPECT_FALSE(change.IsAttributeChanged(renderableType, index + 1));
               // Red was changed in the commit before this one. Its mark must not carry over into
               // this view.
               EXPECT_FALSE(change.IsAttributeChanged(renderableType, colour, 0));
           });
}

TEST_F(ChangeViewTest, SubAttributeInArrayFindsTheOneChangedElementMember)
{
    auto* trajectory = dynamic_cast<sg::TrajectoryNode*>(makeNode(scene(), L"path", nullptr, L"Trajectory"));
    ASSERT_NE(trajectory, nullptr);
    {
        // The two elements are added in a commit of their own, so the marks of their creation do
        // not mix with the change under test.
        XChangeBlock block(scene(), L"two safeguards");
        trajectory->getSafeGuards().add(false);
        trajectory->getSafeGuards().add(false);
    }
    // The second element is the one changed, so the question has to search past the unchanged
    // first one.
    sg::SafeGuardAttribute* second = trajectory->getSafeGuards()[1];
    ASSERT_NE(second, nullptr);
    const int array = sg::TrajectoryNode::SafeGuardsArray;
    const int hardRadius = 1, dropOffRange = 2;
    // Ties the number 1 to the hard radius. If the members of the element were reordered, the test
    // would stop here instead of checking the wrong one.
    ASSERT_EQ(second->getAttribute(hardRadius), second->m_hardRadius);
    commit([&] { second->m_hardRadius->setValue(3.0f); },
           [&](const XDatabaseChange& change) {
               EXPECT_TRUE(change.IsSubAttributeInArrayChanged(sg::TrajectoryNode::TypeID, array, hardRadius));
               EXPECT_FALSE(change.IsSubAttributeInArrayChanged(sg::TrajectoryNode::TypeID, array, dropOffRange));
               EXPECT_FALSE(change.IsSubAttributeInArrayChanged(sg::TrajectoryNode::TypeID, array, 99));
               EXPECT_FALSE(change.IsSubAttributeInArrayChanged(sg::TrajectoryNode::TypeID, array - 1, hardRadius))
                   << "a member that is no array";
           });
}

TEST_F(ChangeViewTest, ModifiedObjectsGathersDefinitionsWithoutDuplicates)
{
    sg::Node* first = makeNode(scene(), L"first", nullptr, L"Transform");
    sg::Node* second = makeNode(scene(), L"second", nullptr, L"Transform");
    // The transform definition names several node types (base types first),
    // and every changed transform is listed under each of them.
    ASSERT_GE(XTransform::Definition.NodeTypeIDs().size(), 2u);
    commit(
        [&] {
            first->findAttribute(L"TranslationX")->asFloat()->setValue(1.0f);
            second->findAttribute(L"TranslationX")->asFloat()->setValue(1.0f);
        },
        [&](const XDatabaseChange& change) {
            // The list starts with second already in it. The call must add first and not list
            // second again, so the order becomes second, first; a list that was cleared or filled
            // twice would differ.
            KQutils::Vector<XObject> out{XObject(second)};
            change.ModifiedObjects(&XTransform::Definition, out);
            EXPECT_EQ(names(out), (std::vector<std::wstring>{L"second", L"first"}));
            change.ModifiedObjects(&XTransform::Definition, out);
            EXPECT_EQ(out.size(), 2u) << "a second definition pass adds nothing";
            // A null definition names no node type, so nothing is added and the list is not
            // cleared.
            change.ModifiedObjects(nullptr, out);
            EXPECT_EQ(out.size(), 2u);
        });
}

} // namespace change_view_test
} // namespace KQX::test
