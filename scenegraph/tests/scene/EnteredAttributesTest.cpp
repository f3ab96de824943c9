// The set of attributes a recording walk has entered: each address is new
// once, through the table's growth and after it is emptied for the next walk.

#include "scenegraph/scene/EnteredAttributes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace sg {
namespace {

// Addresses as a heap hands them out (a stride of a typical object) and
// every address inserted again at once and after the table has grown past
// it, so that an entry lost or doubled in a rehash shows.
TEST(EnteredAttributes, AnAddressIsNewOnceThroughGrowthAndAfterClearing)
{
    std::vector<char> block(48 * 5000);
    const auto address = [&](std::size_t i) { return reinterpret_cast<const db::Attribute*>(&block[48 * i]); };
    // Kept tables of two sizes: a walk's table is dropped above the first,
    // and under the second only when it is far larger than the walk that
    // ends needed (after 5,000 it is kept, after 300 dropped).
    for (const std::size_t keptSlots : {std::size_t(1024), std::size_t(1) << 20}) {
        EnteredAttributes entered;
        for (const std::size_t count : {std::size_t(5000), std::size_t(300), std::size_t(20)}) {
            entered.clear(keptSlots);
            for (std::size_t i = 0; i < count; ++i) {
                ASSERT_TRUE(entered.insert(address(i))) << "walk of " << count << ", entry " << i;
                EXPECT_FALSE(entered.insert(address(i))) << "walk of " << count << ", entry " << i;
                if (i % 7 == 0) {
                    EXPECT_FALSE(entered.insert(address(i / 2))) << "walk of " << count << ", entry " << i / 2;
                }
            }
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_FALSE(entered.insert(address(i))) << "walk of " << count << ", entry " << i;
            EXPECT_EQ(entered.size(), count);
        }
    }
}

} // namespace
} // namespace sg
