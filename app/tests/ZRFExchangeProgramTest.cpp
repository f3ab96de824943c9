// ZRF files as a new user exchanges them in the staged program, through the
// X server, with the installed ZRF plug-in, each while the scene plays: File
// > Export writes a keyed rig to "walk.zrf" through the real file dialog,
// File > New empties the scene and File > Import brings the rig back: its
// joints in the scene by name, drawn in the viewport, and moving as the
// scene plays on. Window > Assets lists the shipped "walk" and its
// right-click "Import" brings its joints; Window > Plug-ins lists
// "ZRFPlugin.kdl" loaded, and unchecking "Loaded" takes the ZRF entry out
// of File > Import's filter list. The runs are attended: an unattended run
// cancels every file dialog.
#include "app/tests/ProgramWindowTest.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

namespace zrf_exchange_program_test {

using namespace kalvora::test;
namespace fs = std::filesystem;

// Places in the floating panes, from their top-left corner: the Assets
// pane's second item, "Import" below a right click, the Plug-ins pane's
// first row (as the assets and plug-ins panes' own test finds them).
const wxPoint kSecondAsset(36, 62);
const wxPoint kImportBelowClick(30, 35);
constexpr int kFirstPluginRow = 66;

/// The Plug-ins pane's first "Loaded" box in `shown`: the right-most box of
/// the first row (its columns are as wide as the plug-in's name makes them),
/// found by its dark check mark.
wxPoint loadedBox(const wxImage& shown, const wxRect& pane)
{
    for (int x = pane.GetRight() - 8; x > pane.x + 100; --x)
        for (int y = pane.y + kFirstPluginRow - 6; y <= pane.y + kFirstPluginRow + 6; ++y)
            if (shown.GetRed(x, y) + shown.GetGreen(x, y) + shown.GetBlue(x, y) < 150)
                return wxPoint(x - 4, pane.y + kFirstPluginRow);
    return {};
}

/// The dark pixels (a check mark) of the box at `box` in `shown`.
int checkMarkPixels(const wxImage& shown, const wxPoint& box)
{
    int dark = 0;
    for (int y = box.y - 6; y <= box.y + 6; ++y)
        for (int x = box.x - 6; x <= box.x + 6; ++x)
            dark += shown.GetRed(x, y) + shown.GetGreen(x, y) + shown.GetBlue(x, y) < 150;
    return dark;
}

class ZRFExchangeProgramTest : public ProgramWindowTest {
protected:
    /// The program with the ZRF plug-in installed and the shipped sample
    /// in its asset folder, attended.
    void startWithThePlugin()
    {
        const fs::path stage(KALVORA_STAGE_DIR);
        fs::copy_file(stage / "plugins" / "kqx" / "ZRFPlugin.kdl", program.root() / "plugins" / "kqx" / "ZRFPlugin.kdl");
        const fs::path assets = program.root() / "resources" / "Animation" / "ZRF";
        fs::create_directories(assets);
        fs::copy_file(stage / "resources" / "Animation" / "ZRF" / "walk.zrf", assets / "walk.zrf");
        program.setUnattended(false);
        startProgram();
        ASSERT_TRUE(program.waitForLog("ZRF Import Plug-in Successfully loaded"));
    }
    /// The scene's joints as "name<parent" (parent "-" at top level), in
    /// the scene's order, one logged line.
    std::string joints()
    {
        EXPECT_TRUE(remote("local out = {}\n"
                           "for _, j in ipairs(app.scene():objectsByType('Joint')) do\n"
                           "  local p = j:parent()\n"
                           "  out[#out + 1] = j:name() .. '<' .. ((p and p:type() == 'Joint') and p:name() or '-')\n"
                           "end\n"
                           "app.log('JOINTLIST ' .. table.concat(out, ' '))"));
        return logged("JOINTLIST ");
    }
    /// Saves the scene where the user may write, so that File > New asks
    /// nothing.
    void saveTheScene(const std::string& name)
    {
        ASSERT_TRUE(remote("app.saveSceneAs('" + (program.root() / name).string() + "')"));
    }
    /// File > Import or Export (`item`) and its file dialog, titled
    /// `title`, answered with `path`.
    ::testing::AssertionResult chooseFileInTheDialog(char item, const std::string& title, const std::string& path)
    {
        if (!chooseFromMenuBar(program, 'f', item))
            return ::testing::AssertionFailure() << "the File menu's item '" << item << "' was not chosen";
        return answerFileDialog(title, path, "zrf-exchange-" + std::string(1, item));
    }
    /// A pane shown from the Window menu: its item `item`, or the item
    /// `downs` steps below the first when `item` is 0 (its letters all went
    /// to the items above); the bounds of the window it floats in, a new
    /// one owned by the main window. (The screen's changes would not do:
    /// the playing viewport changes too.)
    wxRect showFromWindowMenu(char item, int downs = 0)
    {
        std::set<unsigned long> before;
        for (const TopLevelWindow& window : topLevelWindows())
            before.insert(window.id);
        if (item) {
            EXPECT_TRUE(chooseFromMenuBar(program, 'w', item));
        } else {
            const int menus = popupCount();
            sendKey('w', wxMOD_ALT);
            EXPECT_TRUE(waitForPopup(menus)) << "no Window menu";
            for (int i = 0; i < downs; ++i)
                sendKey(WXK_DOWN);
            sendKey(WXK_RETURN);
            EXPECT_TRUE(waitForPopupsClosed(menus));
        }
        // The new window that belongs to another, wherever it is stacked:
        // the pane's frame.
        const auto boundsNow = [&] {
            for (const TopLevelWindow& window : topLevelWindows())
                if (window.owner && !before.count(window.id))
                    return window.bounds;
            return wxRect();
        };
        wxRect pane;
        waitUntil([&] { return !(pane = boundsNow()).IsEmpty(); });
        // The docking manager maps the frame first and moves it to its place
        // after; a busy machine shows both: the bounds once they rest.
        waitUntil([&] {
            restingAboveTheTimeline();
            const wxRect now = boundsNow();
            const bool resting = now == pane;
            pane = now;
            return resting;
        });
        return pane;
    }
    /// File > Import's dialog with its filter list opened: the height of
    /// the list on the screen (one row per filter), saved as `shot`; the
    /// dialog then cancelled.
    int importFilterListHeight(const std::string& shot)
    {
        EXPECT_TRUE(chooseFromMenuBar(program, 'f', 'i'));
        EXPECT_TRUE(dialogTakesTheKeys("Import File"));
        const wxImage dialogShown = stillScreen();
        wxRect dialog;
        for (const TopLevelWindow& window : topLevelWindows())
            if (window.title == "Import File")
                dialog = window.bounds;
        EXPECT_GT(dialog.width, 300) << "the dialog is on the screen";
        const int menus = popupCount();
        sendClick(dialog.GetBottomRight() + kFilterComboFromBottomRight);
        const bool opened = waitForPopup(menus);
        const wxImage listed = stillScreen();
        saveScreenshot(shot);
        // Within the dialog, where its list opens: the timeline behind it
        // goes on moving with playback.
        const wxRect inDialog = dialog.Intersect(wxRect(wxPoint(), dialogShown.GetSize()));
        const wxRect list = changedBounds(dialogShown.GetSubImage(inDialog), listed.GetSubImage(inDialog));
        sendKey(WXK_ESCAPE);
        waitForPopupsClosed(menus);
        sendKey(WXK_ESCAPE);
        EXPECT_TRUE(waitUntil([] { return windowTitle("Import File").empty(); })) << "the dialog stayed";
        EXPECT_TRUE(sync(program));
        EXPECT_TRUE(opened) << "the filter list opened";
        return opened ? list.height : 0;
    }

