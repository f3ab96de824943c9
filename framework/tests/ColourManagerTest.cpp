// The colour manager: the rebuilt defaults, gamma, schemes, display items,
// custom colours, edits with undo, and the push into the widgets' colours.
#include "database/changes/Database.h"
#include "framework/colours/ColourDB.h"
#include "framework/tests/ColourFixture.h"
#include "platform/kqutils/StringUtils.h"
#include "widgets/GUIServices.h"
#include "widgets/script/KQScriptControl.h"
#include "widgets/tests/BuiltInScheme.h"

#include <wx/frame.h>

#include <lua5.1/lua.hpp>

namespace VEK::testing {
namespace colour_manager_test {

using ColourManagerTest = ColourTest;

wxColour rgb(int r, int g, int b) { return wxColour(r, g, b); }

// Group texts match by case: the lookups below find nothing under "application".
const wxString kApp = APPLICATION_GROUP;

// The fixture hands over a constructed manager without initialising it, so each test can prepare
// the observer first and then call init() itself.
TEST_F(ColourManagerTest, InitWithoutFilesBuildsTheStandardSchemeTheTableAndTheObserversItems)
{
    // Set before init(), because the observer adds these items from its rebuild callback, which
    // runs while init() builds the defaults. The callback reaches the manager through
    // gVEK.colourManager, which the fixture has already set.
    observer.itemsToAdd = {{"Timeline", "Keys", 10, 20, 30}};
    colours->init();

    EXPECT_EQ(colours->getColourSchemeCount(), 1);
    EXPECT_EQ(colours->getActiveColourSchemeIndex(), 0);
    EXPECT_EQ(colours->getActiveColourSchemeName(), "Standard");
    // Building the defaults must leave no undo step, or the user's first undo would take the
    // built-in scheme apart.
    EXPECT_FALSE(colours->canUndo());
    EXPECT_FALSE(colours->canRedo());

    // The 54 rows in table order, each reading back its own colour, then
    // the observer's item.
    ASSERT_EQ(builtInDisplayItemCount(), 54);
    // Asserted rather than expected, since the loop and the index 54 below rely on it: 54 table
    // rows at 0 to 53, then the one observer item.
    ASSERT_EQ(colours->getDisplayItemCount(), 55);
    for (int i = 0; i < 54; ++i) {
        const DisplayItemData& row = builtInDisplayItems()[i];
        EXPECT_EQ(colours->getDisplayItemGroupName(i), row.group) << i;
        EXPECT_EQ(colours->getDisplayItemName(i), row.name) << i;
        EXPECT_EQ(colours->getActiveDisplayItemColour(row.group, row.name), rgb(row.red, row.green, row.blue))
            << row.name;
    }
    EXPECT_EQ(colours->getDisplayItemName(54), "Keys");
    EXPECT_EQ(colours->getActiveDisplayItemColour("Timeline", "Keys"), rgb(10, 20, 30));
    EXPECT_EQ(colours->getActiveDisplayItemColour(kApp, "Window Edges"), rgb(40, 40, 40));

    // The active scheme reached the widgets' colours.
    const wxUtils::GUIServices* gui = wxUtils::GUIServices::getInstance();
    // The widgets read their colours from the shared GUIServices instance, not from the manager,
    // so these values are right only if init() has pushed the active scheme there.
    EXPECT_EQ(gui->getDialogEdgeColour(), rgb(40, 40, 40));
    EXPECT_EQ(gui->getDialogBackgroundColour(), rgb(236, 233, 216));
    EXPECT_EQ(gui->getControlSelectedBackgroundColour(), rgb(49, 106, 197));
    EXPECT_EQ(gui->getControlSplitterColour(), rgb(255, 255, 255)); // from "Control Scrollbar"
}

// The widgets' tests run their colour checks once in the program's scheme
// through a table of their own: it must be what the program starts with.
TEST_F(ColourManagerTest, TheWidgetTestsBuiltInSchemeIsWhatTheProgramStartsWith)
{
    colours->init();
    const wxUtils::GUIServices* gui = wxUtils::GUIServices::getInstance();
    // The comparison runs over the slots in the tests' table, so a slot that the table does not
    // list is not compared here.
    for (const auto& [slot, colour] : wxUtils::test::BuiltInScheme::colours())
        EXPECT_EQ(gui->getColour(slot), colour) << "slot " << slot;
}

// Reads that miss give an invalid colour, -1 or an empty text, and writes that miss change
// nothing; neither creates an item or a scheme.
TEST_F(ColourManagerTest, LookupsOfWhatIsNotThereAnswerNothing)
{
    colours->init();
    struct Case {
        int scheme;
        const char* group;
        const char* name;
    };
    // One miss per case: the index just past the single scheme, a negative index, a group in the
    // wrong case, and an unknown name in a group that exists.
    for (const Case& c : {Case{1, "Application", "Window Edges"}, Case{-1, "Application", "Window Edges"},
                          Case{0, "application", "Window Edges"}, Case{0, "Application", "Nothing"}}) {
        EXPECT_FALSE(colours->getDisplayItemColour(c.scheme, c.group, c.name).IsOk()) << c.scheme << c.name;
        colours->setDisplayItemColour(c.scheme, c.group, c.name, rgb(1, 2, 3)); // ignored
    }
    EXPECT_EQ(colours->getDisplayItemIndex("application", "Window Edges"), -1);
    EXPECT_EQ(colours->getDisplayItemName(99), "");
    EXPECT_EQ(colours->getColourSchemeName(3), "");
    // Adding refuses empty texts and existing items.
    colours->addDisplayItem("", "X", rgb(1, 1, 1));
    colours->addDisplayItem("G", "", rgb(1, 1, 1));
    colours->addDisplayItem(kApp, "Window Edges", rgb(1, 1, 1));
    EXPECT_EQ(colours->getDisplayItemCount(), 54);
    // Checks two things at once: the ignored writes of (1, 2, 3) in the loop and the refused
    // second "Window Edges" with (1, 1, 1) both left the built-in colour in place.
    EXPECT_EQ(colours->getActiveDisplayItemColour(kApp, "Window Edges"), rgb(40, 40, 40));
}

// Colours are encoded with the gamma in force when they are set and decoded with the gamma in
// force when they are read. Changing gamma between the two therefore shifts the result, while an
// unchanged gamma gives the colour back.
TEST_F(ColourManagerTest, GammaChangesHowStoredColoursRead)
{
    colours->init();
    // Set before the gamma changes. 0 and 255 are the fixed points of the power curve, so the red
    // channel alone shows the effect.
    colours->setActiveDisplayItemColour(kApp, "Window Background", rgb(128, 0, 255));
    colours->setGammaCorrection(2.0f);
    EXPECT_FLOAT_EQ(colours->getGammaCorrection(), 2.0f);
    // 255 * (128 / 255)^0.5 = 180.7; the ends stay.
    EXPECT_EQ(colours->getActiveDisplayItemColour(kApp, "Window Background"), rgb(180, 0, 255));
    // A gamma change alone must also refresh the widgets' colours, without any colour being set.
    EXPECT_EQ(wxUtils::GUIServices::getInstance()->getDialogBackgroundColour(), rgb(180, 0, 255));
    // A colour stored under gamma 2.0 reads back as it was given.
    colours->setActiveDisplayItemColour(kApp, "Window Text", rgb(100, 150, 200));
    const wxColour back = colours->getActiveDisplayItemColour(kApp, "Window Text");
    // Encoding and decoding may lose one step. Red 100 is stored as (100 / 255)^2 = 0.154, and its
    // square root times 255 is 100 again, but channels are cut down to whole numbers, as 180.7 to
    // 180 above, so a result just below 100 reads as 99.
    EXPECT_NEAR(back.Red(), 100, 1);
    EXPECT_NEAR(back.Green(), 150, 1);
    EXPECT_NEAR(back.Blue(), 200, 1);
    // The database keeps gamma within its range.
    colours->setGammaCorrection(5.0f);
    EXPECT_FLOAT_EQ(colours->getGammaCorrection(), 2.0f);
}

TEST_F(ColourManagerTest, FrozenEditsAreOneUndoStepAndTheWidgetsFollowUndo)
{
    colours->init();
    const wxUtils::GUIServices* gui = wxUtils::GUIServices::getInstance();
    // Drops the calls recorded during init(), so that the list holds just what the edits cause.
    observer.calls.clear();
    // Between freeze() and thaw() the edits are collected into one step; thaw() closes it, and
    // that is when the observers are told and the widgets updated.
    colours->freeze();
    colours->setActiveDisplayItemColour(kApp, "Window Background", rgb(10, 20, 30));
    colours->setActiveDisplayItemColour(kApp, "Window Edges", rgb(200, 0, 0));
    colours->setActiveDisplayItemColour(kApp, "Control Text", rgb(0, 99, 0));
    EXPECT_TRUE(observer.calls.empty()); // nothing is told before the step ends
    colours->thaw();

    // Three edits, but one pair of calls: a "changed" or "post" per edit would make the list six
    // entries long.
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"changed", "post"}));
    EXPECT_EQ(colours->getDatabase()->getUndoStackSize(), 1);
    // The index is relative to the present state: -1 is the step that the next undo() takes back.
    EXPECT_EQ(colours->getDatabase()->getUndoDescription(-1), L"Colour scheme edit");
    EXPECT_EQ(gui->getDialogEdgeColour(), rgb(200, 0, 0));

    // One call restores all three items, and the widgets' colours follow without a separate push
    // by the caller.
    colours->undo();
    EXPECT_EQ(colours->getActiveDisplayItemColour(kApp, "Window Background"), rgb(236, 233, 216));
    EXPECT_EQ(colours->getActiveDisplayItemColour(kApp, "Window Edges"), rgb(40, 40, 40));
    EXPECT_EQ(colours->getActiveDisplayItemColour(kApp, "Control Text"), rgb(0, 0, 0));
    EXPECT_EQ(gui->getDialogEdgeColour(), rgb(40, 40, 40));
    EXPECT_EQ(gui->getDialogBackgroundColour(), rgb(236, 233, 216));
    EXPECT_TRUE(colours->canRedo());

    colours->redo();
    EXPECT_EQ(gui->getControlTextColour(), rgb(0, 99, 0));
    colours->clearUndoHistory();
    EXPECT_FALSE(colours->canUndo());
}

