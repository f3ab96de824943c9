// The profiler window, its rows and the min-max-peak reporting strategy.
#include "widgets/views/KQProfilerWindow.h"

#include "widgets/utils/CLocaleFormat.h"
#include "widgets/utils/WindowUtils.h"

#include <wx/dc.h>

#include <algorithm>
#include <cstring>

namespace wxUtils {

// ---- row and window ----------------------------------------------------------

void KQProfilerWindowTreeItem::drawColumnItem(wxDC& dc, int column)
{
    // Both casts can end in null: a row in another kind of tree, or a window without a strategy,
    // is drawn as a plain tree item.
    auto* window = dynamic_cast<KQProfilerWindow*>(GetTreeControl());
    KQProfilerReportingStrategy* strategy = window ? window->getReportStrategy() : nullptr;
    if (strategy && strategy->drawColumnItem(this, dc, column))
        return;
    TreeItem::drawColumnItem(dc, column);
}

int KQProfilerWindowTreeItem::getMinimumWidth(int column) const
{
    auto* window = dynamic_cast<KQProfilerWindow*>(GetTreeControl());
    KQProfilerReportingStrategy* strategy = window ? window->getReportStrategy() : nullptr;
    return strategy ? strategy->getColumnWidth(column) + 1 : TreeItem::getMinimumWidth(column);
}

KQProfilerWindow::KQProfilerWindow(wxWindow* parent, KQP::Profiler* profiler, KQProfilerReportingStrategy* strategy)
    : m_profiler(profiler), m_timer(this, wxID_ANY), m_strategy(strategy)
{
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "Tree Control");
    showColumnHeader(true);
    TreeItem* root = nullptr;
    // The strategy goes first because it supplies both the root and the column data read below.
    // Its init asks this window for the profiler, which the initializer list has already set.
    if (m_strategy)
        m_strategy->init(this, &root);
    SetRoot(root);
    const int columns = m_strategy ? m_strategy->getColumnCount() : 0;
    for (int i = 0; i < columns; ++i) {
        addColumn(static_cast<unsigned>(i), m_strategy->getColumnName(i));
        setColumnWidth(static_cast<unsigned>(i), m_strategy->getColumnWidth(i));
        // With auto-size off, the columns keep the widths the strategy gave.
        setColumnAutosize(static_cast<unsigned>(i), false);
    }
    // The root row was made before the columns: give it a cell for each.
    if (root)
        root->setNumberOfColumns();
    Bind(wxEVT_TIMER, &KQProfilerWindow::onTimer, this);
    m_timer.Start(SamplePeriodMilliseconds);
}

KQProfilerWindow::~KQProfilerWindow()
{
    // Stopped first, so that no tick can sync into rows that are being torn down.
    m_timer.Stop();
    // The rows refer to the strategy's entries: they go before it.
    DeleteAllItems();
    m_strategy.reset();
}

void KQProfilerWindow::onTimer(wxTimerEvent&)
{
    {
        // The inner scope ends the freeze before Refresh, so the rows change in one go and are
        // painted once afterwards.
        const WindowFreezer freeze(this);
        if (m_profiler && m_profiler->getRootRecord()) {
            // The order matters: the root's time has to be summed before the strategy reads it,
            // and the reset wipes the records, so it comes after the sync.
            m_profiler->sumRootTime();
            if (m_strategy)
                m_strategy->syncWithProfiler(m_profiler);
            m_profiler->reset();
        }
    }
    Refresh(true);
}

// ---- min-max-peak strategy -----------------------------------------------------

namespace {
struct ProfilerColumnSpec {
    const char* name;
    int width;
};
// Indexed by column number. The last width equals BarWidth, so a bar at full scale ends at the
// column's far edge.
constexpr ProfilerColumnSpec MinMaxPeakColumns[KQProfilerMinMaxPeakStrategy::ColumnCount] = {
    {"Hierarchy", 200}, {"Min", 60}, {"Max", 60}, {"Calls", 30}, {"Total", 60}, {"Peak", 60}, {"Display", 200},
};

/// A cell holds at most 19 characters.
constexpr size_t ProfilerMaxCellLength = 19;

/// "%.2fms" in the C locale, through the fast form: a period formats five
/// cells of every row.
wxString profilerMilliseconds(float value) { return formatTwoDecimals(value, "ms").Left(ProfilerMaxCellLength); }

/// A section name as a row label: UTF-8 when it is, else read byte by byte.
wxString profilerSectionLabel(const char* name)
{
    const wxString utf8 = wxString::FromUTF8(name);
    // An empty result means either an empty name or a failed conversion; the first byte tells them
    // apart. ISO 8859-1 accepts every byte, so the fallback still gives a label.
    return utf8.empty() && name[0] != '\0' ? wxString(name, wxConvISO8859_1) : utf8;
}
} // namespace

