// Reading the XML value forms of the float, double, bool, enum and math
// families: clamping, defaults taken from the document, sparse lists,
// unknown enum strings and vector and matrix elements of the wrong shape.

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/QuaternionAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/tests/support/FamilyTestSupport.h"
#include "database/tests/support/TestLogger.h"

#include <gtest/gtest.h>

#include <functional>

namespace db {
namespace {

using test::make;
using test::readXML;
using test::TestLogger;
using test::xmlOf;

using test::kModes;

/// One reading case: a fresh attribute, the document, the expected answer
/// and a check of what the attribute holds afterwards.
struct ReadCase {
    const char* name;
    // A factory rather than a finished attribute, so that run() creates it while its logger is
    // already listening.
    std::function<std::unique_ptr<Attribute>()> make;
    std::string xml;
    bool ok;
    // Also called after a failed read, so a case can pin down what a broken document leaves
    // behind.
    std::function<void(Attribute&)> check;
    // Null means that the log is not looked at, not that it has to be empty.
    const wchar_t* message = nullptr;
};

// Runs each case on its own attribute and logger, so no case depends on the ones before it.
void run(const std::vector<ReadCase>& cases)
{
    for (const ReadCase& c : cases) {
        // Puts the case name into failures raised inside the check functions too, which do not
        // know which case they belong to.
        SCOPED_TRACE(c.name);
        TestLogger logger;
        std::unique_ptr<Attribute> a = c.make();
        EXPECT_EQ(readXML(*a, c.xml), c.ok);
        c.check(*a);
        if (c.message) {
            EXPECT_TRUE(logger.contains(c.message)) << std::string(c.name);
        }
    }
}

// Returns a factory that builds a new definition and attribute from the same arguments on each
// call. T is a kind that refers to its definition by pointer.
template <typename T, typename Def, typename... Args>
std::function<std::unique_ptr<Attribute>()> maker(Args... args)
{
    // The arguments are captured by value, since the factory runs only after the expression that
    // created it has ended.
    return [=] {
        auto def = std::make_shared<Def>(args...);
        // The attribute keeps a pointer to its definition: keep both alive.
        struct Holder : T {
            Holder(std::shared_ptr<Def> d) : T(d.get(), nullptr, false), keep(std::move(d)) {}
            std::shared_ptr<Def> keep;
        };
        return std::unique_ptr<Attribute>(new Holder(def));
    };
}

// The counterpart of maker() for the dynamic kinds. The definition is a local that ends with the
// call, so T must keep a definition of its own; a kind that only stores the pointer has to go
// through maker().
template <typename T, typename Def, typename... Args>
std::function<std::unique_ptr<Attribute>()> dynamicMaker(Args... args)
{
    return [=] {
        Def def(args...);
        return std::unique_ptr<Attribute>(new T(def, nullptr, false));
    };
}

// Plain lists of numbers take their children in order, while the dynamic lists place them by the
// index in i and fail without it. The case with negative zero tests the sign bit, because -0.0 and
// 0.0 compare as equal.
TEST(FamilyXMLRead, FloatAndDouble)
{
    using F = FloatAttributeDef;
    using FL = FloatArrayAttributeDef;
    // Numbers in the documents are the hexadecimal bits of IEEE 754 values: 3f000000 is 0.5,
    // 3f800000 is 1, 40000000 is 2, 40400000 is 3 and 40800000 is 4. The first case thus reads 3
    // and holds its limit 2. A double has its low word first, so 1.0, with the bits
    // 3ff0000000000000, is written 000000003ff00000.
    run({
        {"clamped into the limits", maker<FloatAttribute, F>(L"V", 0, 0, 0.0f, -2.0f, 2.0f),
         "<V>40400000</V>", true, [](Attribute& a) { EXPECT_EQ(a.asFloat()->getValue(), 2.0f); }},
        {"negative zero", maker<FloatAttribute, F>(L"V", 0, 0, 1.0f, -2.0f, 2.0f), "<V>80000000</V>", true,
         [](Attribute& a) { EXPECT_TRUE(std::signbit(a.asFloat()->getValue())); }},
        {"double low word first", maker<DoubleAttribute, DoubleAttributeDef>(L"V", 0, 0, 0.0, -2.0, 2.0),
         "<V>000000003ff00000</V>", true, [](Attribute& a) { EXPECT_EQ(a.asDouble()->getValue(), 1.0); }},
        {"list clamps its children", maker<FloatArrayAttribute, FL>(L"L", 0, 0, 0.0f, 0.0f, 1.0f),
         R"(<L size="2"><Elem>3f000000</Elem><Elem>40000000</Elem></L>)", true,
         [](Attribute& a) { EXPECT_EQ(a.asFloatArray()->getValue(), (std::vector<float>{0.5f, 1.0f})); }},
        {"list grows with the default element", maker<FloatArrayAttribute, FL>(L"L", 0, 0, 0.25f, 0.0f, 1.0f),
         R"(<L size="3"><Elem>3f000000</Elem></L>)", true,
         [](Attribute& a) { EXPECT_EQ(a.asFloatArray()->getValue(), (std::vector<float>{0.5f, 0.25f, 0.25f})); }},
        {"list without size", maker<FloatArrayAttribute, FL>(L"L", 0, 0, 0.0f, 0.0f, 1.0f),
         "<L><Elem>3f000000</Elem></L>", false, [](Attribute& a) { EXPECT_TRUE(a.asFloatArray()->empty()); }},
        {"dynamic: clamped with the limits it had", dynamicMaker<DynamicFloatAttribute, F>(L"V", 0, 0, 0.0f, 0.0f, 1.0f),
         R"(<V default="3f800000" min="00000000" max="40800000">40400000</V>)", true,
         [](Attribute& a) {
             // The document gives the value 3 and a new maximum of 4, yet 1 is held: the value is
             // clamped with the old limits before the new ones are taken over. The dynamic list
             // further down works the other way round, cutting its 3 to the new maximum 2.
             FloatAttribute& f = *a.asFloat();
             EXPECT_EQ(f.getValue(), 1.0f);
             EXPECT_EQ(f.getDefaultValue(), 1.0f);
             EXPECT_EQ(f.getMaxValue(), 4.0f);
         }},
        {"dynamic without max", dynamicMaker<DynamicFloatAttribute, F>(L"V", 0, 0, 0.0f, 0.0f, 1.0f),
         R"(<V default="3f000000" min="bf800000">3f800000</V>)", false,
         [](Attribute& a) {
             // A failed read is not rolled back. Value, default and minimum were already taken
             // from the document when the missing max ended the read, so only the maximum is still
             // the old one.
             FloatAttribute& f = *a.asFloat();
             EXPECT_EQ(f.getValue(), 1.0f);
             EXPECT_EQ(f.getDefaultValue(), 0.5f);
             EXPECT_EQ(f.getMinValue(), -1.0f);
             EXPECT_EQ(f.getMaxValue(), 1.0f);
         },
         L"max"},
        {"dynamic list: sparse with the new limits", dynamicMaker<DynamicFloatArrayAttribute, FL>(L"L", 0, 0, 0.0f, 0.0f, 1.0f),
         R"(<L size="3" default="3f000000" min="00000000" max="40000000"><elem i="1">40400000</elem></L>)", true,
         [](Attribute& a) { EXPECT_EQ(a.asFloatArray()->getValue(), (std::vector<float>{0.5f, 2.0f, 0.5f})); }},
        {"dynamic list child without i", dynamicMaker<DynamicFloatArrayAttribute, FL>(L"L", 0, 0, 0.0f, 0.0f, 1.0f),
         R"(<L size="1" default="00000000" min="00000000" max="3f800000"><elem>3f800000</elem></L>)", false,
         [](Attribute&) {}},
    });
}

// Text is read as a whole number and anything but zero is true. Leading blanks are skipped, and
// text without a number, such as "yes" or nothing at all, counts as false without making the read
// fail.
TEST(FamilyXMLRead, Bool)
{
    using B = BoolAttributeDef;
    using BL = BoolArrayAttributeDef;
    std::vector<ReadCase> cases;
    // Each attribute starts with the opposite of the expected value, so a read that did nothing
    // would be noticed.
    for (auto [text, value] : {std::pair{"1", true}, {"2", true}, {"-1", true}, {" 7", true}, {"0", false},
                               {"yes", false}, {"", false}}) {
        // The value is copied under its own name because a structured binding cannot be captured
        // directly before C++20.
        cases.push_back({text, maker<BoolAttribute, B>(L"V", 0, 0, !value), std::string("<V>") + text + "</V>", true,
                         [value = value](Attribute& a) { EXPECT_EQ(a.asBool()->getValue(), value); }});
    }
    cases.push_back({"sparse list", maker<BoolArrayAttribute, BL>(L"L", 0, 0, false),
                     R"(<L size="4" default="0"><Elem i="1">1</Elem></L>)", true, [](Attribute& a) {
                         EXPECT_EQ(a.asBoolArray()->getValue(), (std::vector<bool>{false, true, false, false}));
                     }});
    // The document's default fills the places that are not listed: size 3 with default 1 and a 0
    // at index 2 gives true, true, false. The attribute's own default element is not changed by
    // it.
    cases.push_back({"the file's default fills", maker<BoolArrayAttribute, BL>(L"L", 0, 0, false),
                     R"(<L size="3" default="1"><Elem i="2">0</Elem></L>)", true, [](Attribute& a) {
                         EXPECT_EQ(a.asBoolArray()->getValue(), (std::vector<bool>{true, true, false}));
                         EXPECT_FALSE(a.asBoolArray()->getDefaultElement());
                     }});
    // Without a default there is nothing to fill the gaps with, so the read fails and the list
    // stays empty in spite of its size.
    cases.push_back({"list without default", maker<BoolArrayAttribute, BL>(L"L", 0, 0, false),
                     R"(<L size="3"/>)", false, [](Attribute& a) { EXPECT_TRUE(a.asBoolArray()->empty()); },
                     L"default"});
    // The value is stored even though the missing default makes the read fail.
    cases.push_back({"dynamic without default", dynamicMaker<DynamicBoolAttribute, B>(L"V", 0, 0, false),
                     "<V>1</V>", false, [](Attribute& a) { EXPECT_TRUE(a.asBool()->getValue()); }});
    // A dynamic list adopts the document's default as its own default element, which the plain
    // list above does not.
    cases.push_back({"dynamic list", dynamicMaker<DynamicBoolArrayAttribute, BL>(L"L", 0, 0, false),
                     R"(<L size="2" default="1"><elem i="0">0</elem></L>)", true, [](Attribute& a) {
                         EXPECT_EQ(a.asBoolArray()->getValue(), (std::vector<bool>{false, true}));
                         EXPECT_TRUE(a.asBoolArray()->getDefaultElement());
                     }});
    run(cases);
}

// XML is more forgiving than the binary form about an unknown string: a single enum logs it, keeps
// its value and still reports success, where the binary reader sets -1 and fails. Missing size or
// i attributes do make an enum list fail.
TEST(FamilyXMLRead, EnumStrings)
{
    using E = EnumAttributeDef;
    using EL = EnumArrayAttributeDef;
    // In the case with the unknown default, Manual has no index and all three places are filled
    // with -1. On then puts 1 at index 0, and index 2 is still -1 after Nope, which gives 1, -1,
    // -1.
    run({
        {"known string", maker<EnumAttribute, E>(L"V", 0, kModes, 0, 0), "<V>Auto</V>", true,
         [](Attribute& a) { EXPECT_EQ(a.asEnum()->getValue(), 2); }},
        {"unknown string keeps the value", maker<EnumAttribute, E>(L"V", 0, kModes, 0, 1), "<V>Manual</V>", true,
         [](Attribute& a) { EXPECT_EQ(a.asEnum()->getValue(), 1); },
         L"String not found in EnumAttribute::setValueAsString()"},
        {"empty enum string", maker<EnumAttribute, E>(L"V", 0, std::vector<std::wstring>{L"A", L""}, 0, 0), "<V/>",
         true, [](Attribute& a) { EXPECT_EQ(a.asEnum()->getValue(), 1); }},
        {"list", maker<EnumArrayAttribute, EL>(L"L", 0, kModes, 0, 0),
         R"(<L size="3" default="Off"><Elem i="1">Auto</Elem></L>)", true,
         [](Attribute& a) { EXPECT_EQ(a.asEnumArray()->getValue(), (std::vector<int>{0, 2, 0})); }},
        {"unknown default fills with -1", maker<EnumArrayAttribute, EL>(L"L", 0, kModes, 0, 0),
         R"(<L size="3" default="Manual"><Elem i="0">On</Elem><Elem i="2">Nope</Elem></L>)", true,
         [](Attribute& a) { EXPECT_EQ(a.asEnumArray()->getValue(), (std::vector<int>{1, -1, -1})); }},
        {"list without size", maker<EnumArrayAttribute, EL>(L"L", 0, kModes, 0, 0), R"(<L default="Off"/>)", false,
         [](Attribute& a) { EXPECT_TRUE(a.asEnumArray()->empty()); }},
        {"list child without i", maker<EnumArrayAttribute, EL>(L"L", 0, kModes, 0, 0),
         R"(<L size="1" default="Off"><Elem>On</Elem></L>)", false, [](Attribute&) {}},
    });
}

// Vectors and quaternions find their components by element name, in whatever order they come.
// Matrices go by position and need exactly four rows of three cells.
TEST(FamilyXMLRead, MathShapes)
{
    const KQP::Matrix34 identity(1);
    KQP::Vector3 seven(7, 7, 7);
    // The document of a vector has no W, so a value that differs from the other components shows
    // whether reading leaves w alone.
    seven.w = 9.0f;
    // One row with the bits of 1, 2 and 3. The second string lacks the last cell and is used to
    // break the shape.
    const std::string row = "<R><C>3f800000</C><C>40000000</C><C>40400000</C></R>";
    const std::string row2 = "<R><C>3f800000</C><C>40000000</C></R>";
    // A vector list takes its length from its children and not from size, and their names do not
    // matter: size 5 with an Elem and an Other gives two elements. In the matrix list the second
    // child has one row and fails, but the first is kept: its rows[2].y is 2, where the identity
    // has 0.
    run({
        {"vector by name, w kept", maker<Vector3Attribute, Vector3AttributeDef>(L"V", 0, 0, seven),
         "<V><Z>40400000</Z><X>3f800000</X><Y>40000000</Y></V>", true,
         [](Attribute& a) {
             // The children come in the order Z, X, Y, so reading by position would put 3 into x.
             const KQP::Vector3 v = a.asVector3()->getValue();
             EXPECT_EQ(v.x, 1.0f);
             EXPECT_EQ(v.z, 3.0f);
             EXPECT_EQ(v.w, 9.0f);
         }},
        {"vector without Z", maker<Vector3Attribute, Vector3AttributeDef>(L"V", 0, 0, seven),
         "<V><X>3f800000</X><Y>40000000</Y></V>", false, [](Attribute&) {}},
        {"quaternion without W", maker<QuaternionAttribute, QuaternionAttributeDef>(L"Q", 0, 0, KQP::Quat(0, 0, 0, 1)),
         "<Q><X>3f800000</X><Y>0</Y><Z>0</Z></Q>", false, [](Attribute&) {}},
        {"quaternion", maker<QuaternionAttribute, QuaternionAttributeDef>(L"Q", 0, 0, KQP::Quat(0, 0, 0, 1)),
         "<Q><X>3f800000</X><Y>0</Y><Z>0</Z><W>0</W></Q>", true,
         [](Attribute& a) { EXPECT_EQ(a.asQuaternion()->getValue().x, 1.0f); }},
        {"matrix by position", maker<Matrix34Attribute, Matrix34AttributeDef>(L"M", 0, 0, identity),
         "<M>" + row + row + row + row + "</M>", true,
         [](Attribute& a) {
             // All four rows are 1, 2, 3. The identity it starts from has 0 in both cells checked
             // here, so both must have been read.
             const KQP::Matrix34& m = a.asMatrix34()->getValue();
             EXPECT_EQ(m.rows[3].z, 3.0f);
             EXPECT_EQ(m.rows[1].x, 1.0f);
         }},
        {"matrix with three rows", maker<Matrix34Attribute, Matrix34AttributeDef>(L"M", 0, 0, identity),
         "<M>" + row + row + row + "</M>", false,
         [](Attribute& a) { EXPECT_EQ(a.asMatrix34()->getValue().rows[0].x, 1.0f); }},
        {"matrix row with two children", maker<Matrix34Attribute, Matrix34AttributeDef>(L"M", 0, 0, identity),
         "<M>" + row + row2 + row + row + "</M>", false, [](Attribute&) {}},
        {"vector list sized by its children",
         maker<Vector3ArrayAttribute, Vector3ArrayAttributeDef>(L"L", 0, 0, KQP::Vector3(0, 0, 0)),
         R"(<L size="5"><Elem><X>3f800000</X><Y>0</Y><Z>0</Z></Elem><Other><X>0</X><Y>0</Y><Z>3f800000</Z></Other></L>)",
         true,
         [](Attribute& a) {
             const auto& list = a.asVector3Array()->getValue();
             // Stops this check on a wrong length, because the lines after it index both elements.
             ASSERT_EQ(list.size(), 2u);
             EXPECT_EQ(list[0].x, 1.0f);
             EXPECT_EQ(list[1].z, 1.0f);
         }},
        {"matrix list with a bad child",
         dynamicMaker<DynamicMatrix34ArrayAttribute, Matrix34ArrayAttributeDef>(L"L", 0, 0, identity),
         "<L><Elem>" + row + row + row + row + "</Elem><Elem>" + row + "</Elem></L>", false,
         [](Attribute& a) { EXPECT_EQ(a.asMatrix34Array()->getValue().at(0).rows[2].y, 2.0f); }},
    });
}

// Writes an attribute, reads the text into a second one made from the same definition and expects
// the two to be equal, so a change to the writer or the reader alone shows up here.
TEST(FamilyXMLRead, WrittenFormsReadBack)
{
    FloatArrayAttributeDef fdef(L"F", 0, 0, 0.0f, -10.0f, 10.0f);
    DynamicFloatArrayAttribute floats(fdef, nullptr, false);
    // Mixes elements equal to the default 0 with others, since the reader fills unlisted places
    // from the default. All lie within -10 to 10, so clamping cannot alter them, and 1e-3 comes
    // back exactly because its bits are written and not a rounded decimal.
    floats.setValue(std::vector<float>{0.0f, -3.5f, 0.0f, 1e-3f});
    auto floatsBack = std::make_unique<DynamicFloatArrayAttribute>(fdef, nullptr, false);
    EXPECT_TRUE(readXML(*floatsBack, xmlOf(floats)));
    EXPECT_TRUE(floatsBack->compare(floats));

    EnumArrayAttributeDef edef(L"E", 0, kModes, 0, 1);
    auto modes = make<EnumArrayAttribute>(edef);
    // The default index is 1, so the first and last elements are left out of the text and have to
    // be restored from the default, while 0 and 2 are written as Off and Auto.
    modes->setValue(std::vector<int>{1, 0, 2, 1});
    auto modesBack = make<EnumArrayAttribute>(edef);
    EXPECT_TRUE(readXML(*modesBack, xmlOf(*modes)));
    EXPECT_EQ(modesBack->getValue(), modes->getValue());

    Matrix34ArrayAttributeDef mdef(L"M", 0, 0, KQP::Matrix34(1));
    auto matrices = make<Matrix34ArrayAttribute>(mdef);
    // All twelve cells differ, so rows or columns that were swapped on the way would not compare
    // as equal.
    KQP::Matrix34 m(KQP::Vector3(1, 2, 3), KQP::Vector3(4, 5, 6), KQP::Vector3(7, 8, 9), KQP::Vector3(-1, -2, -3));
    matrices->setValue(std::vector<KQP::Matrix34>{m, KQP::Matrix34(1)});
    auto matricesBack = make<Matrix34ArrayAttribute>(mdef);
    EXPECT_TRUE(readXML(*matricesBack, xmlOf(*matrices)));
    EXPECT_TRUE(matricesBack->compare(*matrices));
}

} // namespace
} // namespace db
