/*
 * Defines the window name of the object graph's dockable editor.
 */
#include "editors/connections/XObjectConnectionsEditor.h"

namespace KQXUI {

const wxString XObjectConnectionsEditor::WindowName = "XObjectConnectionsEditor";

} // namespace KQXUI
