#pragma once
/// \file
/// KQXUI::XAttributeConnectionsEditor: the dockable "Connections" editor, a
/// panel holding the attribute graph (XAttributeConnectionsControl) of the
/// selected objects. It is rebuilt by a scene load, by the pane being shown,
/// by "Reload Selection", and by every selection change while "Auto Track
/// Selection" is on.

#include "editors/connections/XConnectionsEditor.h"

#include "platform/luaplus/LuaObject.h"

#include <string>

namespace KQXUI {

class XAttributeConnectionsControl;

class XAttributeConnectionsEditor : public XConnectionsEditor<XAttributeConnectionsControl> {
public:
    static const wxString WindowName;       ///< "XAttributeConnectionsEditor"
    static const std::wstring AttributeTable; ///< "AttributeEditor"
    static const std::wstring AttributeSets;  ///< "AttributeSets"

    using XConnectionsEditor::XConnectionsEditor;

    /// The attribute sets a script names for the object's type: the result
    /// of AttributeEditor.AttributeSets.<type>(); nil when the function is
    /// missing or fails.
    LuaPlus::LuaObject GetAttributeSets(const KQX::XObject& object) const;
};

} // namespace KQXUI