TEST_F(ColourManagerTest, SchemesAreAddedRemovedRenamedAndCopied)
{
    colours->init();
    colours->removeColourScheme(0); // the only scheme stays
    EXPECT_EQ(colours->getColourSchemeCount(), 1);

    colours->addColourScheme("Dark");
    colours->addColourScheme("Light");
    colours->addColourScheme("Dark"); // exists: nothing
    // The order of adding fixes the indices used below: "Standard" 0, "Dark" 1, "Light" 2.
    ASSERT_EQ(colours->getColourSchemeCount(), 3);
    EXPECT_EQ(colours->getColourSchemeIndex("Light"), 2);
    // A new scheme starts from every item's default colour.
    EXPECT_EQ(colours->getDisplayItemColour(1, kApp, "Window Edges"), rgb(40, 40, 40));

    colours->setDisplayItemColour(2, kApp, "Window Edges", rgb(1, 2, 3));
    // The source comes first, the target second: "Light" had (1, 2, 3), and "Dark" takes it over.
    // The check on scheme 0 shows that other schemes are left alone.
    colours->copyColourScheme("Light", "Dark");
    EXPECT_EQ(colours->getDisplayItemColour(1, kApp, "Window Edges"), rgb(1, 2, 3));
    EXPECT_EQ(colours->getDisplayItemColour(0, kApp, "Window Edges"), rgb(40, 40, 40));

    colours->renameColourScheme("Dark", "Darker");
    EXPECT_EQ(colours->getColourSchemeName(1), "Darker");
    colours->renameColourScheme("Nothing", "Dark"); // no such scheme: nothing
    // Works because the rename before it did nothing: had it created a "Dark", this name would be
    // taken.
    colours->renameColourScheme("Darker", "Dark");
    EXPECT_EQ(colours->getColourSchemeName(1), "Dark");

    colours->setActiveColourScheme("Light");
    EXPECT_EQ(colours->getActiveColourSchemeIndex(), 2);
    colours->setActiveColourScheme(7); // out of range: nothing
    EXPECT_EQ(colours->getActiveColourSchemeIndex(), 2);
    // Still the edge colour of "Light", which shows that activating a scheme reaches the widgets
    // and that the refused index 7 did not push another one.
    EXPECT_EQ(wxUtils::GUIServices::getInstance()->getDialogEdgeColour(), rgb(1, 2, 3));

    // Removing the active one of three activates scheme 0, as one undo step,
    // and takes that scheme's colour out of every item.
    colours->clearUndoHistory();
    colours->removeColourScheme("Light");
    EXPECT_EQ(colours->getColourSchemeCount(), 2);
    EXPECT_EQ(colours->getActiveColourSchemeIndex(), 0);
    EXPECT_EQ(colours->getDatabase()->getUndoDescription(-1), L"Colour scheme edit");
    // Each item holds one colour per scheme, matched by position. If a removal left an item with
    // three colours for two schemes, later indices would read the wrong scheme's colour.
    for (int i = 0; i < colours->getDisplayItemCount(); ++i) {
        auto* item = colours->getDatabase()->displayItems->getNode(static_cast<unsigned>(i));
        ASSERT_EQ(item->colours->size(), 2u) << i;
    }
    EXPECT_EQ(colours->getDisplayItemColour(1, kApp, "Window Edges"), rgb(1, 2, 3)); // "Dark" kept its copy
    colours->undo();
    // A single undo() brings back the scheme and the active index 2 together, so the removal and
    // the switch to scheme 0 share one step.
    EXPECT_EQ(colours->getColourSchemeCount(), 3);
    EXPECT_EQ(colours->getActiveColourSchemeIndex(), 2);
}

