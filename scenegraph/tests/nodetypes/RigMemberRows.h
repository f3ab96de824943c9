#pragma once
/// \file
/// Golden tables of node types whose members the option rows cannot all
/// describe: besides plain rows they hold rig compounds, arrays of matrices
/// or compounds and arrays of node pointers, all with flags 0 (flagged
/// compounds are CompoundGoldenRows.h's rows). Each such member is a class
/// row: its name, kind and a check of what its definition is.

#include "scenegraph/tests/nodetypes/CompoundGoldenRows.h"

#include <functional>
#include <span>
#include <vector>

namespace sg::test {

/// A published member checked by the class of its definition. Flags and
/// units are 0.
struct ClassRow {
    unsigned index;
    const wchar_t* name;
    db::AttributeType type;
    /// What the definition must be, and a word for the failure message.
    std::function<bool(const db::AttributeDef&)> matches;
    const char* expected;
};

/// A check that the definition is an array whose element definition has an
/// empty name, flags 0, units 0 and passes `element`.
inline std::function<bool(const db::AttributeDef&)> arrayOf(std::function<bool(const db::AttributeDef&)> element)
{
    return [element](const db::AttributeDef& def) {
        const db::AttributeArrayDef* array = def.asAttributeArray();
        if (!array)
            return false;
        const db::AttributeDef& e = array->getElementDef();
        return e.getName().empty() && e.getUnits() == 0 && !e.hasFlag(~0) && element(e);
    };
}

/// Checks that `def` declares `firstIndex` inherited members and then one
/// member per row of `rows` and `classRows` together, each index once.
inline void expectMixedRows(db::NodeDef& def, unsigned firstIndex, std::span<const GoldenRow> rows,
                            std::span<const ClassRow> classRows)
{
    ASSERT_EQ(def.getAttributeDefCount(), int(firstIndex + rows.size() + classRows.size()));
    std::vector<int> seen(rows.size() + classRows.size(), 0);
    const auto note = [&](unsigned index) {
        ASSERT_TRUE(index >= firstIndex && index - firstIndex < seen.size()) << "row " << index << " out of range";
        EXPECT_EQ(++seen[index - firstIndex], 1) << "row " << index << " listed twice";
    };
    for (const GoldenRow& row : rows)
        note(row.index);
    for (const ClassRow& row : classRows)
        note(row.index);
    for (const GoldenRow& row : rows)
        detail::expectPlainRow(def, row);
    for (const ClassRow& row : classRows) {
        SCOPED_TRACE(testing::Message() << "row " << row.index << " of " << def.getClassID());
        const db::AttributeDef* member = def.getAttributeDef(row.index);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->getName(), row.name);
        EXPECT_EQ(member->getAttributeType(), row.type);
        EXPECT_EQ(member->getUnits(), 0);
        EXPECT_FALSE(member->hasFlag(~0));
        EXPECT_TRUE(row.matches(*member)) << "not " << row.expected;
    }
}

} // namespace sg::test
