/*
 * Checks the attributes that can be added to a Node at run time: what each kind starts with, how
 * its name is repaired or refused, and what copying and resetting do to it. Most tests call the
 * node's addDynamic methods, then look at the result both through the returned pointer and through
 * getDynamicAttributes, which lists in the order of adding. The last test leaves the node out and
 * makes attributes from a one-character type code. Where a message matters, a TestLogger has to be
 * in scope before the call that logs it.
 */
#include "database/attributes/BoolAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/DynamicAttributeMaker.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/nodes/Node.h"
#include "database/tests/support/TestLogger.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

namespace db {
namespace {

using test::TestLogger;

/// Two rows to tell a given default from the family's natural one.
const KQP::Matrix34 kShifted(KQP::Vector3(0, 1, 0), KQP::Vector3(1, 0, 0), KQP::Vector3(0, 0, 1),
                             KQP::Vector3(4, 5, 6));

// Adds one attribute of each of the fourteen kinds and checks where it lands, who its parent is
// and which default and limits it ends up with.
TEST(DynamicAttributes, EveryKindKeepsDefaultAndLimits)
{
    auto node = std::make_unique<Node>();
    // A new node may already have members of its own, so the positions of the added ones are
    // counted from this size.
    const unsigned staticMembers = node->size();

    // Several defaults lie outside their limits on purpose: 50 in 0 to 10 has to become 10, -5 in
    // 0 to 10 becomes 0, and 3.0 in -2 to 2 becomes 2.0.
    auto* i = node->addDynamicInt(L"I", 50, 0, 10);
    auto* is = node->addDynamicIntArray(L"Is", -5, 0, 10);
    auto* f = node->addDynamicFloat(L"F", 0.5f, 0.0f, 1.0f);
    auto* fs = node->addDynamicFloatArray(L"Fs", 0.25f, -1.0f, 1.0f);
    auto* d = node->addDynamicDouble(L"D", 3.0, -2.0, 2.0);
    auto* ds = node->addDynamicDoubleArray(L"Ds", 0.5, 0.0, 1.0);
    auto* b = node->addDynamicBool(L"B", true);
    auto* bs = node->addDynamicBoolArray(L"Bs", true);
    auto* s = node->addDynamicString(L"S", L"text");
    auto* ss = node->addDynamicStringArray(L"Ss", L"elem");
    auto* v = node->addDynamicVector3(L"V", KQP::Vector3(1, 2, 3));
    auto* vs = node->addDynamicVector3Array(L"Vs", KQP::Vector3(1, 2, 3));
    auto* m = node->addDynamicMatrix34(L"M", kShifted);
    auto* ms = node->addDynamicMatrix34Array(L"Ms", kShifted);

    // Must list the pointers in the order of the calls above, because entry k is compared with
    // member staticMembers + k.
    const Attribute* added[] = {i, is, f, fs, d, ds, b, bs, s, ss, v, vs, m, ms};
    ASSERT_EQ(node->size(), staticMembers + 14);
    for (unsigned k = 0; k < 14; ++k) {
        EXPECT_EQ(node->getAttribute(staticMembers + k), added[k]);
        EXPECT_TRUE(added[k]->isDynamic());
        EXPECT_EQ(added[k]->getParentNode(), node.get());
    }

    // Ranged families: the default is clamped into the limits.
    EXPECT_EQ(i->getValue(), 10);
    EXPECT_EQ(i->getMinValue(), 0);
    EXPECT_EQ(i->getMaxValue(), 10);
    EXPECT_EQ(is->getDefaultElement(), 0);
    // The limits hold for elements added later as well as for the default: 40 is stored as 10.
    is->add(40);
    EXPECT_EQ(is->getElement(0), 10);
    EXPECT_EQ(f->getValue(), 0.5f);
    EXPECT_EQ(f->getMaxValue(), 1.0f);
    EXPECT_EQ(fs->getMinElement(), -1.0f);
    // Growing the empty list fills the new place with the default element.
    fs->resize(1);
    EXPECT_EQ(fs->getElement(0), 0.25f);
    EXPECT_EQ(d->getValue(), 2.0);
    EXPECT_EQ(d->getMinValue(), -2.0);
    EXPECT_EQ(ds->getMaxElement(), 1.0);
    // Other families keep their default.
    EXPECT_TRUE(b->getValue());
    EXPECT_TRUE(bs->getDefaultElement());
    EXPECT_EQ(s->getValue(), L"text");
    EXPECT_EQ(ss->getDefaultElement(), L"elem");
    // Math families: the value starts as the given default; the own
    // definition takes the family's natural default.
    EXPECT_EQ(v->getValue().z, 3.0f);
    EXPECT_EQ(v->getDefaultValue().z, 0.0f);
    EXPECT_EQ(vs->getDefaultElement().x, 0.0f);
    EXPECT_EQ(m->getValue().rows[3].y, 5.0f);
    // kShifted has 0 at rows[0].x and 4 at rows[3].x, so the 1 and the 0 expected from the two
    // definitions can only come from the identity matrix.
    EXPECT_EQ(m->getDefaultValue().rows[0].x, 1.0f);
    EXPECT_EQ(ms->getDefaultElement().rows[3].x, 0.0f);

    // A Node is itself an Attribute, so it can serve as the entry that must survive at the front:
    // 1 + 14 makes 15.
    std::vector<Attribute*> listed{node.get()};
    node->getDynamicAttributes(listed);
    ASSERT_EQ(listed.size(), 15u); // appended after what was there
    EXPECT_EQ(listed[0], node.get());
    EXPECT_EQ(listed[1], i);
    EXPECT_EQ(listed[14], ms);
}

// A name is changed only as far as needed: blanks and dots become underscores and a small first
// letter becomes a capital, as in "a.b c" to "A_b_c". The message appears only when the name was
// changed.
TEST(DynamicAttributes, NamesAreRepairedOnceNotMadeUnique)
{
    struct Case {
        const wchar_t* given;
        const wchar_t* stored;
        bool logged;
    };
    const Case cases[] = {
        {L"my value", L"My_value", true},
        {L"a.b c", L"A_b_c", true},
        {L"Weight", L"Weight", false},
        {L"Weight", L"Weight", false}, // the same name again: both kept
    };
    auto node = std::make_unique<Node>();
    std::vector<Attribute*> made;
    for (const Case& c : cases) {
        // A new logger for each row, so that a message from an earlier row cannot satisfy this
        // one.
        TestLogger logger;
        Attribute* a = node->addDynamicFloat(c.given, 0.0f, 0.0f, 1.0f);
        made.push_back(a);
        EXPECT_EQ(a->getName(), c.stored);
        const std::wstring line = std::wstring(L"Forcing given attribute name '") + c.given + L"' to '" + c.stored + L"'";
        EXPECT_EQ(logger.contains(line), c.logged) << c.given;
    }
    std::vector<Attribute*> listed;
    node->getDynamicAttributes(listed);
    // Compares pointers and order, so the second Weight must be an attribute of its own and not
    // the first one returned again.
    EXPECT_EQ(listed, made);
    EXPECT_EQ(listed[2]->getName(), listed[3]->getName());
}

// A name that no correction makes usable (empty, only invalid characters,
// led by a digit) could not be saved as XML: it is refused, nothing is added.
TEST(DynamicAttributes, UnusableNamesAreRefused)
{
    auto node = std::make_unique<Node>();
    const unsigned members = node->size();
    for (const wchar_t* name : {L"", L"!?", L"7up"}) {
        TestLogger logger;
        // Refusal shows as a null pointer, so a caller with names from outside has to test the
        // result before using it.
        EXPECT_EQ(node->addDynamicInt(name, 0, 0, 1), nullptr) << name;
        EXPECT_TRUE(logger.contains(std::wstring(L"Refused dynamic attribute name '") + name + L"'")) << name;
    }
    EXPECT_EQ(node->size(), members);
}

// A copy takes over the current value and limits as well as the default. Resetting the source
// removes its dynamic attributes but leaves those of the copy in place.
TEST(DynamicAttributes, CopiesAndResets)
{
    auto node = std::make_unique<Node>();
    auto* f = node->addDynamicFloat(L"F", 0.5f, 0.0f, 1.0f);
    // Value and maximum are moved away from what was given at creation, so a copy rebuilt from the
    // creation arguments would fail below. The default stays 0.5.
    f->setValue(0.75f);
    f->setMaxValue(2.0f);
    auto* bs = node->addDynamicBoolArray(L"Bs", false);
    bs->setValue(std::vector<bool>{true, false});
    auto* m = node->addDynamicMatrix34(L"M", kShifted);

    std::unique_ptr<Node> copy(node->makeCopy(L"Copy"));
    ASSERT_TRUE(copy);
    std::vector<Attribute*> copied;
    copy->getDynamicAttributes(copied);
    ASSERT_EQ(copied.size(), 3u);
    auto* cf = copied[0]->asFloat();
    ASSERT_TRUE(cf);
    EXPECT_EQ(cf->getValue(), 0.75f);
    EXPECT_EQ(cf->getMaxValue(), 2.0f);
    EXPECT_EQ(cf->getDefaultValue(), 0.5f);
    ASSERT_TRUE(copied[1]->asBoolArray());
    EXPECT_EQ(copied[1]->asBoolArray()->getValue(), (std::vector<bool>{true, false}));
    ASSERT_TRUE(copied[2]->asMatrix34());
    // The comparison needs the source's matrix, so it has to come before the source is reset.
    EXPECT_TRUE(copied[2]->compare(*m));

    node->setToDefaultValue();
    std::vector<Attribute*> left;
    node->getDynamicAttributes(left);
    EXPECT_TRUE(left.empty());
    // Taken after the source was reset: the copy must still have its three dynamic members for the
    // count to drop by 3.
    const unsigned before = copy->size();
    copy->clearDynamicAttributes();
    EXPECT_EQ(copy->size(), before - 3);
    copy->clearDynamicAttributes(); // nothing left: nothing changes
    EXPECT_EQ(copy->size(), before - 3);
}

// Small letters stand for single values and capitals for the lists of the same kind. Each code
// must give the right kind and be readable again from the definition.
TEST(DynamicAttributes, MakerByTypeCode)
{
    struct Case {
        char code;
        // A pointer to a member function, so that each row can name the query that must answer
        // true for its kind.
        bool (Attribute::*isKind)() const;
        const wchar_t* xmlType;
    };
    const Case cases[] = {
        {'i', &Attribute::isInt, L"int"},         {'I', &Attribute::isIntArray, L"intArray"},
        {'f', &Attribute::isFloat, L"float"},     {'F', &Attribute::isFloatArray, L"floatArray"},
        {'d', &Attribute::isDouble, L"double"},   {'D', &Attribute::isDoubleArray, L"doubleArray"},
        {'b', &Attribute::isBool, L"bool"},       {'B', &Attribute::isBoolArray, L"boolArray"},
        {'s', &Attribute::isString, L"string"},   {'S', &Attribute::isStringArray, L"stringArray"},
        {'v', &Attribute::isVector3, L"vector3"}, {'V', &Attribute::isVector3Array, L"vector3Array"},
        {'m', &Attribute::isMatrix34, L"matrix34"}, {'M', &Attribute::isMatrix34Array, L"matrix34Array"},
    };
    for (const Case& c : cases) {
        // The maker hands over ownership, hence the unique_ptr at each call.
        std::unique_ptr<Attribute> a(makeDynamicAttribute(c.code, L"Made"));
        ASSERT_TRUE(a) << c.code;
        EXPECT_TRUE(((*a).*c.isKind)()) << c.code;
        EXPECT_TRUE(a->isDynamic());
        EXPECT_EQ(a->getName(), L"Made");
        EXPECT_STREQ(a->getDef().getXMLTypeName(), c.xmlType);
        EXPECT_EQ(a->getDef().getTypeCode(), c.code);
    }
    std::unique_ptr<Attribute> i(makeDynamicAttribute('i', L"I"));
    // No limits are passed to the maker, so numbers get the whole range of their type: here all of
    // int, and below up to the largest finite float.
    EXPECT_EQ(i->asInt()->getMinValue(), INT_MIN);
    EXPECT_EQ(i->asInt()->getMaxValue(), INT_MAX);
    std::unique_ptr<Attribute> f(makeDynamicAttribute('f', L"F"));
    EXPECT_EQ(f->asFloat()->getMaxValue(), 3.4028234663852886e38f);
    std::unique_ptr<Attribute> m(makeDynamicAttribute('m', L"M"));
    // As with the node's methods, the natural matrix default is the identity, but here it is also
    // the starting value.
    EXPECT_EQ(m->asMatrix34()->getValue().rows[0].x, 1.0f);
    EXPECT_EQ(m->asMatrix34()->getValue().rows[3].x, 0.0f);
    // Codes outside the table, the null character among them, give a null pointer and no
    // substitute kind.
    for (char code : {'q', 'Q', 'N', 'e', 'P', '\0'})
        EXPECT_EQ(makeDynamicAttribute(code, L"X"), nullptr) << code;
}

} // namespace
} // namespace db
