// The layout manager on real windows (run under a virtual X server): layout
// files and names, the window registry with its panes, capture and restore,
// and the named layouts with locking and undo.
#include "database/Library.h"
#include "framework/env/FileNames.h"
#include "framework/layouts/KQAuiNotebook.h"
#include "framework/layouts/LayoutAuiManager.h"
#include "framework/layouts/LayoutData.h"
#include "framework/layouts/LayoutManager.h"
#include "framework/tests/FrameworkFixture.h"
#include "widgets/menus/KQMenu.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <map>

namespace VEK::testing {
namespace layout_manager_test {

namespace fs = std::filesystem;

/// Opens the protected members the tests look at.
class TestLayoutManager : public LayoutManager {
public:
    using LayoutManager::buildLayoutDB;
    using LayoutManager::getLayout;
    using LayoutManager::isLayoutNameUnique;
    using LayoutManager::LayoutManager;
    using LayoutManager::saveLayoutToDisk;
};

/// Every notice, one line each.
class Recorder : public LayoutObserver {
public:
    void onLayoutWindowShown(wxWindow*, const wxString& name, bool shown) override
    {
        lines.push_back("shown " + name + (shown ? " 1" : " 0"));
    }
    void onLayoutCreated(const wxString& name) override { lines.push_back("created " + name); }
    void onLayoutDeleted(const wxString& name) override { lines.push_back("deleted " + name); }
    void onLayoutSwitched(const wxString& from, const wxString& to) override
    {
        lines.push_back("switched " + from + ">" + to);
    }
    void onCurrentLayoutChanged() override { lines.push_back("changed"); }
    std::vector<wxString> lines;
};

class LayoutManagerTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        db::initLibrary(&logger(), L"kalvora", L"3.0.0.1");
        layoutsDir = folder / "layouts";
        frame = new wxFrame(nullptr, wxID_ANY, "layouts", wxPoint(0, 0), wxSize(900, 700));
        area = new wxWindow(frame, wxID_ANY);
        frame->Show();
        makeManager();
    }
    void TearDown() override
    {
        manager.reset();
        frame->Destroy();
        wxTheApp->ProcessIdle();
        db::initLibrary(nullptr, L"", L"");
        FrameworkTest::TearDown();
    }

    /// A manager over a fresh managed window (the previous one's windows go).
    void makeManager()
    {
        if (manager) {
            // As the frame does when it closes: the windows leave first.
            manager->stopRecordingLayoutChanges();
            for (const wxString& name : manager->getWindows())
                manager->removeWindow(manager->getWindow(name));
            manager.reset();
            wxTheApp->ProcessIdle();
            area->Destroy();
            area = new wxWindow(frame, wxID_ANY);
        }
        manager = std::make_unique<TestLayoutManager>(fileNameFromBytes(layoutsDir.string()) + "/");
        manager->init(area);
        manager->observers.add(&recorder);
    }
    /// A registered window named `name` (hidden until placed or shown).
    wxWindow* addWindow(const wxString& name)
    {
        auto* window = new wxWindow(area, wxID_ANY);
        EXPECT_TRUE(manager->addWindow(window, name));
        return window;
    }
    /// The notebook of a shown window.
    static KQAuiNotebook* notebook(wxWindow* window) { return dynamic_cast<KQAuiNotebook*>(window->GetParent()); }
    /// Page titles of the notebook of the window `name`.
    std::vector<wxString> pages(const wxString& name)
    {
        std::vector<wxString> titles;
        if (KQAuiNotebook* book = notebook(manager->getWindow(name)))
            for (size_t i = 0; i < book->GetPageCount(); ++i)
                titles.push_back(book->GetPageText(i));
        return titles;
    }
    int notebookPanes() const
    {
        int count = 0;
        const wxAuiPaneInfoArray& panes = manager->getAuiManager().GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i)
            count += dynamic_cast<KQAuiNotebook*>(panes.Item(i).window) != nullptr;
        return count;
    }
    /// Moves the page `name` into the notebook of `into`, as a tab drag does.
    void moveTab(const wxString& name, const wxString& into)
    {
        wxWindow* window = manager->getWindow(name);
        KQAuiNotebook* from = notebook(window);
        from->RemovePage(from->GetPageIndex(window));
        window->Reparent(notebook(manager->getWindow(into)));
        notebook(manager->getWindow(into))->AddPage(window, name, true);
        manager->removeEmptyPanes();
    }
    fs::path file(const std::string& name) const { return layoutsDir / (name + ".xml"); }

    fs::path layoutsDir;
    wxFrame* frame = nullptr;
    wxWindow* area = nullptr;
    Recorder recorder;
    std::unique_ptr<TestLayoutManager> manager;
};

