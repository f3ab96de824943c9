/*
 * Fetches an object type's attribute sets by running the script function named after ObjectType(),
 * found through the two table names below, and returns the Lua object it yields.
 */
#include "editors/connections/XAttributeConnectionsEditor.h"

#include "core/objects/XObject.h"

namespace KQXUI {

const wxString XAttributeConnectionsEditor::WindowName = "XAttributeConnectionsEditor";
const std::wstring XAttributeConnectionsEditor::AttributeTable = L"AttributeEditor";
const std::wstring XAttributeConnectionsEditor::AttributeSets = L"AttributeSets";

LuaPlus::LuaObject XAttributeConnectionsEditor::GetAttributeSets(const KQX::XObject& object) const
{
    return runLuaFunctionReturnObject(AttributeTable, AttributeSets, object.ObjectType());
}

} // namespace KQXUI
