// Which layouts of the attribute pane have the same shape: those that differ
// only in what the pane re-reads in place (titles' texts and colours).
#include "editors/attributes/XAttributePaneLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace KQXUI::test {
namespace attribute_pane_layout_test {

using Layout = XAttributePaneLayout;

/// A joint's title and one sorted section of three rows.
Layout jointLayout()
{
    Layout layout;
    layout.blocks.emplace_back(Layout::Title{L"Joint", L"a", KQX::XColour(1.0f, 0.0f, 0.0f, 1.0f)});
    // The rows differ in label and kind and only the last is read-only, so the cases below can
    // change one property at a time, such as making rows[2] editable.
    layout.blocks.emplace_back(Layout::Section{L"Joint", L"", true,
                                               {{nullptr, L"Rotate X", 3, false},
                                                {nullptr, L"Visible", 2, false},
                                                {nullptr, L"World Matrix", 4, true}}});
    return layout;
}

// Returns a reference so that the cases edit the layout in place. Block 1 must still hold a
// Section, as std::get throws for another alternative.
Layout::Section& section(Layout& layout) { return std::get<Layout::Section>(layout.blocks[1]); }

TEST(AttributePaneLayout, OnlyTitlesMayDifferBetweenLayoutsOfTheSameShape)
{
    struct Case {
        const char* change;
        std::function<void(Layout&)> apply;
        bool sameShape;
    };
    // Each case makes one kind of change to a new joint layout. Swapping two rows keeps the same
    // set of rows, so it shows that order counts; the placeholder keeps the number of blocks at
    // two, so it shows that the kind of block counts.
    const std::vector<Case> cases = {
        {"nothing", [](Layout&) {}, true},
        {"another name, type label and colour in the title",
         [](Layout& l) { std::get<Layout::Title>(l.blocks[0]) = {L"", L"b", KQX::XColour(0.0f, 1.0f, 0.0f, 1.0f)}; },
         true},
        {"a row labelled otherwise", [](Layout& l) { section(l).rows[0].label = L"Rotate Y"; }, false},
        {"a row of another kind", [](Layout& l) { section(l).rows[1].kind = 1; }, false},
        {"a row made editable", [](Layout& l) { section(l).rows[2].readOnly = false; }, false},
        {"a row fewer", [](Layout& l) { section(l).rows.pop_back(); }, false},
        {"rows in another order", [](Layout& l) { std::swap(section(l).rows[0], section(l).rows[1]); }, false},
        {"a section of another type", [](Layout& l) { section(l).objectType = L"Transform"; }, false},
        {"a section labelled otherwise", [](Layout& l) { section(l).label = L"Transform"; }, false},
        {"a section not sorted", [](Layout& l) { section(l).sortedByLabel = false; }, false},
        {"a second section", [](Layout& l) { l.blocks.emplace_back(Layout::Section{L"Joint", L"Custom", false, {}}); },
         false},
        {"a placeholder instead of the section",
         [](Layout& l) { l.blocks[1] = Layout::Placeholder{L"Nothing selected"}; }, false},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so changes do not add up.
        Layout changed = jointLayout();
        c.apply(changed);
        EXPECT_EQ(changed.hasTheShapeOf(jointLayout()), c.sameShape) << c.change;
        // The relation must hold both ways. With a row fewer, two rows stand against three, and a
        // comparison that walked only the shorter list would find them alike.
        EXPECT_EQ(jointLayout().hasTheShapeOf(changed), c.sameShape) << c.change << ", the other way";
    }
}

TEST(AttributePaneLayout, StaticTextsHaveTheSameShapeOnlyWithTheSameText)
{
    // Unlike a Title, a Placeholder or CommandTitle has its text as part of its shape, so a new
    // text means a different layout.
    const auto placeholder = [](const wchar_t* text) {
        Layout layout;
        layout.blocks.emplace_back(Layout::Placeholder{text});
        return layout;
    };
    const auto command = [](const wchar_t* name) {
        Layout layout;
        layout.blocks.emplace_back(Layout::CommandTitle{name});
        return layout;
    };
    EXPECT_TRUE(placeholder(L"Nothing selected").hasTheShapeOf(placeholder(L"Nothing selected")));
    EXPECT_FALSE(placeholder(L"Nothing selected").hasTheShapeOf(placeholder(L"No tool")));
    EXPECT_TRUE(command(L"Move").hasTheShapeOf(command(L"Move")));
    EXPECT_FALSE(command(L"Move").hasTheShapeOf(command(L"Rotate")));
    // The text is the same in both, so only the kind of block tells them apart.
    EXPECT_FALSE(command(L"Move").hasTheShapeOf(placeholder(L"Move")));
    // Two layouts without blocks match, but an empty one does not match a layout with one block.
    EXPECT_TRUE(Layout().hasTheShapeOf(Layout()));
    EXPECT_FALSE(Layout().hasTheShapeOf(placeholder(L"Nothing selected")));
}

} // namespace attribute_pane_layout_test
} // namespace KQXUI::test