const char* const kOldForm = R"(<?xml version="1.0"?>
<layout master_version="1" representation_version="1" db_version="1">
  <pane name="pane0"><window name="Scene"/><window name="Curves"/><activewindow>1</activewindow></pane>
  <pane name="pane1"><window name="Log"/></pane>
  <auiperspectivestring>layout2|</auiperspectivestring>
  <locked>True</locked>
</layout>)";

TEST_F(LayoutManagerTest, LayoutFilesAreNamedByTheirFileAndReadInBothForms)
{
    manager.reset();
    fs::create_directories(layoutsDir / "sub");
    writeFile(layoutsDir / "Old One.xml", kOldForm);
    writeFile(layoutsDir / "sub" / "Inside.xml", kOldForm);
    writeFile(layoutsDir / ".Hidden.xml", kOldForm);
    writeFile(layoutsDir / "Other.txt", kOldForm);
    writeFile(layoutsDir / "Broken.xml", "<not closed");
    makeManager();
    manager->loadLayouts();

    // Only the visible .xml files of the folder itself; the broken one is logged.
    EXPECT_EQ(manager->getLayouts(), (KQutils::Vector<wxString>{"Old One"}));
    const std::vector<std::string> lines = logLines();
    const std::string broken = " (ERR): Failed to load layout file '" + (layoutsDir / "Broken.xml").string() +
                               "': XML loading failed: unclosed token at line 1 column 0 byte index 0.";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line == broken; }),
              1)
        << (lines.empty() ? std::string() : lines.back());
    // The old form: "True" is not "true"; panes, windows and the active page.
    EXPECT_FALSE(manager->isLayoutLocked("Old One"));
    const LayoutData::LayoutDB& db = *manager->getLayout("Old One")->database;
    ASSERT_EQ(db.panes().size(), 2u);
    EXPECT_EQ(db.panes().getNode(0)->getName(), L"pane0");
    ASSERT_EQ(db.panes().getNode(0)->windows().size(), 2u);
    EXPECT_EQ(db.panes().getNode(0)->windows().getNode(1)->displayName().getValue(), L"Curves");
    EXPECT_EQ(db.panes().getNode(0)->activeWindow().getValue(), 1);
    EXPECT_EQ(db.auiPerspectiveString().getValue(), L"layout2|");

    // A saved layout reads back under its file's name with its lock flag.
    EXPECT_EQ(manager->saveNewLayout("mine", true), "mine");
    EXPECT_EQ(manager->getLayout("MINE"), manager->getLayout("mine")); // lookup ignores case
    EXPECT_TRUE(manager->isLayoutNameUnique("MINE"));                  // uniqueness does not
    manager.reset();
    makeManager();
    manager->loadLayouts();
    EXPECT_EQ(manager->getLayouts(), (KQutils::Vector<wxString>{"mine", "Old One"}));
    EXPECT_TRUE(manager->isLayoutLocked("mine"));
}

