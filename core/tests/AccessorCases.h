#pragma once
/// \file
/// A table check for typed accessors: each row names the accessor, the
/// attribute it answered, the attribute name it must have and the type
/// question that must answer true.

#include "core/objects/XAttribute.h"

#include <gtest/gtest.h>

#include <vector>

namespace KQX::test {

struct AccessorCase {
    const char* accessor;
    XAttribute attribute;
    const wchar_t* name;
    bool (XAttribute::*isOfType)() const;
};

inline void expectAccessors(const std::vector<AccessorCase>& cases)
{
    for (const AccessorCase& c : cases) {
        SCOPED_TRACE(c.accessor);
        ASSERT_TRUE(c.attribute.IsValid());
        EXPECT_EQ(c.attribute.Name(), c.name);
        EXPECT_TRUE((c.attribute.*c.isOfType)());
    }
}

} // namespace KQX::test
