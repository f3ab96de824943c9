// The attribute position table against std::unordered_map: the same
// insertions, the same answers, across its growth (while the entries are
// being moved, too) and for addresses that share their low bits
// (attributes of one size laid out in an array).

#include "scenegraph/scene/AttributePositionTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sg {
namespace attribute_position_table_test {

/// Stand-ins for attributes: only their addresses are read.
const db::Attribute* addressAt(const std::vector<std::uint64_t>& block, std::size_t i, std::size_t stride)
{
    return reinterpret_cast<const db::Attribute*>(block.data() + i * stride);
}

struct Layout {
    const char* name;
    std::size_t count;
    std::size_t stride; ///< In eight-byte words between two addresses.
    std::size_t reserved;
};

TEST(AttributePositionTable, AnswersAsAMapDoesAcrossGrowthAndAlignedAddresses)
{
    for (const Layout& layout :
         {Layout{"packed", 5000, 1, 0}, Layout{"512-byte apart", 3000, 64, 0}, Layout{"4 KiB apart", 700, 512, 0},
          Layout{"reserved ahead", 4000, 8, 4000}, Layout{"reserved short", 4000, 8, 10}}) {
        SCOPED_TRACE(layout.name);
        const std::vector<std::uint64_t> block(layout.count * layout.stride);
        AttributePositionTable table;
        table.reserve(layout.reserved);
        std::unordered_map<const db::Attribute*, std::uint32_t> reference;
        // Every third address is inserted twice: the second keeps the first value.
        for (std::size_t i = 0; i < layout.count; ++i) {
            const db::Attribute* key = addressAt(block, i, layout.stride);
            const auto value = static_cast<std::uint32_t>(i * 7 % 1000);
            const auto [held, inserted] = table.insert(key, value);
            const bool expected = reference.emplace(key, value).second;
            ASSERT_EQ(inserted, expected) << i;
            ASSERT_EQ(*held, value) << i;
            if (i % 3 == 0) {
                const auto [again, insertedAgain] = table.insert(key, value + 1);
                EXPECT_FALSE(insertedAgain) << i;
                EXPECT_EQ(*again, value) << i;
                *again = value + 2; // A held number may be written through its place.
                reference[key] = value + 2;
            }
            // A grown table moves its entries a few at a time: every one is
            // found all along, moved or not.
            if (i % 97 == 0) {
                for (const auto& [earlier, expectedValue] : reference)
                    ASSERT_EQ(table.find(earlier), expectedValue) << i;
            }
        }
        EXPECT_EQ(table.size(), reference.size());
        for (std::size_t i = 0; i < layout.count; ++i) {
            const db::Attribute* key = addressAt(block, i, layout.stride);
            ASSERT_EQ(table.find(key), reference.at(key)) << i;
        }
        // Addresses between the inserted ones, and none, are not held.
        if (layout.stride > 1) {
            for (std::size_t i = 0; i + 1 < layout.count; ++i)
                EXPECT_EQ(table.find(reinterpret_cast<const db::Attribute*>(block.data() + i * layout.stride + 1)),
                          AttributePositionTable::Absent);
        }
        EXPECT_EQ(table.find(nullptr), AttributePositionTable::Absent);
    }
}

TEST(AttributePositionTable, AnEmptyTableHoldsNothing)
{
    const std::uint64_t word = 0;
    const AttributePositionTable table;
    EXPECT_EQ(table.find(reinterpret_cast<const db::Attribute*>(&word)), AttributePositionTable::Absent);
    EXPECT_EQ(table.size(), 0u);
}

} // namespace attribute_position_table_test
} // namespace sg