void KQProfilerMinMaxPeakStrategy::init(KQProfilerWindow* window, TreeItem** root)
{
    m_window = window;
    KQP::Profiler* profiler = window ? window->getProfiler() : nullptr;
    // The root entry is a member and takes no slot. Without a profiler, or when the block cannot
    // be had, the pool stays empty and no child rows appear.
    m_pool.allocate(profiler ? profiler->getMaxRecords() : 0);
    m_root = ProfilerEntry{};
    std::strcpy(m_root.name, "Root");
    m_root.treeItem = window ? new KQProfilerWindowTreeItem("Root", window) : nullptr;
    // Drawing finds an entry again through the row's user data, so each row must carry a
    // ProfilerEntry pointer.
    if (m_root.treeItem)
        m_root.treeItem->SetUserData(&m_root);
    if (root)
        *root = m_root.treeItem;
}

wxString KQProfilerMinMaxPeakStrategy::getColumnName(int column) const
{
    return column >= 0 && column < ColumnCount ? wxString(MinMaxPeakColumns[column].name) : wxString();
}

int KQProfilerMinMaxPeakStrategy::getColumnWidth(int column) const
{
    return column >= 0 && column < ColumnCount ? MinMaxPeakColumns[column].width : 0;
}

void KQProfilerMinMaxPeakStrategy::syncWithProfiler(KQP::Profiler* profiler)
{
    if (!profiler || !profiler->getRootRecord())
        return;
    // Three passes: clear the period's figures, merge the records, then refresh the cells and drop
    // idle rows. Entries that no record reaches keep zero calls, which is how the last pass
    // recognises them.
    resetProfileEntryRecursively(&m_root);
    syncProfilerEntryRecursively(profiler->getRootRecord(), &m_root);
    updateTreeItemRecursively(&m_root);
}

void KQProfilerMinMaxPeakStrategy::resetProfileEntryRecursively(ProfilerEntry* entry)
{
    // Peak and idlePeriods are left alone because they span periods.
    entry->total = entry->min = entry->max = 0.0f;
    entry->calls = 0;
    for (ProfilerEntry* child = entry->firstChild; child; child = child->nextSibling)
        resetProfileEntryRecursively(child);
}

void KQProfilerMinMaxPeakStrategy::syncProfilerEntryRecursively(const KQP::Profiler::ProfilerRecord* record,
                                                                ProfilerEntry* entry)
{
    entry->total += record->time;
    // The first call sets the minimum outright, since the cleared 0 would otherwise always win.
    // Times 3 and 5 give minimum 3, maximum 5, total 8 and 2 calls.
    entry->min = entry->calls == 0 ? record->time : std::min(entry->min, record->time);
    entry->max = std::max(entry->max, record->time);
    ++entry->calls;
    for (const KQP::Profiler::ProfilerRecord* child = record->firstChild; child; child = child->nextSibling) {
        ProfilerEntry* match = entry->firstChild;
        // Only the entry's own children are searched: same-named siblings merge into one row,
        // while the same name under another parent gets a row of its own.
        while (match && std::strncmp(match->name, child->name, sizeof match->name) != 0)
            match = match->nextSibling;
        if (match)
            syncProfilerEntryRecursively(child, match);
        else
            addChildEntry(child, entry); // its own children are looked at next period
    }
}

KQProfilerMinMaxPeakStrategy::ProfilerEntry*
KQProfilerMinMaxPeakStrategy::addChildEntry(const KQP::Profiler::ProfilerRecord* record, ProfilerEntry* parent)
{
    ProfilerEntry* entry = m_pool.take();
    if (!entry || !m_window)
        return nullptr;
    // The slot arrives zeroed, so peak, idlePeriods and the unset links need no assignment. Names
    // are cut to 63 characters plus the terminator.
    std::memcpy(entry->name, record->name, sizeof entry->name);
    entry->name[sizeof entry->name - 1] = '\0';
    // The record counts as the first call here, because the caller does not merge it into the new
    // entry again.
    entry->total = entry->min = entry->max = record->time;
    entry->calls = 1;
    entry->parent = parent;
    entry->previousSibling = parent->lastChild;
    if (parent->lastChild)
        parent->lastChild->nextSibling = entry;
    else
        parent->firstChild = entry;
    parent->lastChild = entry;
    entry->treeItem = new KQProfilerWindowTreeItem(profilerSectionLabel(entry->name), m_window);
    entry->treeItem->SetUserData(entry);
    parent->treeItem->AddChild(entry->treeItem);
    return entry;
}

