// The panel builder's makers of spin buttons, spinners and sliders.

#include "widgets/windows/PanelBuilder.h"

#include "widgets/controls/KQExpFloatSlider.h"
#include "widgets/controls/KQSlider.h"
#include "widgets/controls/KQSliderPanels.h"
#include "widgets/controls/KQSpinButton.h"
#include "widgets/controls/KQSpinners.h"

namespace wxUtils {

KQSpinButton* PanelBuilder::addSpinButton(int proportion, int flags, const wxSize& size, unsigned long style)
{
    auto* button = new KQSpinButton(getParentWindow(), wxID_ANY, wxDefaultPosition, size, style, "KQSpinButton");
    addWindowToSizer(button, AnyWindow, proportion, flags, 0);
    return button;
}

KQFloatSpinner* PanelBuilder::addFloatSpinner(float value, float increment, const wxString& label, int proportion,
                                              int flags, const wxSize& size, unsigned long style)
{
    auto* spinner = new KQFloatSpinner(getParentWindow(), wxID_ANY, value, increment, label, wxDefaultPosition, size,
                                       style, "KQFloatSpinner");
    addWindowToSizer(spinner, AnyWindow, proportion, flags, 0);
    return spinner;
}

KQIntSpinner* PanelBuilder::addIntSpinner(int value, int increment, const wxString& label, int proportion, int flags,
                                          const wxSize& size, unsigned long style)
{
    auto* spinner = new KQIntSpinner(getParentWindow(), wxID_ANY, value, increment, label, wxDefaultPosition, size,
                                     style, "KQIntSpinner");
    addWindowToSizer(spinner, AnyWindow, proportion, flags, 0);
    return spinner;
}

KQSlider* PanelBuilder::addSlider(int proportion, int flags, const wxSize& size, unsigned long style)
{
    auto* slider = new KQSlider(getParentWindow(), wxID_ANY, wxDefaultPosition, size, style, "KQSlider");
    addWindowToSizer(slider, AnyWindow, proportion, flags, 0);
    return slider;
}

KQFloatSlider* PanelBuilder::addFloatSlider(float value, float minimum, float maximum, int proportion, int flags,
                                            const wxSize& size, unsigned long style)
{
    auto* slider = new KQFloatSlider(getParentWindow(), wxID_ANY, value, minimum, maximum, wxDefaultPosition, size,
                                     style, "KQFloatSlider");
    addWindowToSizer(slider, AnyWindow, proportion, flags, 0);
    return slider;
}

KQIntSlider* PanelBuilder::addIntSlider(int value, int minimum, int maximum, int proportion, int flags,
                                        const wxSize& size, unsigned long style)
{
    auto* slider = new KQIntSlider(getParentWindow(), wxID_ANY, value, minimum, maximum, wxDefaultPosition, size,
                                   style, "KQIntSlider");
    addWindowToSizer(slider, AnyWindow, proportion, flags, 0);
    return slider;
}

KQExpFloatSlider* PanelBuilder::addExpFloatSlider(float value, float minimum, float maximum, float k, float kLimit,
                                                  int proportion, int flags, const wxSize& size, unsigned long style)
{
    auto* slider = new KQExpFloatSlider(getParentWindow(), wxID_ANY, value, minimum, maximum, k, kLimit,
                                        wxDefaultPosition, size, style, "KQExpFloatSlider");
    addWindowToSizer(slider, AnyWindow, proportion, flags, 0);
    return slider;
}

} // namespace wxUtils
