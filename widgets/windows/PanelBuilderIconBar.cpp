// PanelBuilder: the maker of the icon bar.
#include "widgets/views/KQIconBar.h"
#include "widgets/windows/PanelBuilder.h"

namespace wxUtils {

KQIconBar* PanelBuilder::addIconBar(int proportion, int flags, const wxSize& size, unsigned long style)
{
    auto* bar = new KQIconBar(getParentWindow(), wxID_ANY, wxDefaultPosition, size, style, "KQIconBar");
    return placeWidget(bar, proportion, flags);
}

} // namespace wxUtils
