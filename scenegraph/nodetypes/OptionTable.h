#pragma once
/// \file
/// Node types declared as tables.
///
/// After its base type's members (indices 0 to 7 of the scene node, or
/// those of a base type) every node type adds a fixed list of attributes,
/// and clients reach each one by its index. A type is written once, as a
/// table of rows (index, name, type, default, range, units, flags, enum
/// items), and, when it computes, a table of which of its inputs affect
/// which outputs plus its compute. Parameter-only types (the settings of
/// editors and tools, the options of commands) need one declaration that
/// turns the table into a node class and a definition class:
///
///     /// The options of the "Example" command.
///     struct ExampleOptions {
///         enum : unsigned { Axis = 8, Scale, Label };
///         static constexpr const wchar_t* AxisItems[] = {L"XAxis", L"YAxis", L"ZAxis"};
///         static constexpr OptionRow Rows[] = {
///             enumOption(Axis, L"Axis", AxisItems),
///             floatOption(Scale, L"Scale", 1).range(0, FLT_MAX).units(UnitLinear).flags(db::ATTRDEF_NO_UNDO),
///             stringOption(Label, L"Label", L"Example"),
///         };
///     };
///     SG_OPTION_NODE_TYPE(ExampleNode, CommandBaseNode, ExampleOptions);
///
/// ExampleNodeDef then runs CommandBaseNodeDef's constructor and declares
/// the three rows in order; ExampleNode caches one pointer per row, checked
/// against the row's type when the node is built, and answers
/// `node.option<ExampleNode::Scale>()` as a db::FloatAttribute*, typed at
/// compile time from the table. A type derived from another option type
/// (SG_OPTION_NODE_TYPE(DerivedNode, ExampleNode, DerivedOptions)) numbers
/// its rows on from the base's last index and reaches the base's options
/// through the same `option<Index>()`. A type without options of its own is
/// an SG_IDENTITY_NODE_TYPE.
///
/// A computing type writes its classes by hand over the same templates, so
/// that it can add its compute and its own operations:
///
///     struct ExampleAttributes {
///         enum : unsigned { Input = 8, Output };
///         static constexpr OptionRow Rows[] = {floatOption(Input, L"Input", 0), floatOption(Output, L"Output", 0)};
///         static constexpr DependencyRow Affects[] = {affects(Input, Output)};
///     };
///     class ExampleNodeDef : public OptionNodeDef<ExampleNode, NodeDef, ExampleAttributes> {};
///     class ExampleNode : public OptionNode<Node, ExampleAttributes> { ... void compute(db::Attribute*) override; };
///
/// OptionNode answers getAffectedAttributes from `Affects` after the base
/// type's answer, so the type states its dependency graph as data and
/// writes only its compute. Every type still needs its line in the
/// library's registration table, and its published rows a golden table in
/// the tests (tests/nodetypes/OptionGoldenTable.h reads the built
/// definition back row by row).
///
/// Rows are checked when the program is compiled (indices run without gaps,
/// enumeration defaults name an item) and when the definition is built (the
/// first index is the next free one).
/// A float row without range() spans -FLT_MAX to FLT_MAX and an int row the
/// whole int range; the definition clamps the default into the range.
///
/// Declaring and checking the rows is plain code over a span of rows
/// (OptionTable.cpp), so each table costs the compiler one small template
/// per node type, not one per row.

#include "database/attributes/AttributeType.h"
#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/containers/TypedAttributeArray.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/attributes/QuaternionAttribute.h"
#include "scenegraph/base/AttributeUnit.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/Node.h"

#include <array>
#include <cfloat>
#include <climits>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace sg {

/// The attribute kinds a row can declare.
enum class OptionType : unsigned char {
    Bool,
    Int,
    Float,
    Enum,
    String,
    Vector3,
    Colour,          ///< the Colour compound (sg::ColourAttribute), members default 1
    IntArray,
    EnumArray,
    StringArray,
    StringArrayList, ///< an attribute array whose elements are string arrays
    Matrix34,        ///< a matrix, the identity by default
    Quaternion,      ///< the Quaternion compound (sg::QuaternionAttribute), (0, 0, 0, 1)
};

