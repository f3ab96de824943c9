// The packed list of integer lists: appending, reading and writing lists
// and their elements, splicing lists of new lengths, refusing lookups that
// lead outside the arrays, and saving.

#include "scenegraph/tests/support/SceneTestSupport.h"

#include "database/Library.h"
#include "database/attributes/IntAttribute.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverXML.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "scenegraph/attributes/IndexListAttribute.h"

#include <memory>

namespace sg {
namespace index_list_attribute_test {

// Checks a list of integer lists that is kept in two flat integer arrays: one holds the values of
// all lists end to end, the other a start and a length for each list. The fixture builds one such
// attribute without a parent, and its helpers read both arrays raw, so the tests compare the
// stored form as well as what the accessors answer. Appending, splicing and refused lookups run on
// that attribute. The saving test instead puts the attribute into a node and sends it through XML
// in memory.
class IndexListTest : public ::testing::Test {
protected:
    IndexListTest() : list(def.makeAttribute(nullptr, nullptr, false)), lists(static_cast<IndexListAttribute&>(*list))
    {
    }

    // Returns a copy, so a vector taken before a change keeps the old values.
    std::vector<int> indices() { return lists.m_indices->getValue(); }
    std::vector<int> lookup() { return lists.m_lookup->getValue(); }

    test::SceneLogger logger;
    // The order of these members matters: the attribute is made from the definition and the
    // reference binds to the attribute, so each must be initialised after the one before it.
    IndexListAttributeDef def{L"Lists", 8};
    std::unique_ptr<db::Attribute> list;
    IndexListAttribute& lists;
};

TEST_F(IndexListTest, SizeStaysTheChildCountTheDatabaseWalks)
{
    lists.push_backList(std::vector<int>{1});
    lists.push_backList(std::vector<int>{2});
    lists.push_backList(std::vector<int>{3});
    // The two children are the index and lookup arrays. Three lists are used so that the number of
    // lists and the number of children differ.
    EXPECT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists.listCount(), 3);
}

TEST_F(IndexListTest, AppendingAnswersTheStartOfTheNewList)
{
    EXPECT_EQ(lists.push_backList(std::vector<int>{4, 5, 6, 7, 8}), 0);
    const int pair[] = {1, 2};
    EXPECT_EQ(lists.push_backList(pair, 2), 5);
    // An empty list still gets a lookup entry. It starts at the current end, 5 + 2 = 7, and adds
    // no values.
    EXPECT_EQ(lists.push_backList(std::vector<int>{}), 7);
    EXPECT_EQ(lists.listCount(), 3);
    EXPECT_EQ(indices(), (std::vector<int>{4, 5, 6, 7, 8, 1, 2}));
    // Read in pairs of start and length: (0, 5), (5, 2) and (7, 0).
    EXPECT_EQ(lookup(), (std::vector<int>{0, 5, 5, 2, 7, 0}));
    EXPECT_EQ(lists.listSize(1), 2);
    EXPECT_EQ(lists.getListElement(1, 1), 2);
    EXPECT_EQ(lists(0, 4), 8);

    EXPECT_TRUE(lists.setListElement(1, 0, -9));
    EXPECT_EQ(lists(1, 0), -9);
    // List 1 starts at 5, so its element 0 is entry 5 of the packed values.
    EXPECT_EQ(indices()[5], -9);

    lists.clearArray();
    EXPECT_EQ(lists.listCount(), 0);
    EXPECT_TRUE(indices().empty());
}

TEST_F(IndexListTest, BadAppendsAreRefused)
{
    // A start is 0 or more, so -1 can only mean that the append was refused. Each refusal also
    // logs one line and leaves the lists as they were.
    EXPECT_EQ(lists.push_backList(nullptr, 3), -1);
    const int one[] = {1};
    EXPECT_EQ(lists.push_backList(one, -1), -1);
    EXPECT_EQ(lists.listCount(), 0);
    EXPECT_EQ(logger.count(L"push_backList"), 2);
    EXPECT_EQ(lists.push_backList(nullptr, 0), 0) << "an empty list needs no values";
}

// The list number and values are what setList() is given; indices and lookup are the two raw
// arrays expected afterwards.
struct SpliceCase {
    const char* name;
    int list;
    std::vector<int> values;
    std::vector<int> indices;
    std::vector<int> lookup;
};

// Lists: 0 = {1, 2}, 1 = {} (at 2), 2 = {3, 4, 5}.
TEST_F(IndexListTest, SetListWritesOrSplicesAndMovesTheLaterLists)
{
    // Lists after the changed one move by the difference in length. Filling the empty list 1 with
    // two values changes its entry from (2, 0) to (2, 2) and moves list 2 from start 2 to 4.
    // Emptying list 0 moves both later starts from 2 to 0.
    const SpliceCase cases[] = {
        {"same length", 0, {8, 9}, {8, 9, 3, 4, 5}, {0, 2, 2, 0, 2, 3}},
        {"longer first list", 0, {8, 9, 7}, {8, 9, 7, 3, 4, 5}, {0, 3, 3, 0, 3, 3}},
        {"shorter last list", 2, {6}, {1, 2, 6}, {0, 2, 2, 0, 2, 1}},
        {"filled empty list", 1, {6, 6}, {1, 2, 6, 6, 3, 4, 5}, {0, 2, 2, 2, 4, 3}},
        {"emptied list", 0, {}, {3, 4, 5}, {0, 0, 0, 0, 0, 3}},
    };
    for (const SpliceCase& c : cases) {
        // Each case starts from the same three lists, since the case before it has changed the
        // arrays.
        lists.clearArray();
        lists.push_backList(std::vector<int>{1, 2});
        lists.push_backList(std::vector<int>{});
        lists.push_backList(std::vector<int>{3, 4, 5});
        EXPECT_TRUE(lists.setList(c.list, c.values)) << c.name;
        EXPECT_EQ(indices(), c.indices) << c.name;
        EXPECT_EQ(lookup(), c.lookup) << c.name;
        for (std::size_t j = 0; j < c.values.size(); ++j)
            EXPECT_EQ(lists(c.list, static_cast<int>(j)), c.values[j]) << c.name;
    }
}

// Lookup entries come from scene data: lists and elements that lead outside
// the arrays are refused with a warning, nothing read or written there.
TEST_F(IndexListTest, LookupsLeadingOutsideTheArraysAreRefused)
{
    lists.m_indices->setValue({1, 2, 3});
    // As pairs: (0, 2) is good; (2, 5) runs to 7 with only 3 values; (-1, 1) starts before the
    // array; (1, -1) has a negative length; (0, 4) ends one past the values. The 7 is left without
    // a partner.
    lists.m_lookup->setValue({0, 2, 2, 5, -1, 1, 1, -1, 0, 4, 7});
    EXPECT_EQ(lists.listCount(), 5) << "a trailing odd lookup entry is no list";
    struct Probe {
        int list;
        int element;
    };
    // The first two probe a good list outside its length, the last two name lists that do not
    // exist. Element 0 of list 4 would lie inside the values, but the list as a whole does not, so
    // it is refused too.
    const Probe refused[] = {{0, 2}, {0, -1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {-1, 0}};
    for (const Probe p : refused) {
        logger.lines.clear();
        EXPECT_EQ(lists.getListElement(p.list, p.element), 0) << p.list << " " << p.element;
        EXPECT_FALSE(lists.setListElement(p.list, p.element, 9)) << p.list << " " << p.element;
        // One warning from the read and one from the write.
        EXPECT_EQ(logger.lines.size(), 2u) << p.list << " " << p.element;
    }
    EXPECT_FALSE(lists.setList(1, {7}));
    EXPECT_FALSE(lists.setList(5, {7}));
    EXPECT_EQ(lists.listSize(5), 0);
    EXPECT_EQ(lists.listSize(1), 5) << "the recorded length, as stored";
    EXPECT_EQ(indices(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(lists(0, 1), 2);
}

/// "Probe" with a list of lists after its own members.
class ListProbeDef : public test::ProbeNodeDef {
public:
    // The tests fetch the lists with getAttribute(16), so this position and those calls must
    // change together.
    ListProbeDef() { addCompound(new IndexListAttributeDef(L"Lists", 0), 16); }
};

// Answering the list count from size() made the database walk too few or
// too many children: a saved list lost its lookup, and three lists sent
// the walk past the two children.
TEST(IndexListSaving, ListsSurviveASaveAndLoad)
{
    test::SceneLogger logger;
    db::initLibrary(&logger, L"Kalvora", L"1.0");
    ListProbeDef def;
    for (int count : {1, 3}) {
        test::ProbeNode source(L"Source", &def);
        auto& saved = *dynamic_cast<IndexListAttribute*>(source.getAttribute(16));
        for (int k = 0; k < count; ++k)
            saved.push_backList(std::vector<int>{k, k + 1});
        db::MemoryBlock block;
        db::MemoryOutputStream out(block, db::UTF8Encoding);
        ASSERT_TRUE(db::SaverXML(out, 0).save(source));
        // Built from the same definition but without any lists, so what is found after loading
        // came from the document.
        test::ProbeNode target(L"Target", &def);
        db::MemoryInputStream in(block);
        ASSERT_TRUE(db::LoaderXML(in, db::LoaderNoChangeBlock, nullptr).load(target));
        auto& loaded = *dynamic_cast<IndexListAttribute*>(target.getAttribute(16));
        EXPECT_EQ(loaded.listCount(), count);
        // List k holds k and k + 1, so element 1 of the last list equals the number of lists: 3
        // for the lists {0, 1}, {1, 2}, {2, 3}.
        EXPECT_EQ(loaded.getListElement(count - 1, 1), count);
    }
    // Passes null in place of the logger, which is a local and is destroyed when this test
    // returns.
    db::initLibrary(nullptr, L"", L"");
}

} // namespace index_list_attribute_test
} // namespace sg
