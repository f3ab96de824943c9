#pragma once
/// \file
/// Golden rows for node types whose published members include compounds
/// other than the colour and the quaternion, or arrays of compounds: those
/// members are named with the class of their definition, the value rows as
/// OptionGoldenTable.h writes them, and one check reads both back from the
/// built definition.

#include "database/containers/AttributeArray.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>

namespace sg::test {

/// A compound member (AT_COMPOUND) or an array of compounds
/// (AT_ATTRIBUTE_ARRAY): its flags, units 0, and the class its definition
/// (the element's, for an array) must have, with the element's flags.
struct CompoundGoldenRow {
    unsigned index;
    const wchar_t* name;
    db::AttributeType type;
    int flags;
    std::function<bool(const db::AttributeDef&)> hasClass;
    int elementFlags = 0;
};

/// A test that a definition is a `Def`.
template <typename Def>
std::function<bool(const db::AttributeDef&)> definedBy()
{
    return [](const db::AttributeDef& def) { return dynamic_cast<const Def*>(&def) != nullptr; };
}

/// Checks that `def` declares `firstIndex` inherited members and then
/// exactly the members of `rows` and `compounds` together, each with its
/// published name, kind, units, flags and defaults (or class).
inline void expectMembers(db::NodeDef& def, unsigned firstIndex, std::span<const GoldenRow> rows,
                          std::span<const CompoundGoldenRow> compounds)
{
    ASSERT_EQ(def.getAttributeDefCount(), int(firstIndex + rows.size() + compounds.size()))
        << "members of " << def.getClassID();
    for (const GoldenRow& row : rows)
        detail::expectPlainRow(def, row);
    for (const CompoundGoldenRow& row : compounds) {
        SCOPED_TRACE(testing::Message() << "compound " << row.index << " of " << def.getClassID());
        const db::AttributeDef* member = def.getAttributeDef(row.index);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->getName(), row.name);
        ASSERT_EQ(member->getAttributeType(), row.type);
        EXPECT_EQ(member->getUnits(), 0);
        detail::expectFlags(*member, row.flags);
        if (row.type == db::AT_ATTRIBUTE_ARRAY) {
            const db::AttributeDef& element = member->asAttributeArray()->getElementDef();
            EXPECT_TRUE(row.hasClass(element)) << "the elements are of another class";
            detail::expectFlags(element, row.elementFlags);
        } else {
            EXPECT_TRUE(row.hasClass(*member)) << "the compound is of another class";
        }
    }
}

} // namespace sg::test
