#pragma once
/// \file
/// dbui::makeAttributeWidget: the one table that picks an attribute widget
/// by the definition's type code (and, for strings, its units code: 1 marks
/// Lua source, edited in the script widget).

class wxWindow;

namespace db {
class AttributeDef;
} // namespace db

namespace dbui {

class AttributeWidget;

/// The string units code of Lua source text.
constexpr int LuaScriptUnits = 1;

/// A new widget for the definition, a child of `parent` (which owns it),
/// holding no attribute yet; null for a type without a widget (enum arrays,
/// nodes, quaternions and their arrays, unknown codes).
AttributeWidget* makeAttributeWidget(db::AttributeDef& def, wxWindow* parent);

} // namespace dbui
