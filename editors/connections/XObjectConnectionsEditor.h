#pragma once
/// \file
/// KQXUI::XObjectConnectionsEditor: the dockable "Hierarchy" editor, a panel
/// holding the object graph (XObjectConnectionsControl).

#include "editors/connections/XConnectionsEditor.h"

namespace KQXUI {

class XObjectConnectionsControl;

class XObjectConnectionsEditor : public XConnectionsEditor<XObjectConnectionsControl> {
public:
    static const wxString WindowName; ///< "XObjectConnectionsEditor"

    using XConnectionsEditor::XConnectionsEditor;
};

} // namespace KQXUI
