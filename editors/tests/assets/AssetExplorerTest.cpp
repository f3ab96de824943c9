// The asset explorer lists the folder's files through its filters, refuses
// drops, and opens its "Import" menu over a selection, tried with real
// clicks.
#include "core/application/XApplication.h"
#include "core/application/XSettings.h"
#include "core/objects/XModule.h"
#include "core/tests/CoreTestSupport.h"
#include "editors/assets/XAssetExplorer.h"
#include "editors/tests/EditorFixture.h"
#include "platform/kqutils/StringUtils.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/menus/KQPopupMenu.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace AssetExplorerTest {

namespace fs = std::filesystem;
using KQXUI::XAssetExplorer;
using wxUtils::test::settleFor;

// Each test gets a folder with four files and a subfolder, and an explorer that has no window yet.
// The test picks how the window is made: createBare for filters of its own, or Create for the
// program's setup. items() then turns the list into strings.
class AssetExplorerTest : public KQXUI::test::EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        assets = folder() + L"assets";
        // Makes the parent "assets" as well, which write() needs to exist.
        fs::create_directories(fs::path(assets) / "clips");
        // The sizes and names are chosen for their edges: 3000 bytes is no whole number of
        // kilobytes, "run.fast.zrf" has two dots, and ".hidden.zrf" starts with one and is empty.
        write(L"walk.zrf", 3000);
        write(L"run.fast.zrf", 10);
        write(L"notes.txt", 5);
        write(L".hidden.zrf", 0);
        frame = new wxFrame(nullptr, wxID_ANY, "Assets", wxPoint(0, 0), wxSize(420, 320));
        // Belongs to the test until it gets a parent window, and to that parent afterwards;
        // TearDown tells the two cases apart.
        explorer = new XAssetExplorer(scene());
    }
    void TearDown() override
    {
        if (!explorer->GetParent())
            delete explorer; // never made its window
        frame->Destroy(); // deletes the explorer's window
        // Runs the queued deletion of the frame, so the explorer is gone before the base fixture
        // ends.
        wxYield();
        EditorFixture::TearDown();
    }

    void write(const std::wstring& name, std::size_t bytes)
    {
        // The temporary stream closes at the end of the statement, so the whole file is on disk
        // when write() returns.
        std::ofstream(fs::path(assets) / name, std::ios::binary) << std::string(bytes, 'x');
    }
    /// The palette window alone, without the program's filter.
    void createBare()
    {
        // The qualified call skips the explorer's own Create, which would set the scene file
        // filter. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(explorer->KQPalette::Create(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                XAssetExplorer::PaletteStyle));
        explorer->SetPath(assets);
    }
    /// "label:type:description-relative-to-the-folder:kilobytes" of every item.
    std::vector<std::string> items() const
    {
        std::vector<std::string> out;
        for (const wxUtils::KQPaletteItem* item : explorer->getItemsList()) {
            std::wstring description = item->getDescription().ToStdWstring();
            // A search held to position 0 is a prefix test. The folder's path differs between
            // runs, so it is replaced, and "//walk.zrf" is what remains after it.
            if (description.rfind(assets, 0) == 0)
                description = L"<folder>" + description.substr(assets.size());
            // The custom data points to a float of kilobytes, or is null, which gives "none". The
            // cast drops the fraction: 3000 / 1024 is 2.93 and reads 2, while 10 bytes read 0.
            const auto* kilobytes = static_cast<const float*>(item->getCustomData());
            out.push_back(KQutils::wstringToString(item->getLabel().ToStdWstring()) + ":" +
                          std::to_string(item->getDataType()) + ":" + KQutils::wstringToString(description) +
                          ":" + (kilobytes ? std::to_string(static_cast<int>(*kilobytes)) : "none"));
        }
        return out;
    }

    std::wstring assets;
    wxFrame* frame = nullptr;
    XAssetExplorer* explorer = nullptr;
};

