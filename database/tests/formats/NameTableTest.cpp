#include "database/formats/NameTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace db {
namespace {

// Enough distinct names to make the table grow several times, each given
// twice (the second time finds the first's index), with names that share
// prefixes, an empty name and one far longer than the rest.
TEST(NameTableTest, GivesEachDistinctNameTheNextIndexAndFindsItAgain)
{
    std::vector<std::wstring> names{L"", L"Name", L"Names", L"N", std::wstring(300, L'x')};
    for (int i = 0; i < 200; ++i)
        names.push_back(L"Member" + std::to_wstring(i));
    NameTable table;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto [index, isNew] = table.add(names[i]);
            EXPECT_EQ(index, static_cast<std::int32_t>(i)) << "pass " << pass << ", name " << i;
            EXPECT_EQ(isNew, pass == 0) << "pass " << pass << ", name " << i;
        }
    }
    table.clear();
    EXPECT_EQ(table.add(L"Member7"), std::make_pair(std::int32_t{0}, true));
    EXPECT_EQ(table.add(L"Name"), std::make_pair(std::int32_t{1}, true));
    EXPECT_EQ(table.add(L"Member7"), std::make_pair(std::int32_t{0}, false));
}

} // namespace
} // namespace db
