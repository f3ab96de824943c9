#pragma once
/// \file
/// The program's own colour scheme for the widgets' GUI tests: while a
/// BuiltInScheme lives, GUIServices holds the window and control colours
/// the program starts with (its built-in scheme's "Application" items, as
/// the colour manager hands them to GUIServices), so that a test that
/// checks colours can run once as the program's users see it; the colours
/// from before come back when it goes. The framework's colour tests check
/// that this table matches the scheme.

#include "widgets/GUIServices.h"

#include <array>
#include <utility>

namespace wxUtils::test {

class BuiltInScheme {
public:
    /// The base slots and their colours in the program's built-in scheme.
    static const std::array<std::pair<GUIServices::ColourSlot, wxColour>, 19>& colours()
    {
        static const std::array<std::pair<GUIServices::ColourSlot, wxColour>, 19> table = {{
            {GUIServices::ControlText, wxColour(0, 0, 0)},
            {GUIServices::ControlBackground, wxColour(255, 255, 255)},
            {GUIServices::ControlSelectedText, wxColour(255, 255, 255)},
            {GUIServices::ControlSelectedBackground, wxColour(49, 106, 197)},
            {GUIServices::ControlHeaderText, wxColour(0, 0, 0)},
            {GUIServices::ControlHeaderBackground, wxColour(236, 233, 216)},
            {GUIServices::ControlEdge, wxColour(141, 141, 141)},
            {GUIServices::ControlMixedBackground, wxColour(0, 255, 0)},
            {GUIServices::ControlFocus, wxColour(220, 220, 220)},
            {GUIServices::ControlSelectedUnfocused, wxColour(49, 106, 197)},
            {GUIServices::ControlSelectedUnfocusedText, wxColour(255, 255, 255)},
            {GUIServices::ControlScrollbar, wxColour(255, 255, 255)},
            {GUIServices::ControlSplitter, wxColour(255, 255, 255)},
            {GUIServices::DialogText, wxColour(0, 0, 0)},
            {GUIServices::DialogBackground, wxColour(236, 233, 216)},
            {GUIServices::DialogSelectedText, wxColour(0, 0, 0)},
            {GUIServices::DialogSelectedBackground, wxColour(236, 233, 216)},
            {GUIServices::DialogFocus, wxColour(220, 220, 220)},
            {GUIServices::DialogEdge, wxColour(40, 40, 40)},
        }};
        return table;
    }

    BuiltInScheme()
    {
        GUIServices& gui = *GUIServices::getInstance();
        for (std::size_t i = 0; i < colours().size(); ++i) {
            m_saved[i] = gui.getColour(colours()[i].first);
            gui.setColour(colours()[i].first, colours()[i].second);
        }
        gui.update();
    }
    ~BuiltInScheme()
    {
        GUIServices& gui = *GUIServices::getInstance();
        for (std::size_t i = 0; i < colours().size(); ++i)
            gui.setColour(colours()[i].first, m_saved[i]);
        gui.update();
    }
    BuiltInScheme(const BuiltInScheme&) = delete;
    BuiltInScheme& operator=(const BuiltInScheme&) = delete;

private:
    std::array<wxColour, 19> m_saved;
};

} // namespace wxUtils::test
