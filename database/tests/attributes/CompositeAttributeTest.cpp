#include "database/changes/DeletedAttributeContainer.h"
#include "database/attributes/Visitor.h"
#include "database/attributes/DatabasePath.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/containers/AttributeArray.h"
#include "database/nodes/Node.h"
#include "database/nodes/NodeDef.h"
#include "database/tests/support/TestLogger.h"
#include "database/tests/support/TestTypes.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <memory>
#include <vector>

namespace db {
namespace {

using test::TestCompound;
using test::TestCompoundDef;
using test::TestLogger;

/// A bare composite that owns the members it is given (for member-list tests).
class OwningComposite : public CompositeAttribute {
public:
    explicit OwningComposite(TestCompoundDef* def, CompositeAttribute* parent = nullptr)
        : CompositeAttribute(def, parent, false)
    {
    }
    // Members still listed at this point are deleted, so what is added must come from the heap and
    // have no other owner. A test that removes a member takes over its deletion.
    ~OwningComposite() override { deleteChildren(); }
    // The four value functions fail at once, since the class serves member-list tests and has no
    // stored form of its own.
    bool readValueXML(XMLElement&, LoaderXML&, const std::wstring&, int) override { return false; }
    bool writeValueXML(XMLWriter&, SaverXML&, Attribute&) override { return false; }
    bool readValueBinary(InputStream&, LoaderBinary&, const std::wstring&, int) override { return false; }
    bool writeValueBinary(OutputStream&, SaverBinary&, Attribute&) override { return false; }

private:
    // An explicit destructor call ends the object's life without freeing its storage, so whoever
    // calls this must deal with the memory separately.
    void destruct() override { this->~OwningComposite(); }
};

/// The moved members `fast` and `general` list: the same positions, in order.
void expectSameMovedMembers(CompositeAttribute& fast, CompositeAttribute& general)
{
    // The two composites hold different objects, so the lists are compared by member position and
    // not by pointer. A failed ASSERT_EQ returns from this helper alone; the calling test runs on.
    std::vector<Attribute*> fastMoved;
    std::vector<Attribute*> slowMoved;
    fast.getMovedMembers(fastMoved);
    general.getMovedMembers(slowMoved);
    ASSERT_EQ(fastMoved.size(), slowMoved.size());
    for (std::size_t i = 0; i < fastMoved.size(); ++i)
        EXPECT_EQ(fastMoved[i]->getIndex(), slowMoved[i]->getIndex());
}

class CompositeFixture : public ::testing::Test {
protected:
    CompositeFixture()
    {
        // The last three arguments are the default 0 and the limits -100 and 100, a range wide
        // enough for the values the tests give their items, such as -5, 42 and 100.
        itemDef.addInt(L"Value", 0, 0, 0, 0, -100, 100);
        listDef.addInt(L"Placeholder", 0, 0, 0, 0, 0, 0);
    }
    IntAttribute* makeItem(int value)
    {
        // The cast relies on definition 0 being the int added in the constructor. The item has no
        // parent yet, so the caller owns it until a composite accepts it.
        auto* a = static_cast<IntAttribute*>(itemDef.getAttributeDef(0)->makeAttribute(nullptr, nullptr, false));
        a->setValue(value);
        return a;
    }
    /// A composite holding four free int attributes 0..3.
    std::unique_ptr<OwningComposite> makeList()
    {
        // Members are appended in turn, so position i starts out holding value i. Later checks use
        // the value to tell which member has ended up where.
        auto list = std::make_unique<OwningComposite>(&listDef);
        for (int i = 0; i < 4; ++i)
            list->addAttribute(makeItem(i));
        return list;
    }
    // Nothing is checked on the way: i must lie below the size, and the member there must be an
    // int attribute.
    static int valueAt(CompositeAttribute& c, unsigned i) { return c.getAttribute(i)->asInt()->getValue(); }

