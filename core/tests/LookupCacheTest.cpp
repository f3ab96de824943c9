// The id lookup's most-recently-used caches: their order and capacity, the
// ids they refuse, and their emptying, so that a removed node or attribute is
// never handed out (the removed ones are freed when their block ends, which
// the address sanitizer would report on a stale pointer).

#include "core/tests/CoreTestSupport.h"

#include "core/database/XSceneGraph.h"
#include "core/database/XSceneLookup.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/scene/Node.h"

#include <functional>

namespace KQX::test {
namespace lookup_cache_test {

class LookupCacheTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        for (int i = 0; i < 8; ++i)
            nodes.push_back(makeNode(scene(), L"Node" + std::to_wstring(i)));
        logger.lines.clear();
    }

    XSceneLookup& lookup() { return *scene().Lookup(); }
    int id(int index) const { return nodes[index]->getRuntimeID(); }
    std::vector<int> ids(std::initializer_list<int> indices) const
    {
        std::vector<int> out;
        for (int index : indices)
            out.push_back(id(index));
        return out;
    }
    /// Looks nodes 0 to count-1 up in turn, through nodes and attributes.
    void fill(int count)
    {
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(lookup().Node(id(i)), nodes[i]);
            ASSERT_EQ(lookup().Attribute(id(i)), nodes[i]);
        }
    }

    std::vector<sg::Node*> nodes;
};

