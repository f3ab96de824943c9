// wxUtils::KQProfilerWindow with the min-max-peak strategy, fed by a
// profiler of the test's own whose section times are set by hand: the
// statistics of a period, rows coming one level per period and going after
// five idle periods, the bar scale, a full row pool, the memory hooks, the
// real timer, and a screenshot of the table.
#include "widgets/views/KQProfilerWindow.h"

#include "widgets/tests/GuiHarness.h"

#include "numerics/dense/MemoryHooks.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace wxUtils {
namespace kq_profiler_window_test {

using Entry = KQProfilerMinMaxPeakStrategy::ProfilerEntry;

/// A section with a known time, and its sub-sections.
struct Section {
    const char* name;
    float time;
    std::vector<Section> children;
};

class KQProfilerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "profiler", wxPoint(40, 40), wxSize(760, 300));
        makeProfiler(64);
    }
    void TearDown() override
    {
        // The frame and its windows are deleted at the next idle time, after
        // the fixture's profiler: a window's timer must not sample it then.
        if (window)
            window->getTimer().Stop();
        frame->Destroy();
    }

    void makeProfiler(unsigned records)
    {
        profiler.setMaxRecords(records);
        ASSERT_TRUE(profiler.initialise());
    }
    KQProfilerWindow* makeWindow()
    {
        strategy = new KQProfilerMinMaxPeakStrategy;
        window = new KQProfilerWindow(frame, &profiler, strategy);
        window->getTimer().Stop(); // periods are run by hand unless a test says otherwise
        return window;
    }

    /// Records the sections (times overwritten after closing) and runs one
    /// period of the window.
    void period(std::initializer_list<Section> sections)
    {
        for (const Section& s : sections)
            record(s);
        wxTimerEvent tick(window->getTimer());
        window->onTimer(tick);
    }
    void record(const Section& section)
    {
        profiler.beginSection(section.name);
        KQP::Profiler::ProfilerRecord* opened = currentRecord();
        for (const Section& child : section.children)
            record(child);
        profiler.endSection();
        if (opened)
            opened->time = section.time;
    }
    /// The most recently opened record still open (the deepest last child).
    KQP::Profiler::ProfilerRecord* currentRecord() const
    {
        KQP::Profiler::ProfilerRecord* r = profiler.getRootRecord();
        for (unsigned depth = 0; depth < profiler.getDepth() && r; ++depth)
            r = r->lastChild;
        return r == profiler.getRootRecord() ? nullptr : r;
    }

    /// The row under `parent` labelled `name`, or null.
    static TreeItem* row(TreeItem* parent, const wxString& name)
    {
        for (TreeItem* child : parent->GetChildren())
            if (child->GetLabel() == name)
                return child;
        return nullptr;
    }
    static std::vector<wxString> cells(TreeItem* item)
    {
        std::vector<wxString> out;
        for (unsigned c = 1; c <= 5; ++c)
            out.push_back(item->getColumnText(c));
        return out;
    }

    wxFrame* frame = nullptr;
    KQP::Profiler profiler;
    KQProfilerMinMaxPeakStrategy* strategy = nullptr;
    KQProfilerWindow* window = nullptr;
};

TEST_F(KQProfilerWindowTest, ColumnsAndRootRowFollowTheStrategy)
{
    makeWindow();
    const char* names[] = {"Hierarchy", "Min", "Max", "Calls", "Total", "Peak", "Display"};
    const int widths[] = {200, 60, 60, 30, 60, 60, 200};
    ASSERT_EQ(window->getColumnCount(), 7u);
    for (unsigned i = 0; i < 7; ++i) {
        wxString text;
        window->getColumnHeaderText(i, text);
        EXPECT_EQ(text, names[i]);
        EXPECT_EQ(window->getColumnWidth(i), widths[i]);
    }
    ASSERT_NE(window->GetRoot(), nullptr);
    EXPECT_EQ(window->GetRoot()->GetLabel(), "Root");
    EXPECT_EQ(window->GetRoot()->GetUserData(), &strategy->getRootEntry());
    EXPECT_EQ(window->getProfiler(), &profiler);
    EXPECT_EQ(window->getReportStrategy(), strategy);
}