/// One attribute of a parameter-only node type. Numbers are kept as double,
/// which holds every int and every float exactly; a row's kind says which
/// fields count.
struct OptionRow {
    unsigned index = 0;
    const wchar_t* name = L"";
    OptionType type = OptionType::Bool;
    /// bool, int and float default, enum item index; the element default of
    /// the arrays.
    double defaultValue = 0;
    double minimum = 0;
    double maximum = 0;
    /// The default of a string or string-array row.
    const wchar_t* text = L"";
    /// Enumeration items, item 0 first.
    std::span<const wchar_t* const> items = {};
    int unitCode = UnitNone;
    int flagBits = 0;

    /// This row with the range [lo, hi] (int and float rows and int arrays).
    constexpr OptionRow range(double lo, double hi) const
    {
        OptionRow r = *this;
        r.minimum = lo;
        r.maximum = hi;
        return r;
    }
    /// This row with the unit code `code` (an sg::AttributeUnit or 1 to 3).
    constexpr OptionRow units(int code) const
    {
        OptionRow r = *this;
        r.unitCode = code;
        return r;
    }
    /// This row with the definition flags `bits`.
    constexpr OptionRow flags(int bits) const
    {
        OptionRow r = *this;
        r.flagBits = bits;
        return r;
    }
};

/// Row builders, one per kind. Ranges default to the whole range of the kind.
constexpr OptionRow boolOption(unsigned index, const wchar_t* name, bool defaultValue)
{
    return {.index = index, .name = name, .type = OptionType::Bool, .defaultValue = defaultValue ? 1.0 : 0.0};
}
constexpr OptionRow intOption(unsigned index, const wchar_t* name, int defaultValue)
{
    return {.index = index, .name = name, .type = OptionType::Int, .defaultValue = double(defaultValue),
            .minimum = double(INT_MIN), .maximum = double(INT_MAX)};
}
constexpr OptionRow floatOption(unsigned index, const wchar_t* name, float defaultValue)
{
    return {.index = index, .name = name, .type = OptionType::Float, .defaultValue = double(defaultValue),
            .minimum = -double(FLT_MAX), .maximum = double(FLT_MAX)};
}
constexpr OptionRow enumOption(unsigned index, const wchar_t* name, std::span<const wchar_t* const> items,
                               int defaultItem = 0)
{
    return {.index = index, .name = name, .type = OptionType::Enum, .defaultValue = double(defaultItem),
            .items = items};
}
constexpr OptionRow stringOption(unsigned index, const wchar_t* name, const wchar_t* defaultText)
{
    return {.index = index, .name = name, .type = OptionType::String, .text = defaultText};
}
/// Default (0, 0, 0).
constexpr OptionRow vector3Option(unsigned index, const wchar_t* name)
{
    return {.index = index, .name = name, .type = OptionType::Vector3};
}
/// The Colour compound: "Red", "Green", "Blue", "Opacity", each 1.
constexpr OptionRow colourOption(unsigned index, const wchar_t* name)
{
    return {.index = index, .name = name, .type = OptionType::Colour};
}
constexpr OptionRow intArrayOption(unsigned index, const wchar_t* name, int defaultElement)
{
    return {.index = index, .name = name, .type = OptionType::IntArray, .defaultValue = double(defaultElement),
            .minimum = double(INT_MIN), .maximum = double(INT_MAX)};
}
constexpr OptionRow enumArrayOption(unsigned index, const wchar_t* name, std::span<const wchar_t* const> items,
                                    int defaultItem = 0)
{
    return {.index = index, .name = name, .type = OptionType::EnumArray, .defaultValue = double(defaultItem),
            .items = items};
}
constexpr OptionRow stringArrayOption(unsigned index, const wchar_t* name, const wchar_t* defaultElement)
{
    return {.index = index, .name = name, .type = OptionType::StringArray, .text = defaultElement};
}
/// An attribute array of string arrays; its element definition has an empty
/// name, flags 0, units 0 and an empty default element.
constexpr OptionRow stringArrayListOption(unsigned index, const wchar_t* name)
{
    return {.index = index, .name = name, .type = OptionType::StringArrayList};
}

