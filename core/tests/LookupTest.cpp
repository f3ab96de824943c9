/*
 * Checks how a scene finds objects by path pattern, exact path and id, and how its bulk edits
 * delete, rename, reparent, unparent, copy and remove what they match. Most tests share a small
 * tree made in setup, edit it through patterns, then compare the remaining paths, the log lines
 * and the undo stack. The last one runs the scene's own delete beside a plainer reference loop on
 * two equal scenes and expects the same paths to remain.
 */
#include "core/tests/CoreTestSupport.h"

#include "core/database/XSceneGraph.h"
#include "scenegraph/scene/Node.h"

#include <algorithm>

namespace KQX::test {
namespace lookup_test {

/// A scene with |Character|Hips|LeftLeg, |Character|LeftHips and |Prop.
class LookupTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        character = makeNode(scene(), L"Character");
        hips = makeNode(scene(), L"Hips", character);
        makeNode(scene(), L"LeftLeg", hips);
        makeNode(scene(), L"LeftHips", character);
        makeNode(scene(), L"Prop");
        logger.lines.clear();
    }

    std::vector<std::wstring> paths(const std::wstring& pattern)
    {
        KQutils::Vector<XObject> objects;
        scene().Objects(pattern, objects);
        std::vector<std::wstring> out;
        for (const XObject& object : objects)
            out.push_back(object.Path());
        return out;
    }

    sg::Node* character = nullptr;
    sg::Node* hips = nullptr;
};

