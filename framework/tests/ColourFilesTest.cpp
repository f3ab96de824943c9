// The colour-scheme files: which file is read, the current and the older
// file form, files that cannot be read or written, and the reset.
#include "framework/colours/ColourDB.h"
#include "framework/tests/ColourFixture.h"

#include "widgets/GUIServices.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

namespace VEK::testing {
namespace colour_files_test {

using ColourFilesTest = ColourTest;

wxColour rgb(int r, int g, int b) { return wxColour(r, g, b); }

const wxString kApp = APPLICATION_GROUP;

// Doubles of the older form: the bit pattern in hexadecimal, low half first.
constexpr const char* kOne = "000000003ff00000";
constexpr const char* kHalf = "000000003fe00000";
constexpr const char* kZero = "0000000000000000";

std::string vector(const char* tag, const char* x, const char* y, const char* z)
{
    return std::string("<") + tag + " x=\"" + x + "\" y=\"" + y + "\" z=\"" + z + "\"/>";
}

/// An old-form file: two schemes ("Old", "Older", the second active), one
/// item with colours in both, one without colours, two custom colours, and
/// the gamma when `gamma` is given.
std::string oldFormFile(const char* gamma)
{
    std::string text = "<?xml version=\"1.0\"?>\n<colourdb master_version=\"1\" representation_version=\"1\" "
                       "db_version=\"1\"><colourschemes><activescheme>1</activescheme>";
    if (gamma)
        text += std::string("<gammacorrection>") + gamma + "</gammacorrection>";
    text += "<colourscheme><name>Old</name></colourscheme><colourscheme><name>Older</name></colourscheme>"
            "</colourschemes><displayitems>"
            "<displayitem><name>Window Edges</name><group>Application</group>" +
            vector("defaultcolour", kOne, kZero, kZero) + "<colours>" + vector("c", kHalf, kHalf, kHalf) +
            vector("c", kZero, kOne, kZero) +
            "</colours></displayitem>"
            "<displayitem><name>Bare</name><group>Extra</group>" +
            vector("defaultcolour", kOne, kOne, kOne) + "</displayitem></displayitems><customcolours>" +
            vector("c", kOne, kZero, kZero) + vector("c", kZero, kZero, kOne) + "</customcolours></colourdb>\n";
    return text;
}

std::string readText(const std::filesystem::path& path) { return readFile(path); }

/// Builds a state with the scheme `scheme` active (its "Window Edges"
/// (7, 8, 9)), custom colour 2 (1, 2, 3) and `gamma`, and writes it to the
/// user file.
void saveState(ColourManager& colours, const wxString& scheme, float gamma)
{
    colours.init();
    colours.addColourScheme(scheme);
    colours.setActiveColourScheme(scheme);
    colours.setGammaCorrection(gamma);
    colours.setActiveDisplayItemColour(APPLICATION_GROUP, "Window Edges", rgb(7, 8, 9));
    colours.setSwatchCustomColour(2, rgb(1, 2, 3));
    ASSERT_TRUE(colours.saveToPreferences());
}

TEST_F(ColourFilesTest, SavedSchemesComeBackAtTheNextStart)
{
    saveState(*colours, "Mine", 1.5f);
    ASSERT_TRUE(std::filesystem::exists(userFile()));
    EXPECT_EQ(colours->getUserFile(), wxString(userFile().wstring()));

    // The next start: a new manager reads the file.
    colours.reset();
    colours = std::make_unique<ColourManager>();
    gVEK.colourManager = colours.get();
    colours->observers.add(&observer);
    observer.calls.clear();
    colours->init();
    EXPECT_EQ(colours->getActiveColourSchemeName(), "Mine");
    EXPECT_EQ(colours->getColourSchemeCount(), 2);
    EXPECT_FLOAT_EQ(colours->getGammaCorrection(), 1.5f);
    const wxColour edges = colours->getActiveDisplayItemColour(kApp, "Window Edges");
    EXPECT_NEAR(edges.Red(), 7, 1);
    EXPECT_NEAR(edges.Blue(), 9, 1);
    EXPECT_EQ(colours->getSwatchCustomColour(2), rgb(1, 2, 3));
    EXPECT_EQ(wxUtils::GUIServices::getInstance()->getDialogEdgeColour(), edges);
    EXPECT_NE(std::find(observer.calls.begin(), observer.calls.end(), "loaded"), observer.calls.end());
    EXPECT_FALSE(colours->canUndo()); // neither defaults nor file are undoable
}

TEST_F(ColourFilesTest, TheUserFileWinsAndTheResetFallsBackToTheShippedFile)
{
    saveState(*colours, "Mine", 1.0f);
    std::filesystem::rename(userFile(), folder / "mine.xml");
    saveState(*colours, "Shipped", 1.0f); // built without reading any file
    std::filesystem::rename(userFile(), defaultsFile());
    std::filesystem::rename(folder / "mine.xml", userFile());

    colours->init();
    EXPECT_EQ(colours->getColourSchemeIndex("Shipped"), -1);
    EXPECT_EQ(colours->getActiveColourSchemeName(), "Mine");

    // The reset deletes the user file; the shipped file is never written.
    const std::string shipped = readText(defaultsFile());
    colours->restoreToDefaults();
    EXPECT_FALSE(std::filesystem::exists(userFile()));
    EXPECT_EQ(colours->getActiveColourSchemeName(), "Shipped");
    EXPECT_EQ(readText(defaultsFile()), shipped);
}

TEST_F(ColourFilesTest, OldFormFilesAreRead)
{
    struct Case {
        const char* gamma;
        float expected;
    };
    // Without a gamma element the gamma stays as it was before loading.
    for (const Case& c : {Case{nullptr, 1.0f}, Case{"000000003ff80000", 1.5f}}) {
        writeFile(userFile(), oldFormFile(c.gamma));
        colours->init();
        EXPECT_FLOAT_EQ(colours->getGammaCorrection(), c.expected);
        ASSERT_EQ(colours->getColourSchemeCount(), 2);
        EXPECT_EQ(colours->getColourSchemeName(0), "Old");
        EXPECT_EQ(colours->getActiveColourSchemeName(), "Older");
        // The file's two items, then the 53 built-in ones it lacks.
        ASSERT_EQ(colours->getDisplayItemCount(), 2 + 53);
        // Items carry their display name as node name and are found by
        // group and name.
        EXPECT_EQ(colours->getDatabase()->displayItems->getNode(0)->getName(), L"Window Edges");
        EXPECT_EQ(colours->getDisplayItemIndex("Extra", "Bare"), 1);
        EXPECT_EQ(colours->getDisplayItemColour(1, kApp, "Window Edges"), rgb(0, 255, 0));
        // An item without a colour in a scheme reads as its default colour.
        EXPECT_EQ(colours->getDisplayItemColour(0, "Extra", "Bare"), rgb(255, 255, 255));
        EXPECT_EQ(colours->getDisplayItemColour(1, "Extra", "Bare"), rgb(255, 255, 255));
        EXPECT_EQ(colours->getSwatchCustomColour(0), rgb(255, 0, 0));
        EXPECT_EQ(colours->getSwatchCustomColour(1), rgb(0, 0, 255));
    }
    // Stored values are taken as encoded already: 0.5 reads as 127 at gamma 1.
    EXPECT_EQ(colours->getDisplayItemColour(0, kApp, "Window Edges"), rgb(160, 160, 160)); // gamma 1.5
    writeFile(userFile(), oldFormFile(nullptr));
    colours->init();
    EXPECT_EQ(colours->getDisplayItemColour(0, kApp, "Window Edges"), rgb(127, 127, 127));
}

// A well-formed file that lacks items (the script editor's, added by a later
// version) once left the editors an undefined colour and stopped every start
// in an assertion: every item the program knows reads as its default, in
// every scheme of the file. Numbers that are not colours are refused.
TEST_F(ColourFilesTest, MissingItemsAndBadNumbersTakeTheDefaults)
{
    colours->init(); // no user file: the shipped colours
    const wxColour shipped = colours->getActiveDisplayItemColour(kApp, "Window Background");
    ASSERT_TRUE(shipped.IsOk());
    const float gamma = colours->getGammaCorrection();
    std::string text = oldFormFile("000000007ff80000"); // gamma NaN
    const std::string half = vector("c", kHalf, kHalf, kHalf);
    text.replace(text.find(half), half.size(), vector("c", "000000007ff80000", kHalf, kHalf)); // NaN red
    writeFile(userFile(), text);
    colours->init();
    EXPECT_FLOAT_EQ(colours->getGammaCorrection(), gamma);
    EXPECT_EQ(colours->getDisplayItemColour(0, kApp, "Window Edges"), rgb(255, 0, 0)) << "its default colour";
    for (int scheme : {0, 1})
        EXPECT_EQ(colours->getDisplayItemColour(scheme, kApp, "Window Background"), shipped) << scheme;
    const auto logged = [this](const std::string& fragment) {
        const std::vector<std::string> lines = logLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
    };
    EXPECT_EQ(logged("the gamma correction is not a positive number"), 1);
    EXPECT_EQ(logged("colour channels that are not numbers"), 1);
}

// An active index past the file's schemes left every colour undefined and
// stopped the start in an assertion: the first scheme is taken, and the log
// says so, naming the file.
TEST_F(ColourFilesTest, AnActiveSchemeThatIsNotThereTakesTheFirstAndWarns)
{
    for (const char* index : {"2", "7", "-1", "-2147483648"}) {
        std::string text = oldFormFile(nullptr);
        const std::string active = "<activescheme>1</activescheme>";
        text.replace(text.find(active), active.size(), std::string("<activescheme>") + index + "</activescheme>");
        writeFile(userFile(), text);
        colours->init();
        EXPECT_EQ(colours->getActiveColourSchemeIndex(), 0) << index;
        EXPECT_EQ(colours->getActiveColourSchemeName(), "Old") << index;
        EXPECT_TRUE(colours->getActiveDisplayItemColour(kApp, "Window Edges").IsOk()) << index;
        const std::vector<std::string> lines = logLines();
        const std::string said = "Colour scheme file '" + userFile().string() + "': the active scheme " + index +
                                 " is not one of its 2 schemes; the first, 'Old', is used.";
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.find(said) != std::string::npos; }),
                  1)
            << index << "\n" << (lines.empty() ? std::string() : lines.back());
    }
}

