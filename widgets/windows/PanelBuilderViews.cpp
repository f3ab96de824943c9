// PanelBuilder: the makers of the tree and list views, each framed by a
// one-pixel line.
#include "widgets/list/KQListControl.h"
#include "widgets/tree/TreeControl.h"
#include "widgets/windows/PanelBuilder.h"

namespace wxUtils {

// Creates the tree and list views under the current parent window, then lets addWindowWithBorder
// move each into a framing panel. The proportion and flags apply to that panel, while the size
// goes to the view. Callers get the view back, not its frame.
TreeControl* PanelBuilder::addTreeControl(int proportion, int flags, const wxSize& size, unsigned long style)
{
    auto* tree = new TreeControl(getParentWindow(), wxID_ANY, wxDefaultPosition, size, static_cast<long>(style),
                                 "Tree Control");
    addWindowWithBorder(tree, proportion, flags);
    return tree;
}

// The rows value goes straight to the control's constructor, after the style.
KQListControl* PanelBuilder::addListControl(int proportion, int flags, const wxSize& size, unsigned long style,
                                            int rows)
{
    auto* list = new KQListControl(getParentWindow(), wxID_ANY, wxDefaultPosition, size, static_cast<long>(style),
                                   rows, "KQListControl");
    addWindowWithBorder(list, proportion, flags);
    return list;
}

} // namespace wxUtils