void KQProfilerMinMaxPeakStrategy::updateTreeItemRecursively(ProfilerEntry* entry)
{
    // A row without calls goes from 1 to 4 and stays; the fifth such period makes it 5, which
    // exceeds MaxIdlePeriods. Any call starts the count over.
    entry->idlePeriods = entry->calls > 0 ? 0 : entry->idlePeriods + 1;
    // The peak is the largest period total, not the longest single call.
    entry->peak = std::max(entry->peak, entry->total);
    if (KQProfilerWindowTreeItem* item = entry->treeItem) {
        // Column 0 is left to the row's label and column 6 to drawColumnItem.
        item->setColumnText(1, profilerMilliseconds(entry->min));
        item->setColumnText(2, profilerMilliseconds(entry->max));
        item->setColumnText(3, wxString() << entry->calls);
        item->setColumnText(4, profilerMilliseconds(entry->total));
        item->setColumnText(5, profilerMilliseconds(entry->peak));
    }
    ProfilerEntry* child = entry->firstChild;
    while (child) {
        // Read before the child may be removed, as its slot is then free for reuse. The root is
        // never tested, so it always stays.
        ProfilerEntry* next = child->nextSibling;
        updateTreeItemRecursively(child);
        if (child->idlePeriods > MaxIdlePeriods)
            removeEntry(child);
        child = next;
    }
}

void KQProfilerMinMaxPeakStrategy::removeEntry(ProfilerEntry* entry)
{
    // A missing neighbour means the entry is at that end of the list, so the parent's first or
    // last pointer moves instead.
    ProfilerEntry* parent = entry->parent;
    (entry->previousSibling ? entry->previousSibling->nextSibling : parent->firstChild) = entry->nextSibling;
    (entry->nextSibling ? entry->nextSibling->previousSibling : parent->lastChild) = entry->previousSibling;
    // The row goes while its entry is still valid, since its user data points there. The release
    // below therefore only returns slots and touches no tree items.
    if (entry->treeItem)
        entry->treeItem->RemoveAndDestroy(); // with the rows below it
    releaseEntryRecursively(entry);
}

void KQProfilerMinMaxPeakStrategy::releaseEntryRecursively(ProfilerEntry* entry)
{
    for (ProfilerEntry* child = entry->firstChild; child;) {
        ProfilerEntry* next = child->nextSibling;
        releaseEntryRecursively(child);
        child = next;
    }
    m_pool.give(entry);
}

bool KQProfilerMinMaxPeakStrategy::barPositions(const ProfilerEntry& entry, int& totalX, int& peakX) const
{
    const float scale = m_root.peak;
    // Written as a negation so that a NaN scale is refused too.
    if (!(scale > 0.0f))
        return false; // nothing recorded yet: no scale to draw against
    // With a root peak of 20, an entry with total 5 and peak 10 gets x positions 50 and 100;
    // fractions are dropped.
    totalX = static_cast<int>(entry.total * BarWidth / scale);
    peakX = static_cast<int>(entry.peak * BarWidth / scale);
    return true;
}

bool KQProfilerMinMaxPeakStrategy::drawColumnItem(KQProfilerWindowTreeItem* item, wxDC& dc, int column)
{
    if (column != DisplayColumn)
        return false;
    const auto* entry = static_cast<const ProfilerEntry*>(item->GetUserData());
    int totalX = 0;
    int peakX = 0;
    // Answering true leaves the cell blank; false would hand it to the tree item's own drawing.
    if (!entry || !barPositions(*entry, totalX, peakX))
        return true;
    const int x0 = item->getColumnOffsetX(column);
    const int y = item->getY();
    const int h = item->getHeight();
    dc.SetPen(*wxGREEN_PEN);
    dc.DrawLine(x0 + totalX, y, x0 + totalX, y + h);
    dc.DrawLine(x0, y + h / 2, x0 + totalX, y + h / 2);
    // The red mark is drawn last, so it covers the green end line when the current total is also
    // the peak.
    dc.SetPen(*wxRED_PEN);
    dc.DrawLine(x0 + peakX, y, x0 + peakX, y + h);
    return true;
}

} // namespace wxUtils