TEST_F(ColourManagerTest, AnItemAddedUnderSeveralSchemesHasItsColourInEach)
{
    colours->init();
    colours->addColourScheme("Dark");
    colours->addColourScheme("Light");
    // Makes the last scheme active, so that an item whose colour went to the active scheme alone
    // would fail for schemes 0 and 1.
    colours->setActiveColourScheme(2);
    colours->addDisplayItem("Curves", "Tangent", rgb(12, 34, 56));
    for (int scheme = 0; scheme < 3; ++scheme)
        EXPECT_EQ(colours->getDisplayItemColour(scheme, "Curves", "Tangent"), rgb(12, 34, 56)) << scheme;
    // A scheme added later takes the default colour too.
    colours->addColourScheme("Fourth");
    EXPECT_EQ(colours->getDisplayItemColour(3, "Curves", "Tangent"), rgb(12, 34, 56));

    colours->removeDisplayItem("Curves", "Tangent");
    EXPECT_FALSE(colours->hasDisplayItem("Curves", "Tangent"));
    colours->removeDisplayItem(0);
    // Removal by index closes the gap: the item that was at 1 is now at 0, so indices kept from
    // before a removal no longer fit.
    EXPECT_EQ(colours->getDisplayItemName(0), "Control Background");
    colours->removeDisplayItem(-1); // nothing
    // 54 built-in items plus "Tangent" make 55; the removals by name and by index leave 53, and
    // the index -1 takes nothing away.
    EXPECT_EQ(colours->getDisplayItemCount(), 53);
}

