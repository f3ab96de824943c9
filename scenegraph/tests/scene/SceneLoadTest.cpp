// A scene file whose instance links make a node its own ancestor: the load
// refuses those links with an error naming both nodes, keeps the rest of the
// scene, and the walks up and down the hierarchy end again.

#include "scenegraph/tests/support/SceneTestSupport.h"
#include "scenegraph/tests/support/SceneXML.h"

#include "database/containers/PointerArrayAttribute.h"

#include <functional>
#include <memory>
#include <string>

namespace sg::test {
namespace scene_load_test {
/// Writes an instance link into both arrays as a file would hold it,
/// without the hierarchy's own checks.
void linkAsFileWould(Node& parent, Node& child)
{
    child.getAttribute(Node::InstanceParentsIndex)->asPointerArray()->add(&parent, false);
    parent.getAttribute(Node::InstanceChildrenIndex)->asPointerArray()->add(&child, false);
}

std::vector<std::wstring> pathsOf(Scene& scene, Node* node)
{
    std::vector<std::wstring> paths;
    scene.getPathNames(node, paths);
    return paths;
}

TEST(SceneLoad, CyclicInstanceLinksAreRefusedAndTheRestKept)
{
    // R holds A and B; A holds A1 and C. A1 is also B's instance child (a
    // sound link). The file then makes B an instance child of A1 (B -> A1 ->
    // B) and C an instance child of itself.
    using Save = std::function<std::string(Scene&)>;
    using Load = std::function<std::unique_ptr<Scene>(const std::string&)>;
    const struct Format {
        const char* name;
        Save save;
        Load load;
    } formats[] = {
        {"XML", [](Scene& s) { return saveSceneXML(s); }, [](const std::string& t) { return loadSceneXML(t); }},
        {"binary", saveSceneBinary, loadSceneBinary},
    };
    for (const Format& format : formats) {
        SCOPED_TRACE(format.name);
        SceneLogger logger;
        ProductIdentity identity(&logger);
        std::string saved;
        {
            Scene scene(L"Cyclic");
            Node* r = scene.makeNode(L"Node", L"R");
            Node* a = scene.makeNode(L"Node", L"A");
            Node* b = scene.makeNode(L"Node", L"B");
            Node* a1 = scene.makeNode(L"Node", L"A1");
            Node* c = scene.makeNode(L"Node", L"C");
            ASSERT_TRUE(r->addChild(a) && r->addChild(b) && a->addChild(a1) && a->addChild(c));
            ASSERT_TRUE(b->addChild(a1));
            linkAsFileWould(*a1, *b);
            linkAsFileWould(*c, *c);
            saved = format.save(scene);
        }

        std::unique_ptr<Scene> loaded = format.load(saved);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(logger.count(L"which would make the node its own ancestor"), 2);
        EXPECT_EQ(logger.count(L"links \"B\" as an instance child of \"A1\""), 1);
        EXPECT_EQ(logger.count(L"links \"C\" as an instance child of \"C\""), 1);
        Node* a1 = loaded->findNode(L"|R|A|A1", true);
        Node* b = loaded->findNode(L"|R|B", true);
        Node* c = loaded->findNode(L"|R|A|C", true);
        ASSERT_TRUE(a1 && b && c);
        // The sound link stays; the refused ones are gone from both sides.
        ASSERT_EQ(a1->getParentCount(), 2);
        EXPECT_EQ(a1->getParent(1), b);
        EXPECT_EQ(b->getParentCount(), 1);
        EXPECT_EQ(c->getParentCount(), 1);
        EXPECT_EQ(a1->getChildCount(), 0);
        EXPECT_EQ(c->getChildCount(), 0);

        // The walks that went round for ever end.
        EXPECT_EQ(pathsOf(*loaded, a1), (std::vector<std::wstring>{L"|R|A|A1", L"|R|B|A1"}));
        std::vector<Node*> found;
        loaded->findNodes(L"|A1", found);
        EXPECT_EQ(found, std::vector<Node*>{a1});
        loaded->removeInvalidConnections();
        Node* extra = loaded->makeNode(L"Node", L"Extra");
        EXPECT_TRUE(a1->addChild(extra));
        EXPECT_FALSE(extra->addChild(b->getParent(0)));
    }
}

TEST(SceneLoad, CanConnectWithAMissingAttributeRefuses)
{
    SceneLogger logger;
    Scene scene(L"Connect");
    Node* node = scene.makeNode(L"Node", L"N");
    db::Attribute* member = node->getAttribute(Node::BaseAIndex);
    EXPECT_EQ(scene.canConnect(nullptr, member), ConnectionNotPermitted);
    EXPECT_EQ(scene.canConnect(member, nullptr), ConnectionNotPermitted);
    EXPECT_EQ(scene.canConnect(nullptr, nullptr), ConnectionNotPermitted);
    EXPECT_EQ(logger.count(L"Cannot connect: the source attribute is missing."), 2);
}

} // namespace scene_load_test
} // namespace sg::test