    static inline const wxPoint kFilterComboFromBottomRight{-80, -60};
};

TEST_F(ZRFExchangeProgramTest, ExportedRigComesBackThroughFileImportAndPlays)
{
    startWithThePlugin();
    // A keyed rig: "hip" rises over the scene's range, "knee" hangs below it.
    ASSERT_TRUE(remote("local s = app.scene()\n"
                       "local hip = s:createNode('Joint') hip:setName('hip')\n"
                       "local knee = s:createNode('Joint') knee:setName('knee')\n"
                       "knee:setParent(hip)\n"
                       "knee:attribute('TranslationY'):set(-4)\n"
                       "hip:attribute('TranslationY'):createKey(s:startTime(), 0)\n"
                       "hip:attribute('TranslationY'):createKey(s:endTime(), 6)\n"
                       "s:clearSelection()"));
    ASSERT_EQ(joints(), "hip<- knee<hip");

    ASSERT_TRUE(startPlaying()) << "playback did not start";

    const fs::path file = program.root() / "walk.zrf";
    ASSERT_TRUE(chooseFileInTheDialog('e', "Export File", file.string())) << program.logTail();
    ASSERT_TRUE(fs::is_regular_file(file)) << "File > Export wrote no file";
    EXPECT_GT(fs::file_size(file), 0u);
    EXPECT_TRUE(playsOn()) << "playback stopped after the export";
    chooseMenu('a', 't');

    saveTheScene("rig.kvx");
    chooseMenu('f', 'n');
    ASSERT_EQ(joints(), "") << "File > New empties the scene";
    const wxImage empty = drawnScreen(program);

    // The new scene plays while the rig comes in.
    ASSERT_TRUE(startPlaying()) << "the new scene did not play";
    ASSERT_TRUE(chooseFileInTheDialog('i', "Import File", file.string())) << program.logTail();
    EXPECT_EQ(joints(), "hip<- knee<hip") << program.logTail();
    EXPECT_LT(program.findLine("Unable to import"), 0) << program.logTail();
    // The rig moves as the scene plays: any picture of it will do.
    sync(program);
    const wxImage imported = screenImage();
    saveScreenshot("zrf-exchange-imported");
    EXPECT_GT(changedPixels(empty, imported, viewport), 100) << "the imported joints are drawn in the viewport";

    // The hip's height changes between two moments of the run.
    double firstTime = -1, firstHeight = -1, time = -1, height = -1;
    const bool moved = waitUntil([&] {
        if (!remote("local s = app.scene()\n"
                    "app.log(string.format('PLAYING %s %.4f %.4f', tostring(s:isPlaying()), s:time(),"
                    " s:object('hip'):attribute('TranslationY'):get()))"))
            return false;
        const std::string said = logged("PLAYING ");
        if (said.rfind("true ", 0) != 0 || std::sscanf(said.c_str() + 5, "%lf %lf", &time, &height) != 2)
            return false;
        if (firstTime < 0) {
            firstTime = time;
            firstHeight = height;
        }
        return time != firstTime && height != firstHeight;
    });
    saveScreenshot("zrf-exchange-playing");
    chooseMenu('a', 't');
    EXPECT_TRUE(moved) << "the imported hip did not move while playing: " << logged("PLAYING ");
}

TEST_F(ZRFExchangeProgramTest, AssetsListWalkAndItsImportBringsItsJoints)
{
    // A second asset before "walk" in the list: the pane's places are those
    // of its second item.
    program.writeFile("resources/Animation/ZRF/run.zrf", "");
    startWithThePlugin();
    ASSERT_EQ(joints(), "");
    ASSERT_TRUE(startPlaying()) << "playback did not start";
    // Window > Assets: the twelfth item.
    const wxRect pane = showFromWindowMenu(0, 11);
    saveScreenshot("zrf-exchange-assets");
    ASSERT_GT(pane.height, 200) << "the Assets pane appeared";
    const wxPoint walk = pane.GetTopLeft() + kSecondAsset;
    ASSERT_TRUE(clickAndSync(program, walk));
    ASSERT_TRUE(openContextMenu(walk)) << "no menu on the right click";
    saveScreenshot("zrf-exchange-assets-menu");
    ASSERT_TRUE(clickAndSync(program, walk + kImportBelowClick));
    // The shipped walk's skeleton, from its root to a foot.
    const std::string imported = joints();
    EXPECT_EQ(imported.rfind("hips<- spine<hips", 0), 0u) << imported << "\n" << program.logTail();
    EXPECT_NE(imported.find("rightAnkle<rightKnee"), std::string::npos) << imported;
    EXPECT_LT(program.findLine("Unable to import"), 0) << program.logTail();
    saveScreenshot("zrf-exchange-assets-imported");
    EXPECT_TRUE(playsOn()) << "playback stopped after the import";
}

TEST_F(ZRFExchangeProgramTest, UncheckingLoadedDropsTheZRFFilterFromFileImport)
{
    startWithThePlugin();
    ASSERT_TRUE(startPlaying()) << "playback did not start";
    const int withZRF = importFilterListHeight("zrf-exchange-filters-loaded");

    const wxRect pane = showFromWindowMenu('p');
    saveScreenshot("zrf-exchange-plugins");
    ASSERT_GT(pane.height, 100) << "the Plug-ins pane appeared";
    const wxImage listed = restingAboveTheTimeline();
    const wxPoint box = loadedBox(listed, pane);
    ASSERT_NE(box, wxPoint()) << "no checked Loaded box on the screen";
    ASSERT_TRUE(clickAndSync(program, box));
    ASSERT_TRUE(program.waitForLog("ZRF Import Plug-in Successfully unloaded", 30)) << program.logTail();
    const wxImage unloaded = restingAboveTheTimeline();
    saveScreenshot("zrf-exchange-plugins-unloaded");
    EXPECT_LT(checkMarkPixels(unloaded, box), checkMarkPixels(listed, box) / 2) << "the box lost its check mark";
    // The floating pane has the keyboard: the main window takes it back, by
    // a click on the viewport where the pane does not cover it.
    const wxPoint clear = pane.Contains(viewport.GetTopLeft() + wxPoint(10, 10))
                              ? viewport.GetBottomRight() - wxPoint(10, 10)
                              : viewport.GetTopLeft() + wxPoint(10, 10);
    ASSERT_TRUE(clickAndSync(program, clear));

    const int withoutZRF = importFilterListHeight("zrf-exchange-filters-unloaded");
    // "All Files" alone is left: one row fewer.
    EXPECT_GT(withoutZRF, 0);
    EXPECT_GT(withZRF, withoutZRF + withoutZRF / 2) << "the filter list lost its ZRF row";
    EXPECT_TRUE(playsOn()) << "playback stopped";
}

} // namespace zrf_exchange_program_test
