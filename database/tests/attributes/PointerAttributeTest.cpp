#include "database/attributes/Memento.h"
#include "database/attributes/ReferenceResolver.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/TypedPointer.h"
#include "database/containers/TypedPointerArray.h"
#include "database/tests/support/DatabaseTestTypes.h"
#include "database/tests/support/FamilyTestSupport.h"
#include "database/tests/support/TestLogger.h"
#include "database/tests/support/TestTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace db {
namespace {

using test::bytesOf;
using test::cat;
using test::le32;
using test::leName;
using test::TestLogger;
using test::UndoAccess;
using test::unusedFrame;

/// A pointer's value of today's binary streams for a target named by its
/// path from the root: record -1, then the path.
std::vector<unsigned char> fromRoot(const std::wstring& path)
{
    return cat({le32(static_cast<std::uint32_t>(-1)), leName(path)});
}

/// A compound "Root" with an int "Target", a second int "Other" and a
/// pointer "Ptr"; pointers are made free from the same definition.
class PointerFixture : public ::testing::Test {
public:
    PointerFixture() : rootDef(L"Root")
    {
        rootDef.addInt(L"Target", 0, 0, 0, 0, 0, 10);
        rootDef.addInt(L"Other", 1, 0, 0, 0, 0, 10);
        rootDef.addAttributeDef(new PointerAttributeDef(L"Ptr", 0, 0), 2);
        root.reset(rootDef.makeAttribute(nullptr, nullptr, false));
    }
    Attribute& target() { return *root->asComposite()->getAttribute(0); }
    Attribute& other() { return *root->asComposite()->getAttribute(1); }
    PointerAttribute& ptr() { return *root->asComposite()->getAttribute(2)->asPointer(); }
    std::unique_ptr<PointerAttribute> freePointer()
    {
        return std::make_unique<PointerAttribute>(&freeDef, nullptr, false);
    }

