/*
 * Turns option rows into attribute definitions, then into checked pointers for each node, and
 * answers dependency queries from the same indices. declareOptions runs while a definition is
 * constructed, bindOptions while a node is constructed, and appendAffected whenever OptionNode is
 * asked what an attribute affects. The switches in declareOption and asKind must agree with each
 * other and with OptionAttribute in the header, because OptionNode::option casts the bound
 * pointers statically, relying on the check made here.
 */
#include "scenegraph/nodetypes/OptionTable.h"

#include "database/attributes/CompositeAttribute.h"
#include "database/attributes/CompoundAttributeDef.h"
#include "numerics/Math3D.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <stdexcept>
#include <vector>

namespace sg {

namespace {

std::vector<std::wstring> itemList(const OptionRow& row) { return {row.items.begin(), row.items.end()}; }

void declareOption(db::CompoundAttributeDef& def, const OptionRow& row)
{
    const int index = static_cast<int>(row.index);
    const auto whole = static_cast<int>(row.defaultValue);
    // floatOption widened the default from float to double, so narrowing it here gives back
    // exactly the same float.
    const auto real = static_cast<float>(row.defaultValue);
    switch (row.type) {
    case OptionType::Bool:
        def.addBool(row.name, index, row.flagBits, row.unitCode, row.defaultValue != 0);
        return;
    case OptionType::Int:
        def.addInt(row.name, index, row.flagBits, row.unitCode, whole, static_cast<int>(row.minimum),
                   static_cast<int>(row.maximum));
        return;
    case OptionType::Float:
        def.addFloat(row.name, index, row.flagBits, row.unitCode, real, static_cast<float>(row.minimum),
                     static_cast<float>(row.maximum));
        return;
    case OptionType::Enum:
        def.addEnum(row.name, index, row.flagBits, itemList(row), row.unitCode, whole);
        return;
    case OptionType::String:
        def.addString(row.name, index, row.flagBits, row.unitCode, row.text);
        return;
    case OptionType::Vector3:
        def.addVector3(row.name, index, row.flagBits, row.unitCode, KQP::Vector3(0.0f, 0.0f, 0.0f));
        return;
    case OptionType::Colour:
        // The compound sets its own member defaults; the row's defaultValue and range are not read
        // for this kind, nor for Quaternion.
        def.addCompound(new ColourAttributeDef(row.name, row.flagBits, row.unitCode), index);
        return;
    case OptionType::IntArray:
        def.addIntArray(row.name, index, row.flagBits, row.unitCode, whole, static_cast<int>(row.minimum),
                        static_cast<int>(row.maximum));
        return;
    case OptionType::EnumArray:
        def.addEnumArray(row.name, index, row.flagBits, itemList(row), row.unitCode, whole);
        return;
    case OptionType::StringArray:
        def.addStringArray(row.name, index, row.flagBits, row.unitCode, row.text);
        return;
    case OptionType::StringArrayList: {
        // The array adopts its element definition as member 0.
        auto element = std::make_unique<db::StringArrayAttributeDef>(std::wstring(), 0, 0, std::wstring());
        auto array = std::make_unique<db::TypedAttributeArrayDef<db::StringArrayAttribute>>(
            row.name, element.get(), row.flagBits, row.unitCode, false);
        // Released only once the array exists: before that, a failed allocation of the array would
        // leak the element, and without the release both owners would delete it.
        element.release();
        def.addAttributeDef(array.release(), row.index);
        return;
    }
    case OptionType::Matrix34:
        def.addMatrix34(row.name, index, row.flagBits, row.unitCode, KQP::Matrix34(1));
        return;
    case OptionType::Quaternion:
        def.addCompound(new QuaternionAttributeDef(row.name, row.flagBits), index);
        return;
    }
    assert(false && "an option row of unknown kind");
}

/// The attribute as the class of `type`, or null.
db::Attribute* asKind(db::Attribute* attribute, OptionType type)
{
    switch (type) {
    case OptionType::Bool:
        return attribute->asBool();
    case OptionType::Int:
        return attribute->asInt();
    case OptionType::Float:
        return attribute->asFloat();
    case OptionType::Enum:
        return attribute->asEnum();
    case OptionType::String:
        return attribute->asString();
    case OptionType::Vector3:
        return attribute->asVector3();
    case OptionType::Colour:
        // dynamic_cast also accepts a class derived from the compound, and gives null for an
        // unrelated one.
        return dynamic_cast<ColourAttribute*>(attribute);
    case OptionType::IntArray:
        return attribute->asIntArray();
    case OptionType::EnumArray:
        return attribute->asEnumArray();
    case OptionType::StringArray:
        return attribute->asStringArray();
    case OptionType::StringArrayList:
        return dynamic_cast<db::TypedAttributeArray<db::StringArrayAttribute>*>(attribute);
    case OptionType::Matrix34:
        return attribute->asMatrix34();
    case OptionType::Quaternion:
        return dynamic_cast<QuaternionAttribute*>(attribute);
    }
    // Reached only by a value outside the enumeration; bindOptions treats the null as a mismatch
    // and throws.
    return nullptr;
}

} // namespace

void declareOptions(db::CompoundAttributeDef& def, std::span<const OptionRow> rows)
{
    // Only the first index is compared, since OptionNodeDef has already proved at compile time
    // that the rest follow without gaps. With base members 0 to 7 the count is 8, so the table
    // must start at 8. The empty test comes first because front() needs a row.
    assert((rows.empty() || rows.front().index == static_cast<unsigned>(def.getAttributeDefCount())) &&
           "an option table must start at the next free index of its base definition");
    for (const OptionRow& row : rows)
        declareOption(def, row);
}

void bindOptions(db::CompositeAttribute& owner, std::span<const OptionRow> rows, db::Attribute** out)
{
    // Slot i belongs to row i, which option<Index>() relies on when it subtracts FirstOption: with
    // a first index of 8, index 24 is read from slot 16. The caller must provide at least
    // rows.size() slots.
    for (const OptionRow& row : rows) {
        db::Attribute* attribute = owner.getAttribute(row.index);
        // A missing attribute is caught before asKind, which dereferences its argument.
        db::Attribute* typed = attribute ? asKind(attribute, row.type) : nullptr;
        // OptionNode calls this from its constructor, so the exception stops a node from coming
        // into being with an empty or mistyped slot.
        if (!typed)
            throw std::logic_error("a node's definition lacks an option its table declares");
        *out++ = typed;
    }
}

void appendAffected(const db::CompositeAttribute& owner, std::span<const DependencyRow> rows,
                    const db::Attribute* attribute, std::vector<db::Attribute*>& out)
{
    if (!attribute || attribute->getParentAttribute() != &owner)
        return;
    const auto index = static_cast<unsigned>(attribute->getIndex());
    // Every row is tried, as one input may appear in several. Both range ends count: in the mirror
    // constraint's table, index 20 matches the row 8 to 20, index 24 matches only the second row,
    // and output 21 matches neither.
    for (const DependencyRow& row : rows) {
        if (index < row.firstInput || index > row.lastInput)
            continue;
        for (unsigned o = row.firstOutput; o <= row.lastOutput; ++o) {
            db::Attribute* output = owner.getAttribute(o);
            // The search covers all of out, including what the base type appended before this
            // call, so an output named by both is listed once and keeps its earlier position.
            if (output && std::find(out.begin(), out.end(), output) == out.end())
                out.push_back(output);
        }
    }
}

} // namespace sg