    // Attributes refer to their definition, so these two must outlive the lists and items. As
    // fixture members they are destroyed after the test body's locals.
    TestCompoundDef itemDef{L"ItemHolder"};
    TestCompoundDef listDef{L"List"};
};

TEST_F(CompositeFixture, CompoundBuildsItsMembersInPlace)
{
    TestCompoundDef def;
    def.addInt(L"Count", 0, 0, 0, 7, 0, 10);
    def.addString(L"Label", 1, 0, 0, L"label");
    def.addIntArray(L"Keys", 2, 0, 0, 0, 0, 10);
    std::unique_ptr<Attribute> compound(def.makeAttribute(nullptr, nullptr, false));
    CompoundAttribute* c = compound->asCompound();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->size(), 3u);
    // Members built in place are embedded in the compound, know it as their parent and are
    // numbered in definition order from 0.
    for (unsigned i = 0; i < c->size(); ++i) {
        Attribute* member = c->getAttribute(i);
        EXPECT_TRUE(member->isEmbedded());
        EXPECT_EQ(member->getParentAttribute(), c);
        EXPECT_EQ(member->getIndex(), static_cast<int>(i));
        // Each member must start on a 16-byte boundary, so its address divided by 16 must leave no
        // remainder.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(member) % 16, 0u);
    }
    EXPECT_EQ(c->findAttribute(L"Count")->asInt()->getValue(), 7);
    EXPECT_EQ(c->findAttribute(L"Label")->asString()->getValue(), L"label");
    EXPECT_EQ(c->findAttribute(L"Missing"), nullptr);
    // A compound counts as default only while its members do. Setting Count from 7 to 3 is enough
    // to end that, and resetting the compound puts the 7 back.
    EXPECT_TRUE(c->isDefaultValue());
    c->findAttribute(L"Count")->asInt()->setValue(3);
    EXPECT_FALSE(c->isDefaultValue());
    c->setToDefaultValue();
    EXPECT_TRUE(c->isDefaultValue());
}

/// Sets CompoundAttribute::setLeafRunPlacedDirectly for a scope.
class LeafRunPlacing {
public:
    explicit LeafRunPlacing(bool direct) { CompoundAttribute::setLeafRunPlacedDirectly(direct); }
    ~LeafRunPlacing() { CompoundAttribute::setLeafRunPlacedDirectly(m_before); }
    LeafRunPlacing(const LeafRunPlacing&) = delete;
    LeafRunPlacing& operator=(const LeafRunPlacing&) = delete;

private:
    const bool m_before = CompoundAttribute::leafRunPlacedDirectly();
};

TEST_F(CompositeFixture, CompoundPlacesItsMembersAsTheGeneralPathDoes)
{
    // A compound places the leaves it builds up to its first composite
    // member straight into their run, the others through appendBuiltMember
    // (each through appendBuiltMember with setLeafRunPlacedDirectly(false)),
    // and commits its leading leaves without commitPlacement; the same
    // members placed one by one with addAttributeUnmanaged into a bare
    // composite, and committed the general way, must end in the same state.
    // Both hang below a node, so that the parent node is looked up through
    // them. The shapes: leaves around a nested compound, a composite first,
    // leaves only, and a member array between leaves.
    const auto innerDef = [] {
        auto* inner = new TestCompoundDef(L"Inner");
        inner->addFloat(L"Time", 0, 0, 0, 0.0f, -1.0f, 1.0f);
        return inner;
    };
    TestCompoundDef around;
    around.addInt(L"Count", 0, 0, 0, 7, 0, 10);
    around.addString(L"Label", 1, 0, 0, L"label");
    around.addCompound(innerDef(), 2);
    around.addFloat(L"Weight", 3, 0, 0, 0.5f, 0.0f, 1.0f);
    TestCompoundDef compositeFirst;
    compositeFirst.addCompound(innerDef(), 0);
    compositeFirst.addInt(L"Count", 1, 0, 0, 7, 0, 10);
    TestCompoundDef leavesOnly;
    leavesOnly.addInt(L"Count", 0, 0, 0, 7, 0, 10);
    leavesOnly.addVector3(L"Offset", 1, 0, 0, KQP::Vector3(1.0f, 2.0f, 3.0f));
    leavesOnly.addFloatArray(L"Ratios", 2, 0, 0, 0.0f, -1.0f, 1.0f);
    TestCompoundDef arrayBetween;
    arrayBetween.addInt(L"Count", 0, 0, 0, 7, 0, 10);
    arrayBetween.addAttributeDef(new AttributeArrayDef(L"Keys", innerDef(), 0, 0, false), 1);
    arrayBetween.addString(L"Label", 2, 0, 0, L"label");
    const struct {
        const char* name;
        TestCompoundDef& def;
        unsigned leadingLeaves;
    } shapes[] = {
        {"leaves around a compound", around, 2},
        {"a composite first", compositeFirst, 0},
        {"leaves only", leavesOnly, 3},
        {"an array between leaves", arrayBetween, 1},
    };
    for (const auto& shape : shapes) {
        for (const bool direct : {true, false}) {
            SCOPED_TRACE(std::string(shape.name) + (direct ? ", run placed directly" : ", one by one"));
            TestCompoundDef& def = shape.def;
            Node holder(L"Holder", nullptr, false);
            std::unique_ptr<Attribute> built;
            {
                const LeafRunPlacing placing(direct);
                built.reset(def.makeAttribute(&holder, nullptr, false));
            }
            CompositeAttribute& compound = *built->asComposite();
            OwningComposite general(&def, &holder);
            for (int i = 0; i < def.getAttributeDefCount(); ++i)
                general.addAttributeUnmanaged(
                    def.getAttributeDef(static_cast<unsigned>(i))->makeAttribute(&general, nullptr, false));
            ASSERT_EQ(compound.size(), general.size());
            EXPECT_EQ(compound.leadingEmbeddedLeaves(), shape.leadingLeaves);

            const auto expectSamePlacing = [&](bool committed) {
                for (unsigned i = 0; i < compound.size(); ++i) {
                    SCOPED_TRACE(i);
                    Attribute& fast = *compound.getAttribute(i);
                    Attribute& slow = *general.getAttribute(i);
                    EXPECT_EQ(&fast.getDef(), &slow.getDef());
                    EXPECT_EQ(fast.getParentAttribute(), &compound);
                    EXPECT_EQ(fast.getIndex(), slow.getIndex());
                    EXPECT_EQ(fast.getParentNode(), &holder);
                    EXPECT_EQ(slow.getParentNode(), &holder);
                    EXPECT_EQ(fast.getOldParentAttribute() == &compound, slow.getOldParentAttribute() == &general);
                    EXPECT_EQ(fast.getOldParentAttribute() == &compound, committed);
                    EXPECT_EQ(fast.isPlacedSinceCommit(), slow.isPlacedSinceCommit());
                    EXPECT_NE(fast.isPlacedSinceCommit(), committed);
                    EXPECT_TRUE(fast.isEmbedded());
                    // The built leaves are answered for by the compound; the
                    // others carry their own marks.
                    const bool inRun = i < compound.leadingEmbeddedLeaves();
                    EXPECT_EQ(fast.hasInternalFlag(ATTR_INTERNAL_BUILT_LEAF), inRun);
                    if (!inRun) {
                        for (int flag : {ATTR_INTERNAL_MOVED, ATTR_INTERNAL_LISTED_MOVED})
                            EXPECT_EQ(fast.hasInternalFlag(flag), slow.hasInternalFlag(flag)) << flag;
                    }
                    // A nested compound's own member, committed through the walk.
                    if (CompositeAttribute* nested = fast.asCompound()) {
                        Attribute& fastTime = *nested->getAttribute(0);
                        Attribute& slowTime = *slow.asComposite()->getAttribute(0);
                        EXPECT_EQ(fastTime.isPlacedSinceCommit(), slowTime.isPlacedSinceCommit());
                        EXPECT_EQ(fastTime.getOldParentAttribute() != nullptr,
                                  slowTime.getOldParentAttribute() != nullptr);
                    }
                }
            };
            expectSamePlacing(false);

            expectSameMovedMembers(compound, general);

            compound.commitPlacement();
            general.commitPlacement();
            expectSamePlacing(true);
        }
    }
}

TEST_F(CompositeFixture, BuiltLeavesLeavingTheirRunTakeThePlacementOfTheGeneralPath)
{
    // A change of the member list at or before a built leaf ends the run of
    // built leaves there: the leaves after it must carry the placement the
    // general path gives, before and after the composites commit, and the
    // moved lists must agree.
    TestCompoundDef def;
    // Three leaves with no compound between them give a run of 3, so each of the changes below has
    // a run to cut short.
    def.addInt(L"Count", 0, 0, 0, 7, 0, 10);
    def.addString(L"Label", 1, 0, 0, L"label");
    def.addFloat(L"Weight", 2, 0, 0, 0.5f, 0.0f, 1.0f);
    enum class Change { InsertAtOne, MoveLastToFront, RemoveLabel };
    // Crosses the three changes with both starting states, because a member that was committed and
    // then shifted must differ from one that was never committed.
    const struct {
        const char* name;
        Change change;
        bool committedBefore;
    } cases[] = {
        {"insert, placed", Change::InsertAtOne, false},
        {"insert, committed", Change::InsertAtOne, true},
        {"move, placed", Change::MoveLastToFront, false},
        {"move, committed", Change::MoveLastToFront, true},
        {"remove, placed", Change::RemoveLabel, false},
        {"remove, committed", Change::RemoveLabel, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from new composites, since a change to the member list cannot be
        // carried into the next case.
        Node holder(L"Holder", nullptr, false);
        std::unique_ptr<Attribute> built(def.makeAttribute(&holder, nullptr, false));
        CompositeAttribute& compound = *built->asComposite();
        OwningComposite general(&def, &holder);
        for (int i = 0; i < def.getAttributeDefCount(); ++i)
            general.addAttributeUnmanaged(
                def.getAttributeDef(static_cast<unsigned>(i))->makeAttribute(&general, nullptr, false));
        ASSERT_EQ(compound.leadingEmbeddedLeaves(), 3u);
        if (c.committedBefore) {
            compound.commitPlacement();
            general.commitPlacement();
        }
        // The cast gives both pointers the same type, which the braced list needs for its element
        // type to be deduced.
        for (CompositeAttribute* target : {&compound, static_cast<CompositeAttribute*>(&general)}) {
            if (c.change == Change::InsertAtOne) {
                // Each composite gets an item of its own, as an attribute can have one parent
                // only. The order becomes Count, the new item, Label, Weight.
                target->insertAttributeUnmanaged(makeItem(5), 1);
            } else if (c.change == Change::MoveLastToFront) {
                // The first argument is placed directly before the second, so Count, Label, Weight
                // becomes Weight, Count, Label and no built leaf keeps its position.
                target->setNextAttribute(target->back(), target->front());
            } else {
                // Taken out and put back at the end: each composite still
                // owns it (an embedded one lives in its compound's block).
                Attribute* label = target->getAttribute(1);
                // Taking Label out closes the gap and putting it back appends it, which leaves
                // Count, Weight, Label. The size is 3 again, but the last two members have changed
                // places.
                target->removeAttributeUnmanaged(label);
                target->addAttributeUnmanaged(label);
            }
        }
        // Names are compared because the change has reordered the members. The old parent is
        // tested twice, against the member's own composite and against null, so that a third
        // answer on one side would show. A failed size check leaves the lambda only.
        const auto expectSamePlacing = [&] {
            ASSERT_EQ(compound.size(), general.size());
            for (unsigned i = 0; i < compound.size(); ++i) {
                SCOPED_TRACE(i);
                Attribute& fast = *compound.getAttribute(i);
                Attribute& slow = *general.getAttribute(i);
                EXPECT_EQ(fast.getName(), slow.getName());
                EXPECT_EQ(fast.getOldParentAttribute() == &compound, slow.getOldParentAttribute() == &general);
                EXPECT_EQ(fast.getOldParentAttribute() == nullptr, slow.getOldParentAttribute() == nullptr);
                EXPECT_EQ(fast.isPlacedSinceCommit(), slow.isPlacedSinceCommit());
            }
            expectSameMovedMembers(compound, general);
        };
        // Shows that the change really shortened the run of 3. Without this the comparison could
        // pass while the compound still answered for all its leaves as built.
        EXPECT_LT(compound.leadingEmbeddedLeaves(), 3u);
        expectSamePlacing();
        compound.commitPlacement();
        general.commitPlacement();
        expectSamePlacing();
    }
}

TEST_F(CompositeFixture, CompoundsBuiltAfterTheirDefinitionGrowsHoldTheNewMember)
{
    // The member block's layout is kept with the definition: a member added
    // to the definition must reach the compounds built afterwards, in a
    // block large enough for it (an overrun shows under the sanitizer).
    TestCompoundDef def;
    def.addInt(L"Count", 0, 0, 0, 7, 0, 10);
    // This build has to come before the definition grows. Otherwise no layout for a single member
    // could be left over, and the test would not tell an old layout from a new one.
    std::unique_ptr<Attribute> before(def.makeAttribute(nullptr, nullptr, false));
    def.addString(L"Label", 1, 0, 0, L"label");
    def.addIntArray(L"Keys", 2, 0, 0, 0, 0, 10);
    std::unique_ptr<Attribute> after(def.makeAttribute(nullptr, nullptr, false));
    // Growing the definition does not reach back: the compound built earlier keeps its single
    // member.
    EXPECT_EQ(before->asComposite()->size(), 1u);
    CompositeAttribute& grown = *after->asComposite();
    ASSERT_EQ(grown.size(), 3u);
    EXPECT_EQ(grown.findAttribute(L"Label")->asString()->getValue(), L"label");
    // A long text is written into Label and Count is then read, to show that the write left the
    // neighbouring member as it was.
    grown.findAttribute(L"Label")->asString()->setValue(std::wstring(100, L'x'));
    EXPECT_EQ(grown.findAttribute(L"Count")->asInt()->getValue(), 7);
}

TEST_F(CompositeFixture, FindAttributeIndexConfirmsTheNameOnAHashHit)
{
    // The two names share one 32-bit member-name hash.
    ASSERT_EQ(CompositeAttributeDef::hashName(L"M47278", 6), CompositeAttributeDef::hashName(L"M91883", 6));
    // Each round uses a new definition, so nothing remembered from one lookup order can help the
    // other. A lookup trusting the hash alone would give the second name the first one's index.
    for (bool firstLookupIsTheFirstMember : {true, false}) {
        TestCompoundDef def;
        def.addInt(L"M47278", 0, 0, 0, 1, 0, 10);
        def.addInt(L"M91883", 1, 0, 0, 2, 0, 10);
        if (firstLookupIsTheFirstMember) {
            EXPECT_EQ(def.findAttributeIndex(L"M47278"), 0);
            EXPECT_EQ(def.findAttributeIndex(L"M91883"), 1);
        } else {
            EXPECT_EQ(def.findAttributeIndex(L"M91883"), 1);
            EXPECT_EQ(def.findAttributeIndex(L"M47278"), 0);
        }
        // Answers stay right when asked again (hits and collisions alike).
        EXPECT_EQ(def.findAttributeIndex(L"M47278"), 0);
        EXPECT_EQ(def.findAttributeIndex(L"M91883"), 1);
        // A name that is not there and a null pointer both answer -1, even after successful
        // lookups.
        EXPECT_EQ(def.findAttributeIndex(L"M00000"), -1);
        EXPECT_EQ(def.findAttributeIndex(nullptr), -1);

        std::unique_ptr<Attribute> compound(def.makeAttribute(nullptr, nullptr, false));
        // The defaults 1 and 2 tell the members apart, so the value read proves which of the two
        // colliding names was found.
        EXPECT_EQ(compound->asComposite()->findAttribute(L"M91883")->asInt()->getValue(), 2);
        EXPECT_EQ(compound->asComposite()->findAttribute(L"M47278")->asInt()->getValue(), 1);
    }
}

// The guessed lookup of the binary reader answers what the plain lookup
// answers, for every guess, with unique names, a shared name and a name
// holding a NUL.
TEST_F(CompositeFixture, FindAttributeIndexWithAGuessAgreesWithThePlainLookup)
{
    TestLogger logger;
    // The length must be given, because a constructor reading up to the terminator would stop at
    // the embedded NUL and yield just "Bx".
    const std::wstring nul(L"Bx\0y", 4);
    const std::vector<std::vector<std::wstring>> layouts = {
        {L"A", L"B", L"C", L"D"},
        {L"A", L"B", L"A", L"C"},
        {L"A", nul, L"B"},
    };
    for (const std::vector<std::wstring>& names : layouts) {
        TestCompoundDef def;
        for (size_t i = 0; i < names.size(); ++i)
            def.addInt(names[i], static_cast<unsigned>(i), 0, 0, 0, 0, 10);
        // The added names are an absent one, an empty one, and two that meet a NUL: "Bx" equals
        // the start of a stored name, and "A\0z" reads as "A" once passed as a C string.
        std::vector<std::wstring> asked = names;
        asked.insert(asked.end(), {L"Missing", L"", L"Bx", std::wstring(L"A\0z", 3)});
        // Guesses run from -1 to the size, one step out of range at either end; four names give
        // the six guesses -1 to 4. With the shared name, guess 2 for "A" hits a matching member,
        // yet the answer must still be the plain lookup's.
        for (const std::wstring& name : asked)
            for (int guess = -1; guess <= static_cast<int>(names.size()); ++guess) {
                SCOPED_TRACE(testing::PrintToString(name) + " guess " + std::to_string(guess));
                EXPECT_EQ(def.findAttributeIndex(name, guess), def.findAttributeIndex(name.c_str()));
            }
    }
}

TEST_F(CompositeFixture, AddAttributeDefReportsBadIndicesAndNames)
{
    TestLogger logger;
    TestCompoundDef def;
    def.addInt(L"A", 0, 0, 0, 0, 0, 0);
    def.addInt(L"B", 1, 0, 0, 0, 0, 0);
    def.addInt(L"C", 2, 0, 0, 0, 0, 0);
    EXPECT_TRUE(logger.lines.empty());
    // Index 5 is wrong while three definitions exist. The mistake is logged, but the definition is
    // still appended and gets the next free index, 3.
    def.addInt(L"D", 5, 0, 0, 0, 0, 0);
    EXPECT_TRUE(logger.contains(L"Serious error building node definition. AttributeDef added with incorrect index"));
    EXPECT_EQ(def.findAttributeIndex(L"D"), 3);
    // Cleared so that the count below covers the two bad names alone.
    logger.lines.clear();
    // One name starts in lower case and holds an underscore, the next starts with a digit. Both
    // are reported and still added, which makes the final count 3 + 1 + 2 = 6.
    def.addInt(L"value_1", 4, 0, 0, 0, 0, 0);
    def.addInt(L"3D", 5, 0, 0, 0, 0, 0);
    EXPECT_EQ(logger.count(L"Illegal attribute name '"), 2);
    EXPECT_TRUE(logger.contains(L"Illegal attribute name 'value_1' added. Attribute names must be composed of "
                                L"alphanumeric characters and start with a leading capital"));
    EXPECT_EQ(def.getAttributeDefCount(), 6);
}

TEST_F(CompositeFixture, RemoveRenumbersTheFollowingMembers)
{
    auto list = makeList();
    Attribute* second = list->getAttribute(1);
    EXPECT_TRUE(list->removeAttribute(second));
    // Ownership is taken after the removal; from then on the list's destructor no longer reaches
    // this member.
    std::unique_ptr<Attribute> removed(second);
    EXPECT_EQ(second->getParentAttribute(), nullptr);
    EXPECT_EQ(second->getIndex(), -1);
    ASSERT_EQ(list->size(), 3u);
    // Values 0, 2 and 3 are left, so position 1 now holds 2 and the members behind the gap have
    // moved down by one.
    EXPECT_EQ(valueAt(*list, 1), 2);
    EXPECT_EQ(list->getAttribute(1)->getIndex(), 1);
    EXPECT_EQ(list->getAttribute(2)->getIndex(), 2);
}

// Positions stay true through every pattern of removals, whether a run of
// members is renumbered at once or carries its shift until later: runs from
// the front (as undo takes added members out), from the back, from the
// middle, on both sides of a run already shifted, and insertions between.
TEST_F(CompositeFixture, PositionsStayTrueThroughRemovalPatterns)
{
    // Each step: a position to remove at, or -1 - p to insert a new member at p.
    const std::vector<std::vector<int>> patterns = {
        {0, 0, 0, 0, 0},
        {11, 10, 9, 0, 0},
        {5, 5, 5, 2, 7, 0},
        {3, 3, 1, 4, 4, 0, 2},
        {0, 0, -1 - 0, 0, 4, -1 - 3, 3, 3},
        {6, 6, 8, -1 - 6, 6, 1, 1},
    };
    // Each pattern starts from twelve members, and its steps must fit the size at that moment. The
    // fifth goes 12, 11, 10, then inserts to 11, removes to 10 and 9, inserts to 10 and ends at 8.
    for (size_t n = 0; n < patterns.size(); ++n) {
        auto list = std::make_unique<OwningComposite>(&listDef);
        // A plain vector of pointers serves as the model: each change to the list is repeated on
        // it, and the two must then agree.
        std::vector<Attribute*> expected;
        for (int i = 0; i < 12; ++i) {
            expected.push_back(makeItem(i));
            list->addAttribute(expected.back());
        }
        for (int step : patterns[n]) {
            // Removal needs the positions from 0 up, so insertion uses the negative numbers: -1
            // stands for inserting at 0 and -4 for inserting at 3.
            if (step >= 0) {
                Attribute* gone = list->getAttribute(static_cast<unsigned>(step));
                ASSERT_TRUE(list->removeAttribute(gone));
                delete gone;
                expected.erase(expected.begin() + step);
            } else {
                Attribute* added = makeItem(100);
                ASSERT_TRUE(list->insertAttribute(added, static_cast<unsigned>(-1 - step)));
                expected.insert(expected.begin() + (-1 - step), added);
            }
            // The whole list is checked after each step and not just at the end, so a wrong
            // position shows at the step that caused it. The member's own index and the list's
            // answer are both asked.
            ASSERT_EQ(list->size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(list->getAttribute(static_cast<unsigned>(i)), expected[i]) << "pattern " << n;
                EXPECT_EQ(expected[i]->getIndex(), static_cast<int>(i)) << "pattern " << n << " member " << i;
                EXPECT_EQ(list->getAttributeIndex(expected[i]), static_cast<int>(i)) << "pattern " << n;
            }
        }
    }
}

TEST_F(CompositeFixture, RemoveRefusesBadArguments)
{
    auto list = makeList();
    auto other = makeList();
    TestLogger logger;
    // The size is one past the last position. No member is found there, so the refusal is logged
    // with the message for a null attribute.
    EXPECT_FALSE(list->removeAt(list->size()));
    EXPECT_TRUE(logger.contains(L"Null attribute passed to CompositeAttribute::removeAttribute()"));
    // The refused item stays with its unique_ptr, as the list has never owned it.
    std::unique_ptr<IntAttribute> loose(makeItem(1));
    EXPECT_FALSE(list->removeAttribute(loose.get()));
    EXPECT_TRUE(logger.contains(L"attribute does not have a parent so cannot be removed"));
    // Here the member does have a parent, but a different one. Neither list may lose a member
    // through the refusal.
    EXPECT_FALSE(list->removeAttribute(other->getAttribute(0)));
    EXPECT_TRUE(logger.contains(L"CompositeAttribute::removeAttribute() - Attribute not parented to this"));
    EXPECT_EQ(list->size(), 4u);
    EXPECT_EQ(other->size(), 4u);
}

TEST_F(CompositeFixture, InsertRules)
{
    auto list = makeList();
    auto other = makeList();
    TestLogger logger;
    EXPECT_FALSE(list->insertAttribute(nullptr, 0));
    EXPECT_TRUE(logger.contains(L"CompositeAttribute::insertAttribute() failed. Attribute must be non-NULL"));
    // Inserting a member that is already in the list counts as success but does not move it: value
    // 0 is still in front. Moving is the work of setNextAttribute.
    EXPECT_TRUE(list->insertAttribute(list->getAttribute(2), 0));
    EXPECT_TRUE(logger.contains(L"Attribute already in this container"));
    EXPECT_EQ(valueAt(*list, 0), 0);
    // A member of another list is refused, because two lists would otherwise both own and delete
    // it.
    EXPECT_FALSE(list->insertAttribute(other->getAttribute(0), 0));
    EXPECT_TRUE(logger.contains(L"Attribute being inserted is already in another container"));

    IntAttribute* fresh = makeItem(42);
    // The new member takes position 1 and pushes the old holder, value 1, to position 2; the
    // numbering must follow.
    EXPECT_TRUE(list->insertAttribute(fresh, 1));
    EXPECT_EQ(fresh->getParentAttribute(), list.get());
    for (unsigned i = 0; i < list->size(); ++i)
        EXPECT_EQ(list->getAttribute(i)->getIndex(), static_cast<int>(i));
    EXPECT_EQ(valueAt(*list, 1), 42);
    EXPECT_EQ(valueAt(*list, 2), 1);

    // An index past the end appends instead of writing out of bounds.
    IntAttribute* tail = makeItem(99);
    EXPECT_TRUE(list->insertAttribute(tail, 1000));
    EXPECT_EQ(list->back(), tail);
}

TEST_F(CompositeFixture, InsertRefusesToMakeACycle)
{
    auto outer = std::make_unique<OwningComposite>(&listDef);
    auto* inner = new OwningComposite(&listDef);
    // From here on outer owns inner, which is why inner is a plain pointer.
    ASSERT_TRUE(outer->addAttribute(inner));
    TestLogger logger;
    // Outer already contains inner, so accepting it would close a ring of owners. A composite
    // added to itself is the shortest such ring and gets the same message.
    EXPECT_FALSE(inner->addAttribute(outer.get()));
    OwningComposite lone(&listDef);
    EXPECT_FALSE(lone.addAttribute(&lone));
    EXPECT_EQ(inner->size(), 0u);
    EXPECT_EQ(lone.size(), 0u);
    EXPECT_EQ(logger.count(L"Attribute cannot contain itself"), 2);
}

TEST_F(CompositeFixture, RemovedAttributeIsTakenOutOfTheRemovedItemsContainer)
{
    auto list = makeList();
    DeletedAttributeContainer removedItems(nullptr);
    Attribute* first = list->getAttribute(0);
    list->removeAttribute(first);
    // The member must have left the list first. In this container it counts as removed, and a
    // further remove() answers false.
    removedItems.addAttributeUnmanaged(first);
    EXPECT_TRUE(first->isRemoved());
    EXPECT_FALSE(first->remove());
    EXPECT_FALSE(first->isReparented());

    // Unlike a member of an ordinary list, one held by the removed-items container may be inserted
    // directly. The insertion takes it out there, so it ends up with one parent.
    EXPECT_TRUE(list->insertAttribute(first, 0));
    EXPECT_FALSE(first->isRemoved());
    EXPECT_EQ(removedItems.size(), 0u);
    EXPECT_EQ(first->getParentAttribute(), list.get());
    EXPECT_EQ(first->getIndex(), 0);
}

TEST_F(CompositeFixture, MovingMembers)
{
    auto list = makeList();
    Attribute* a0 = list->getAttribute(0);
    Attribute* a3 = list->getAttribute(3);
    // The order by starting position goes from 0 1 2 3 to 1 2 3 0. The moveUp below makes it 1 2 0
    // 3, and setNext with the front member brings back 0 1 2 3.
    list->setNextAttribute(a0, nullptr); // to the end
    EXPECT_EQ(list->back(), a0);
    a0->moveUp();
    EXPECT_EQ(list->getAttribute(2), a0);
    EXPECT_EQ(list->getAttribute(3), a3);
    list->front()->moveUp(); // first member: nothing
    a3->moveDown();          // last member: nothing
    EXPECT_EQ(list->back(), a3);
    a0->setNext(list->front());
    EXPECT_EQ(list->front(), a0);
    list->setNextAttribute(a0, a0); // itself: nothing
    EXPECT_EQ(list->front(), a0);
    for (unsigned i = 0; i < list->size(); ++i)
        EXPECT_EQ(list->getAttribute(i)->getIndex(), static_cast<int>(i));
    EXPECT_EQ(a0->getPrevious(), nullptr);
    EXPECT_EQ(a0->getNext(), list->getAttribute(1));
    EXPECT_EQ(a3->getNext(), nullptr);

    TestLogger logger;
    std::unique_ptr<IntAttribute> loose(makeItem(0));
    // A member with no successor and an attribute that is not in the list both give null; the log
    // line tells the second case apart.
    EXPECT_EQ(list->getNextAttribute(loose.get()), nullptr);
    EXPECT_TRUE(logger.contains(L"Could not find node in NodeContainer::getNextNode()."));
}

TEST_F(CompositeFixture, NewlyMovedMembersAreHandedOutOnceInPlacingOrder)
{
    auto list = makeList();
    std::vector<Attribute*> taken;
    // The four placings made by makeList are handed out here, and a second call finds nothing new.
    list->takeNewlyMoved(taken);
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_EQ(taken[0], list->getAttribute(0));
    taken.clear();
    list->takeNewlyMoved(taken);
    EXPECT_TRUE(taken.empty());

    // A member taken out before the hand-out mark keeps the later placings
    // past it: nothing placed is lost or handed out twice.
    Attribute* first = list->getAttribute(0);
    // Four members were handed out and one of them is now gone. A hand-out mark left at 4 would
    // skip the next member placed.
    ASSERT_TRUE(list->removeAttribute(first));
    delete first;
    IntAttribute* added = makeItem(7);
    list->addAttribute(added);
    IntAttribute* inserted = makeItem(8);
    list->insertAttribute(inserted, 0);
    list->takeNewlyMoved(taken);
    // The order is that of placing: the second member sits at position 0 of the list but was
    // placed last.
    EXPECT_EQ(taken, (std::vector<Attribute*>{added, inserted}));
}


TEST_F(CompositeFixture, MovedMembersComeInMemberOrderWhateverThePlacingOrder)
{
    // Placed in a row the moved list is in member order already (the list
    // is taken as it is); placed at the front or moved, it is sorted. Each
    // answers in member order, each member once.
    struct Case {
        const char* name;
        bool atFront;
        bool moveOne;
    };
    for (const Case& c : {Case{"appended", false, false}, Case{"inserted at the front", true, false},
                          Case{"appended, one moved", false, true}}) {
        SCOPED_TRACE(c.name);
        OwningComposite list(&listDef);
        // Inserting at 0 each time reverses the list to 4 3 2 1 0, so placing order and member
        // order are opposite.
        for (int i = 0; i < 5; ++i)
            list.insertAttribute(makeItem(i), c.atFront ? 0 : list.size());
        // Member 3 goes before member 1, giving 0 3 1 2 4. It has then been placed twice, and the
        // size check makes sure it is listed once.
        if (c.moveOne)
            list.setNextAttribute(list.getAttribute(3), list.getAttribute(1));
        std::vector<Attribute*> moved;
        list.getMovedMembers(moved);
        ASSERT_EQ(moved.size(), list.size());
        for (unsigned i = 0; i < list.size(); ++i)
            EXPECT_EQ(moved[i], list.getAttribute(i));
    }
}
TEST_F(CompositeFixture, CommitTakesEveryPlacedMemberAtAnyListLength)
{
    // The walk asks for the lines of the members ahead in stages (several
    // members ahead, into their own lists): lists shorter and longer than
    // each distance, with nested lists of every length up to past the
    // deepest, all commit every member once and read nothing past a list.
    for (unsigned length : {0u, 1u, 2u, 3u, 5u, 8u, 9u, 13u, 40u}) {
        SCOPED_TRACE(length);
        OwningComposite root(&listDef);
        std::vector<Attribute*> placed;
        for (unsigned i = 0; i < length; ++i) {
            // Positions 1, 4, 7 and so on hold plain items, the others nested lists of i % 11
            // members. Length 40 thus includes empty nested lists, as at 0 and 11, and lists of
            // ten, at 21 and 32.
            if (i % 3 == 1) {
                placed.push_back(makeItem(static_cast<int>(i)));
                root.addAttribute(placed.back());
                continue;
            }
            auto* nested = new OwningComposite(&listDef);
            root.addAttribute(nested);
            placed.push_back(nested);
            for (unsigned k = 0; k < i % 11; ++k) {
                placed.push_back(makeItem(static_cast<int>(k)));
                nested->addAttribute(placed.back());
            }
        }
        // One call on the root must also reach the members of the nested lists, which are in the
        // placed vector along with the root's own.
        root.commitPlacement();
        for (Attribute* a : placed) {
            EXPECT_EQ(a->getOldParentAttribute(), a->getParentAttribute());
            EXPECT_FALSE(a->isPlacedSinceCommit());
            if (CompositeAttribute* c = a->asComposite()) {
                std::vector<Attribute*> moved;
                c->getMovedMembers(moved);
                EXPECT_TRUE(moved.empty());
            }
        }
        std::vector<Attribute*> moved;
        root.getMovedMembers(moved);
        EXPECT_TRUE(moved.empty());
    }
}

TEST_F(CompositeFixture, CompareAndAssignMemberByMember)
{
    auto left = makeList();
    auto right = makeList();
    EXPECT_TRUE(left->compare(*right));
    // One differing member is enough to make the lists unequal. Assigning copies the values
    // across, so left then holds 0, 1, 2, -5.
    right->getAttribute(3)->asInt()->setValue(-5);
    EXPECT_FALSE(left->compare(*right));
    left->assign(*right);
    EXPECT_TRUE(left->compare(*right));
    EXPECT_EQ(valueAt(*left, 3), -5);

    TestLogger logger;
    std::unique_ptr<IntAttribute> single(makeItem(1));
    // A single int is no composite, so comparing gives false and assigning does nothing but log.
    EXPECT_FALSE(left->compare(*single));
    EXPECT_TRUE(logger.contains(L"CompositeAttribute::compare() failed. Other attribute not a composite"));
    left->assign(*single);
    EXPECT_TRUE(logger.contains(L"CompositeAttribute::assign() failed. Other attribute not a composite"));

    // Different counts: compare is false without a message; assign copies
    // the members both have.
    logger.lines.clear();
    // Right is left with 1, 2, -5 against four members in left. Assigning copies these three to
    // positions 0 to 2, and position 3 keeps its earlier -5.
    std::unique_ptr<Attribute> removed(right->getAttribute(0));
    right->removeAttribute(removed.get());
    EXPECT_FALSE(left->compare(*right));
    EXPECT_TRUE(logger.lines.empty());
    left->assign(*right);
    EXPECT_EQ(valueAt(*left, 0), 1);
    EXPECT_EQ(valueAt(*left, 3), -5);
    EXPECT_FALSE(left->compareAttributeTypes(*right));
}

// Writes the walk as nested brackets: the definition's name on entering an attribute, a closing
// bracket on leaving it. One chosen attribute can have its children skipped.
class RecordingVisitor : public Visitor {
public:
    bool visitAttributeEnter(Attribute* a) override
    {
        trace += L"<" + std::wstring(a->getDef().getName());
        // The children are skipped through this call while the function still returns true, so the
        // walk itself goes on. With skip left null no attribute matches.
        if (a == skip)
            skipChildren(true);
        return true;
    }
    bool visitAttributeExit(Attribute*) override
    {
        trace += L">";
        return true;
    }
    std::wstring trace;
    Attribute* skip = nullptr;
};

TEST_F(CompositeFixture, VisitingWithSkippedChildren)
{
    TestCompoundDef inner(L"Inner");
    inner.addInt(L"X", 0, 0, 0, 0, 0, 0);
    TestCompoundDef outer(L"Outer");
    auto* innerA = new TestCompoundDef(L"InnerA");
    innerA->addInt(L"X", 0, 0, 0, 0, 0, 0);
    auto* innerB = new TestCompoundDef(L"InnerB");
    innerB->addInt(L"Y", 0, 0, 0, 0, 0, 0);
    outer.addCompound(innerA, 0);
    outer.addCompound(innerB, 1);
    std::unique_ptr<Attribute> root(outer.makeAttribute(nullptr, nullptr, false));
    RecordingVisitor visitor;
    visitor.skip = root->asComposite()->getAttribute(0);
    EXPECT_TRUE(root->accept(visitor));
    // InnerA is entered and left without its X appearing, and its sibling InnerB is still visited
    // in full.
    EXPECT_EQ(visitor.trace, L"<Outer<InnerA><InnerB<Y>>>");
}

TEST_F(CompositeFixture, PathsAndEscapedNames)
{
    TestCompoundDef def(L"Root");
    // The name contains the path separator, so it must be escaped in a path or it would be read as
    // two steps.
    auto* dotted = new TestCompoundDef(L"A.B");
    dotted->addInt(L"Weight", 0, 0, 0, 4, 0, 10);
    def.addAttributeDef(dotted, 0);
    std::unique_ptr<Attribute> root(def.makeAttribute(nullptr, nullptr, false));
    Attribute* inner = root->asComposite()->getAttribute(0);
    Attribute* weight = inner->asComposite()->getAttribute(0);

    EXPECT_EQ(inner->getEscapedName(), L"A\\.B");
    std::wstring path;
    weight->toDatabasePath(path, nullptr, true);
    EXPECT_EQ(path, L"Root.A\\.B.Weight");
    // With true the path has to start with the root's own name; with false it starts at the root's
    // members.
    EXPECT_EQ(root->attributeFromDatabasePath(path, true), weight);
    EXPECT_EQ(root->attributeFromDatabasePath(L"A\\.B.Weight", false), weight);
    // One step beyond a leaf still answers the leaf, two steps answer null. A wrong root name or a
    // path without any token gives null as well.
    EXPECT_EQ(root->attributeFromDatabasePath(L"A\\.B.Weight.X", false), weight);
    EXPECT_EQ(root->attributeFromDatabasePath(L"A\\.B.Weight.X.Y", false), nullptr);
    EXPECT_EQ(root->attributeFromDatabasePath(L"Other.A\\.B", true), nullptr);
    EXPECT_EQ(root->attributeFromDatabasePath(L"", false), nullptr);
    EXPECT_EQ(root->attributeFromDatabasePath(L"...", false), nullptr);
    EXPECT_EQ(root->attributeFromDatabasePath(L"Root", true), root.get());
    EXPECT_EQ(root->attributeFromDatabasePath(L"Root.A\\.B", true), inner);
    EXPECT_EQ(root->attributeFromDatabasePath(L"Root.A\\.B.Weight.X", true), weight);

    std::wstring same;
    // An attribute's path relative to itself is empty unless its own name is asked for.
    root->toDatabasePath(same, root.get(), false);
    EXPECT_TRUE(same.empty());
    root->toDatabasePath(same, root.get(), true);
    EXPECT_EQ(same, L"Root");
    std::wstring below;
    weight->toDatabasePath(below, root.get(), false);
    EXPECT_EQ(below, L"A\\.B.Weight");
}

TEST(DatabasePath, SplitsAtSeparatorsKeepingEscapedCharacters)
{
    // splitDatabasePath collects the tokens DatabasePathTokens reads one by
    // one, as the walk along a path (attributeFromDatabasePath, tested with
    // the paths of a tree above) reads them.
    const struct {
        const wchar_t* path;
        std::vector<std::wstring> tokens;
    } cases[] = {
        {L"Keys[3]", {L"Keys", L"3"}},
        {L"Keys.3", {L"Keys", L"3"}},
        {L"A\\.B.Weight", {L"A.B", L"Weight"}},
        {L"..A..[]B]", {L"A", L"B"}},
        {L"A\\", {L"A"}},
        {L"\\\\x", {L"\\x"}},
        {L"", {}},
        {L".[]", {}},
    };
    // Empty tokens between separators are dropped, so "..A..[]B]" gives A and B. A backslash makes
    // the next character literal: two of them before x leave one, and a single one at the end adds
    // nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(splitDatabasePath(c.path), c.tokens);
    }
}

TEST(Attribute, FreeAttributeAnswers)
{
    // Declared before the attribute made from it, so it is destroyed later.
    IntAttributeDef def(L"Free", 0, 0, 1, 0, 10);
    std::unique_ptr<Attribute> a(def.makeAttribute(nullptr, nullptr, false));
    EXPECT_EQ(a->getIndex(), -1);
    EXPECT_EQ(a->getNext(), nullptr);
    EXPECT_EQ(a->getPrevious(), nullptr);
    // Removing an attribute that has no parent succeeds with nothing to do, whereas one in the
    // removed-items container answers false.
    EXPECT_TRUE(a->remove());
    EXPECT_EQ(a->getParentNode(), nullptr);
    EXPECT_EQ(a->getRootParentAttribute(), nullptr);
    EXPECT_EQ(a->getDependentPointer(0), nullptr);
    EXPECT_EQ(a->getDependentPointer(-1), nullptr);
    EXPECT_FALSE(a->isDescendantOf(nullptr));
    // An attribute is not its own descendant, and null is nobody's ancestor.
    EXPECT_FALSE(a->isDescendantOf(a.get()));
    EXPECT_FALSE(a->isAdded());
    std::unique_ptr<Attribute> copy(a->makeCopy());
    EXPECT_TRUE(copy->compare(*a));
    a->setReferenced(true);
    EXPECT_TRUE(a->isReferenced());
    EXPECT_TRUE(a->hasFlag(ATTR_REFERENCED));
}

TEST(Attribute, StaticAttributeKeepsItsNameWhenRenamed)
{
    TestLogger logger;
    IntAttributeDef def(L"Fixed", 0, 0, 0, 0, 0);
    std::unique_ptr<Attribute> a(def.makeAttribute(nullptr, nullptr, false));
    // The name is first corrected, with a capital at the start and an underscore for the space,
    // and this is logged. A static attribute then still answers with its definition's name.
    a->setName(L"bad name");
    EXPECT_EQ(a->getName(), L"Fixed");
    EXPECT_TRUE(logger.contains(L"Forcing given attribute name 'bad name' to 'Bad_name'"));

    DynamicIntAttribute dynamic(def, nullptr, false);
    dynamic.setName(L"renamed one");
    EXPECT_EQ(dynamic.getName(), L"Renamed_one");
    // With this flag on, the name is taken as given, space and dot included. The dynamic attribute
    // holds its own name, so the shared definition stays "Fixed".
    dynamic.turnOn(ATTR_KEEP_NAME);
    dynamic.setName(L"kept as.is");
    EXPECT_EQ(dynamic.getName(), L"kept as.is");
    EXPECT_EQ(def.getName(), L"Fixed");
}

// The room a list is made with serves one list at a time: the first
// fitting reservation takes it, a list grown past it moves to the heap,
// and a list that takes its storage along when moved leaves the source
// without the room, even when the source is given members again.
TEST(MemberListRoomTest, TheRoomServesOneListAtATime)
{
    using List = std::vector<Attribute*, MemberListAllocator<Attribute*>>;
    Attribute* room[3] = {};
    List first(MemberListAllocator<Attribute*>(room, 3));
    first.reserve(2);
    EXPECT_EQ(first.data(), room);
    first.assign(4, nullptr);
    EXPECT_NE(first.data(), room);
    List fitting(MemberListAllocator<Attribute*>(room, 3));
    fitting.reserve(3);
    ASSERT_EQ(fitting.data(), room);
    const List moved(std::move(fitting));
    EXPECT_EQ(moved.data(), room);
    fitting.assign(2, nullptr);
    EXPECT_NE(fitting.data(), room);
    EXPECT_EQ(moved.data(), room);
}

// A node's list starts in its member block and moves to the heap as
// dynamic members join; removing and adding them again keeps every member
// where the list says (the sanitizers see any use of storage given back).
TEST(MemberListRoomTest, NodesGrowingPastTheirRoomKeepTheirMembers)
{
    DynamicNodeDef def(L"test", L"RoomNode");
    def.addInt(L"Count", 1, 0, 0, 3, 0, 10);
    std::unique_ptr<Node> node(def.makeNode(L"Grown", nullptr, false));
    const unsigned built = node->size();
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 6; ++i)
            ASSERT_NE(node->addDynamicInt(L"Extra" + std::to_wstring(i), i, 0, 10), nullptr);
        ASSERT_EQ(node->size(), built + 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(node->findAttribute(L"Extra" + std::to_wstring(i))->asInt()->getValue(), i);
        EXPECT_EQ(node->findAttribute(L"Count")->asInt()->getValue(), 3);
        while (node->size() > built) {
            std::unique_ptr<Attribute> removed(node->back());
            ASSERT_TRUE(node->removeAttribute(removed.get()));
        }
    }
}