TEST_F(AssetExplorerTest, FiltersChooseTheItemsOfEachType)
{
    struct Case {
        const char* name;
        std::vector<std::pair<unsigned, std::wstring>> filters;
        std::vector<std::string> expected;
    };
    // A label ends at the first dot after its first character: "run.fast.zrf" gives "run" and
    // ".hidden.zrf" gives ".hidden". In the third case type 4 is set before type 1, yet the items
    // of type 1 come first.
    const std::vector<Case> cases = {
        {"no filter shows nothing", {}, {}},
        {"*.zrf", {{1, L"*.zrf"}},
         {".hidden:1:<folder>//.hidden.zrf:0", "run:1:<folder>//run.fast.zrf:0", "walk:1:<folder>//walk.zrf:2"}},
        {"two types in type order", {{4, L"*.txt"}, {1, L"walk.*"}},
         {"walk:1:<folder>//walk.zrf:2", "notes:4:<folder>//notes.txt:0"}},
        {"several wildcards", {{2, L"*.txt;walk*"}}, {"notes:2:<folder>//notes.txt:0", "walk:2:<folder>//walk.zrf:2"}},
        {"no match", {{1, L"*.bvh"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first round meets the explorer from SetUp, which has no window and is deleted
        // directly; later rounds meet one with a window, which has to go through Destroy.
        if (explorer->GetParent())
            explorer->Destroy();
        else
            delete explorer;
        explorer = new XAssetExplorer(scene());
        createBare();
        for (const auto& [type, filter] : c.filters)
            explorer->SetFilter(type, filter);
        // Called once all filters of the case are set, so the list is built from the full set.
        explorer->RefreshFolder();
        EXPECT_EQ(items(), c.expected);
    }
}

TEST_F(AssetExplorerTest, AddingATypeWithoutFilterListsEveryEntry)
{
    createBare();
    // Type 7 has no filter here, so even the subfolder "clips" is listed, with a size of 0.
    EXPECT_TRUE(explorer->AddItemsFromPath(7));
    EXPECT_EQ(items(), (std::vector<std::string>{".hidden:7:<folder>//.hidden.zrf:0", "clips:7:<folder>//clips:0",
                                                 "notes:7:<folder>//notes.txt:0", "run:7:<folder>//run.fast.zrf:0",
                                                 "walk:7:<folder>//walk.zrf:2"}));
    explorer->SetPath(assets + L"/missing");
    // Emptied first, so that the count below shows only what the failing call adds.
    explorer->clearPalette();
    EXPECT_FALSE(explorer->AddItemsFromPath(7));
    EXPECT_EQ(explorer->getPaletteItemCount(), 0);
}

TEST_F(AssetExplorerTest, ATypeKeepsItsFirstFilter)
{
    EXPECT_EQ(explorer->GetFilter(1), L"");
    // No window is needed to set or read filters. The second filter for type 1 is dropped, and a
    // type without one reads as empty.
    explorer->SetFilter(1, L"*.zrf");
    explorer->SetFilter(1, L"*.txt");
    EXPECT_EQ(explorer->GetFilter(1), L"*.zrf");
    EXPECT_EQ(explorer->GetFilter(2), L"");
}

TEST_F(AssetExplorerTest, TheProgramsExplorerListsSceneFilesOfTheResourcesFolder)
{
    // Shipped defaults: scene files of either case (the program's folder,
    // under its resources, is tried in the program's own test).
    write(L"JUMP.ZRF", 2048);
    // Set before Create, so that the list Create builds is of this folder and not of the program's
    // own.
    explorer->SetPath(assets);
    ASSERT_TRUE(explorer->Create(frame, nullptr));
    EXPECT_EQ(explorer->GetFilter(XAssetExplorer::SceneFileType), L"*.zrf;*.ZRF");
    EXPECT_EQ(items(), (std::vector<std::string>{".hidden:1:<folder>//.hidden.zrf:0", "JUMP:1:<folder>//JUMP.ZRF:2",
                                                 "run:1:<folder>//run.fast.zrf:0", "walk:1:<folder>//walk.zrf:2"}));
    EXPECT_EQ(explorer->Window(), explorer);
    // A copy, the mildest kind of drop, is answered with wxDragNone even without a data object.
    EXPECT_EQ(explorer->DoOnDropDataObject(5, 5, nullptr, wxDragCopy), wxDragNone);
}

TEST_F(AssetExplorerTest, ARightClickOffersImportOfTheSelection)
{
    // The pointer is kept because the test reads the recorded calls from it at the end.
    auto* zrf = new KQX::test::TestTranslator(L"ZRF", true, false);
    KQX::XModule(app().Settings()).Register(zrf);
    explorer->SetPath(assets);
    ASSERT_TRUE(explorer->Create(frame, nullptr));
    explorer->SetSize(frame->GetClientSize());
    frame->Show();
    explorer->setView(wxUtils::KQPALETTE_VIEW_DETAILS);
    settleFor(300);
    // The items are sorted by name: .hidden is 0, run is 1 and walk is 2.
    wxUtils::KQPaletteItem* run = explorer->getPaletteItem(1);
    wxUtils::KQPaletteItem* walk = explorer->getPaletteItem(2);
    ASSERT_NE(walk, nullptr);
    wxWindow* panel = explorer->getScrollablePanel();
    const auto centreOf = [&](const wxUtils::KQPaletteItem* item) {
        // The item's rectangle is in scrolled content, so the scroll position is taken off before
        // the change to screen coordinates. The point lies 10 right and 6 down from the item's
        // corner.
        return panel->ClientToScreen(explorer->getItemRect(item).GetPosition() + wxPoint(10, 6) -
                                     explorer->getScrollPosition());
    };
    wxUtils::test::UserInput input;
    wxUIActionSimulator& mouse = input.simulator();
    const auto rightClick = [&](const wxUtils::KQPaletteItem* item) {
        mouse.MouseMove(centreOf(item));
        settleFor(150);
        mouse.MouseClick(wxMOUSE_BTN_RIGHT);
        settleFor(300);
        // The menu opens at the pointer, so a point slightly right of and below the click falls
        // inside it. Null means that no menu opened.
        return wxUtils::KQPopupMenu::findShownPopupAt(centreOf(item) + wxPoint(8, 8));
    };
    const auto title = [](const wxUtils::KQPopupMenu* popup) {
        // The first entry serves as the menu's title; a missing popup or an empty menu reads "-".
        return popup && popup->getMenu()->getItemCount() > 0 ? popup->getMenu()->getMenuItems().front()->getText()
                                                            : wxString("-");
    };

    // One item (a right click selects the item under the pointer).
    wxUtils::KQPopupMenu* popup = rightClick(walk);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(title(popup), "walk");
    EXPECT_EQ(popup->getMenu()->getText(explorer->ImportCommand()), "Import");
    // The first menu must be gone before the next right click, which would otherwise meet it
    // instead of the list.
    popup->Dismiss();
    settleFor(150);

    // Two items: run joins the selection.
    explorer->selectItem(run);
    // walk is already selected, so this right click keeps both items instead of reducing the
    // selection to one.
    popup = rightClick(walk);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(title(popup), "Selected Items");
    wxUtils::test::saveScreenshot("asset-explorer-context-menu");
    // Choosing "Import" hands each selected path to the settings' import.
    wxUtils::KQMenuItem* import = popup->getMenu()->findItem(explorer->ImportCommand(), false);
    ASSERT_NE(import, nullptr);
    const wxRect box = import->getBBox();
    // The entry's box is relative to the popup, so its middle is clicked there.
    input.click(*popup, box.GetPosition() + wxPoint(box.width / 2, box.height / 2));
    // Gives the import time to run. Its calls follow the order of selection, walk and then run,
    // not the order of the list.
    settleFor(200);
    // "run.fast.zrf" ends in the registered ".zrf" too, so the same
    // translator takes both.
    EXPECT_EQ(zrf->calls, (std::vector<std::wstring>{L"import " + assets + L"//walk.zrf",
                                                     L"import " + assets + L"//run.fast.zrf"}));
    // A log without this message shows that the second path was taken, not just tried.
    EXPECT_EQ(logger.count(L"Unable to import the file at \"" + assets + L"//run.fast.zrf\""), 0);
}

TEST_F(AssetExplorerTest, WithoutASelectionNoMenuOpens)
{
    explorer->SetPath(assets);
    ASSERT_TRUE(explorer->Create(frame, nullptr));
    // The event is made by hand and passed directly, so no pointer position can select an item
    // first.
    wxMouseEvent release(wxEVT_RIGHT_UP);
    EXPECT_FALSE(explorer->onContextMenu(release));
    // Importing with nothing selected is allowed and reports 0.
    EXPECT_EQ(explorer->ImportSelected(), 0);
}

} // namespace AssetExplorerTest
