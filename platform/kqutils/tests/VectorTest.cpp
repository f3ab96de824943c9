/*
 * Checks that appendUnique refuses a value already held without moving it, and that removeValue
 * and indexOf report an absent value.
 */
#include "platform/kqutils/Vector.h"

#include <gtest/gtest.h>

namespace {

TEST(VectorTest, AppendUniqueKeepsThePlaceOfThePresentElement)
{
    KQutils::Vector<int> values{3, 1};
    EXPECT_FALSE(values.appendUnique(3));
    EXPECT_TRUE(values.appendUnique(2));
    EXPECT_EQ(values, (KQutils::Vector<int>{3, 1, 2}));
    EXPECT_EQ(values.indexOf(2), 2);
    EXPECT_TRUE(values.removeValue(3));
    EXPECT_FALSE(values.removeValue(3));
    EXPECT_EQ(values.indexOf(3), -1);
}

} // namespace