TEST_F(KQProfilerWindowTest, CallsOfOneTwoAndThreeMillisecondsMergeIntoOneRow)
{
    makeWindow();
    period({{"Solve", 1.0f, {}}, {"Solve", 2.0f, {}}, {"Solve", 3.0f, {}}, {"Draw", 4.0f, {}}});
    TreeItem* root = window->GetRoot();
    ASSERT_EQ(root->GetChildCount(), 2);
    TreeItem* solve = row(root, "Solve");
    ASSERT_NE(solve, nullptr);
    EXPECT_EQ(cells(solve), (std::vector<wxString>{"1.00ms", "3.00ms", "3", "6.00ms", "6.00ms"}));
    // Seen for the first time with one call: min and max are that call.
    EXPECT_EQ(cells(row(root, "Draw")), (std::vector<wxString>{"4.00ms", "4.00ms", "1", "4.00ms", "4.00ms"}));
    // The root's total is the sum of its top-level sections.
    EXPECT_EQ(root->getColumnText(4), "10.00ms");
    EXPECT_EQ(root->getColumnText(3), "1");

    // Next period: smaller totals keep the peak.
    period({{"Solve", 0.5f, {}}});
    EXPECT_EQ(cells(solve), (std::vector<wxString>{"0.50ms", "0.50ms", "1", "0.50ms", "6.00ms"}));
    // The profiler is empty again after each period.
    EXPECT_EQ(profiler.getRootRecord()->firstChild, nullptr);

    // Cells keep at most 19 characters; a name that is not UTF-8 still labels its row.
    period({{"Solve", 1e30f, {}}, {"Gr\xfc\xdf", 1.0f, {}}});
    EXPECT_EQ(solve->getColumnText(4).length(), 19u);
    EXPECT_TRUE(solve->getColumnText(4).StartsWith("10000000"));
    EXPECT_EQ(root->GetChild(2)->GetLabel(), wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f"));
}

TEST_F(KQProfilerWindowTest, BranchesAppearOneLevelPerPeriodAndIdleRowsGoAfterFivePeriods)
{
    makeWindow();
    const Section nested{"Step", 3.0f, {{"Collide", 1.0f, {{"Broadphase", 0.25f, {}}}}}};
    period({nested});
    TreeItem* step = row(window->GetRoot(), "Step");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->GetChildCount(), 0);
    period({nested});
    TreeItem* collide = row(step, "Collide");
    ASSERT_NE(collide, nullptr);
    EXPECT_EQ(collide->GetChildCount(), 0);
    period({nested});
    ASSERT_NE(row(collide, "Broadphase"), nullptr);
    const unsigned freeWithBranch = strategy->getFreeEntryCount();

    // Stops being called: empty statistics for four periods, gone at the fifth.
    for (int idle = 1; idle <= 5; ++idle) {
        period({{"Other", 1.0f, {}}});
        TreeItem* kept = row(window->GetRoot(), "Step");
        if (idle < 5) {
            ASSERT_NE(kept, nullptr) << idle;
            EXPECT_EQ(cells(kept), (std::vector<wxString>{"0.00ms", "0.00ms", "0", "0.00ms", "3.00ms"})) << idle;
            EXPECT_NE(row(kept, "Collide"), nullptr) << idle;
        } else {
            EXPECT_EQ(kept, nullptr);
        }
    }
    // "Other" took one slot; the branch's three came back.
    EXPECT_EQ(strategy->getFreeEntryCount(), freeWithBranch - 1 + 3);
    EXPECT_EQ(window->GetRoot()->GetChildCount(), 1);
}

class KQProfilerWindowPaintTest : public KQProfilerWindowTest, public ::testing::WithParamInterface<test::Scheme> {};

TEST_P(KQProfilerWindowPaintTest, BarScaleIsTheRootPeakAndNoBarIsDrawnBeforeThereIsOne)
{
    const test::SchemeUnderTest scheme(GetParam());
    makeWindow();
    int totalX = -1;
    int peakX = -1;
    // Nothing recorded: the scale would divide by zero; no bar.
    EXPECT_FALSE(strategy->barPositions(strategy->getRootEntry(), totalX, peakX));
    period({});
    EXPECT_FALSE(strategy->barPositions(strategy->getRootEntry(), totalX, peakX));

    period({{"A", 3.0f, {}}, {"B", 1.0f, {}}});
    period({{"A", 1.0f, {}}});
    const Entry& root = strategy->getRootEntry();
    ASSERT_TRUE(strategy->barPositions(root, totalX, peakX));
    EXPECT_EQ(peakX, 200); // the root's peak is the whole column
    EXPECT_EQ(totalX, 50); // 1 of 4 ms
    for (TreeItem* item : window->GetRoot()->GetChildren()) {
        ASSERT_TRUE(strategy->barPositions(*static_cast<const Entry*>(item->GetUserData()), totalX, peakX));
        EXPECT_LE(totalX, 200);
        EXPECT_LE(peakX, 200);
    }

    // On screen: the root row's green bar ends where the scale says.
    frame->Show();
    test::settleUntil([&] { return window->IsShownOnScreen(); });
    window->SetSize(frame->GetClientSize());
    window->Refresh();
    test::settleFor(300);
    const wxImage shot = test::saveScreenshot("profiler_window-" + test::schemeName(GetParam()));
    ASSERT_TRUE(shot.IsOk());
    TreeItem* rootRow = window->GetRoot();
    wxWindow* rows = window->getScrollablePanel();
    const int middle = rootRow->getY() + rootRow->getHeight() / 2;
    const wxPoint mid = rows->ClientToScreen(wxPoint(rootRow->getColumnOffsetX(6) + 20, middle));
    EXPECT_EQ(test::pixelAt(shot, mid.x, mid.y), *wxGREEN) << "the green bar runs along the row's middle";
    const wxPoint past = rows->ClientToScreen(wxPoint(rootRow->getColumnOffsetX(6) + 100, middle));
    EXPECT_NE(test::pixelAt(shot, past.x, past.y), *wxGREEN) << "and stops at 50 pixels";
    EXPECT_TRUE(test::hasSlotColour(test::pixelAt(shot, past.x, past.y), GUIServices::ControlBackground))
        << "the list's background beyond the bar";
    // The red peak marks: the root's on the column's 200th pixel, A's at 150.
    const wxPoint rootPeak = rows->ClientToScreen(wxPoint(rootRow->getColumnOffsetX(6) + 200, rootRow->getY() + 1));
    EXPECT_EQ(test::pixelAt(shot, rootPeak.x, rootPeak.y), *wxRED);
    TreeItem* a = row(rootRow, "A");
    const wxPoint aPeak = rows->ClientToScreen(wxPoint(a->getColumnOffsetX(6) + 150, a->getY() + 1));
    EXPECT_EQ(test::pixelAt(shot, aPeak.x, aPeak.y), *wxRED);
}