TEST_F(ColourManagerTest, CustomColoursFillUpToSixteenWhiteSlots)
{
    colours->init();
    EXPECT_EQ(colours->getSwatchCustomColour(5), rgb(1, 1, 1)); // empty list
    colours->setSwatchCustomColour(16, rgb(9, 9, 9));
    colours->setSwatchCustomColour(-1, rgb(9, 9, 9));
    // Valid slots are 0 to 15. The refused writes must not even create the list, which stays empty
    // until the first valid write.
    EXPECT_EQ(colours->getDatabase()->customColours->size(), 0u);

    colours->setSwatchCustomColour(3, rgb(10, 128, 250));
    ASSERT_EQ(colours->getDatabase()->customColours->size(), 16u);
    for (int slot = 0; slot < 16; ++slot)
        EXPECT_EQ(colours->getSwatchCustomColour(slot), slot == 3 ? rgb(10, 128, 250) : rgb(255, 255, 255)) << slot;
    // Custom colours are not gamma encoded.
    colours->setGammaCorrection(2.0f);
    // With gamma applied, the 128 would read as 180, as it does for a display item.
    EXPECT_EQ(colours->getSwatchCustomColour(3), rgb(10, 128, 250));
    EXPECT_EQ(colours->getSwatchCustomColour(16), rgb(1, 1, 1));
}

TEST_F(ColourManagerTest, ObserversAreToldInOrderAndMayLeaveWhileTold)
{
    colours->init();
    // Writes into the same list as the fixture's observer, so one sequence shows the order in
    // which both are called.
    struct Leaving : ColourObserver {
        std::vector<std::string>* log = nullptr;
        void onColourSchemeChanged() override
        {
            log->push_back("leaving");
            // Removes itself while the manager is still going through its observers, which the
            // manager must survive. It also means that the manager keeps no pointer to this local
            // object once the test ends.
            gVEK.colourManager->observers.remove(this);
        }
        void onPostColourSchemeChanged() override { log->push_back("leaving post"); }
    } leaving;
    leaving.log = &observer.calls;
    colours->observers.add(&leaving);
    observer.calls.clear();
    colours->setActiveDisplayItemColour(kApp, "Window Text", rgb(5, 5, 5));
    // Observers are told in the order they were added. "leaving post" is absent because an
    // observer removed during the first round is not called in the second.
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"changed", "leaving", "post"}));
    observer.calls.clear();
    colours->setActiveDisplayItemColour(kApp, "Window Text", rgb(6, 6, 6));
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"changed", "post"}));
}

