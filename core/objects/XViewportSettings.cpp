// KQX::XViewportSettings: the defaults of a new viewport settings object.

#include "core/application/XScene.h"
#include "core/objects/XGroupsAndSettings.h"

#include <array>

namespace KQX {

// Gives each viewport its own element in five parallel array attributes, after the base class has
// done its own initialisation.
void XViewportSettings::onInitialize()
{
    XTypedObject::onInitialize();
    XScene& scene = Scene();
    // The position is the viewport number: 0 perspective, 1 top, 2 front, 3 side. A ViewportCount
    // below four would not compile, and a larger one would leave empty camera handles at the end.
    const std::array<XCamera, ViewportCount> cameras = {scene.PerspectiveCamera(), scene.TopCamera(),
                                                         scene.FrontCamera(), scene.SideCamera()};
    XAttribute camera = Camera();
    XAttribute colourMode = ColourMode();
    XAttribute displayMode = DisplayMode();
    XAttribute headsUpMode = HeadsUpMode();
    XAttribute filter = DisplayFilter();
    // The arrays get their size first, so that the loop below has an element to write for every
    // viewport index.
    for (XAttribute* perViewport : {&camera, &colourMode, &displayMode, &headsUpMode, &filter})
        perViewport->SetArraySize(ViewportCount);
    for (int viewport = 0; viewport < ViewportCount; ++viewport) {
        // The camera is stored by its name, not as a connection to the node.
        camera.SetString(cameras[viewport].Name(), viewport);
        displayMode.SetEnumeration(1, viewport);
        colourMode.SetInteger(ByObjectColourMode, viewport);
        headsUpMode.SetEnumeration(1, viewport);
        filter.Attribute(viewport).Clear();
    }
}

} // namespace KQX
