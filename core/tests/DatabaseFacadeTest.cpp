/*
 * Checks how a scene keeps track of object definitions and file translators, how change blocks
 * become undo steps, and how commits and requests reach the facade's virtual hooks. Definitions
 * made with new go to an XModule, the scene then finds them by object or node type, and
 * unregistering the module takes them out again. TestDef lets a test block that removal and count
 * destructions, while CountingScene counts the commits it hears between Register and Unregister.
 * Expected messages are read from the logger the fixture supplies.
 */
#include "core/tests/CoreTestSupport.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XObjectDef.h"

namespace KQX::test {
namespace database_facade_test {

/// A definition with the object and node types given and a count of live
/// objects that refuses unregistering while above 0.
class TestDef : public XObjectDef {
public:
    // The optional counter belongs to the test and goes up in the destructor, so it has to outlive
    // the definition.
    TestDef(const std::wstring& objectType, const std::wstring& nodeType, int* destroyed = nullptr)
        : m_destroyed(destroyed)
    {
        addObjectType(objectType);
        addNodeType(nodeType);
    }
    ~TestDef() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }
    bool CanUnregister() const override { return liveObjects == 0; }
    XObject* CreateObject(XDatabase& database, int objectID) const override
    {
        // The definition keeps no pointer to the new wrapper, so it belongs to the caller.
        return new XObject(database.Object(objectID));
    }