/// Makes the member lists made while it lives take the object heap or the
/// process heap; as before after.
class MemberListHeap {
public:
    explicit MemberListHeap(bool objectHeap) { memberlists::setFromObjectHeap(objectHeap); }
    ~MemberListHeap() { memberlists::setFromObjectHeap(m_before); }
    MemberListHeap(const MemberListHeap&) = delete;
    MemberListHeap& operator=(const MemberListHeap&) = delete;

private:
    const bool m_before = memberlists::fromObjectHeap();
};

// A list past its room takes the object heap, or the process heap when made
// with that off; a list keeps its heap through moves and growth, and lists
// of the two heaps never take each other's storage (each block goes back to
// the heap that gave it, which the sanitizers check), whichever heap new
// lists take by then.
TEST(MemberListRoomTest, ListsKeepTheHeapTheyWereMadeWith)
{
    using List = std::vector<Attribute*, MemberListAllocator<Attribute*>>;
    std::vector<List> lists;
    for (const bool objectHeap : {true, false}) {
        const MemberListHeap heap(objectHeap);
        lists.emplace_back().assign(40, nullptr);
        lists.emplace_back().assign(3, nullptr);
        EXPECT_EQ(lists.back().get_allocator().takesObjectHeap(), objectHeap);
    }
    const MemberListHeap otherHeap(!memberlists::fromObjectHeap());
    for (List& list : lists)
        for (int i = 0; i < 100; ++i)
            list.push_back(nullptr);
    // Moved between heaps, a list's elements are copied into the target's
    // heap; between lists of one heap its storage is taken along.
    const Attribute* const* shared = lists[1].data();
    lists[0] = std::move(lists[1]);
    EXPECT_EQ(lists[0].data(), shared);
    lists[2] = std::move(lists[0]);
    EXPECT_EQ(lists[2].size(), 103u);
    EXPECT_NE(lists[2].data(), shared);
    lists[3].swap(lists[2]);
    EXPECT_EQ(lists[3].size(), 103u);
    EXPECT_EQ(lists[1].get_allocator().takesObjectHeap(), true);
    EXPECT_EQ(lists[3].get_allocator().takesObjectHeap(), false);
}

#if defined(__SANITIZE_ADDRESS__)
// The object heap poisons a list's storage once the list gives it back, so
// a use of a member list after it grew or was freed is caught.
TEST(MemberListRoomTest, StorageAListGaveBackIsPoisoned)
{
    const MemberListHeap heap(true);
    std::vector<Attribute*, MemberListAllocator<Attribute*>> list(8, nullptr);
    Attribute* const* first = list.data();
    EXPECT_FALSE(__asan_address_is_poisoned(first));
    list.resize(200);
    EXPECT_TRUE(__asan_address_is_poisoned(first));
}
#endif

} // namespace
} // namespace db