TEST_F(ColourFilesTest, UnreadableFilesKeepTheBuiltInDefaults)
{
    saveState(*colours, "Mine", 1.0f);
    std::string foreign = readText(userFile());
    const std::string own = "namespace=\"ColourDB\"";
    const std::size_t at = foreign.find(own);
    ASSERT_NE(at, std::string::npos);
    foreign.replace(at, own.size(), "namespace=\"Elsewhere\"");
    struct Case {
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {foreign, "Namespace mismatch"},
        {"not a colour file", "XML loading failed: syntax error at line 1 column 0 byte index 0"},
        {"", "XML loading failed: the document is empty"},
    };
    for (const auto& [text, reason] : cases) {
        writeFile(userFile(), text);
        observer.calls.clear();
        colours->init();
        const std::vector<std::string> lines = logLines();
        const std::string said = "Colour scheme file '" + userFile().string() + "' not read (";
        const auto line = std::find_if(lines.rbegin(), lines.rend(),
                                       [&](const std::string& l) { return l.find(said) != std::string::npos; });
        ASSERT_NE(line, lines.rend()) << text;
        EXPECT_NE(line->find(said + reason), std::string::npos) << *line;
        EXPECT_NE(line->find("); the colours stay as they were."), std::string::npos) << *line;
        EXPECT_EQ(colours->getColourSchemeCount(), 1);
        EXPECT_EQ(colours->getActiveColourSchemeName(), "Standard");
        EXPECT_EQ(colours->getDisplayItemCount(), 54);
        EXPECT_EQ(colours->getActiveDisplayItemColour(kApp, "Window Edges"), rgb(40, 40, 40));
        EXPECT_EQ(std::find(observer.calls.begin(), observer.calls.end(), "loaded"), observer.calls.end());
        EXPECT_EQ(wxUtils::GUIServices::getInstance()->getDialogEdgeColour(), rgb(40, 40, 40));
    }
}

TEST_F(ColourFilesTest, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    saveState(*colours, "Mine", 1.0f);
    const std::string previous = readText(userFile());
    colours->addColourScheme("Another");
    // Files may grow to 1 kB only: the new content cannot be written.
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(colours->saveToPreferences() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readText(userFile()), previous);
    const std::vector<std::string> lines = logLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("(ERR): Could not write the colour scheme file") != std::string::npos;
                            }))
        << "log: " << lines.size() << " lines";
}

} // namespace colour_files_test
} // namespace VEK::testing