    int liveObjects = 0;

private:
    int* m_destroyed;
};

using DatabaseFacadeTest = CoreFixture;

// The first definition of "Limb" keeps that name, while the second is still found through its node
// type "Joint". "Node" leads to no definition although one was registered with it.
TEST_F(DatabaseFacadeTest, DefinitionLookupPrefersObjectTypesAndSkipsTheBaseNodeClass)
{
    XModule module(scene());
    auto* first = new TestDef(L"Limb", L"Transform");
    auto* second = new TestDef(L"Limb", L"Joint");
    auto* base = new TestDef(L"Plain", L"Node");
    module.Register(first);
    module.Register(second);
    module.Register(base);
    EXPECT_EQ(scene().ObjectDefinition(L"Limb"), first);
    EXPECT_EQ(scene().ObjectDefinition(L"Transform"), first);
    EXPECT_EQ(scene().ObjectDefinition(L"Joint"), second);
    EXPECT_EQ(scene().ObjectDefinition(L"Node"), nullptr);
    EXPECT_EQ(scene().ObjectDefinition(L"Unknown"), nullptr);
    EXPECT_GE(first->NodeTypeID(), 0);
    EXPECT_EQ(first->Module(), &module);
}

// The first translator for an extension stays in place, and the second is turned down with one
// message.
TEST_F(DatabaseFacadeTest, DuplicateTranslatorIsRefusedWithTheMessage)
{
    XModule module(scene());
    auto* first = new TestTranslator(L"zrf");
    auto* second = new TestTranslator(L"zrf");
    module.Register(first);
    module.Register(second);
    EXPECT_EQ(logger.count(L"A translator for the file extension \"zrf\" is already registered.You must "
                           L"un-register it before trying to register another."),
              1);
    ASSERT_EQ(scene().Translators().size(), 1u);
    EXPECT_EQ(scene().Translators().at(L"zrf"), first);
}

// Fault: unloading the module of a refused duplicate erased the first
// registration's map entries and left the first definition orphaned.
TEST_F(DatabaseFacadeTest, UnloadingARefusedDuplicateKeepsTheFirstRegistration)
{
    XModule host(scene());
    XModule plugin(scene());
    auto* first = new TestTranslator(L"zrf");
    host.Register(first);
    auto* limb = new TestDef(L"Limb", L"Transform");
    host.Register(limb);
    plugin.Register(new TestTranslator(L"zrf"));
    plugin.Register(new TestDef(L"Limb", L"Transform"));
    // The plugin's own registrations were both refused, yet unregistering it succeeds and leaves
    // the host's entries alone.
    EXPECT_TRUE(plugin.Unregister());
    EXPECT_EQ(scene().Translators().at(L"zrf"), first);
    EXPECT_EQ(scene().ObjectDefinition(L"Limb"), limb);
    EXPECT_EQ(scene().ObjectDefinition(L"Transform"), limb);
    // A translator is also found as a definition, under "Translator_" followed by its extension.
    EXPECT_EQ(scene().ObjectDefinition(L"Translator_zrf"), first);
    EXPECT_TRUE(host.Unregister());
    EXPECT_TRUE(scene().Translators().empty());
    EXPECT_EQ(scene().ObjectDefinition(L"Limb"), nullptr);
}

TEST_F(DatabaseFacadeTest, ModuleWithLiveObjectsRefusesAsAWhole)
{
    // Declared before the module so that the counter is still there when the module's definitions
    // are destroyed.
    int destroyed = 0;
    XModule module(scene());
    auto* idle = new TestDef(L"Idle", L"Transform", &destroyed);
    auto* busy = new TestDef(L"Busy", L"Joint", &destroyed);
    module.Register(idle);
    module.Register(busy);
    busy->liveObjects = 1;
    // One busy definition holds back the whole module: the idle one stays registered too and
    // nothing is destroyed. Once the count is 0 the same call succeeds and destroys both.
    EXPECT_FALSE(module.Unregister());
    EXPECT_EQ(scene().ObjectDefinition(L"Idle"), idle);
    EXPECT_EQ(destroyed, 0);
    busy->liveObjects = 0;
    EXPECT_TRUE(module.Unregister());
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(scene().ObjectDefinition(L"Busy"), nullptr);
    EXPECT_EQ(scene().ObjectDefinition(L"Joint"), nullptr);
}

TEST_F(DatabaseFacadeTest, NestedBlocksMakeOneUndoStepLabelledByTheOuterBlock)
{
    XSceneGraph& graph = *scene().SceneGraph();
    const int before = graph.getUndoStackSize();
    {
        XChangeBlock outer(scene(), L"Outer");
        scene().CreateNode(L"Node");
        {
            std::wstring label = L"Inner";
            XChangeBlock inner(scene(), label);
            // The caller's string changes while the inner block is open. Neither text shows up in
            // the end, as the step takes its label from the outer block.
            label = L"changed after construction";
            scene().CreateNode(L"Node");
        }
        // Closing the inner block records nothing yet; the step appears when the outer one closes.
        EXPECT_EQ(graph.getUndoStackSize(), before);
    }
    EXPECT_EQ(graph.getUndoStackSize(), before + 1);
    // Index -1 asks for the newest step.
    EXPECT_EQ(graph.getUndoDescription(-1), L"Outer");
    EXPECT_EQ(allPaths(scene()).size(), 2u);
    EXPECT_TRUE(graph.undo());
    EXPECT_TRUE(allPaths(scene()).empty());
}

// The undefined database accepts change blocks, both through the guard object and through direct
// calls, so code holding no real database need not test for it first.
TEST_F(DatabaseFacadeTest, UndefinedDatabaseIgnoresChangeBlocks)
{
    EXPECT_FALSE(XDatabase::Undefined.IsValid());
    EXPECT_EQ(XDatabase::Undefined.DatabaseID(), XDatabase::InvalidID);
    XDatabase::Undefined.BeginChangeBlock();
    {
        XChangeBlock block(XDatabase::Undefined, L"nothing");
    }
    XDatabase::Undefined.EndChangeBlock(L"nothing");
    EXPECT_EQ(XDatabase::Undefined.SceneGraph(), nullptr);
}

TEST_F(DatabaseFacadeTest, HooksTheDocumentMustOverrideNameThemselves)
{
    XDatabase facade;
    float r = 0, g = 0, b = 0, a = 0;
    bool flag = false;
    int mode = 0;
    EXPECT_FALSE(facade.onRequestColour(nullptr, 0, nullptr, r, g, b, a));
    EXPECT_FALSE(facade.onRequestVisibility(nullptr, 0, nullptr, flag));
    EXPECT_FALSE(facade.onRequestEditMode(mode));
    facade.onControllerReportCamera(nullptr);
    facade.onControllerScale(nullptr, KQP::Vector3());
    EXPECT_EQ(logger.count(L"Pure virtual \"onRequestColour\" is being invoked."), 1);
    EXPECT_EQ(logger.count(L"Pure virtual \"onRequestVisibility\" is being invoked."), 1);
    EXPECT_EQ(logger.count(L"Pure virtual \"onRequestEditMode\" is being invoked."), 1);
    EXPECT_EQ(logger.count(L"Pure virtual \"onControllerReportCamera\" is being invoked."), 1);
    // Five hooks were called and four lines logged, which shows that onControllerScale keeps
    // silent by default while the other four report their names.
    EXPECT_EQ(logger.lines.size(), 4u);
}

/// Counts the scene-graph changes the facade hears through its observer.
class CountingScene : public XScene {
public:
    void onSceneChanged(const XDatabaseChange&, bool) override { ++changes; }
    void onSceneChangedPreCommit(const XDatabaseChange&, bool) override { ++preCommits; }
    int changes = 0;
    int preCommits = 0;
};

// The facade is invalid until Register and again after Unregister. One closed block gives one call
// of each hook.
TEST_F(DatabaseFacadeTest, CommitsReachTheFacadeHooksOnceRegistered)
{
    CountingScene counting;
    EXPECT_FALSE(counting.IsValid());
    counting.Register();
    EXPECT_TRUE(counting.IsScene());
    EXPECT_FALSE(counting.IsSettings());
    {
        XChangeBlock block(counting, L"make");
        counting.CreateNode(L"Node");
    }
    EXPECT_EQ(counting.preCommits, 1);
    EXPECT_EQ(counting.changes, 1);
    counting.Unregister();
    EXPECT_FALSE(counting.IsValid());
}

} // namespace database_facade_test
} // namespace KQX::test
