// The compound and attribute-array widgets: nested compounds flattened into
// one grid, rows of an attribute array kept matched to their elements when
// elements come and go (several at once, and back at a lower index).

#include "database/attributes/CompositeAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/changes/Database.h"
#include "database/containers/AttributeArray.h"
#include "dbui/tests/widgets/WidgetFixture.h"
#include "dbui/widgets/CompoundWidgets.h"
#include "dbui/widgets/ScalarWidgets.h"
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQStaticText.h"

namespace dbui::test {
namespace compound_widgets_test {

class CompoundWidgetsTest : public WidgetFixture {
protected:
    /// The windows of one grid column, in order.
    static std::vector<wxWindow*> gridColumn(wxWindow& widget, int column)
    {
        std::vector<wxWindow*> windows;
        const wxSizerItemList& items = widget.GetSizer()->GetChildren();
        int index = 0;
        for (wxSizerItem* item : items)
            if (index++ % 2 == column)
                windows.push_back(item->GetWindow());
        return windows;
    }
    static db::AttributeArray& keys(db::Node& node) { return *attr(node, L"Keys").asAttributeArray(); }
    static db::Attribute& keyLabel(db::Attribute& key) { return *key.asComposite()->findAttribute(L"Label"); }
    /// Gives the element at `index` of A's Keys a label of its own.
    void label(unsigned index, const std::wstring& text)
    {
        keyLabel(*keys(*a).getAttribute(index)).asString()->setValue(text);
    }
    /// The element each row's widget holds, in row order (nulls for the
    /// last row).
    static std::vector<db::Attribute*> rowElements(AttributeArrayWidget& widget)
    {
        std::vector<db::Attribute*> elements;
        for (wxWindow* window : gridColumn(widget, 0)) {
            auto* nested = dynamic_cast<AttributeWidget*>(window);
            elements.push_back(nested && !nested->getAttributes().empty() ? nested->getAttributes().front() : nullptr);
        }
        return elements;
    }
    static std::vector<db::Attribute*> elementsOf(db::AttributeArray& array)
    {
        std::vector<db::Attribute*> elements;
        for (unsigned i = 0; i < array.size(); ++i)
            elements.push_back(array.getAttribute(i));
        elements.push_back(nullptr); // the spacer's row
        return elements;
    }
};

TEST_F(CompoundWidgetsTest, NestedCompoundsAreFlattenedAndMembersWithoutAWidgetGetNoRow)
{
    CompoundAttributeWidget& style = widget<CompoundAttributeWidget>(L"Style", {a});
    std::vector<wxString> names;
    for (wxWindow* window : gridColumn(style, 0))
        names.push_back(window->GetLabel());
    EXPECT_EQ(names, (std::vector<wxString>{"Label", "Weight", "Red", "Green", "Blue", "Opacity"}));
    const std::vector<wxWindow*> widgets = gridColumn(style, 1);
    ASSERT_EQ(widgets.size(), 6u);
    EXPECT_NE(dynamic_cast<StringWidget*>(widgets[0]), nullptr);
    EXPECT_NE(dynamic_cast<FloatWidget*>(widgets[5]), nullptr);

    // The member widgets follow their own attributes.
    db::Attribute& red = *attr(*a, L"Style").asComposite()->findAttribute(L"Colour")->asComposite()->findAttribute(L"Red");
    red.asFloat()->setValue(0.5f);
    EXPECT_EQ(static_cast<FloatWidget*>(widgets[2])->getTextBox()->getText(), "0.5");
}

TEST_F(CompoundWidgetsTest, AddPutsARowAboveTheLastAndRemoveTakesOnlyItsOwnRow)
{
    for (int i = 0; i < 3; ++i)
        keys(*a).add(false);
    database.clearUndoHistory();
    AttributeArrayWidget& array = widget<AttributeArrayWidget>(L"Keys", {a, b});
    EXPECT_EQ(rowElements(array), elementsOf(keys(*a)));
    ASSERT_NE(array.getAddButton(), nullptr);
    EXPECT_EQ(gridColumn(array, 1).back(), array.getAddButton()); // bottom right

    clickCentre(*array.getAddButton());
    ASSERT_EQ(keys(*a).size(), 4u);
    EXPECT_EQ(keys(*b).size(), 0u); // only the first node's array
    EXPECT_EQ(rowElements(array), elementsOf(keys(*a)));
    EXPECT_EQ(undoSteps(), 1);

    db::Attribute* second = keys(*a).getAttribute(1);
    wxUtils::KQButton* remove = array.findRemoveButton(second);
    ASSERT_NE(remove, nullptr);
    clickCentre(*remove);
    ASSERT_EQ(keys(*a).size(), 3u);
    EXPECT_EQ(array.findRemoveButton(second), nullptr);
    EXPECT_EQ(rowElements(array), elementsOf(keys(*a)));

    database.undo(); // the second element comes back at its own place
    EXPECT_EQ(rowElements(array), elementsOf(keys(*a)));
    database.undo(); // the append goes again
    EXPECT_EQ(keys(*a).size(), 3u);
    EXPECT_EQ(rowElements(array), elementsOf(keys(*a)));
}

TEST_F(CompoundWidgetsTest, OneChangeRemovingTwoElementsTakesTheirOwnRows)
{
    // Taking cells by old index would detach the wrong rows here and leave
    // widgets on removed elements.
    for (int i = 0; i < 5; ++i)
        keys(*a).add(false);
    for (unsigned i = 0; i < 5; ++i)
        label(i, L"key" + std::to_wstring(i));
    AttributeArrayWidget& array = widget<AttributeArrayWidget>(L"Keys", {a});
    {
        db::ChangeBlock block(&database, L"two at once");
        keys(*a).removeAttribute(keys(*a).getAttribute(1));
        keys(*a).removeAttribute(keys(*a).getAttribute(2)); // "key3"
    }
    EXPECT_EQ(rowElements(array), elementsOf(keys(*a)));
    EXPECT_EQ(keyLabel(*keys(*a).getAttribute(2)).asString()->getValue(), L"key4");
    wxUtils::test::settleFor(50);
    wxTheApp->ProcessIdle(); // the removed rows' windows go at idle time

    database.undo(); // both back, at lower indices than the end
    ASSERT_EQ(keys(*a).size(), 5u);
    EXPECT_EQ(rowElements(array), elementsOf(keys(*a)));
}

} // namespace compound_widgets_test
} // namespace dbui::test