TEST_F(LookupCacheTest, HoldsTheSevenMostRecentIdsMostRecentFirst)
{
    fill(8);
    EXPECT_EQ(lookup().CachedNodeIDs(), ids({7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(lookup().CachedAttributeIDs(), ids({7, 6, 5, 4, 3, 2, 1}));

    // A hit at the third place comes to the front; the others keep their
    // order behind it.
    EXPECT_EQ(lookup().Node(id(5)), nodes[5]);
    EXPECT_EQ(lookup().CachedNodeIDs(), ids({5, 7, 6, 4, 3, 2, 1}));
    // The dropped id is asked of the scene graph again and pushes out the
    // least recently used.
    EXPECT_EQ(lookup().Node(id(0)), nodes[0]);
    EXPECT_EQ(lookup().CachedNodeIDs(), ids({0, 5, 7, 6, 4, 3, 2}));
    // A repeat of the front id changes nothing.
    EXPECT_EQ(lookup().Node(id(0)), nodes[0]);
    EXPECT_EQ(lookup().CachedNodeIDs(), ids({0, 5, 7, 6, 4, 3, 2}));
}

TEST_F(LookupCacheTest, EmptyHandleIdsAndUnknownIdsAreNeverCached)
{
    fill(3);
    const std::vector<int> before = ids({2, 1, 0});
    for (int missing : {-1, 987654321}) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(lookup().Node(missing), nullptr);
            EXPECT_EQ(lookup().Attribute(missing), nullptr);
        }
        EXPECT_EQ(lookup().CachedNodeIDs(), before) << missing;
        EXPECT_EQ(lookup().CachedAttributeIDs(), before) << missing;
    }
}

// Every route by which a cached node leaves the scene graph: each must leave
// the lookup answering null, never the freed node.
TEST_F(LookupCacheTest, RemovedNodesAreNeverServedFromTheCaches)
{
    struct Case {
        const char* name;
        std::function<void(XScene&, sg::Node*)> remove;
    };
    const Case cases[] = {
        {"deleted in a block", [](XScene& s, sg::Node* n) { XChangeBlock block(s, L"delete"); n->remove(); }},
        {"deleted and read in the same block",
         [](XScene& s, sg::Node* n) {
             XChangeBlock block(s, L"delete");
             const int runtimeID = n->getRuntimeID();
             n->remove();
             EXPECT_EQ(s.Lookup()->Node(runtimeID), nullptr);
         }},
        {"creation undone", [](XScene& s, sg::Node*) { s.SceneGraph()->Undo(); }},
        {"creation cancelled", [](XScene& s, sg::Node*) { s.CancelChangeBlock(); }},
        {"scene emptied", [](XScene& s, sg::Node*) { s.New(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool cancelling = std::string(c.name) == "creation cancelled";
        if (cancelling)
            scene().BeginChangeBlock();
        sg::Node* node = cancelling ? scene().SceneGraph()->makeNode(L"Node", L"Doomed")
                                    : makeNode(scene(), L"Doomed");
        ASSERT_NE(node, nullptr);
        const int runtimeID = node->getRuntimeID();
        ASSERT_EQ(lookup().Node(runtimeID), node);
        ASSERT_EQ(lookup().Attribute(runtimeID), node);
        c.remove(scene(), node);
        EXPECT_EQ(lookup().Node(runtimeID), nullptr);
        EXPECT_EQ(lookup().Attribute(runtimeID), nullptr);
    }
}

TEST_F(LookupCacheTest, RemovingAnAttributeEmptiesOnlyTheAttributeCache)
{
    db::Attribute* extra = nullptr;
    {
        XChangeBlock block(scene(), L"add");
        extra = nodes[0]->addDynamicFloat(L"Extra", 0.0f, 0.0f, 1.0f);
    }
    const int extraID = extra->getRuntimeID();
    fill(2);
    ASSERT_EQ(lookup().Attribute(extraID), extra);
    {
        XChangeBlock block(scene(), L"remove");
        extra->remove();
    }
    EXPECT_EQ(lookup().Attribute(extraID), nullptr);
    EXPECT_TRUE(lookup().CachedAttributeIDs().empty());
    EXPECT_EQ(lookup().CachedNodeIDs(), ids({1, 0}));
}

// The settings document's changes reach no scene observer; its own removals
// still empty its lookup.
TEST_F(LookupCacheTest, TheSettingsDocumentsOwnRemovalsEmptyItsLookup)
{
    XSettings& settings = app().Settings();
    sg::Node* node = makeNode(settings, L"Transient");
    const int runtimeID = node->getRuntimeID();
    ASSERT_EQ(settings.Lookup()->Node(runtimeID), node);
    {
        XChangeBlock block(settings, L"delete");
        node->remove();
    }
    EXPECT_EQ(settings.Lookup()->Node(runtimeID), nullptr);
}

/// A database that hands each committed change, as a scene change, to
/// another database's lookup (as the scene notifications do for every
/// scene observer), and records the answers of the change's questions.
class ForwardingDatabase : public XDatabase {
public:
    void onSceneChanged(const XDatabaseChange& change, bool transient) override
    {
        objectDeleted = change.IsObjectDeleted();
        attributeDeleted = change.IsAttributeDeleted();
        watchedChanged = change.IsObjectChanged(watched);
        if (target)
            target->OnSceneChanged(XSceneChange(change), transient);
    }

    XSceneLookup* target = nullptr;
    KQutils::Vector<XObject> watched;
    bool objectDeleted = false;
    bool attributeDeleted = false;
    bool watchedChanged = false;
};

TEST_F(LookupCacheTest, AnyScenesDeletingChangeEmptiesTheCachesByWhatItDeleted)
{
    ForwardingDatabase other;
    other.Register();
    other.target = &lookup();
    sg::Node* kept = makeNode(other, L"Kept");
    sg::Node* doomed = makeNode(other, L"Doomed");
    db::DynamicFloatAttribute* extra = nullptr;
    {
        XChangeBlock block(other, L"add");
        extra = kept->addDynamicFloat(L"Extra", 0.0f, 0.0f, 1.0f);
    }
    other.watched.push_back(XObject(kept));

    struct Case {
        const char* name;
        std::function<void()> edit;
        bool objectDeleted;
        bool attributeDeleted; ///< checked where no object is deleted
        bool keptChanged;
        bool nodesKept;
        bool attributesKept;
    };
    const Case cases[] = {
        {"a value edit", [&] { extra->setValue(0.5f); }, false, false, true, true, true},
        {"an attribute removal", [&] { extra->remove(); }, false, true, true, true, false},
        {"an object removal", [&] { doomed->remove(); }, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(2);
        {
            XChangeBlock block(other, L"edit");
            c.edit();
        }
        EXPECT_EQ(other.objectDeleted, c.objectDeleted);
        if (!c.objectDeleted) {
            EXPECT_EQ(other.attributeDeleted, c.attributeDeleted);
        }
        EXPECT_EQ(other.watchedChanged, c.keptChanged);
        EXPECT_EQ(lookup().CachedNodeIDs().size(), c.nodesKept ? 2u : 0u);
        EXPECT_EQ(lookup().CachedAttributeIDs().size(), c.attributesKept ? 2u : 0u);
    }
    other.target = nullptr;
    other.Unregister();
}

} // namespace lookup_cache_test
} // namespace KQX::test