/// A matrix attribute, the identity by default.
constexpr OptionRow matrix34Option(unsigned index, const wchar_t* name)
{
    return {.index = index, .name = name, .type = OptionType::Matrix34};
}
/// The Quaternion compound: "X", "Y", "Z" (flags 0) and "W" (the row's
/// flags), default (0, 0, 0, 1).
constexpr OptionRow quaternionOption(unsigned index, const wchar_t* name)
{
    return {.index = index, .name = name, .type = OptionType::Quaternion};
}

/// One line of a type's dependency table: each attribute with a running
/// index in [firstInput, lastInput] affects every attribute in
/// [firstOutput, lastOutput]. Outputs may be inherited members (a
/// transform's inputs affect the base's "LocalMatrix").
struct DependencyRow {
    unsigned firstInput = 0;
    unsigned lastInput = 0;
    unsigned firstOutput = 0;
    unsigned lastOutput = 0;
};
/// `input` affects `output`.
constexpr DependencyRow affects(unsigned input, unsigned output) { return {input, input, output, output}; }
/// Every input of [firstInput, lastInput] affects every output of
/// [firstOutput, lastOutput].
constexpr DependencyRow affects(unsigned firstInput, unsigned lastInput, unsigned firstOutput, unsigned lastOutput)
{
    return {firstInput, lastInput, firstOutput, lastOutput};
}
/// True when every row's ranges are ordered.
constexpr bool dependencyRangesOrdered(std::span<const DependencyRow> rows)
{
    for (const DependencyRow& row : rows)
        if (row.firstInput > row.lastInput || row.firstOutput > row.lastOutput)
            return false;
    return true;
}

/// True when the rows' indices run on by one from the first row's.
constexpr bool optionIndicesRunOn(std::span<const OptionRow> rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].index != rows[0].index + i)
            return false;
    return true;
}

/// True when every enumeration row's default names one of its items.
constexpr bool optionEnumDefaultsAreItems(std::span<const OptionRow> rows)
{
    for (const OptionRow& row : rows) {
        const bool isEnum = row.type == OptionType::Enum || row.type == OptionType::EnumArray;
        if (isEnum && !(row.defaultValue >= 0 && row.defaultValue < double(row.items.size())))
            return false;
    }
    return true;
}

/// The attribute class of each kind.
template <OptionType>
struct OptionAttribute;
template <> struct OptionAttribute<OptionType::Bool> { using type = db::BoolAttribute; };
template <> struct OptionAttribute<OptionType::Int> { using type = db::IntAttribute; };
template <> struct OptionAttribute<OptionType::Float> { using type = db::FloatAttribute; };
template <> struct OptionAttribute<OptionType::Enum> { using type = db::EnumAttribute; };
template <> struct OptionAttribute<OptionType::String> { using type = db::StringAttribute; };
template <> struct OptionAttribute<OptionType::Vector3> { using type = db::Vector3Attribute; };
template <> struct OptionAttribute<OptionType::Colour> { using type = ColourAttribute; };
template <> struct OptionAttribute<OptionType::IntArray> { using type = db::IntArrayAttribute; };
template <> struct OptionAttribute<OptionType::EnumArray> { using type = db::EnumArrayAttribute; };
template <> struct OptionAttribute<OptionType::StringArray> { using type = db::StringArrayAttribute; };
template <> struct OptionAttribute<OptionType::StringArrayList> {
    using type = db::TypedAttributeArray<db::StringArrayAttribute>;
};
template <> struct OptionAttribute<OptionType::Matrix34> { using type = db::Matrix34Attribute; };
template <> struct OptionAttribute<OptionType::Quaternion> { using type = QuaternionAttribute; };

