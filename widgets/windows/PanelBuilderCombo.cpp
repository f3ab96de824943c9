// PanelBuilder: the combo box maker.
#include "widgets/controls/KQComboBox.h"
#include "widgets/windows/PanelBuilder.h"

namespace wxUtils {

// Creates a combo box under the current parent window, places it through addWindowToSizer and
// returns it, leaving its items to the caller.
KQComboBox* PanelBuilder::addComboBox(int proportion, int flags, const wxSize& size, unsigned long style)
{
    auto* combo = new KQComboBox(getParentWindow(), wxID_ANY, wxDefaultPosition, size, style, "KQComboBox");
    addWindowToSizer(combo, AnyWindow, proportion, flags, 0);
    return combo;
}

} // namespace wxUtils