// A layouts folder whose name is not UTF-8 keeps layouts as any other; a
// layout file whose name is not UTF-8 (no name the program gives) is
// refused with a line naming its bytes and why, and left as it is.
TEST_F(LayoutManagerTest, NamesThatAreNotUTF8AreHandledAsBytes)
{
    keepFileNameBytes(); // as the program's environment does at start
    manager.reset();
    layoutsDir = folder / "lay\xff\xfeouts";
    fs::create_directories(layoutsDir);
    writeFile(layoutsDir / "Old One.xml", kOldForm);
    for (const char* name : {"Ren\xe9", "\xed\xb2\x80", "Mine\xff"})
        writeFile(layoutsDir / (std::string(name) + ".xml"), kOldForm);
    makeManager();
    manager->loadLayouts();
    EXPECT_EQ(manager->getLayouts(), (KQutils::Vector<wxString>{"Old One"}));
    for (const char* name : {"Ren\xe9", "\xed\xb2\x80", "Mine\xff"}) {
        const fs::path path = file(name);
        EXPECT_EQ(count(" (ERR): Failed to load layout file '" + path.string() +
                        "': a layout's name has only the letters A to Z, digits, spaces and underscores; the file "
                        "is left as it is."),
                  1)
            << name;
        EXPECT_EQ(readFile(path), kOldForm) << name;
    }
    EXPECT_EQ(manager->saveNewLayout("mine", true), "mine");
    EXPECT_TRUE(fs::is_regular_file(file("mine")));
    makeManager();
    manager->loadLayouts();
    EXPECT_EQ(manager->getLayouts(), (KQutils::Vector<wxString>{"mine", "Old One"}));
}