TEST_F(LookupTest, PatternsMatchTheEndsOfPaths)
{
    struct Case {
        std::wstring pattern;
        std::vector<std::wstring> paths;
    };
    // The end of the path text is matched, not whole names: ips fits both Hips and LeftHips, while
    // the leading bar in |Hips asks for the full name. Character does not fit its children, whose
    // paths end otherwise.
    const Case cases[] = {
        {L"ips", {L"|Character|Hips", L"|Character|LeftHips"}},
        {L"|Hips", {L"|Character|Hips"}},
        {L"Hips|LeftLeg", {L"|Character|Hips|LeftLeg"}},
        {L"Character", {L"|Character"}},
        {L"Nothing", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paths(c.pattern), c.paths) << std::string(c.pattern.begin(), c.pattern.end());
    EXPECT_EQ(paths(L""), allPaths(scene()));
    KQutils::Vector<XObject> all;
    scene().Objects(std::vector<std::wstring>{}, all);
    EXPECT_EQ(all.size(), 5u);
    // The vector still holds five entries here, so a size of 3 shows that Objects replaces the
    // contents. Hips gives two matches and LeftHips one, and the repeated object is not merged.
    scene().Objects(std::vector<std::wstring>{L"Hips", L"LeftHips"}, all);
    EXPECT_EQ(all.size(), 3u); // |Character|LeftHips matches both patterns
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(LookupTest, LookupsByPathAndIdAndTheirFailures)
{
    const XObject found = scene().Object(L"|Character|Hips");
    ASSERT_TRUE(found.IsValid());
    EXPECT_EQ(found.getNode(), hips);
    EXPECT_EQ(scene().Object(found.ObjectID()), found);
    EXPECT_TRUE(scene().IsObject(L"|Prop"));
    EXPECT_TRUE(logger.lines.empty());

    // A failed exact lookup writes one log line, whereas a pattern without matches, as in the test
    // above, stays silent.
    EXPECT_FALSE(scene().Object(L"|Character|Tail").IsValid());
    EXPECT_EQ(logger.count(L"Unable to find a node with the path \"|Character|Tail\""), 1);
    EXPECT_FALSE(scene().IsObjectID(987654321));
    EXPECT_EQ(logger.count(L"Unable to find a node with the id \"987654321\""), 1);

    XDatabase unregistered;
    EXPECT_EQ(unregistered.getNode(5), nullptr);
    EXPECT_EQ(logger.lines.size(), 2u);
    EXPECT_EQ(XDatabase::extractNameFromPath(L"|Character|Hips"), L"Hips");
    EXPECT_EQ(XDatabase::extractNameFromPath(L"Hips"), L"Hips");
}

TEST_F(LookupTest, DeletingAParentAndItsChildIsOneStep)
{
    XSceneGraph& graph = *scene().SceneGraph();
    const int before = graph.getUndoStackSize();
    // The pattern matches Hips and LeftHips; LeftLeg does not match but goes with its parent. One
    // undo therefore has to bring back three nodes.
    scene().DeleteObjects(L"ips");
    EXPECT_EQ(allPaths(scene()), (std::vector<std::wstring>{L"|Character", L"|Prop"}));
    EXPECT_EQ(graph.getUndoStackSize(), before + 1);
    EXPECT_EQ(graph.getUndoDescription(-1), L"Deleting objects");
    EXPECT_TRUE(graph.undo());
    std::vector<std::wstring> restored = paths(L"");
    // Sorting keeps the comparison independent of the order in which undo puts the nodes back.
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ(restored, (std::vector<std::wstring>{L"|Character", L"|Character|Hips", L"|Character|Hips|LeftLeg",
                                                   L"|Character|LeftHips", L"|Prop"}));
}

TEST_F(LookupTest, RenameReparentAndCreate)
{
    scene().RenameObjects(L"Prop", L"Hips");
    EXPECT_EQ(scene().SceneGraph()->getUndoDescription(-1), L"Renaming objects");
    // The first argument is a pattern, the second a path. The pattern also fits |Character|Hips,
    // which is under Character already.
    scene().ReparentObjects(L"|Hips", L"|Character");
    EXPECT_EQ(scene().SceneGraph()->getUndoDescription(-1), L"Reparenting objects");
    // Made unique among its new siblings by the scene graph.
    EXPECT_EQ(paths(L"Hips").size(), 2u);
    // This path and |Character|LeftHips are the two matches counted above, so the name that was
    // made unique no longer ends in Hips.
    EXPECT_EQ(paths(L"|Character|Hips").size(), 1u);
    EXPECT_EQ(paths(L"|Prop").size(), 0u);

    const int steps = scene().SceneGraph()->getUndoStackSize();
    // A missing parent leaves the undo stack as it was; the log line is what tells of the failure.
    scene().ReparentObjects(L"LeftLeg", L"|Nowhere");
    EXPECT_EQ(logger.count(L"Unable to find a node with the path \"|Nowhere\""), 1);
    EXPECT_EQ(scene().SceneGraph()->getUndoStackSize(), steps);

    XObject made;
    {
        // Both nodes get the same type and parent, so the first takes the type's name and the
        // second becomes Node1.
        XChangeBlock block(scene(), L"make");
        made = scene().CreateNode(L"Node", scene().Object(L"|Character"));
        scene().CreateNode(L"Node", scene().Object(L"|Character"));
    }
    EXPECT_EQ(made.Path(), L"|Character|Node");
    EXPECT_EQ(paths(L"|Character|Node1"), std::vector<std::wstring>{L"|Character|Node1"});
    EXPECT_EQ(scene().CreateNode(L"NoSuchNodeType").IsValid(), false);
}

TEST_F(LookupTest, UnparentWithAVectorIsOneStep)
{
    // In a scene, unparenting moves an object under the root transform,
    // which binding the scene makes.
    registerSceneDefinitions(scene());
    scene().Open();
    scene().UnparentObjects(std::vector<std::wstring>{L"LeftHips", L"LeftLeg"});
    EXPECT_EQ(scene().SceneGraph()->getUndoDescription(-1), L"Unparent Objects");
    EXPECT_EQ(paths(L"|Character|Left"), std::vector<std::wstring>{});
    EXPECT_EQ(paths(L"|Scene|LeftLeg"), std::vector<std::wstring>{L"|Scene|LeftLeg"});
    EXPECT_EQ(paths(L"|Scene|LeftHips"), std::vector<std::wstring>{L"|Scene|LeftHips"});
}

TEST_F(LookupTest, RemoveAndCopyInLabelledSteps)
{
    XSceneGraph& graph = *scene().SceneGraph();
    scene().CopyObjects(std::vector<std::wstring>{L"Prop"});
    ASSERT_EQ(allPaths(scene()).size(), 6u); // the copy is top-level, named uniquely
    const std::wstring copy = allPaths(scene()).back();
    const int steps = graph.getUndoStackSize();
    // Leg fits LeftLeg and leaves its parent Hips in place. The copy stays because its unique name
    // no longer ends in Prop.
    scene().RemoveObjects(std::vector<std::wstring>{L"Leg", L"Prop"});
    EXPECT_EQ(graph.getUndoStackSize(), steps + 1);
    EXPECT_EQ(graph.getUndoDescription(-1), L"Removing objects");
    EXPECT_EQ(allPaths(scene()),
              (std::vector<std::wstring>{L"|Character", L"|Character|Hips", L"|Character|LeftHips", copy}));
}

/// The delete loop as first specified: recompute every match after each
/// deletion. The reference for the linear walk.
void deleteRecomputing(XDatabase& database, const std::wstring& pattern)
{
    XChangeBlock block(database, L"Deleting objects");
    const auto matches = [&] {
        KQutils::Vector<XObject> objects;
        database.Objects(pattern, objects);
        return objects;
    };
    KQutils::Vector<XObject> current = matches();
    while (!current.empty()) {
        XObject first = current.front();
        // Deleting an object can take other matches with it, such as a LowerArm nested below
        // another, so the list is found anew instead of walked on with dead handles.
        first.DeleteChildObjects();
        first.Delete();
        const std::size_t before = current.size();
        current = matches();
        // Stopping unless the count has dropped keeps the loop from running forever when a
        // deletion has no effect.
        if (current.empty() || current.size() >= before)
            break;
    }
}

TEST_F(LookupTest, LinearDeleteLeavesWhatRecomputingLeaves)
{
    // Two identical scenes with nested and repeated names.
    XScene& other = app().GetScene(app().AddScene());
    for (XScene* target : {&app().GetScene(0), &other}) {
        app().SetActiveScene(target == &other ? 1 : 0);
        XChangeBlock block(*target, L"build");
        target->SceneGraph()->clear();
        for (int i = 0; i < 6; ++i) {
            sg::Node* root = target->SceneGraph()->makeNode(L"Node", L"Arm" + std::to_wstring(i));
            sg::Node* parent = root;
            // Depths 0, 1 and 2 give LowerArm, Hand and LowerArm, so the first chain is
            // |Arm0|LowerArm|Hand|LowerArm.
            for (int depth = 0; depth < 3; ++depth) {
                sg::Node* child = target->SceneGraph()->makeNode(L"Node", depth % 2 ? L"Hand" : L"LowerArm");
                parent->addChild(child);
                parent = child;
            }
        }
    }
    // The pattern Arm fits no root, as those names end in a digit, but it fits both LowerArm
    // levels of each chain. Deleting the upper one takes the nested match along, which is where a
    // single walk could differ from recomputing.
    for (const std::wstring pattern : {L"Arm", L"Hand", L"Arm1|LowerArm"}) {
        app().GetScene(0).DeleteObjects(pattern);
        deleteRecomputing(other, pattern);
        EXPECT_EQ(allPaths(app().GetScene(0)), allPaths(other)) << std::string(pattern.begin(), pattern.end());
    }
}

} // namespace lookup_test
} // namespace KQX::test
