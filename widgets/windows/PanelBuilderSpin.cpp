// The panel builder's makers of spin buttons, spinners and sliders.

#include "widgets/windows/PanelBuilder.h"

#include "widgets/controls/KQExpFloatSlider.h"
#include "widgets/controls/KQSlider.h"
#include "widgets/controls/KQSliderPanels.h"
#include "widgets/controls/KQSpinButton.h"
#include "widgets/controls/KQSpinners.h"

namespace wxUtils {

// Creates spin buttons, spinners and sliders under the current parent window. Each maker passes
// its value arguments unchanged to the control's constructor, then gives the new control to
// placeWidget with the proportion and flags, and returns it with its own type. None of them checks
// a range or keeps any state, so limits and starting values are the caller's to get right.
KQSpinButton* PanelBuilder::addSpinButton(int proportion, int flags, const wxSize& size, unsigned long style)
{
    return placeWidget(new KQSpinButton(getParentWindow(), wxID_ANY, wxDefaultPosition, size, style, "KQSpinButton"),
                       proportion, flags);
}

// The start value comes first and the step second. Both are floats, so swapping them compiles
// without complaint. No limits are passed here; a caller who needs them must set them on the
// returned spinner.
KQFloatSpinner* PanelBuilder::addFloatSpinner(float value, float increment, const wxString& label, int proportion,
                                              int flags, const wxSize& size, unsigned long style)
{
    return placeWidget(new KQFloatSpinner(getParentWindow(), wxID_ANY, value, increment, label, wxDefaultPosition, size,
                                          style, "KQFloatSpinner"),
                       proportion, flags);
}

// The whole-number twin of addFloatSpinner, with the same argument order: addIntSpinner(10, 2,
// ...) starts at 10 with an increment of 2.
KQIntSpinner* PanelBuilder::addIntSpinner(int value, int increment, const wxString& label, int proportion, int flags,
                                          const wxSize& size, unsigned long style)
{
    return placeWidget(new KQIntSpinner(getParentWindow(), wxID_ANY, value, increment, label, wxDefaultPosition, size,
                                        style, "KQIntSpinner"),
                       proportion, flags);
}

// Takes neither a value nor a range, unlike the float and int makers below, so those are left to
// the returned slider.
KQSlider* PanelBuilder::addSlider(int proportion, int flags, const wxSize& size, unsigned long style)
{
    return placeWidget(new KQSlider(getParentWindow(), wxID_ANY, wxDefaultPosition, size, style, "KQSlider"),
                       proportion, flags);
}

KQFloatSlider* PanelBuilder::addFloatSlider(float value, float minimum, float maximum, int proportion, int flags,
                                            const wxSize& size, unsigned long style)
{
    return placeWidget(new KQFloatSlider(getParentWindow(), wxID_ANY, value, minimum, maximum, wxDefaultPosition, size,
                                         style, "KQFloatSlider"),
                       proportion, flags);
}

// Five ints stand in a row here, so a missing argument shifts the rest without a type error. In
// (5, 0, 10, 1, wxEXPAND) the 5 is the value, 0 and 10 the range, and 1 the proportion.
KQIntSlider* PanelBuilder::addIntSlider(int value, int minimum, int maximum, int proportion, int flags,
                                        const wxSize& size, unsigned long style)
{
    return placeWidget(new KQIntSlider(getParentWindow(), wxID_ANY, value, minimum, maximum, wxDefaultPosition, size,
                                       style, "KQIntSlider"),
                       proportion, flags);
}

// Follows addFloatSlider's order, with k and kLimit placed between the maximum and the proportion;
// both reach the constructor untouched.
KQExpFloatSlider* PanelBuilder::addExpFloatSlider(float value, float minimum, float maximum, float k, float kLimit,
                                                  int proportion, int flags, const wxSize& size, unsigned long style)
{
    return placeWidget(new KQExpFloatSlider(getParentWindow(), wxID_ANY, value, minimum, maximum, k, kLimit,
                                            wxDefaultPosition, size, style, "KQExpFloatSlider"),
                       proportion, flags);
}

} // namespace wxUtils