// A layout file of 200,000 panes kept the start-up busy for minutes: files
// beyond the size or pane limit are refused with one line each.
TEST_F(LayoutManagerTest, LayoutFilesBeyondTheLimitsAreRefused)
{
    manager.reset();
    const auto panes = [](std::size_t count) {
        std::string text = "<?xml version=\"1.0\"?>\n<layout master_version=\"1\" representation_version=\"1\" "
                           "db_version=\"1\">\n";
        for (std::size_t i = 0; i < count; ++i)
            text += "<pane name=\"p" + std::to_string(i) + "\"><window name=\"Log\"/></pane>\n";
        return text + "</layout>";
    };
    writeFile(layoutsDir / "Huge.xml", panes(200000));
    writeFile(layoutsDir / "Many.xml", panes(LayoutManager::kMaxLayoutPanes + 1));
    writeFile(layoutsDir / "Enough.xml", panes(LayoutManager::kMaxLayoutPanes));
    makeManager();
    manager->loadLayouts();
    EXPECT_EQ(manager->getLayouts(), (KQutils::Vector<wxString>{"Enough"}));
    const auto logged = [this](const std::string& text) {
        const std::vector<std::string> lines = logLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(logged(" (ERR): Layout file '" + (layoutsDir / "Huge.xml").string() + "' refused: " +
                     std::to_string(fs::file_size(layoutsDir / "Huge.xml")) + " bytes, more than the 1048576"),
              1);
    EXPECT_EQ(logged(" (ERR): Layout file '" + (layoutsDir / "Many.xml").string() + "' refused: 1001 panes"), 1);
}

TEST_F(LayoutManagerTest, NamesOutsideTheLegalCharactersNeverReachAFilePath)
{
    manager->saveNewLayout("Base", false);
    for (const wxString name : {"../x", "a/b", "", "x.y", "tab\there"}) {
        SCOPED_TRACE(name.ToStdString());
        EXPECT_EQ(manager->saveNewLayout(name, false), "");
        EXPECT_EQ(manager->copyLayout("Base", name.empty() ? wxString("../y") : name), "");
        EXPECT_FALSE(manager->renameLayout("Base", name));
    }
    EXPECT_EQ(manager->getLayouts(), (KQutils::Vector<wxString>{"Base"}));
    EXPECT_FALSE(fs::exists(folder / "x.xml"));
    EXPECT_TRUE(fs::exists(file("Base")));
}

TEST_F(LayoutManagerTest, WindowRegistryMakesNamesUniqueAndShowsAndHides)
{
    wxWindow* a = addWindow("Scene");
    wxWindow* b = new wxWindow(area, wxID_ANY);
    wxWindow* c = new wxWindow(area, wxID_ANY);
    EXPECT_TRUE(manager->addWindow(b, "Scene"));
    EXPECT_TRUE(manager->addWindow(c, ""));
    EXPECT_EQ(manager->getWindowName(b), "Scene1");
    EXPECT_EQ(manager->getWindowName(c), "Unnamed");
    EXPECT_EQ(count(" (Warn): Duplicate window name 'Scene' supplied to LayoutManager::addWindow(). "
                    "Auto-assigning a unique name"),
              1);
    EXPECT_EQ(count(" (Warn): Empty window name '' supplied to LayoutManager::addWindow(). "
                    "Auto-assigning a unique name"),
              1);
    EXPECT_EQ(manager->getWindows(), (KQutils::Vector<wxString>{"Scene", "Scene1", "Unnamed"}));
    // Without a current layout every window starts hidden.
    EXPECT_FALSE(manager->isWindowShown("Scene"));
    EXPECT_FALSE(a->IsShown());

    // Three hidden windows shown in turn float apart.
    std::vector<wxPoint> positions;
    for (const wxString name : {"Scene", "Scene1", "Unnamed"}) {
        EXPECT_TRUE(manager->showWindow(name, true));
        positions.push_back(manager->getAuiManager().GetPane(notebook(manager->getWindow(name))).floating_pos);
        EXPECT_TRUE(manager->isWindowFloating(name));
    }
    EXPECT_EQ(positions, (std::vector<wxPoint>{{500, 200}, {520, 245}, {540, 290}}));
    EXPECT_EQ(notebookPanes(), 3);

    // The present state again: true, and nobody hears of it.
    recorder.lines.clear();
    EXPECT_TRUE(manager->showWindow("Scene", true));
    EXPECT_TRUE(recorder.lines.empty());
    // Hiding the only page of a pane removes the pane.
    EXPECT_TRUE(manager->showWindow("Scene", false));
    EXPECT_EQ(recorder.lines, std::vector<wxString>{"shown Scene 0"});
    EXPECT_EQ(notebookPanes(), 2);
    EXPECT_EQ(a->GetParent(), area);
    EXPECT_FALSE(manager->showWindow("Nobody", true));
    EXPECT_EQ(count(" (Warn): LayoutManager::showWindow() failed. Window not under layout manager's control"), 1);

    EXPECT_TRUE(manager->removeWindow(b));
    EXPECT_FALSE(manager->removeWindow(b));
    EXPECT_EQ(manager->getWindow("Scene1"), nullptr);
    EXPECT_EQ(notebookPanes(), 1);
}

TEST_F(LayoutManagerTest, AWindowHiddenFromADockedPaneIsShownDockedWhereItWas)
{
    addWindow("Scene");
    addWindow("Curves");
    addWindow("Floater");
    wxAuiPaneInfo left;
    left.Left().Caption("Scene");
    ASSERT_TRUE(manager->showWindow("Scene", true, &left));
    wxAuiPaneInfo bottom;
    bottom.Bottom().Caption("Curves");
    ASSERT_TRUE(manager->showWindow("Curves", true, &bottom));
    ASSERT_TRUE(manager->showWindow("Floater", true));
    const auto direction = [&](const wxString& name) {
        return manager->getAuiManager().GetPane(notebook(manager->getWindow(name))).dock_direction;
    };
    ASSERT_EQ(direction("Scene"), wxAUI_DOCK_LEFT);
    ASSERT_EQ(direction("Curves"), wxAUI_DOCK_BOTTOM);

    // Alone in its pane: docked anew on its side.
    ASSERT_TRUE(manager->showWindow("Scene", false));
    ASSERT_TRUE(manager->showWindow("Scene", true));
    EXPECT_FALSE(manager->isWindowFloating("Scene"));
    EXPECT_EQ(direction("Scene"), wxAUI_DOCK_LEFT);
    // Hidden from a pane that keeps another page: back as a page of it.
    // (Its tab dragged over to the Curves pane.)
    wxWindow* scene = manager->getWindow("Scene");
    wxWindow* curves = manager->getWindow("Curves");
    KQAuiNotebook* own = notebook(scene);
    own->RemovePage(static_cast<size_t>(own->GetPageIndex(scene)));
    scene->Reparent(notebook(curves));
    notebook(curves)->AddPage(scene, "Scene");
    manager->removeEmptyPanes();
    ASSERT_TRUE(manager->showWindow("Scene", false));
    ASSERT_TRUE(manager->showWindow("Scene", true));
    EXPECT_EQ(notebook(manager->getWindow("Scene")), notebook(curves));
    // A floating window hidden and shown floats again.
    ASSERT_TRUE(manager->showWindow("Floater", false));
    ASSERT_TRUE(manager->showWindow("Floater", true));
    EXPECT_TRUE(manager->isWindowFloating("Floater"));
}

TEST_F(LayoutManagerTest, TabMenuOffersWhatThePaneAllows)
{
    addWindow("Scene");
    addWindow("Log");
    manager->showWindow("Scene", true);
    manager->showWindow("Log", true);
    moveTab("Log", "Scene");
    KQAuiNotebook* book = notebook(manager->getWindow("Scene"));
    const std::unique_ptr<wxUtils::KQMenu> menu = book->buildTabMenu(1);
    std::vector<wxString> labels;
    for (const wxUtils::KQMenuItem* item : menu->getMenuItems())
        if (!item->isSeparator())
            labels.push_back(item->getText());
    // Floating: no float item, the docking switch instead.
    EXPECT_EQ(labels, (std::vector<wxString>{"Close Log", "Docking", "Maximize"}));
    EXPECT_EQ(book->buildTabMenu(2), nullptr);
    book->runCommand(book->getCloseId());
    EXPECT_FALSE(manager->isWindowShown("Log"));
    EXPECT_TRUE(manager->isWindowShown("Scene"));
    book->buildTabMenu(0);
    book->runCommand(book->getMaximizeId());
    EXPECT_TRUE(manager->isWindowCentered("Scene"));
    const std::unique_ptr<wxUtils::KQMenu> single = book->buildTabMenu(0);
    EXPECT_EQ(single->getItemByIndex(0)->getText(), "Float");
}

TEST_F(LayoutManagerTest, CaptureAndRestoreKeepPanesPagesAndTheirOrder)
{
    for (const wxString name : {"Scene", "Curves", "Log"})
        addWindow(name);
    manager->saveNewLayout("Work", false);
    manager->switchToLayout("Work", true);
    for (const wxString name : {"Scene", "Curves", "Log"})
        manager->showWindow(name, true);
    moveTab("Curves", "Scene");
    notebook(manager->getWindow("Scene"))->SetSelection(0);
    wxYield();
    ASSERT_TRUE(manager->saveCurrentLayout());

    // Restoring places the windows in their panes, in the listed order.
    manager->switchToLayout("", true);
    EXPECT_EQ(notebookPanes(), 0);
    EXPECT_FALSE(manager->isWindowShown("Scene"));
    manager->switchToLayout("Work", true);
    EXPECT_EQ(pages("Curves"), (std::vector<wxString>{"Scene", "Curves"}));
    EXPECT_EQ(notebook(manager->getWindow("Scene"))->GetSelection(), 0);
    EXPECT_EQ(pages("Log"), std::vector<wxString>{"Log"});
    EXPECT_EQ(notebookPanes(), 2);

    // A perspective the docking manager refuses: logged, the panes stay.
    auto* work = manager->getLayout("Work");
    work->database->beginChangeBlock(db::CHANGE_MODE_DEFAULT);
    work->database->auiPerspectiveString().setValue(L"not a perspective");
    work->database->endChangeBlock(L"test");
    manager->saveLayoutToDisk(*work);
    manager->switchToLayout("", true);
    EXPECT_EQ(notebookPanes(), 0);
    manager->switchToLayout("Work", false);
    EXPECT_EQ(count(" (ERR): LoadPerspective() failed for layout 'Work'."), 1);
    EXPECT_EQ(pages("Curves"), (std::vector<wxString>{"Scene", "Curves"}));
    EXPECT_TRUE(manager->isWindowShown("Log"));
}

TEST_F(LayoutManagerTest, FirstChangeMakesNewLayoutAndLaterOnesAreWritten)
{
    manager->loadLayouts();
    EXPECT_EQ(manager->getLayoutCount(), 0);
    EXPECT_EQ(manager->getCurrentLayout(), "");
    EXPECT_FALSE(manager->setBoolProperty("Flag", true));
    EXPECT_FALSE(manager->undoLayoutChange());

    addWindow("Scene");
    addWindow("Log");
    manager->showWindow("Scene", true); // the docking manager's update records it
    EXPECT_EQ(manager->getCurrentLayout(), "New Layout");
    EXPECT_TRUE(fs::exists(file("New Layout")));
    EXPECT_FALSE(manager->isLayoutLocked("New Layout"));
    const std::string first = readFile(file("New Layout"));
    manager->showWindow("Log", true);
    EXPECT_NE(readFile(file("New Layout")), first);
    EXPECT_FALSE(manager->hasLayoutChanged("New Layout"));
    EXPECT_EQ(manager->getLayoutCount(), 1);

    // Undo brings the arrangement back and writes it.
    EXPECT_TRUE(manager->canUndoLayoutChange());
    EXPECT_TRUE(manager->undoLayoutChange());
    EXPECT_FALSE(manager->isWindowShown("Log"));
    EXPECT_TRUE(manager->isWindowShown("Scene"));
    EXPECT_EQ(readFile(file("New Layout")), first);
    EXPECT_TRUE(manager->redoLayoutChange());
    EXPECT_TRUE(manager->isWindowShown("Log"));

    // Properties.
    EXPECT_TRUE(manager->setFloatProperty("SplitSash", 0.25f));
    float sash = 0;
    bool flag = true;
    EXPECT_TRUE(manager->getFloatProperty("SplitSash", sash));
    EXPECT_EQ(sash, 0.25f);
    EXPECT_FALSE(manager->getBoolProperty("SplitSash", flag));
    EXPECT_TRUE(flag);
}

TEST_F(LayoutManagerTest, SwitchingLockedLayoutsAndUndoAfterLoad)
{
    addWindow("Scene");
    addWindow("Log");
    manager->saveNewLayout("Fixed", true);
    manager->saveNewLayout("Other", false);
    manager->switchToLayout("Fixed", true);
    manager->startRecordingLayoutChanges();

    // Undo right after loading: true, nothing changes.
    EXPECT_TRUE(manager->undoLayoutChange());
    EXPECT_FALSE(manager->hasLayoutChanged("Fixed"));

    // Switching to the current name is silent; another case is a switch.
    recorder.lines.clear();
    EXPECT_TRUE(manager->switchToLayout("Fixed", true));
    EXPECT_TRUE(recorder.lines.empty());
    EXPECT_TRUE(manager->switchToLayout("FIXED", true));
    EXPECT_EQ(recorder.lines, std::vector<wxString>{"switched Fixed>FIXED"});
    EXPECT_EQ(manager->getCurrentLayout(), "FIXED");

    // A locked layout keeps a change in memory; a switch away and back loses it.
    const std::string saved = readFile(file("Fixed"));
    manager->showWindow("Scene", true);
    EXPECT_TRUE(manager->hasLayoutChanged("Fixed"));
    EXPECT_EQ(readFile(file("Fixed")), saved);
    manager->switchToLayout("Other", true);
    manager->switchToLayout("Fixed", true);
    EXPECT_FALSE(manager->isWindowShown("Scene"));
    EXPECT_FALSE(manager->hasLayoutChanged("Fixed"));
    // ... unless it was updated first.
    manager->showWindow("Scene", true);
    manager->updateLayout("Fixed");
    manager->switchToLayout("Other", true);
    manager->switchToLayout("Fixed", true);
    EXPECT_TRUE(manager->isWindowShown("Scene"));
}

TEST_F(LayoutManagerTest, DeletingCopyingAndRenaming)
{
    addWindow("Scene");
    manager->saveNewLayout("Alpha", false);
    manager->saveNewLayout("Beta", false);
    manager->switchToLayout("Alpha", true);
    manager->startRecordingLayoutChanges();
    manager->showWindow("Scene", true);
    EXPECT_EQ(manager->getCurrentLayout(), "Alpha");

    // A copy without a name is named from its source.
    EXPECT_EQ(manager->copyLayout("Alpha", ""), "Alpha1");
    EXPECT_TRUE(fs::exists(file("Alpha1")));
    EXPECT_EQ(manager->copyLayout("Nothing", "x"), "");
    EXPECT_EQ(count(" (ERR): Failed to copy layout 'Nothing'."), 1);

    // Renaming to the same name touches nothing; a rename moves the file.
    EXPECT_TRUE(manager->renameLayout("Alpha1", "Alpha1"));
    EXPECT_TRUE(manager->renameLayout("Alpha1", "Gamma"));
    EXPECT_FALSE(fs::exists(file("Alpha1")));
    EXPECT_TRUE(fs::exists(file("Gamma")));

    // Deleting the current layout switches to the first remaining one...
    EXPECT_TRUE(manager->deleteLayout("Alpha"));
    EXPECT_FALSE(fs::exists(file("Alpha")));
    EXPECT_EQ(manager->getCurrentLayout(), "Beta");
    EXPECT_FALSE(manager->deleteLayout("Alpha"));
    EXPECT_EQ(count(" (ERR): Failed to delete layout 'Alpha'. Layout not found."), 1);
    // ... or to none, every window hidden.
    manager->showWindow("Scene", true);
    EXPECT_TRUE(manager->deleteAllLayouts());
    EXPECT_EQ(manager->getCurrentLayout(), "");
    EXPECT_FALSE(manager->isWindowShown("Scene"));
    EXPECT_EQ(notebookPanes(), 0);
}

TEST_F(LayoutManagerTest, FailedWritesReportFalseAndKeepTheOldFiles)
{
    addWindow("Scene");
    manager->saveNewLayout("Keep", false);
    manager->switchToLayout("Keep", true);
    const std::string before = readFile(file("Keep"));
    // The folder cannot take a temporary file: every write fails.
    fs::rename(layoutsDir, folder / "away");
    writeFile(layoutsDir, "a file where the folder was");

    manager->showWindow("Scene", true);
    EXPECT_FALSE(manager->saveCurrentLayout());
    EXPECT_TRUE(manager->hasLayoutChanged("Keep"));
    EXPECT_GE(count(" (ERR): Failed to save layout to disk in LayoutManager::saveCurrentLayout()."), 1);
    EXPECT_FALSE(manager->renameLayout("Keep", "Moved"));
    EXPECT_EQ(manager->getLayouts(), (KQutils::Vector<wxString>{"Keep"}));
    EXPECT_EQ(manager->getCurrentLayout(), "Keep");

    fs::remove(layoutsDir);
    fs::rename(folder / "away", layoutsDir);
    EXPECT_EQ(readFile(file("Keep")), before); // never half written
    EXPECT_TRUE(manager->saveCurrentLayout());
    EXPECT_FALSE(manager->hasLayoutChanged("Keep"));
}

TEST_F(LayoutManagerTest, DockingManagerChangesAreRecordedOnceQueued)
{
    addWindow("Scene");
    manager->loadLayouts();
    manager->showWindow("Scene", true);
    EXPECT_EQ(manager->getCurrentLayout(), "New Layout");
    auto* layout = manager->getLayout("New Layout");
    const int steps = layout->database->getUndoStackSize();
    // A drop the docking manager handles itself ends with its hint hidden.
    wxAuiPaneInfo& pane = manager->getAuiManager().GetPane(notebook(manager->getWindow("Scene")));
    pane.FloatingPosition(700, 300);
    manager->getAuiManager().Update();
    manager->getAuiManager().HideHint();
    manager->getAuiManager().HideHint();
    EXPECT_EQ(layout->database->getUndoStackSize(), steps); // queued, not yet
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(layout->database->getUndoStackSize(), steps + 1);
    EXPECT_NE(readFile(file("New Layout")).find("700"), std::string::npos);
}

// The toolkit sends the managed window a size event of its unchanged size
// whenever a control in a pane asks for its size again; the panes stay where
// a full layout puts them, and only a new size lays out and repaints.
TEST_F(LayoutManagerTest, OnlyANewSizeOfTheManagedWindowLaysThePanesOutAndRepaints)
{
    const std::vector<std::pair<wxString, wxDirection>> docked = {
        {"Scene", wxLEFT}, {"Curves", wxBOTTOM}, {"Attributes", wxRIGHT}};
    int paints = 0;
    for (const auto& [name, side] : docked) {
        wxWindow* window = addWindow(name);
        window->Bind(wxEVT_PAINT, [window, &paints](wxPaintEvent&) {
            wxPaintDC dc(window);
            ++paints;
        });
        wxAuiPaneInfo info;
        info.Direction(side).Caption(name).BestSize(150, 120);
        ASSERT_TRUE(manager->showWindow(name, true, &info));
    }
    const auto placements = [&] {
        std::vector<wxRect> rects;
        for (const auto& entry : docked) {
            const wxWindow* window = manager->getWindow(entry.first);
            rects.push_back(wxRect(window->GetScreenPosition(), window->GetSize()));
        }
        return rects;
    };
    // Until no paint has come for five turns of 20 ms: the server's exposes
    // and the toolkit's frame clock bring paints after the events that
    // caused them.
    const auto paintsSettled = [&] {
        for (int quiet = 0, turns = 0; quiet < 5 && turns < 250; ++turns) {
            const int seen = paints;
            wxTheApp->Yield(true);
            wxMilliSleep(20);
            wxTheApp->Yield(true);
            quiet = paints == seen ? quiet + 1 : 0;
        }
    };
    const auto sendSize = [&](const wxSize& size) {
        area->SetSize(size);
        wxSizeEvent event(area->GetSize(), area->GetId());
        event.SetEventObject(area);
        area->GetEventHandler()->ProcessEvent(event);
        area->Update();
        paintsSettled();
    };
    struct Step {
        wxSize size;
        bool laidOut;
    };
    const wxSize first = area->GetSize(), other(first.x - 120, first.y - 90);
    const Step steps[] = {{other, true}, {other, false}, {first, true}, {first, false}, {other, true}, {other, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(wxString::Format("%dx%d", step.size.x, step.size.y).ToStdString());
        paintsSettled();
        paints = 0;
        const std::vector<wxRect> before = placements();
        sendSize(step.size);
        const std::vector<wxRect> after = placements();
        if (step.laidOut) {
            EXPECT_GT(paints, 0) << "a new size repaints the panes";
        } else {
            EXPECT_EQ(paints, 0) << "an unchanged size repaints nothing";
            EXPECT_EQ(after, before);
        }
        // Where a full layout puts them.
        manager->getAuiManager().Update();
        EXPECT_EQ(placements(), after);
    }
}

} // namespace layout_manager_test
} // namespace VEK::testing