TEST_F(ColourManagerTest, TheColoursTableSavesTheDefaultsFromLua)
{
    colours->init();
    EXPECT_EQ(global("colours") != "nil", true);
    run("kind = type(colours.__object)");
    EXPECT_EQ(global("kind"), "userdata");
    // Without this check, a file that was there before would let the test pass even if the script
    // saved nothing.
    ASSERT_FALSE(std::filesystem::exists(defaultsFile()));
    run("colours:saveToDefaults()");
    EXPECT_TRUE(std::filesystem::exists(defaultsFile()));

    struct Case {
        const char* code;
        const char* error;
    };
    // Called with a dot, the function gets the given value where a colon call would pass the table
    // itself. The number fails the type check; the empty table passes it but lacks the __object
    // member.
    for (const Case& c : {Case{"colours.saveToDefaults(5)", "must be userdata or a table"},
                          Case{"colours.saveToDefaults({})", "does not have a userdata member called __object"}}) {
        std::wstring error;
        EXPECT_NE(scripts().getLuaState()->DoString(KQutils::stringToWstring(c.code), &error), 0) << c.code;
        EXPECT_NE(KQutils::wstringToString(error).find(c.error), std::string::npos) << KQutils::wstringToString(error);
    }
    // Scripts lose the table with the manager.
    colours.reset();
    gVEK.colourManager = nullptr;
    EXPECT_EQ(global("colours"), "nil");
}

TEST_F(ColourManagerTest, ScriptControlsTakeTheSchemesColoursAndTheStoredPreferences)
{
    colours->init();
    // The frame owns the controls created on it, so the test never deletes them itself; Destroy()
    // at the end takes them along.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "scripts");
    const auto luaControl = [frame] {
        auto* control = new wxUtils::KQScriptControl(frame, wxID_ANY);
        control->setSyntaxHighlighting(15);
        return control;
    };
    const wchar_t* sizeKey = L"Preferences/ScriptEditor/FontSize";
    const wchar_t* boldKey = L"Preferences/ScriptEditor/LuaReservedWord/Bold";

    // The first run writes the control's own settings.
    wxUtils::KQScriptControl* first = luaControl();
    // Neither key has been written yet, so this call stores the control's values, and both reads
    // below must succeed.
    colours->initEditor(first, false);
    long size = 0;
    bool bold = false;
    ASSERT_TRUE(env->configRead(sizeKey, size));
    ASSERT_TRUE(env->configRead(boldKey, bold));
    EXPECT_EQ(size, first->getFontSize());
    EXPECT_EQ(bold, first->getUseBoldFont(5));
    EXPECT_EQ(first->StyleGetForeground(5), rgb(255, 0, 0)); // "Lua Reserved Word"
    EXPECT_EQ(first->StyleGetForeground(4), rgb(0, 0, 0));   // "Lua Number"
    EXPECT_EQ(first->StyleGetBackground(wxSTC_STYLE_DEFAULT), rgb(255, 255, 255));

    // Later runs apply what the configuration holds, and the colours of the
    // scheme as it is now; the mixed variant has its own background.
    env->configWrite(sizeKey, 17L);
    // The opposite of the control's own setting, so the check on the second control cannot pass by
    // its default.
    env->configWrite(boldKey, !bold);
    colours->setActiveDisplayItemColour(SCRIPT_EDITORS_GROUP, "Lua Reserved Word", rgb(1, 2, 3));
    // A fresh control, so its size, bold flag and colours can come only from initEditor() and not
    // from the first call.
    wxUtils::KQScriptControl* second = luaControl();
    colours->initEditor(second, true);
    EXPECT_EQ(second->getFontSize(), 17);
    EXPECT_EQ(second->getUseBoldFont(5), !bold);
    EXPECT_EQ(second->StyleGetForeground(5), rgb(1, 2, 3));
    EXPECT_EQ(second->StyleGetBackground(wxSTC_STYLE_DEFAULT), rgb(0, 255, 0)); // "Mixed Data Background"
    colours->initEditor(nullptr, false); // nothing
    frame->Destroy();
}

} // namespace colour_manager_test
} // namespace VEK::testing
