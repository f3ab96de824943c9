#pragma once
/// \file
/// wxUtils::KQProfilerWindow: a tree control that shows a KQP::Profiler as a
/// live table. Every 500 ms it sums the root's time, lets its reporting
/// strategy merge what the profiler recorded in the period into rows, and
/// resets the profiler for the next period. The strategy decides the
/// columns, the statistics and how rows are kept; the library's own,
/// KQProfilerMinMaxPeakStrategy, merges sections by name into rows of
/// minimum, maximum, calls, total and peak time with a small bar graph. GUI
/// thread only: the profiler is read and reset from the window's timer.

#include "widgets/tree/TreeControl.h"
#include "widgets/views/KQProfilerEntryPool.h"

#include "numerics/Profiler.h"

#include <wx/timer.h>

namespace wxUtils {

class KQProfilerWindow;
class KQProfilerWindowTreeItem;

/// What a profiler window shows and how it keeps its rows.
class KQProfilerReportingStrategy {
public:
    virtual ~KQProfilerReportingStrategy() = default;
    /// Prepares the strategy for the window; answers the root item in `root`.
    virtual void init(KQProfilerWindow* window, TreeItem** root) = 0;
    virtual int getColumnCount() const = 0;
    virtual wxString getColumnName(int column) const = 0;
    virtual int getColumnWidth(int column) const = 0;
    /// Brings the rows up to date with what the profiler recorded.
    virtual void syncWithProfiler(KQP::Profiler* profiler) = 0;
    /// Draws a cell and answers true, or answers false to let the item draw it.
    virtual bool drawColumnItem(KQProfilerWindowTreeItem* item, wxDC& dc, int column) = 0;
};

/// A row of a profiler window: cells the strategy does not draw are drawn
/// as a tree item's.
class KQProfilerWindowTreeItem : public TreeItem {
public:
    KQProfilerWindowTreeItem(const wxString& label, TreeControl* tree) : TreeItem(label, *tree) {}
    void drawColumnItem(wxDC& dc, int column) override;
    /// The strategy's column width and one pixel more, so that a last
    /// column (drawn as wide as its best width) shows a mark on its far edge.
    int getMinimumWidth(int column) const override;
};

class KQProfilerWindow : public TreeControl {
public:
    static constexpr int SamplePeriodMilliseconds = 500;

    /// The profiler is not owned and may be null; the strategy is owned.
    KQProfilerWindow(wxWindow* parent, KQP::Profiler* profiler, KQProfilerReportingStrategy* strategy);
    ~KQProfilerWindow() override;

    KQP::Profiler* getProfiler() const { return m_profiler; }
    KQProfilerReportingStrategy* getReportStrategy() const { return m_strategy.get(); }
    /// One period: sum, sync, reset (with a profiler), then a repaint.
    void onTimer(wxTimerEvent& event);
    wxTimer& getTimer() { return m_timer; }

private:
    KQP::Profiler* m_profiler;
    wxTimer m_timer;
    std::unique_ptr<KQProfilerReportingStrategy> m_strategy;
};

/// Rows merged by section name, each with this period's minimum, maximum,
/// calls and total and the largest total of any period; a row without calls
/// for five periods goes, with its sub-rows. The "Display" column draws the
/// total as a green bar and the peak as a red mark, the root's peak being
/// the column's 200 pixels.
class KQProfilerMinMaxPeakStrategy : public KQProfilerReportingStrategy {
public:
    static constexpr int ColumnCount = 7;
    static constexpr int DisplayColumn = 6;
    static constexpr int BarWidth = 200;
    /// Periods without a call after which a row goes.
    static constexpr int MaxIdlePeriods = 4;

    struct ProfilerEntry {
        char name[64];
        float total;
        float min;
        float max;
        float peak;
        int calls;
        int idlePeriods;
        KQProfilerWindowTreeItem* treeItem;
        ProfilerEntry* parent;
        ProfilerEntry* firstChild;
        ProfilerEntry* lastChild;
        ProfilerEntry* nextSibling;
        ProfilerEntry* previousSibling;
    };

    KQProfilerMinMaxPeakStrategy() = default;
    KQProfilerMinMaxPeakStrategy(const KQProfilerMinMaxPeakStrategy&) = delete;
    KQProfilerMinMaxPeakStrategy& operator=(const KQProfilerMinMaxPeakStrategy&) = delete;

    /// Takes the row pool (as many rows as the window's profiler has
    /// records) through the numerics' installed aligned allocator, and makes
    /// the root row "Root". The installed memory hooks are left as they are.
    void init(KQProfilerWindow* window, TreeItem** root) override;
    int getColumnCount() const override { return ColumnCount; }
    wxString getColumnName(int column) const override;
    int getColumnWidth(int column) const override;
    void syncWithProfiler(KQP::Profiler* profiler) override;
    bool drawColumnItem(KQProfilerWindowTreeItem* item, wxDC& dc, int column) override;

    const ProfilerEntry& getRootEntry() const { return m_root; }
    /// Rows the pool can still take.
    unsigned getFreeEntryCount() const { return m_pool.getFreeCount(); }

    /// The x of the green bar's end and of the red peak mark for an entry,
    /// relative to the column's left edge; false (no bar) while the root's
    /// peak is not positive.
    bool barPositions(const ProfilerEntry& entry, int& totalX, int& peakX) const;

private:
    void resetProfileEntryRecursively(ProfilerEntry* entry);
    void syncProfilerEntryRecursively(const KQP::Profiler::ProfilerRecord* record, ProfilerEntry* entry);
    void updateTreeItemRecursively(ProfilerEntry* entry);
    /// A new child row for a record first seen under `parent`; null when the
    /// pool is full (the section waits for a free slot).
    ProfilerEntry* addChildEntry(const KQP::Profiler::ProfilerRecord* record, ProfilerEntry* parent);
    /// Unlinks the entry, deletes its row and gives it and its descendants
    /// back to the pool.
    void removeEntry(ProfilerEntry* entry);
    void releaseEntryRecursively(ProfilerEntry* entry);

    KQProfilerWindow* m_window = nullptr;
    ProfilerEntry m_root{};
    KQProfilerEntryPool<ProfilerEntry> m_pool;
};

} // namespace wxUtils
