// The built-in icons: every picture a well-formed image of its size, all of
// them registered by name in their order, and their use through the `app`
// functions once registered.
#include "framework/tests/WindowManagerFixture.h"
#include "framework/windows/BuiltinIcons.h"
#include "framework/windows/XPMData.h"

#include "platform/luaplus/LuaObject.h"

#include <lua5.1/lua.hpp>
#include <wx/image.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace VEK::testing {
namespace builtin_icons_test {

// One expected picture. The defaults describe a 16 by 16 image with one character per pixel, so
// table rows spell out only the exceptions, such as 17 by 16 for table16 or 32 by 32 with two
// characters for vek32.
struct Picture {
    const char* name;
    // The array carries no length of its own; how many lines it has follows from its first line.
    const char* const* xpm;
    int width = 16;
    int height = 16;
    int charsPerPixel = 1;
};

// Every registered picture in registration order.
const Picture kRegistered[] = {
    {"NewFile_xpm", Icons::NewFile_xpm},
    {"OpenFile_xpm", Icons::OpenFile_xpm},
    {"SaveFile_xpm", Icons::SaveFile_xpm},
    {"SaveAllFiles_xpm", Icons::SaveAllFiles_xpm},
    {"ImportFile_xpm", Icons::ImportFile_xpm},
    {"ExportFile_xpm", Icons::ExportFile_xpm},
    {"Reload_xpm", Icons::Reload_xpm},
    {"Undo_xpm", Icons::Undo_xpm},
    {"Redo_xpm", Icons::Redo_xpm},
    {"MoveUp_xpm", Icons::MoveUp_xpm},
    {"MoveDown_xpm", Icons::MoveDown_xpm},
    {"AddItem_xpm", Icons::AddItem_xpm},
    {"RemoveItem_xpm", Icons::RemoveItem_xpm},
    {"RemoveAllItems_xpm", Icons::RemoveAllItems_xpm},
    {"EditItem_xpm", Icons::EditItem_xpm},
    {"ClearFrames_xpm", Icons::ClearFrames_xpm},
    {"Simulate_xpm", Icons::Simulate_xpm},
    {"Play_xpm", Icons::Play_xpm},
    {"SingleStep_xpm", Icons::SingleStep_xpm},
    {"Stop_xpm", Icons::Stop_xpm},
    {"Pause_xpm", Icons::Pause_xpm},
    {"PlayBackwards_xpm", Icons::PlayBackwards_xpm},
    {"GoToPreviousFrame_xpm", Icons::GoToPreviousFrame_xpm},
    {"GoToNextFrame_xpm", Icons::GoToNextFrame_xpm},
    {"GoToLastFrame_xpm", Icons::GoToLastFrame_xpm},
    {"GoToFirstFrame_xpm", Icons::GoToFirstFrame_xpm},
    {"State_xpm", Icons::State_xpm},
    {"ConcurrentState_xpm", Icons::ConcurrentState_xpm},
    {"PassThroughState_xpm", Icons::PassThroughState_xpm},
    {"Transition_xpm", Icons::Transition_xpm},
    {"DefaultTransition_xpm", Icons::DefaultTransition_xpm},
    {"AutoThreshold_xpm", Icons::AutoThreshold_xpm},
    {"vek32", Icons::vek32, 32, 32, 2},
    {"vek16", Icons::vek16, 16, 16, 2},
    {"stringProperty16", Icons::stringProperty16},
    {"intProperty16", Icons::intProperty16},
    {"boundedIntProperty16", Icons::boundedIntProperty16},
    {"floatProperty16", Icons::floatProperty16},
    {"boundedFloatProperty16", Icons::boundedFloatProperty16},
    {"boolProperty16", Icons::boolProperty16},
    {"referenceProperty16", Icons::referenceProperty16},
    {"filenameProperty16", Icons::filenameProperty16},
    {"directoryProperty16", Icons::directoryProperty16},
    {"enumProperty16", Icons::enumProperty16},
    {"matrix3Property16", Icons::matrix3Property16},
    {"matrix4Property16", Icons::matrix4Property16},
    {"vector3Property16", Icons::vector3Property16},
    {"vector4Property16", Icons::vector4Property16},
    {"bitfieldProperty16", Icons::bitfieldProperty16},
    {"referencePairSetProperty16", Icons::referencePairSetProperty16},
    {"arrayProperty16", Icons::arrayProperty16},
    {"dataType16", Icons::dataType16},
    {"nil16", Icons::nil16},
    {"table16", Icons::table16, 17, 16},
    {"function16", Icons::function16},
    {"cfunc16", Icons::cfunc16},
    {"number16", Icons::number16},
    {"unknowntype16", Icons::unknowntype16},
    {"userdata16", Icons::userdata16},
    {"lightuserdata16", Icons::lightuserdata16},
    {"upvalue16", Icons::upvalue16},
    {"cyclictable16", Icons::cyclictable16, 17, 16},
    {"sortAlphabetically16", Icons::sortAlphabetically16},
    {"sortByType16", Icons::sortByType16},
    {"blank16", Icons::blank16},
    {"boxPlusWhite16", Icons::boxPlusWhite16},
    {"boxMinusWhite16", Icons::boxMinusWhite16},
    {"whiteOnDarkX16", Icons::whiteOnDarkX16},
    {"darkOnDarkX16", Icons::darkOnDarkX16},
    {"newTrackOnDark16", Icons::newTrackOnDark16},
    {"newTrackDarkOnDark16", Icons::newTrackDarkOnDark16},
    {"extentsOnDark16", Icons::extentsOnDark16},
    {"resetOnDark16", Icons::resetOnDark16},
    {"redScriptX16", Icons::redScriptX16},
    {"colourWheel16", Icons::colourWheel16, 16, 16, 2},
    {"database16", Icons::database16},
    {"objectBrowserIcon16", Icons::objectBrowserIcon16},
    {"statsPanelIcon16", Icons::statsPanelIcon16},
    {"logIcon16", Icons::logIcon16},
    {"wxWindowsIcon16", Icons::wxWindowsIcon16},
    {"unknown16", Icons::unknown16},
    {"toolsWindow16", Icons::toolsWindow16},
    {"forward16", Icons::forward16},
    {"back16", Icons::back16},
    {"up16", Icons::up16},
    {"ScriptOpenFile_xpm", Icons::ScriptOpenFile_xpm},
    {"ScriptGoToLine_xpm", Icons::ScriptGoToLine_xpm},
    {"ScriptComment_xpm", Icons::ScriptComment_xpm},
    {"ScriptReplace_xpm", Icons::ScriptReplace_xpm},
    {"ScriptIncreaseFontSize_xpm", Icons::ScriptIncreaseFontSize_xpm, 16, 15},
    {"ScriptDecreaseFontSize_xpm", Icons::ScriptDecreaseFontSize_xpm},
    {"ScriptFind_xpm", Icons::ScriptFind_xpm},
    {"ScriptFindCaseSensitive_xpm", Icons::ScriptFindCaseSensitive_xpm},
    {"ScriptFindWildcard_xpm", Icons::ScriptFindWildcard_xpm},
    {"ScriptFindWholeWords_xpm", Icons::ScriptFindWholeWords_xpm},
    {"ScriptReload_xpm", Icons::ScriptReload_xpm},
    {"ScriptWrapText_xpm", Icons::ScriptWrapText_xpm},
    {"ScriptBuffers_xpm", Icons::ScriptBuffers_xpm},
    {"lineNumbers", Icons::lineNumbers},
    {"scriptFolding", Icons::scriptFolding},
};

// Exported pictures that are not registered.
const Picture kUnregistered[] = {
    {"LoopAnimation_xpm", Icons::LoopAnimation_xpm}, {"Razor_xpm", Icons::Razor_xpm},
    {"SnapToFrames_xpm", Icons::SnapToFrames_xpm},   {"boxMinus16", Icons::boxMinus16},
    {"boxPlus16", Icons::boxPlus16},                 {"clearLog", Icons::clearLog},
};

// Registered pictures come first, then the others, so checks on the image data also cover pictures
// that no lookup by name can reach.
std::vector<Picture> everyPicture()
{
    std::vector<Picture> pictures(std::begin(kRegistered), std::end(kRegistered));
    pictures.insert(pictures.end(), std::begin(kUnregistered), std::end(kUnregistered));
    return pictures;
}

/// What is wrong with the picture's lines, or "" when they form an image of
/// the expected size: the header's numbers, colour lines of distinct keys
/// of the pixel width, rows of exactly width × characters per pixel made of
/// those keys only, and at least one pixel that is not transparent (but for
/// the blank picture).
std::string pictureFault(const Picture& picture)
{
    // A header such as "2 1 1 1" means width 2, height 1, one colour and one character per pixel.
    // Numbers that cannot be read leave zeros behind, which then fail the comparison with the
    // expected size.
    std::istringstream header(picture.xpm[0]);
    int width = 0, height = 0, colours = 0, charsPerPixel = 0;
    header >> width >> height >> colours >> charsPerPixel;
    if (width != picture.width || height != picture.height || charsPerPixel != picture.charsPerPixel)
        return std::string("header ") + picture.xpm[0];
    // Collects the keys the colour lines define, both to refuse a repeated key and to check the
    // pixels of the rows later.
    std::set<std::string> keys;
    std::string transparent;
    // Colour lines directly follow the header, so they have the indexes 1 to `colours`, both
    // included.
    for (int i = 1; i <= colours; ++i) {
        const std::string line = picture.xpm[i];
        const std::string key = line.substr(0, charsPerPixel);
        // The shortest valid line is the key, " c " and one character of colour, hence the key
        // width plus 4. The order of the conditions matters: the length is tested first so that
        // compare() never starts past the end of the line, which would throw, and the key is
        // inserted only once the line has the right form.
        if (line.size() < std::size_t(charsPerPixel) + 4 || line.compare(charsPerPixel, 3, " c ") != 0 ||
            !keys.insert(key).second)
            return "colour line '" + line + "'";
        // If no colour is "None", `transparent` stays empty. It then equals no key, and every
        // pixel counts as drawn.
        if (line.substr(charsPerPixel + 3) == "None")
            transparent = key;
    }
    bool drawn = false;
    for (int row = 0; row < height; ++row) {
        const std::string line = picture.xpm[1 + colours + row];
        // A row of vek32 must have 32 * 2 = 64 characters. Checking this first ensures that the
        // loop below always cuts out whole keys.
        if (line.size() != std::size_t(width * charsPerPixel))
            return "row " + std::to_string(row) + " of length " + std::to_string(line.size());
        for (std::size_t at = 0; at < line.size(); at += charsPerPixel) {
            const std::string key = line.substr(at, charsPerPixel);
            if (!keys.count(key))
                return "row " + std::to_string(row) + " with unknown key '" + key + "'";
            drawn = drawn || key != transparent;
        }
    }
    // A fully transparent picture would still decode without complaint, so it has to be caught
    // here; blank16 is meant to be empty.
    if (!drawn && std::strcmp(picture.name, "blank16") != 0)
        return "nothing drawn";
    // Decoding comes last, after the lines have been found to match their header, because the
    // toolkit reads as many lines as the header announces.
    const wxImage image(picture.xpm);
    if (!image.IsOk() || image.GetWidth() != width || image.GetHeight() != height)
        return "not decoded";
    return "";
}

TEST(BuiltinIconsTest, EveryPictureIsAWellFormedImageOfItsSize)
{
    for (const Picture& picture : everyPicture())
        EXPECT_EQ(pictureFault(picture), "") << picture.name;
}

TEST(BuiltinIconsTest, NoTwoPicturesAreTheSame)
{
    std::set<std::string> seen;
    for (const Picture& picture : everyPicture()) {
        std::string text;
        // Header, colours and rows all go into the text, so two pictures count as the same only if
        // every line matches. The same drawing with other keys or another colour order would pass
        // as different.
        for (std::size_t i = 0; i < Icons::xpmLineCount(picture.xpm); ++i)
            text += std::string(picture.xpm[i]) + "\n";
        // insert() reports false when the text is already in the set, so the message names the
        // later of two equal pictures.
        EXPECT_TRUE(seen.insert(text).second) << picture.name << " repeats another picture";
    }
}

using BuiltinIconsRegistryTest = WindowManagerFixture;

TEST_F(BuiltinIconsRegistryTest, RegistersTheHundredPicturesByNameInOrder)
{
    // The handler appends each name it is called with, which records the order of registration. It
    // has to be attached before the pictures are registered, or it would miss them.
    run("order = {}\nfunction onXPM(name) order[#order + 1] = name return true end");
    scripts().addFunctionToEvent(L"REGISTER_XPM", L"onXPM");
    Icons::registerXPMsWithWindowManager();

    // Joins the names into one string, because results are read back from Lua as text through
    // global(); for the same reason the count is compared with "100" and not with a number.
    run("heard = table.concat(order, ',')\ncount = #app.getXPMnames()");
    std::string expected;
    // The comma goes before every name but the first, the same form table.concat produces.
    for (const Picture& picture : kRegistered)
        expected += (expected.empty() ? "" : ",") + std::string(picture.name);
    EXPECT_EQ(global("heard"), expected);
    EXPECT_EQ(global("count"), "100");
    // Widens the name character by character through the iterator constructor, which is enough
    // because these names are plain ASCII.
    for (const Picture& picture : kUnregistered)
        EXPECT_FALSE(windows->lookupXPM(std::wstring(picture.name, picture.name + std::strlen(picture.name))))
            << picture.name;

    // Each name gives its own picture, line for line.
    for (const Picture& picture : kRegistered) {
        run(std::string("lines = table.concat(app.lookupXPM('") + picture.name + "'), '\\n')");
        std::string text;
        // Puts newlines between the lines and none after the last, to match table.concat. The
        // '\\n' in the script source reaches Lua as \n and becomes a newline there.
        for (std::size_t i = 0; i < Icons::xpmLineCount(picture.xpm); ++i)
            text += (i ? "\n" : "") + std::string(picture.xpm[i]);
        EXPECT_EQ(global("lines"), text) << picture.name;
    }
}

TEST_F(BuiltinIconsRegistryTest, ScriptsReplaceListAndCopyBuiltInPictures)
{
    // Registration comes before the handler is attached here, the reverse of the test above, so
    // `seen` holds only what the script registers itself.
    Icons::registerXPMsWithWindowManager();
    run("seen = ''\nfunction onXPM(name) seen = seen .. name .. ';' return true end");
    scripts().addFunctionToEvent(L"REGISTER_XPM", L"onXPM");

    // A script's own picture under a built-in name replaces it for every
    // later lookup.
    run("mine = {'2 1 1 1', '# c #00FF00', '##'}\n"
        "replaced = app.registerXPM('Reload_xpm', mine)\n"
        "reloaded = table.concat(app.lookupXPM('Reload_xpm'), '|')");
    EXPECT_EQ(global("replaced"), "true");
    EXPECT_EQ(global("reloaded"), "2 1 1 1|# c #00FF00|##");
    // Exactly one entry shows that replacing a built-in picture raises the event once, for the
    // replaced name.
    EXPECT_EQ(global("seen"), "Reload_xpm;");

    // Names list in ascending order, upper-case initials first.
    run("names = table.concat(app.getXPMnames(), ',')");
    std::vector<std::string> names;
    std::istringstream listed(global("names"));
    for (std::string name; std::getline(listed, name, ',');)
        names.push_back(name);
    // Still 100, because the script's picture took over an existing name and did not add one.
    ASSERT_EQ(names.size(), 100u);
    // Compares by character code, in which 'A' (65) sorts before 'a' (97). That is why AddItem_xpm
    // comes before arrayProperty16.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    const auto position = [&](const std::string& name) { return std::find(names.begin(), names.end(), name); };
    EXPECT_LT(position("AddItem_xpm"), position("arrayProperty16"));
    EXPECT_EQ(names.front(), "AddItem_xpm");
    EXPECT_EQ(names.back(), "wxWindowsIcon16");

    // A built-in looked up and registered under a new name is the same image.
    run("copied = app.registerXPM('myLogo', app.lookupXPM('vek32'))");
    EXPECT_EQ(global("copied"), "true");
    run("copyLines = table.concat(app.lookupXPM('myLogo'), '\\n')\n"
        "logoLines = table.concat(app.lookupXPM('vek32'), '\\n')");
    EXPECT_EQ(global("copyLines"), global("logoLines"));
    run("lines = app.lookupXPM('myLogo')");
    // Fetches the table through the C interface: lua_getglobal pushes it, the LuaObject is built
    // from the top of the stack (-1), and only then may the value be popped. Popping earlier would
    // make -1 refer to something else.
    lua_State* L = scripts().getLuaState()->GetCState();
    lua_getglobal(L, "lines");
    const LuaPlus::LuaObject table(scripts().getLuaState(), -1);
    lua_pop(L, 1);
    // The result is separate memory that has to be given back with freeXPMdata.
    char** copied = Icons::createXPMdataFromLua(table);
    ASSERT_NE(copied, nullptr);
    // Both images are decoded before the data is freed; wxImage keeps its own pixels, so the
    // comparisons below no longer need the lines.
    const wxImage original(Icons::vek32), again(copied);
    Icons::freeXPMdata(copied);
    ASSERT_TRUE(original.IsOk() && again.IsOk());
    EXPECT_EQ(again.GetSize(), wxSize(32, 32));
    // GetData() holds three bytes per pixel, 32 * 32 * 3 = 3072 in all. Transparency is not part
    // of these bytes, so the mask is compared separately.
    EXPECT_EQ(std::memcmp(original.GetData(), again.GetData(), 32 * 32 * 3), 0);
    EXPECT_EQ(original.HasMask(), again.HasMask());
}

} // namespace builtin_icons_test
} // namespace VEK::testing
