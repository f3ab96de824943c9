// Definition modules: registering records the module first; a module is
// withdrawn as a whole and only while no class of it is in use; a single
// definition can be taken back by its caller.

#include "core/tests/CoreTestSupport.h"

#include "core/objects/XJoint.h"
#include "core/objects/XObjectDef.h"
#include "scenegraph/scene/Node.h"

#include <memory>
#include <optional>

namespace KQX::test {
namespace module_test {

/// A definition that counts its destruction, refuses to be unregistered
/// while `busy`, and notes the module it had when the database first asked
/// it something during registration.
class CountedDef : public XObjectDef {
public:
    CountedDef(const std::wstring& objectType, int& destroyed) : m_destroyed(destroyed)
    {
        if (!objectType.empty())
            addObjectType(objectType);
        else
            clearObjectTypes();
    }
    ~CountedDef() override { ++m_destroyed; }

    bool CanUnregister() const override { return !busy; }
    bool IsTranslator() const override
    {
        if (!moduleSeen)
            moduleSeen = Module();
        return false;
    }
    XObject* CreateObject(XDatabase& database, int objectID) const override
    {
        return new XObject(database.Object(objectID));
    }

    bool busy = false;
    mutable std::optional<XModule*> moduleSeen;

private:
    int& m_destroyed;
};

using ModuleTest = CoreFixture;

TEST_F(ModuleTest, RegisteringRecordsTheModuleBeforeTheDatabaseSeesTheDefinition)
{
    int destroyed = 0;
    XModule module(scene());
    auto* definition = new CountedDef(L"Probe", destroyed);
    module.Register(definition);
    module.Register(nullptr);
    ASSERT_TRUE(definition->moduleSeen.has_value());
    EXPECT_EQ(*definition->moduleSeen, &module);
    EXPECT_EQ(scene().ObjectDefinition(L"Probe"), definition);
    EXPECT_EQ(&module.Database(), &scene());
    EXPECT_TRUE(module.Unregister());
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ModuleTest, ModuleIsWithdrawnAsAWholeOnlyWhenEveryDefinitionAgrees)
{
    int destroyed = 0;
    XModule empty(scene());
    EXPECT_TRUE(empty.Unregister());

    XModule module(scene());
    auto* idle = new CountedDef(L"Idle", destroyed);
    auto* busy = new CountedDef(L"Busy", destroyed);
    module.Register(idle);
    module.Register(busy);
    busy->busy = true;
    EXPECT_FALSE(module.Unregister());
    EXPECT_EQ(scene().ObjectDefinition(L"Idle"), idle);
    EXPECT_EQ(scene().ObjectDefinition(L"Busy"), busy);
    EXPECT_EQ(destroyed, 0);

    busy->busy = false;
    EXPECT_TRUE(module.Unregister());
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(scene().ObjectDefinition(L"Idle"), nullptr);
    EXPECT_TRUE(module.Unregister()) << "nothing is left to withdraw";
}

// Fault: a definition without an object type stayed in its module's list
// after the module deleted it, so a second Unregister of the module touched
// it again and the database's shutdown deleted it twice.
TEST_F(ModuleTest, DefinitionWithoutAnObjectTypeIsDeletedOnce)
{
    int destroyed = 0;
    XModule module(scene());
    module.Register(new CountedDef(L"", destroyed));
    EXPECT_TRUE(module.Unregister());
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(module.Unregister());
}

TEST_F(ModuleTest, ModuleStaysWhileTwoHandlesOfItsClassLive)
{
    int destroyed = 0;
    XModule module(scene());
    module.Register(new XJointDef);
    auto* other = new CountedDef(L"Other", destroyed);
    module.Register(other);
    const XObject node(makeNode(scene(), L"hip", nullptr, L"Joint"));

    std::optional<XJoint> first(std::in_place, node);
    const XJoint second(node);
    EXPECT_FALSE(module.Unregister());
    EXPECT_EQ(node.ObjectType(), L"Joint");
    EXPECT_EQ(scene().ObjectDefinition(L"Other"), other);

    first.reset();
    EXPECT_TRUE(module.Unregister()) << "one live handle is allowed";
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(scene().ObjectDefinition(L"Joint"), nullptr);
    EXPECT_EQ(node.ObjectType(), L"");
}

TEST_F(ModuleTest, OneDefinitionGoesBackToItsCallerWithoutBeingAsked)
{
    int destroyed = 0;
    XModule module(scene());
    auto* kept = new CountedDef(L"Kept", destroyed);
    auto* taken = new CountedDef(L"Taken", destroyed);
    auto* translator = new TestTranslator(L"zrf");
    module.Register(kept);
    module.Register(taken);
    module.Register(translator);
    taken->busy = true;

    EXPECT_TRUE(module.Unregister(taken)) << "CanUnregister is not asked";
    std::unique_ptr<CountedDef> owned(taken);
    EXPECT_EQ(scene().ObjectDefinition(L"Taken"), nullptr);
    EXPECT_FALSE(module.Unregister(taken)) << "no longer registered";
    EXPECT_FALSE(module.Unregister(nullptr));

    const std::unique_ptr<TestTranslator> ownedTranslator(translator);
    EXPECT_TRUE(module.Unregister(translator));
    EXPECT_TRUE(scene().Translators().empty());

    EXPECT_TRUE(module.Unregister());
    EXPECT_EQ(destroyed, 1) << "only the definition the module still held is deleted";
    owned.reset();
    EXPECT_EQ(destroyed, 2);
}

} // namespace module_test
} // namespace KQX::test