/// Declares `rows` on `def`, in order, each through the member builder of
/// its kind. The first row's index must be the next free index of `def`
/// (a broken table is our own invariant: asserted; the database also logs).
void declareOptions(db::CompoundAttributeDef& def, std::span<const OptionRow> rows);

/// Fills `out` (one slot per row) with the attributes of `owner` at the
/// rows' indices. Throws std::logic_error when an attribute is missing or
/// of another kind than its row says, which only a node built with a
/// definition that is not its type's (or a base's) can cause.
void bindOptions(db::CompositeAttribute& owner, std::span<const OptionRow> rows, db::Attribute** out);

/// Appends to `out`, each once, the members of `owner` that `rows` say
/// `attribute` affects; nothing unless `attribute` is a direct member of
/// `owner` (a changed member of a compound is asked for through its
/// compound).
void appendAffected(const db::CompositeAttribute& owner, std::span<const DependencyRow> rows,
                    const db::Attribute* attribute, std::vector<db::Attribute*>& out);

/// The definition of a table-declared node type: the base definition's
/// members, then the rows of `Options`.
template <typename NodeClass, typename BaseDef, typename Options>
class OptionNodeDef : public NodeTypeDef<NodeClass, BaseDef> {
    static_assert(optionIndicesRunOn(Options::Rows), "option indices must run on without gaps");
    static_assert(optionEnumDefaultsAreItems(Options::Rows), "an enumeration's default must be one of its items");

public:
    OptionNodeDef() { declareOptions(*this, Options::Rows); }
};

/// The node class part of a table-declared type: the base node, the index
/// names of `Options`, and one cached pointer per row.
template <typename BaseNode, typename Options>
class OptionNode : public BaseNode, public Options {
public:
    /// The base type's dependencies, then those of the table's `Affects`
    /// (when it has one).
    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override
    {
        BaseNode::getAffectedAttributes(attribute, out);
        if constexpr (requires { Options::Affects; }) {
            static_assert(dependencyRangesOrdered(Options::Affects), "a dependency range runs backwards");
            appendAffected(*this, Options::Affects, attribute, out);
        }
    }

    /// The index of the first own row, and the number of own rows.
    static constexpr unsigned FirstOption = Options::Rows[0].index;
    static constexpr unsigned OptionCount = static_cast<unsigned>(std::size(Options::Rows));

    /// The attribute at `Index`, as the class its row declares; indices
    /// below the own rows are answered by the base option type.
    template <unsigned Index>
    auto* option() const
    {
        if constexpr (Index < FirstOption) {
            return BaseNode::template option<Index>();
        } else {
            static_assert(Index < FirstOption + OptionCount, "no option at this index");
            using Typed = typename OptionAttribute<Options::Rows[Index - FirstOption].type>::type;
            return static_cast<Typed*>(m_options[Index - FirstOption]);
        }
    }

protected:
    OptionNode(const std::wstring& name, NodeDef* def, bool loading) : BaseNode(name, def, loading)
    {
        bindOptions(*this, Options::Rows, m_options.data());
    }

private:
    std::array<db::Attribute*, OptionCount> m_options{};
};

} // namespace sg

/// A node type declared by the table `Options` (a struct with the index
/// names and `static constexpr OptionRow Rows[]`): node class `Class` below
/// `Base`, definition `Class##Def` below `Base##Def`. Its default
/// construction is (empty name, its own definition, not loading).
#define SG_OPTION_NODE_TYPE(Class, Base, Options)                                                           \
    class Class;                                                                                            \
    class Class##Def : public OptionNodeDef<Class, Base##Def, Options> {};                                  \
    class Class : public OptionNode<Base, Options> {                                                        \
        SG_NODE_TYPE_IDENTITY(Class##Def)                                                                   \
        explicit Class(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false) \
            : OptionNode(name, def ? def : &Def, loading)                                                   \
        {                                                                                                   \
        }                                                                                                   \
                                                                                                            \
    private:                                                                                                \
        void destruct() override { this->~Class(); }                                                        \
    }
