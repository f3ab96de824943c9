#pragma once
/// \file
/// The attribute widgets' test set-up: a node type "Thing" with a member of
/// every attribute type, a database holding three Things (A, B, C), the
/// program's own colour scheme (a colour manager built from its defaults),
/// a shown frame to put widgets in, and real X input (XTest).

#include "database/attributes/Attribute.h"
#include "database/tests/support/DatabaseTestTypes.h"
#include "dbui/widgets/AttributeWidget.h"
#include "dbui/widgets/AttributeWidgetFactory.h"
#include "framework/colours/ColourManager.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <functional>
#include <string>
#include <vector>

namespace dbui::test {

/// "Thing": Weight (int 5 in [0, 100]) and Label (string "none") of the
/// test node type, then Flag (bool), Mode (enum Walk, Run, Jump), Amount
/// (float in [-1000, 100]), Precise (double), Script (Lua string), Position
/// (Vector3), Transform (Matrix34), Target (pointer), Counts, Flags,
/// Amounts, Precises, Names, Positions, Transforms (value arrays),
/// Children (node container), Style (compound: Label, Weight, Colour (Red,
/// Green, Blue, Opacity), Turn (quaternion)), Keys (attribute array of
/// Style compounds), Modes (enum array), Turn (quaternion) and Tally (int
/// over the whole int range).
class ThingDef : public db::test::TestNodeDef {
public:
    ThingDef();
    ~ThingDef() override;
    ThingDef(const ThingDef&) = delete;
    ThingDef& operator=(const ThingDef&) = delete;
};

/// Sends one key's press or release for an X key symbol (XK_Control_R ...).
void sendKeySymbol(unsigned long keySymbol, bool press);
/// The X key symbols of the left and right Control keys.
unsigned long leftControlSymbol();
unsigned long rightControlSymbol();

class WidgetFixture : public ::testing::Test {
protected:
    WidgetFixture();
    ~WidgetFixture() override;

    db::Node* addThing(const std::wstring& name);
    static db::Attribute& attr(db::Node& node, const std::wstring& name);
    /// The attribute of that name on each of the nodes (A, B and C by default).
    std::vector<db::Attribute*> attrs(const std::wstring& name, std::vector<db::Node*> nodes = {});

    /// A factory-made widget for the attribute of that name on the nodes,
    /// bound, laid out in the frame and shown.
    template <typename Widget>
    Widget& widget(const std::wstring& name, std::vector<db::Node*> nodes = {}, int proportion = 0)
    {
        const std::vector<db::Attribute*> set = attrs(name, nodes);
        AttributeWidget* made = makeAttributeWidget(set.front()->getDef(), panel);
        auto* typed = dynamic_cast<Widget*>(made);
        if (!typed) {
            ADD_FAILURE() << "the factory made no widget of the asked class";
            throw std::runtime_error("wrong widget class");
        }
        typed->setAttributes(set);
        place(*typed, proportion);
        return *typed;
    }
    /// Adds the window to the frame's column and waits until it is on screen.
    void place(wxWindow& window, int proportion = 0);

    // Real input through the X server.
    void click(const wxWindow& window, const wxPoint& point);
    void clickCentre(const wxWindow& window);
    void rightClick(const wxWindow& window, const wxPoint& point);
    void type(const wxString& text);
    void pressKey(int keyCode);
    /// Gives the focus to a window outside every widget (a plain text field).
    void clickElsewhere();

    /// The texts of the shown popup menu under `owner` (empty when none).
    std::vector<wxString> shownMenuTexts(wxWindow& owner) const;
    /// Clicks the shown popup menu's item with that text.
    void chooseMenuItem(wxWindow& owner, const wxString& text);
    /// The next option dialog that shows gets these texts (key, text) and
    /// is confirmed with its OK button; `cancel` closes it instead.
    void answerNextDialog(std::vector<std::pair<wxString, wxString>> texts, bool cancel = false);
    /// Whether the last answered dialog was seen.
    bool dialogAnswered = false;

    int undoSteps() const { return database.getUndoStackSize(); }
    std::wstring lastUndo() const { return database.getUndoDescription(-1); }

    ThingDef thingDef;
    db::test::TestDatabaseDef dbDef;
    db::test::TestDatabase database;
    db::Node* a = nullptr;
    db::Node* b = nullptr;
    db::Node* c = nullptr;
    VEK::ColourManager colours;
    wxFrame* frame = nullptr;
    wxWindow* panel = nullptr;
    wxBoxSizer* column = nullptr;
    wxWindow* elsewhere = nullptr;
    wxUtils::test::UserInput input;
    wxTimer dialogTimer;
    std::function<void()> dialogAnswer;
};

} // namespace dbui::test
