// The database debug panel: the statistics and step lists follow the chosen
// database's commits and undo stacks, the undo limit accepts only numbers
// (text that is no number used to read as 0 and drop the whole history),
// the chooser follows registration and root renames, and "Undo" clicked for
// real takes a step back.

#include "database/attributes/FloatAttribute.h"
#include "database/changes/Database.h"
#include "dbui/browser/DatabaseDebugPanel.h"
#include "dbui/browser/NodeBrowser.h"
#include "dbui/tests/widgets/WidgetFixture.h"
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/list/KQListControl.h"

#include <memory>

namespace dbui::test {
namespace database_debug_panel_test {

using Texts = std::vector<wxString>;
using Row = DatabaseDebugPanel::StatsRow;

// Adds to the widget fixture what these tests share: a placed panel on the fixture's database,
// readers for its lists, and real typing into the limit box. Edits go to the database, and the
// expectations then read the panel's own controls, so each check covers the path from change to
// display.
class DatabaseDebugPanelTest : public WidgetFixture {
protected:
    // The panel is a child of the fixture's window, and wxWidgets parents delete their children,
    // so a test must not delete it. The database is set before the panel is placed.
    DatabaseDebugPanel& makePanel()
    {
        auto* made = new DatabaseDebugPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(900, 600));
        made->setDatabase(&database);
        place(*made, 1);
        return *made;
    }
    // The row enumerator is used directly as the list index, so the enum order must match the
    // order of the list's rows. Column 1 holds the value.
    static wxString stat(const DatabaseDebugPanel& shown, Row row)
    {
        return shown.getStatsList()->getItemTextByIndex(row, 1);
    }
    // Reads column 0 from top to bottom, so a comparison checks the order of the steps as well as
    // their texts.
    static Texts rows(const wxUtils::KQListControl& list)
    {
        Texts texts;
        for (int i = 0; i < list.getItemCount(); ++i)
            texts.push_back(list.getItemTextByIndex(i, 0));
        return texts;
    }
    /// One undo step that sets A's Amount.
    void setAmount(float value, const std::wstring& description)
    {
        // The block makes the edit one undo step. The description is given when the block ends,
        // and the step lists show it.
        database.beginChangeBlock(db::CHANGE_MODE_DEFAULT);
        attr(*a, L"Amount").asFloat()->setValue(value);
        database.endChangeBlock(description);
    }
    /// Clicks into the undo-limit box, replaces its text by typing and presses Return.
    void typeUndoLimit(DatabaseDebugPanel& shown, const wxString& text)
    {
        wxUtils::KQSimpleTextCtrl& box = *shown.getUndoLimitText();
        clickCentre(box);
        // Emptied directly, as the typed characters would otherwise join the limit already shown,
        // such as "-1".
        box.setText(wxString());
        type(text);
        pressKey(WXK_RETURN);
    }
};

TEST_F(DatabaseDebugPanelTest, StatisticsAndStepListsFollowTheDatabase)
{
    // The step count below must start at "0", whatever the set-up recorded.
    database.clearUndoHistory();
    DatabaseDebugPanel& shown = makePanel();
    // A new database's shipped default: no undo limit.
    EXPECT_EQ(stat(shown, Row::MaxUndoStepsRow), "Unlimited");
    // The box shows the raw number -1, while the statistics show the word for it.
    EXPECT_EQ(shown.getUndoLimitText()->getText(), "-1");
    EXPECT_EQ(stat(shown, Row::TotalNodesRow), wxString::Format("%d", database.getTotalNodeCount()));
    EXPECT_EQ(stat(shown, Row::UndoStepsRow), "0");
    // Heap and process memory differ from run to run, so only the presence of a value and its unit
    // are checked.
    EXPECT_FALSE(stat(shown, Row::HeapBytesRow).empty());
    EXPECT_TRUE(stat(shown, Row::ProcessMemoryRow).EndsWith(" KB"));
    EXPECT_TRUE(shown.isTimerRunning());
    EXPECT_FALSE(shown.getUndoButton()->IsEnabled());

    setAmount(1.0f, L"First");
    setAmount(2.0f, L""); // a step without a description
    // The oldest step comes first, and an empty description is replaced by a placeholder.
    EXPECT_EQ(rows(*shown.getUndoList()), (Texts{"First", "*** Description Missing ***"}));
    EXPECT_EQ(stat(shown, Row::UndoStepsRow), "2");
    EXPECT_TRUE(shown.getUndoButton()->IsEnabled());

    wxUtils::test::settleFor(200);
    wxUtils::test::saveScreenshot("database-debug-panel");
    // Undoing the second step takes Amount from 2 back to 1, and its row moves from the undo list
    // to the redo list.
    clickCentre(*shown.getUndoButton()); // real input
    EXPECT_EQ(attr(*a, L"Amount").asFloat()->getValue(), 1.0f);
    EXPECT_EQ(rows(*shown.getUndoList()), (Texts{"First"}));
    EXPECT_EQ(rows(*shown.getRedoList()), (Texts{"*** Description Missing ***"}));
    EXPECT_TRUE(shown.getRedoButton()->IsEnabled());
    EXPECT_TRUE(shown.getUndoButton()->IsEnabled()) << "one step is left after the undo";
    EXPECT_EQ(stat(shown, Row::RedoStepsRow), "1");

    // A limit dropping the oldest step removes the undo list's first row.
    setAmount(3.0f, L"Third");
    // After the undo the stack held "First", and "Third" made it two steps. A limit of 1 therefore
    // drops "First" and leaves only the newest.
    database.setMaxUndoItems(1);
    EXPECT_EQ(rows(*shown.getUndoList()), (Texts{"Third"}));

    // Without a database the statistics rows stay in the list but their values are blank, and the
    // embedded node browser lets go of the database too.
    shown.setDatabase(nullptr);
    for (int row = 0; row < DatabaseDebugPanel::StatsRowCount; ++row)
        EXPECT_EQ(shown.getStatsList()->getItemTextByIndex(row, 1), "") << "row " << row;
    EXPECT_EQ(shown.getUndoList()->getItemCount(), 0);
    EXPECT_EQ(shown.getNodeBrowser()->getDatabase(), nullptr);
    database.setMaxUndoItems(-1);
}

TEST_F(DatabaseDebugPanelTest, TheUndoLimitTakesNumbersOnly)
{
    // An empty limit means that the text is refused.
    struct Case {
        const char* typed;
        std::optional<int> limit;
    };
    // Spaces around the number and a plus sign are accepted, and -1 passes as the value for no
    // limit. Refused are -2, fractions, trailing letters, empty text and 99999999999, which is
    // above the largest 32-bit int, 2147483647.
    for (const Case& entry : {Case{"-1", -1}, Case{" 12 ", 12}, Case{"0", 0}, Case{"+3", 3}, Case{"abc", {}},
                              Case{"", {}}, Case{"2x", {}}, Case{"-2", {}}, Case{"1.5", {}}, Case{"99999999999", {}}})
        EXPECT_EQ(DatabaseDebugPanel::parseUndoLimit(entry.typed), entry.limit) << entry.typed;

    database.clearUndoHistory();
    DatabaseDebugPanel& shown = makePanel();
    setAmount(1.0f, L"One");
    setAmount(2.0f, L"Two");
    // A limit of 5 is above the two steps recorded, so nothing is dropped and both can be checked
    // after the refused text.
    typeUndoLimit(shown, "5");
    EXPECT_EQ(database.getMaxUndoItems(), 5);
    EXPECT_EQ(stat(shown, Row::MaxUndoStepsRow), "5");

    // Text that is no number keeps the limit and the history, and shows the limit again.
    typeUndoLimit(shown, "abc");
    EXPECT_EQ(database.getMaxUndoItems(), 5);
    EXPECT_EQ(database.getUndoStackSize(), 2);
    EXPECT_EQ(rows(*shown.getUndoList()), (Texts{"One", "Two"}));
    EXPECT_EQ(shown.getUndoLimitText()->getText(), "5");

    typeUndoLimit(shown, "-1");
    EXPECT_EQ(database.getMaxUndoItems(), -1);
    EXPECT_EQ(stat(shown, Row::MaxUndoStepsRow), "Unlimited");
}

TEST_F(DatabaseDebugPanelTest, TheChooserFollowsRegistrationAndRootNames)
{
    DatabaseDebugPanel& shown = makePanel();
    wxUtils::KQComboBox& chooser = *shown.getDatabaseChooser();
    // Entries carry their database as client data, so the lookup does not depend on the name,
    // which changes below. A database that is not listed gives -1.
    const int ownEntry = chooser.getStringIndexFromClientData(&database);
    ASSERT_GE(ownEntry, 0) << "registered before the panel";
    EXPECT_EQ(chooser.getSelectionString(), "TestDB");

    database.beginChangeBlock(db::CHANGE_MODE_DEFAULT);
    database.setName(L"Renamed");
    database.endChangeBlock(L"Rename");
    // The same index is read again: a rename changes the text of the entry in place.
    EXPECT_EQ(chooser.getString(ownEntry), "Renamed");

    // Counted before the second database exists, so the check after its destruction shows that
    // only its own entry came and went.
    const int listed = chooser.getCount();
    auto other = std::make_unique<db::test::TestDatabase>(dbDef);
    const int otherEntry = chooser.getStringIndexFromClientData(other.get());
    ASSERT_GE(otherEntry, 0) << "a database registered later is listed";
    chooser.setSelectionIndex(otherEntry);
    // The selection is set in code, so the change event is sent by hand, with the chooser as its
    // source, to run the handling of a user's choice.
    wxCommandEvent chosen(wxUtils::wxUTILS_EVT_CB_CHANGED, chooser.GetId());
    chosen.SetEventObject(&chooser);
    chooser.GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(shown.getDatabase(), other.get());
    EXPECT_EQ(shown.getNodeBrowser()->getDatabase(), other.get());

    // The panel must drop its pointer when the shown database is destroyed. Otherwise the panel
    // and its node browser would keep pointing to freed memory.
    other.reset(); // unregisters the chosen database
    EXPECT_EQ(shown.getDatabase(), nullptr);
    EXPECT_EQ(chooser.getStringIndexFromClientData(other.get()), -1);
    EXPECT_EQ(stat(shown, Row::TotalNodesRow), "");
    EXPECT_EQ(shown.getNodeBrowser()->getDatabase(), nullptr);
    EXPECT_EQ(chooser.getCount(), listed) << "the other entry left";

    // The timer runs only while the panel is shown: hiding stops it and showing starts it again.
    shown.Show(false);
    EXPECT_FALSE(shown.isTimerRunning());
    shown.Show(true);
    EXPECT_TRUE(shown.isTimerRunning());
}

} // namespace database_debug_panel_test
} // namespace dbui::test
