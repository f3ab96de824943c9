/*
 * Checks how the profiler builds its tree of timed sections, how it behaves at its limits and how
 * it prints, and how the timer accumulates intervals. Sections opened between a begin and its
 * matching end become children of the open one, below a root record that exists from the start.
 * Tests avoid depending on real durations: they compare times with one another, or overwrite them
 * before printing.
 */
#include "numerics/Profiler.h"

#include <gtest/gtest.h>

#include <string>

using KQP::Profiler;
using KQP::Timer;

namespace {

// Sets the record limit before initialising and returns the same profiler. A failed initialisation
// is recorded as a test failure but does not stop the calling test.
Profiler& initialised(Profiler& p, unsigned records = 16)
{
    p.setMaxRecords(records);
    EXPECT_TRUE(p.initialise());
    return p;
}

} // namespace

TEST(ProfilerTest, SectionsNestAsATree)
{
    Profiler p;
    initialised(p);
    p.beginSection("Frame");
    p.beginSection("Draw");
    p.endSection();
    // A number given with the name is appended to it, giving "Draw12"; a number alone becomes the
    // whole name "7".
    p.beginSection("Draw", 12);
    p.endSection();
    p.beginSection(7);
    p.endSection();
    p.endSection();
    p.beginSection("Idle");
    p.endSection();

    const auto* root = p.getRootRecord();
    ASSERT_STREQ(root->name, "Root");
    const auto* frame = root->firstChild;
    ASSERT_NE(frame, nullptr);
    EXPECT_STREQ(frame->name, "Frame");
    EXPECT_STREQ(frame->nextSibling->name, "Idle");
    EXPECT_EQ(root->lastChild, frame->nextSibling);
    EXPECT_STREQ(frame->firstChild->name, "Draw");
    EXPECT_STREQ(frame->firstChild->nextSibling->name, "Draw12");
    EXPECT_STREQ(frame->lastChild->name, "7");
    EXPECT_EQ(frame->lastChild->parent, frame);
    EXPECT_EQ(p.findRecord("Draw12"), frame->firstChild->nextSibling);
    EXPECT_EQ(p.findRecord("Root"), root);
    EXPECT_EQ(p.findRecord("Missing"), nullptr);
    EXPECT_EQ(p.getDepth(), 0u);

    // The root takes the sum of its direct children only. The times of the nested Draw sections
    // are not added a second time.
    p.sumRootTime();
    EXPECT_FLOAT_EQ(root->time, frame->time + frame->nextSibling->time);
}

TEST(ProfilerTest, EmptyPassAndReset)
{
    Profiler p;
    initialised(p);
    p.sumRootTime();
    EXPECT_EQ(p.getRootRecord()->time, 0.0f);

    p.beginSection("A");
    // The reset happens while A is still open. B must then land directly under the root and not
    // under the discarded A.
    p.reset();
    EXPECT_EQ(p.getRootRecord()->firstChild, nullptr);
    p.beginSection("B");
    p.endSection();
    EXPECT_STREQ(p.getRootRecord()->firstChild->name, "B");
}

TEST(ProfilerTest, BoundsAreDefined)
{
    Profiler p;
    // The limit of 2 leaves room for A and B, so the root does not use up one of the records.
    initialised(p, 2);
    p.endSection(); // nothing open: ignored
    p.beginSection("A");
    p.beginSection("B");
    p.beginSection("Refused"); // pool exhausted
    // A refused section still has to consume its own end. Otherwise this call would close B and
    // the next one A, and the depth below would be 0 instead of 1.
    p.endSection();            // absorbs the refused section
    p.endSection();            // closes B
    EXPECT_EQ(p.getDepth(), 1u);
    p.endSection();
    EXPECT_EQ(p.findRecord("Refused"), nullptr);

    p.reset();
    const std::string longName(100, 'n');
    p.beginSection(longName.c_str());
    // A plain name is cut to 62 characters. With a number, 46 characters of the name are kept so
    // that the digits still fit whole.
    EXPECT_EQ(std::string(p.getRootRecord()->firstChild->name).size(), 62u);
    p.endSection();
    p.beginSection(longName.c_str(), 12345);
    EXPECT_EQ(std::string(p.getRootRecord()->lastChild->name), std::string(46, 'n') + "12345");
}

TEST(ProfilerTest, ReportFormat)
{
    Profiler p;
    initialised(p);
    p.beginSection("Outer");
    p.beginSection("Inner");
    p.endSection();
    p.endSection();
    auto* outer = p.getRootRecord()->firstChild;
    // Fixed times make the text predictable, and they must be set before the root is summed from
    // them.
    outer->time = 4.0f;
    outer->firstChild->time = 1.0f;
    p.sumRootTime();

    testing::internal::CaptureStdout();
    Profiler::printReport(p.getRootRecord(), 0, 0.0f);
    const std::string out = testing::internal::GetCapturedStdout();
    // Names are right-aligned in 40 columns (36 spaces + "Root") after two spaces of indent per
    // level. Each percentage relates to the parent: Inner is 1 of 4, thus 25 %.
    const std::string expected = std::string(36, ' ') + "Root : 4.000000 ms : 100.00 %\n" + "  " +
                                 std::string(35, ' ') + "Outer : 4.000000 ms : 100.00 %\n" + "    " +
                                 std::string(35, ' ') + "Inner : 1.000000 ms : 25.00 %\n";
    EXPECT_EQ(out, expected);
}

TEST(TimerTest, DisabledTimerMeasuresNothing)
{
    Timer t(false);
    t.start();
    EXPECT_EQ(t.stop(), 0.0f);
    EXPECT_EQ(t.elapsedSince(0), 0.0f);
    testing::internal::CaptureStdout();
    t.printTotal("x");
    t.stopAndPrint("y");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(TimerTest, StopsAccumulateAndPrint)
{
    Timer t(true);
    t.start();
    const float first = t.stop();
    // Stopping does not restart the timer, so the second interval contains the first, and the
    // total counts both.
    const float second = t.stop();
    EXPECT_GE(second, first) << "both intervals run from the same start";
    EXPECT_FLOAT_EQ(t.getTotal(), first + second);
    t.setEnabled(true);
    EXPECT_FLOAT_EQ(t.getTotal(), first + second) << "re-enabling keeps the total";

    // Ticks are nanoseconds and results milliseconds: 1,500,000 ticks make 1.5.
    EXPECT_FLOAT_EQ(t.elapsedBetween(0, 1500000), 1.5f);

    testing::internal::CaptureStdout();
    t.stopAndPrint("Work");
    const std::string line = testing::internal::GetCapturedStdout();
    EXPECT_EQ(line.rfind("Work took ", 0), 0u);
    EXPECT_EQ(line.substr(line.size() - 4), " ms\n");

    t.reset();
    testing::internal::CaptureStdout();
    t.printTotal("Work");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Total for Work: 0 ms\n");
}
