/*
 * Creates the widget that edits an attribute, chosen by the type code of its definition. A
 * constexpr table pairs each code with an instance of make(), which has the widget class, width
 * and window name compiled in; the lookup calls the first match with the parent. Lua strings are
 * picked out before the table is searched.
 */
#include "dbui/widgets/AttributeWidgetFactory.h"

#include "database/attributes/AttributeDef.h"
#include "dbui/widgets/ArrayWidgets.h"
#include "dbui/widgets/ChoiceWidgets.h"
#include "dbui/widgets/CompoundWidgets.h"
#include "dbui/widgets/GridWidgets.h"
#include "dbui/widgets/LuaStringWidget.h"
#include "dbui/widgets/NodeContainerWidget.h"
#include "dbui/widgets/ScalarWidgets.h"

#include <wx/validate.h>

#include <type_traits>

namespace dbui {

namespace {

using Maker = AttributeWidget* (*)(wxWindow* parent);

/// Makes a `Widget` with style 0, the size and the window name of its row;
/// widgets that take a validator get the default one.
template <typename Widget, int width, const char* name>
AttributeWidget* make(wxWindow* parent)
{
    // A width of -1 leaves the choice to the window library's default, as the height does for all
    // widgets made here.
    const wxSize size(width, -1);
    // Decided at compile time from the constructor's parameters, so a table row reads the same for
    // both forms of widget. The discarded branch is not instantiated, which is why a missing
    // constructor there is no error.
    if constexpr (std::is_constructible_v<Widget, wxWindow*, const wxSize&, long, const wxValidator&,
                                          const wxString&>)
        return new Widget(parent, size, 0, wxDefaultValidator, name);
    else
        return new Widget(parent, size, 0, name);
}

// Window names.
constexpr char IntName[] = "IntWidget";
// Template arguments cannot be string literals, but they can refer to arrays with static storage
// such as these.
constexpr char BoolName[] = "BoolWidget";
constexpr char EnumName[] = "EnumWidget";
constexpr char FloatName[] = "FloatWidget";
constexpr char DoubleName[] = "DoubleWidget";
constexpr char LuaStringName[] = "LuaStringWidget";
constexpr char StringName[] = "StringWidget";
constexpr char Vector3Name[] = "Vector3Widget";
constexpr char Matrix34Name[] = "Matrix34Widget";
constexpr char PointerName[] = "PointerWidget";
constexpr char IntArrayName[] = "IntArrayWidget";
constexpr char BoolArrayName[] = "BoolArrayWidget";
constexpr char FloatArrayName[] = "FloatArrayWidget";
constexpr char DoubleArrayName[] = "DoubleArrayWidget";
constexpr char StringArrayName[] = "StringArrayWidget";
constexpr char Vector3ArrayName[] = "Vector3ArrayWidget";
constexpr char Matrix34ArrayName[] = "Matrix34ArrayWidget";
constexpr char NodeContainerName[] = "NodeContainerWidget";
constexpr char AttributeArrayName[] = "ArrayAttributeWidget";
constexpr char CompoundName[] = "CompoundAttributeWidget";

// Plain function pointers let widgets of different classes share one table, since each make()
// returns the base pointer.
struct FactoryRow {
    db::AttributeType type;
    Maker make;
};

/// One row per type code with a widget; a string's Lua form is chosen
/// apart (by its units).
constexpr FactoryRow Rows[] = {
    {db::AT_INT, make<IntWidget, 80, IntName>},
    {db::AT_BOOL, make<BoolWidget, 80, BoolName>},
    {db::AT_ENUM, make<EnumWidget, 150, EnumName>},
    {db::AT_FLOAT, make<FloatWidget, 80, FloatName>},
    {db::AT_DOUBLE, make<DoubleWidget, 80, DoubleName>},
    {db::AT_STRING, make<StringWidget, -1, StringName>},
    {db::AT_VECTOR3, make<Vector3AttributeWidget, -1, Vector3Name>},
    {db::AT_MATRIX34, make<Matrix34AttributeWidget, -1, Matrix34Name>},
    {db::AT_POINTER, make<PointerWidget, -1, PointerName>},
    {db::AT_INT_ARRAY, make<IntArrayWidget, -1, IntArrayName>},
    {db::AT_BOOL_ARRAY, make<BoolArrayWidget, -1, BoolArrayName>},
    {db::AT_FLOAT_ARRAY, make<FloatArrayWidget, -1, FloatArrayName>},
    {db::AT_DOUBLE_ARRAY, make<DoubleArrayWidget, -1, DoubleArrayName>},
    {db::AT_STRING_ARRAY, make<StringArrayWidget, -1, StringArrayName>},
    {db::AT_VECTOR3_ARRAY, make<Vector3ArrayWidget, -1, Vector3ArrayName>},
    {db::AT_MATRIX34_ARRAY, make<Matrix34ArrayWidget, -1, Matrix34ArrayName>},
    {db::AT_NODE_CONTAINER, make<NodeContainerWidget, -1, NodeContainerName>},
    {db::AT_ATTRIBUTE_ARRAY, make<AttributeArrayWidget, -1, AttributeArrayName>},
    {db::AT_COMPOUND, make<CompoundAttributeWidget, -1, CompoundName>},
};

} // namespace

AttributeWidget* makeAttributeWidget(db::AttributeDef& def, wxWindow* parent)
{
    const db::AttributeType type = def.getAttributeType();
    // Has to come before the search: the table also has a row for AT_STRING, which would give a
    // StringWidget for Lua source too.
    if (type == db::AT_STRING && def.getUnits() == LuaScriptUnits)
        return make<LuaStringWidget, -1, LuaStringName>(parent);
    for (const FactoryRow& row : Rows)
        if (row.type == type)
            return row.make(parent);
    // Reached for a code without a row, so callers have to test the result before use.
    return nullptr;
}

} // namespace dbui