    test::TestCompoundDef rootDef;
    PointerAttributeDef freeDef{L"Free", 0, 0};
    std::unique_ptr<Attribute> root;
};

std::vector<PointerAttribute*> dependentsOf(const Attribute& target)
{
    const std::span<PointerAttribute* const> pointers = target.getDependentPointers();
    return {pointers.begin(), pointers.end()};
}

// A target's list holds its one pointer in place and moves to a list of its
// own from the second: every order of setting and clearing pointers keeps
// the pointers in the order they were set, and the target's end clears
// each of them, whichever form the list has then.
TEST_F(PointerFixture, DependentListsKeepTheOrderOfSetting)
{
    struct Step {
        int pointer;
        bool set;
    };
    const std::vector<std::vector<Step>> cases = {
        {{0, true}},
        {{0, true}, {0, false}},
        {{0, true}, {1, true}},
        {{0, true}, {1, true}, {0, false}},
        {{0, true}, {0, false}, {1, true}},
        {{0, true}, {1, true}, {1, false}, {0, false}, {2, true}},
        {{0, true}, {1, true}, {2, true}, {1, false}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        std::unique_ptr<Attribute> owner(rootDef.makeAttribute(nullptr, nullptr, false));
        Attribute& aim = *owner->asComposite()->getAttribute(0);
        std::vector<std::unique_ptr<PointerAttribute>> pointers;
        for (int i = 0; i < 3; ++i)
            pointers.push_back(freePointer());
        std::vector<PointerAttribute*> expected;
        for (const Step& step : cases[c]) {
            PointerAttribute* pointer = pointers[static_cast<std::size_t>(step.pointer)].get();
            pointer->setValue(step.set ? &aim : nullptr);
            if (step.set)
                expected.push_back(pointer);
            else
                expected.erase(std::find(expected.begin(), expected.end(), pointer));
            EXPECT_EQ(dependentsOf(aim), expected) << "case " << c;
            EXPECT_EQ(aim.isPointedAt(), !expected.empty()) << "case " << c;
        }
        owner.reset();
        for (const auto& pointer : pointers)
            EXPECT_EQ(pointer->getStoredTarget(), nullptr) << "case " << c;
    }
}

TEST_F(PointerFixture, DependentListsFollowTheTarget)
{
    ptr().setValue(&target());
    EXPECT_EQ(dependentsOf(target()), std::vector<PointerAttribute*>{&ptr()});
    ptr() = other();
    EXPECT_TRUE(target().getDependentPointers().empty());
    EXPECT_EQ(other().getDependentPointerCount(), 1);
    ptr().setToDefaultValue();
    EXPECT_TRUE(other().getDependentPointers().empty());
    EXPECT_TRUE(ptr().isDefaultValue());
}

TEST_F(PointerFixture, ConversionsAndCompare)
{
    EXPECT_FALSE(ptr().getValueAsBool());
    EXPECT_EQ(ptr().getValueAsString(), L"Root.Ptr"); // its own path, whatever the target
    EXPECT_EQ(ptr().getValueAsInt(), 8);
    EXPECT_EQ(ptr().getValueAsFloat(), 8.0f);
    EXPECT_EQ(ptr().getValueAsVector3().z, 8.0f);
    EXPECT_EQ(ptr().getValueAsQuaternion().w, 1.0f);

    auto free = freePointer();
    EXPECT_TRUE(ptr().compare(*free)); // two nulls
    ptr() = target();
    EXPECT_TRUE(ptr().getValueAsBool());
    EXPECT_EQ(ptr().getValueAsPointer(), &target());
    EXPECT_FALSE(ptr().compare(*free));
    free->assign(ptr());
    EXPECT_TRUE(ptr().compare(*free));
    free->setValue(&other());
    EXPECT_FALSE(ptr().compare(*free));
    EXPECT_FALSE(ptr().compare(target())); // not a pointer
    free->assign(target()); // an int converts to no pointer
    EXPECT_EQ(free->getValue(), nullptr);
}

TEST_F(PointerFixture, DestroyingEitherEndLeavesNothingDangling)
{
    // The pointer destroyed first leaves the target's list.
    {
        auto free = freePointer();
        free->setValue(&target());
        EXPECT_EQ(target().getDependentPointerCount(), 1);
    }
    EXPECT_EQ(target().getDependentPointerCount(), 0);
    // The target destroyed first: the pointer forgets it.
    auto free = freePointer();
    free->setValue(&other());
    root.reset();
    EXPECT_EQ(free->getValue(), nullptr);
}

TEST_F(PointerFixture, XMLAndBinaryCarryThePath)
{
    ptr() = target();
    auto xmlWith = [&](Attribute& saveRoot) {
        MemoryBlock block;
        MemoryOutputStream out(block, UTF8Encoding);
        {
            XMLWriter writer(out, false);
            writer << StartElement << L"Ptr";
            ptr().writeValueXML(writer, unusedFrame<SaverXML>(), saveRoot);
            writer << EndElement;
        }
        return std::string(reinterpret_cast<const char*>(block.getBlock()), block.getUsedSize());
    };
    {
        TestLogger logger;
        EXPECT_EQ(xmlWith(*root), "<Ptr>Root.Target</Ptr>");
        EXPECT_TRUE(logger.lines.empty());
    }
    {
        // A target outside the save root would load as null: the write fails.
        TestLogger logger;
        MemoryBlock block;
        MemoryOutputStream out(block, UTF8Encoding);
        XMLWriter writer(out, false);
        EXPECT_FALSE(ptr().writeValueXML(writer, unusedFrame<SaverXML>(), other()));
        EXPECT_FALSE(ptr().writeValueBinary(out, unusedFrame<SaverBinary>(), other()));
        EXPECT_TRUE(logger.contains(L"Saving pointer with path 'Root.Target' that points outside root 'Other'"));
    }
    // A saver that numbered no node records writes record -1 and the path
    // from the root.
    EXPECT_EQ(bytesOf([&](OutputStream& s) { return ptr().writeValueBinary(s, unusedFrame<SaverBinary>(), *root); }),
              fromRoot(L"Root.Target"));
    ptr().setValue(nullptr);
    EXPECT_EQ(xmlWith(*root), "<Ptr></Ptr>"); // an empty text
    EXPECT_EQ(bytesOf([&](OutputStream& s) { return ptr().writeValueBinary(s, unusedFrame<SaverBinary>(), *root); }),
              fromRoot(L""));
}

TEST_F(PointerFixture, ReadersCollectPathsForTheResolver)
{
    ReferenceResolver resolver;
    // Paths read one after another each keep their own text: a longer, a
    // shorter and an empty one.
    std::vector<unsigned char> bytes = fromRoot(L"Root.Target");
    for (const auto& record : {fromRoot(L"Root.Other"), fromRoot(L"")})
        bytes.insert(bytes.end(), record.begin(), record.end());
    MemoryBlock block = test::blockOf(bytes);
    MemoryInputStream in(block);
    LoaderBinary loader(in, 0, &resolver);
    auto shorter = freePointer();
    auto empty = freePointer();
    empty->setValue(&target());
    EXPECT_TRUE(ptr().readValueBinary(in, loader, L"", 0));
    EXPECT_TRUE(shorter->readValueBinary(in, loader, L"", 0));
    EXPECT_TRUE(empty->readValueBinary(in, loader, L"", 0));
    EXPECT_EQ(ptr().getValue(), nullptr); // set only when resolved
    auto a = freePointer();
    auto b = freePointer();
    auto c = freePointer();
    a->setValue(&target());
    resolver.addUnresolvedReference(a.get(), std::wstring());
    resolver.addUnresolvedReference(b.get(), std::wstring(L"Root.Missing"));
    resolver.addUnresolvedReference(c.get(), std::wstring(L"Root.Target"));
    TestLogger logger;
    EXPECT_FALSE(resolver.resolvePathReferences(root.get()));
    EXPECT_EQ(ptr().getValue(), &target());
    EXPECT_EQ(shorter->getValue(), &other());
    EXPECT_EQ(empty->getValue(), nullptr);
    EXPECT_EQ(a->getValue(), nullptr); // an empty path: null, no message
    EXPECT_EQ(b->getValue(), nullptr);
    EXPECT_EQ(c->getValue(), &target()); // later entries still resolve
    EXPECT_EQ(logger.count(L"Attribute expected, but was NULL. Path: 'Root.Missing'"), 1);
    EXPECT_EQ(logger.lines.size(), 1u);
}

TEST_F(PointerFixture, MementosHoldTargetsAndRuntimeIDs)
{
    UndoAccess<PointerAttribute> p(&freeDef, nullptr, false);
    p.setValue(&target());
    Memento m;
    p.createMemento(m);
    EXPECT_TRUE(p.compareWithMemento(m));
    p.setValue(nullptr);
    EXPECT_FALSE(p.compareWithMemento(m));
    p.assignFromMemento(m); // stored directly: no list is touched
    EXPECT_EQ(p.getValue(), &target());
    EXPECT_EQ(target().getDependentPointerCount(), 0);
    Memento empty;
    EXPECT_EQ(bytesOf([&](OutputStream& s) { return p.serialiseMemento(empty, s); }), le32(0xFFFFFFFFu));
    EXPECT_EQ(bytesOf([&](OutputStream& s) { return p.serialiseMemento(m, s); }),
              le32(static_cast<std::uint32_t>(target().getRuntimeID())));
    p.assignFromMemento(empty); // leave no stale target behind for the destructor

    ReferenceResolver resolver;
    MemoryBlock block = test::blockOf(le32(77));
    MemoryInputStream in(block);
    EXPECT_TRUE(p.deserialiseMemento(in, resolver));
    EXPECT_EQ(resolver.getRuntimeIDReferenceCount(), 1u);
    TestLogger logger;
    EXPECT_FALSE(p.deserialiseMemento(in, resolver));
    EXPECT_TRUE(logger.contains(L"Failed to read int"));
}

class PointerDatabaseTest : public test::DatabaseFixture {};

TEST_F(PointerDatabaseTest, RuntimeIDsResolveUntilTheFirstUnknownOne)
{
    Node* first = addGroup(L"First");
    Node* second = addGroup(L"Second");
    PointerAttributeDef def(L"P", 0, 0);
    PointerAttribute a(&def, nullptr, false), b(&def, nullptr, false), c(&def, nullptr, false);
    b.setValue(first);
    ReferenceResolver resolver;
    resolver.addUnresolvedReference(&a, weight(*first).getRuntimeID());
    resolver.addUnresolvedReference(&b, 987654);
    resolver.addUnresolvedReference(&c, second->getRuntimeID());
    TestLogger logger;
    EXPECT_FALSE(resolver.resolveRuntimeIDReferences(database));
    EXPECT_TRUE(logger.contains(L"ReferenceResolver::resolveReferences() failed. Attribute expected, but was NULL"));
    EXPECT_EQ(a.getValue(), &weight(*first));
    EXPECT_EQ(b.getValue(), first); // left as it was
    EXPECT_EQ(c.getValue(), nullptr);

    ReferenceResolver copy(resolver);
    EXPECT_EQ(copy.getRuntimeIDReferenceCount(), 3u);
    ReferenceResolver nulls;
    nulls.addUnresolvedReference(&b, -1);
    EXPECT_TRUE(nulls.resolveRuntimeIDReferences(database));
    EXPECT_EQ(b.getValue(), nullptr);
    a.setValue(nullptr);
}

TEST_F(PointerDatabaseTest, TypedPointersCheckTheTargetType)
{
    Node* group = addGroup(L"G");
    PointerDef<Node> def(L"NodePtr", 0, 0);
    std::unique_ptr<Attribute> made(def.makeAttribute(nullptr, nullptr, false));
    auto& p = static_cast<Pointer<Node>&>(*made);
    p = group;
    EXPECT_EQ(p(), group);
    TestLogger logger;
    p.setValue(&weight(*group)); // an int is no node
    EXPECT_TRUE(logger.contains(L"PointerAttribute::setValue() refused a target of the wrong type"));
    EXPECT_EQ(p(), group);
    p = nullptr;

    PointerArrayDef<Node> arrayDef(L"Nodes", 0, 0);
    std::unique_ptr<Attribute> madeArray(arrayDef.makeAttribute(nullptr, nullptr, false));
    auto& nodes = static_cast<PointerArray<Node>&>(*madeArray);
    EXPECT_TRUE(nodes.isPointerArray());
    ASSERT_TRUE(nodes.add(group, false));
    EXPECT_EQ(nodes.getElement(0), group);
}

TEST_F(PointerFixture, PointerArrays)
{
    PointerArrayAttributeDef def(L"Targets", new PointerAttributeDef(std::wstring(), 0, 0), 0, 0);
    std::unique_ptr<Attribute> made(def.makeAttribute(nullptr, nullptr, false));
    PointerArrayAttribute& list = *made->asPointerArray();
    list.setValue({&target(), nullptr, &other(), &target()});
    EXPECT_EQ(list.getValue(), (std::vector<Attribute*>{&target(), nullptr, &other(), &target()}));
    EXPECT_EQ(target().getDependentPointerCount(), 2);
    EXPECT_EQ(list.find(L"Other"), &other()); // the null element is skipped
    EXPECT_EQ(list.find(L"Missing"), nullptr);
    list.removeFirst(&target());
    EXPECT_EQ(list.getValue(), (std::vector<Attribute*>{nullptr, &other(), &target()}));
    list.setElement(&target(), 0);
    EXPECT_EQ(list[0], &target());
    ASSERT_TRUE(list.insert(&other(), 1, false));
    EXPECT_EQ(list.getValue(), (std::vector<Attribute*>{&target(), &other(), &other(), &target()}));
    TestLogger logger;
    EXPECT_EQ(list.getElement(9), nullptr);
    EXPECT_TRUE(logger.contains(L"Invalid index in PointerArrayAttribute::getElement()"));
    list.setValue(list.getValue()); // its own values
    EXPECT_EQ(list.size(), 4u);
    made.reset();
    EXPECT_EQ(target().getDependentPointerCount(), 0);
}

/// A group with a pointer "Aim"; its node runs `onAim` after each change of
/// that pointer.
class AimingNode : public Node {
public:
    using Node::Node;
    void onAttributeValueChanged(Attribute* attr) override
    {
        if (onAim && attr->getName() == L"Aim")
            onAim();
    }
    std::function<void()> onAim;

private:
    void destruct() override { this->~AimingNode(); }
};

class AimingDef : public test::GroupDef {
public:
    AimingDef() : GroupDef(L"Aiming") { addAttributeDef(new PointerAttributeDef(L"Aim", 0, 0), 6); }
    Node* makeNode(const std::wstring& name, void* memory, bool loading) override
    {
        if (memory)
            return new (memory) AimingNode(name, this, loading);
        return new (std::nothrow) AimingNode(name, this, loading);
    }
    unsigned getClassSize() const override { return sizeof(AimingNode); }
};

// Paths that share their start with the path before them go on from where
// that walk got to: every kind of path finds what a walk from the root
// finds (shared starts that end inside a name, escapes, empty tokens,
// element indices, a leaf with a token after it, paths that name nothing).
TEST_F(PointerDatabaseTest, PathsFindWhatAWalkFromTheRootFinds)
{
    Node* a = addGroup(L"A");
    addGroup(L"AB");
    children(*a).add(makeGroup(L"Inner"));
    keys(*a).add(false);
    keys(*a).add(false);
    const std::vector<std::wstring> paths{
        L"TestDB.Nodes.A.Weight",
        L"TestDB.Nodes.A.Label",
        L"TestDB.Nodes.A",
        L"TestDB.Nodes.AB.Weight",
        L"TestDB.Nodes.A.Children.Inner.Weight",
        L"TestDB.Nodes.A.Children.Inner",
        L"TestDB.Nodes.A.Children.Inner.Label",
        L"TestDB.Nodes.A.Keys[1].Time",
        L"TestDB.Nodes.A.Keys[0].Time",
        L"TestDB.Nodes.A.Keys.1",
        L"TestDB.Nodes.A.Keys[7]",
        L"TestDB.Nodes.A.Weight.Extra",
        L"TestDB.Nodes.A.Weight.Extra.More",
        L"TestDB.Nodes.\\A.Weight",
        L"TestDB.Nodes.\\AB.Weight",
        L"TestDB.Nodes.A..Weight",
        L"TestDB.Nodes.Missing.Weight",
        L"TestDB.Nodes.A.Weight",
        L"TestDB",
        L"TestDB.",
        L"TestDBX.Nodes.A",
        L"TestDB.Nodes.A.Weight",
    };
    std::vector<std::unique_ptr<PointerAttribute>> pointers;
    ReferenceResolver resolver;
    PointerAttributeDef def(L"P", 0, 0);
    for (const std::wstring& path : paths) {
        pointers.push_back(std::make_unique<PointerAttribute>(&def, nullptr, false));
        resolver.addUnresolvedReference(pointers.back().get(), path);
    }
    TestLogger logger;
    EXPECT_FALSE(resolver.resolvePathReferences(&database));
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(pointers[i]->getValue(), database.attributeFromDatabasePath(paths[i], true)) << paths[i];
    EXPECT_EQ(pointers[0]->getValue(), &weight(*a));
    EXPECT_EQ(pointers[13]->getValue(), &weight(*a));
    for (auto& pointer : pointers)
        pointer->setValue(nullptr);
}

// A pointer's hooks run between two paths: when they rename or replace
// what the last path went through, the next path that shares its start
// finds what is there now. Each change answers the node then named "B";
// identity is checked against that kept node, never against the address of
// a node the change freed (the heap may hand its block to the new one).
TEST_F(PointerDatabaseTest, PathsAfterAHookChangedTheTreeFindWhatIsThereNow)
{
    AimingDef aimingDef;
    const std::function<Node*(Node& old, Node& other)> changes[] = {
        [](Node& old, Node& other) {
            old.setName(L"Old");
            other.setName(L"B");
            return &other;
        },
        [this](Node& old, Node&) {
            database.nodes().remove(&old);
            Node* replacement = makeGroup(L"B");
            database.nodes().add(replacement);
            return replacement;
        },
    };
    int row = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(row++);
        database.nodes().setToDefaultValue();
        auto* aiming = static_cast<AimingNode*>(aimingDef.makeNode(L"Aiming", nullptr, false));
        database.nodes().add(aiming);
        Node* old = addGroup(L"B");
        Node* other = addGroup(L"Other");
        Node* nowB = nullptr;
        aiming->onAim = [&] {
            if (!nowB)
                nowB = change(*old, *other);
        };
        PointerAttribute& aim = *aiming->findAttribute(L"Aim")->asPointer();
        PointerAttributeDef def(L"P", 0, 0);
        PointerAttribute after(&def, nullptr, false);
        ReferenceResolver resolver;
        resolver.addUnresolvedReference(&aim, L"TestDB.Nodes.B.Weight");
        resolver.addUnresolvedReference(&after, L"TestDB.Nodes.B.Weight");
        EXPECT_TRUE(resolver.resolvePathReferences(&database));
        ASSERT_NE(nowB, nullptr);
        EXPECT_EQ(after.getValue(), &weight(*nowB));
        EXPECT_EQ(after.getValue(), database.attributeFromDatabasePath(L"TestDB.Nodes.B.Weight", true));
        after.setValue(nullptr);
        aim.setValue(nullptr);
    }
}

} // namespace
} // namespace db