INSTANTIATE_TEST_SUITE_P(Schemes, KQProfilerWindowPaintTest, ::testing::ValuesIn(test::kSchemes), test::schemeRowName);

TEST_F(KQProfilerWindowTest, AFullRowPoolSkipsNewSectionsUntilASlotFrees)
{
    makeProfiler(2);
    makeWindow();
    period({{"A", 1.0f, {}}, {"B", 1.0f, {}}});
    EXPECT_EQ(strategy->getFreeEntryCount(), 0u);
    // New names while A and B still hold their slots: skipped, nothing written.
    for (int i = 0; i < 4; ++i) {
        period({{"C", 2.0f, {}}});
        EXPECT_EQ(row(window->GetRoot(), "C"), nullptr) << i;
    }
    period({{"C", 2.0f, {}}}); // A and B go at the end of this period
    EXPECT_EQ(row(window->GetRoot(), "A"), nullptr);
    EXPECT_EQ(strategy->getFreeEntryCount(), 2u);
    period({{"C", 2.0f, {}}});
    ASSERT_NE(row(window->GetRoot(), "C"), nullptr);
    EXPECT_EQ(row(window->GetRoot(), "C")->getColumnText(4), "2.00ms");
}

namespace {
int hookedAllocations = 0;
void* countingAllocateAligned(uint32_t size, uint32_t alignment)
{
    ++hookedAllocations;
    return KQP::detail::defaultAllocateAligned(size, alignment);
}
} // namespace

TEST_F(KQProfilerWindowTest, RowPoolComesFromTheInstalledHooksWhichStayInstalled)
{
    using namespace KQP::detail;
    KQP::setMemoryHooks(&defaultAllocate, &countingAllocateAligned, &defaultAllocateZeroed, &defaultDeallocate,
                        &defaultCopyMemory);
    hookedAllocations = 0;
    makeWindow();
    EXPECT_EQ(hookedAllocations, 1) << "one block for the whole pool";
    EXPECT_EQ(KQP::detail::memoryHooks.allocateAligned, &countingAllocateAligned) << "hooks replaced";
    period({{"A", 1.0f, {}}, {"B", 1.0f, {}}});
    EXPECT_EQ(hookedAllocations, 1) << "a period allocates nothing from the pool's allocator";
    window->Destroy();
    window = nullptr;
    KQP::setDefaultMemoryHooks();
}

TEST_F(KQProfilerWindowTest, TheWindowsOwnTimerSamplesTwiceASecond)
{
    makeWindow();
    window->getTimer().Start(KQProfilerWindow::SamplePeriodMilliseconds);
    record({"Tick", 2.0f, {}});
    test::settleUntil([&] { return row(window->GetRoot(), "Tick") != nullptr; });
    ASSERT_NE(row(window->GetRoot(), "Tick"), nullptr);
    EXPECT_EQ(row(window->GetRoot(), "Tick")->getColumnText(4), "2.00ms");

    // Without a profiler the timer only repaints.
    auto* idle = new KQProfilerWindow(frame, nullptr, new KQProfilerMinMaxPeakStrategy);
    wxTimerEvent tick(idle->getTimer());
    idle->onTimer(tick);
    EXPECT_EQ(idle->GetRoot()->GetChildCount(), 0);
    EXPECT_EQ(idle->GetRoot()->getColumnText(3), wxString());
}

} // namespace kq_profiler_window_test
} // namespace wxUtils
