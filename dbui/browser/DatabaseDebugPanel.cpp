/*
 * Shows one object database at a time for debugging: its nodes, statistics and undo and redo
 * stacks, with controls to undo, redo and change the undo limit. The combo box lists the known
 * databases, and picking one goes through setDatabase, which moves the observer registrations and
 * refills the views by rebuild. After that the undo observer callbacks add or delete single rows,
 * committed changes refresh the statistics, and a timer polls the memory figures. Hiding the panel
 * stops the timer and the observing but keeps the chosen database, so that showing it again can
 * observe and rebuild.
 */
#include "dbui/browser/DatabaseDebugPanel.h"

#include "database/changes/ChangeSet.h"
#include "database/changes/Database.h"
#include "database/nodes/Registry.h"
#include "dbui/browser/NodeBrowser.h"
#include "platform/kqutils/MemoryTracker.h"
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQCheckBox.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/list/KQListControl.h"
#include "widgets/utils/ProcessUtils.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <climits>

namespace dbui {

namespace {

// Captions indexed by StatsRow: populateStatsList appends them in this order and setStat addresses
// a row by its enum value, so the two orders must agree. One caption too many does not compile,
// but one too few leaves a null pointer at the end.
constexpr const wchar_t* StatsLabels[DatabaseDebugPanel::StatsRowCount] = {
    L"Total nodes",       L"Attributes",         L"Undo steps",
    L"Redo steps",        L"Max undo steps",     L"Undo memory usage",
    L"Database observers", L"C Runtime memory usage", L"C Runtime memory block count",
    L"Total process memory usage"};
constexpr int MemoryRefreshMs = 500;
constexpr const wchar_t* MissingDescription = L"*** Description Missing ***";

wxString number(long value) { return wxString::Format(L"%ld", value); }

} // namespace

DatabaseDebugPanel::DatabaseDebugPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       unsigned long style, const wxString& name)
    : m_timer(this, wxID_ANY)
{
    // Without a window the controls have no parent, so nothing is built, observed or started.
    if (!Create(parent, id, pos, size, style, name))
        return;
    build();
    std::vector<db::Database*> registered;
    db::Registry& registry = db::Registry::getInstance();
    // Databases registered before this panel existed are taken in by hand; the first of them
    // becomes the one shown.
    registry.getRegisteredDatabases(registered);
    for (db::Database* database : registered)
        addDatabase(database);
    if (!registered.empty())
        setDatabase(registered.front());
    registry.observers.add(this, 2);
    // A window is made shown; it hears wxEVT_SHOW only when shown again.
    if (IsShown())
        m_timer.Start(MemoryRefreshMs);
}

// Takes the panel out of the registry's and the database's observer lists, which would otherwise
// keep a pointer to a destroyed object. The node browser is a child window and outlives this body,
// so it is told to let go of the database first.
DatabaseDebugPanel::~DatabaseDebugPanel()
{
    m_timer.Stop();
    db::Registry::getInstance().observers.remove(this, 1);
    if (m_database)
        stopObserving(*m_database);
    m_database = nullptr;
    if (m_nodeBrowser)
        m_nodeBrowser->setDatabase(nullptr);
}

// Each begin call of the builder needs its matching end call in reverse order. The splitter gets
// the node browser as one pane and a panel with everything else as the other.
void DatabaseDebugPanel::build()
{
    {
        wxUtils::PanelBuilder builder(this, 2);
        builder.beginVSizer(1, wxEXPAND);
        builder.beginVSplitter(1, wxEXPAND, wxDefaultSize, 0, 0.5f);
        m_nodeBrowser = new NodeBrowser(builder.getParentWindow(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                        "NodeBrowser");
        builder.addWindow(m_nodeBrowser, 1, wxEXPAND);
        builder.beginPanel(0, 0, wxDefaultSize, 0);
        builder.beginVSizer(1, wxEXPAND);
        m_databaseChooser = builder.addComboBox(0, wxEXPAND);
        m_statsList = builder.addListControl(0, wxEXPAND, wxDefaultSize, wxUtils::KQListControl::KQLC_HORIZONTAL_LINES);
        m_statsList->addColumn(0, "stat");
        m_statsList->addColumn(1, "value");
        m_statsList->showColumnHeader(false);
        // The rows must exist before the first setStat, which addresses them by index and adds
        // none.
        populateStatsList();
        m_debugTraceCheck = builder.addCheckBox("Enable debug trace");
        m_observerTimingCheck = builder.addCheckBox("Observer timing");
        builder.beginHSizer(1, wxEXPAND);
        m_undoList = builder.addListControl(1, wxEXPAND);
        m_undoList->addColumn(0, "Undo stack");
        m_redoList = builder.addListControl(1, wxEXPAND);
        m_redoList->addColumn(0, "Redo stack");
        builder.endSizer();
        builder.beginHSizer(0, wxEXPAND);
        m_undoButton = builder.addButton("Undo");
        m_redoButton = builder.addButton("Redo");
        builder.addStretchSpacer();
        builder.addStaticText("Undo limit", 0, wxALIGN_CENTER_VERTICAL);
        m_undoLimitText = builder.addTextBox(0, 0, wxSize(60, -1));
        builder.endSizer();
        builder.endSizer();
        builder.endPanel();
        builder.endSplitter();
        builder.endSizer();
    }
    // The timer was made with wxID_ANY, so its generated id is asked for here to hear this timer's
    // events.
    Bind(wxEVT_TIMER, &DatabaseDebugPanel::onTimer, this, m_timer.GetId());
    m_undoButton->Bind(wxEVT_BUTTON, &DatabaseDebugPanel::onUndo, this);
    m_redoButton->Bind(wxEVT_BUTTON, &DatabaseDebugPanel::onRedo, this);
    m_undoLimitText->Bind(wxEVT_COMMAND_TEXT_ENTER, &DatabaseDebugPanel::onUndoLimitChanged, this);
    m_debugTraceCheck->Bind(wxUTILS_EVT_CHECKBOX_CHANGED, &DatabaseDebugPanel::onEnableDebugTrace, this);
    m_observerTimingCheck->Bind(wxUTILS_EVT_CHECKBOX_CHANGED, &DatabaseDebugPanel::onEnableObserverTiming,
                                this);
    m_databaseChooser->Bind(wxUtils::wxUTILS_EVT_CB_CHANGED, &DatabaseDebugPanel::onDatabaseSelected, this);
    Bind(wxEVT_SHOW, &DatabaseDebugPanel::onShown, this);
}

// Null and already listed databases are ignored. The entry carries the database pointer as client
// data, by which selection, renaming and removal find it again.
void DatabaseDebugPanel::addDatabase(db::Database* database)
{
    if (!database || std::find(m_databases.begin(), m_databases.end(), database) != m_databases.end())
        return;
    m_databases.push_back(database);
    m_databaseChooser->addString(database->getName(), database);
}

void DatabaseDebugPanel::removeDatabase(db::Database* database)
{
    if (const auto found = std::find(m_databases.begin(), m_databases.end(), database); found != m_databases.end()) {
        m_databases.erase(found);
        // By the entry's database: two databases may share a name.
        const int entry = m_databaseChooser->getStringIndexFromClientData(database);
        if (entry >= 0)
            m_databaseChooser->deleteString(entry);
    }
    // The database must still be alive here: setDatabase takes the panel out of its observer lists
    // before dropping the pointer.
    if (database == m_database)
        setDatabase(nullptr);
}

void DatabaseDebugPanel::observe(db::Database& database)
{
    database.observers.add(this, 2);
    database.undoObservers.add(this, 2);
}

// Membership is checked first because hiding the panel may already have removed it, and the
// destructor or setDatabase can come here afterwards.
void DatabaseDebugPanel::stopObserving(db::Database& database)
{
    if (database.observers.contains(this))
        database.observers.remove(this, 1);
    if (database.undoObservers.contains(this))
        database.undoObservers.remove(this, 1);
}

void DatabaseDebugPanel::setDatabase(db::Database* database)
{
    if (m_database)
        stopObserving(*m_database);
    m_database = database;
    if (m_database)
        observe(*m_database);
    // A hidden panel puts off the refill; onShown does it.
    if (IsShown())
        rebuild();
}

// Refills the views from scratch, since the undo callbacks change single rows and rely on the rest
// being right. Without a database the selection, statistics, lists and limit text become empty.
void DatabaseDebugPanel::rebuild()
{
    if (m_database) {
        const int entry = m_databaseChooser->getStringIndexFromClientData(m_database);
        m_databaseChooser->setSelectionIndex(entry);
    } else {
        m_databaseChooser->setSelectionString(wxString());
    }
    m_nodeBrowser->setDatabase(m_database);
    updateStatsList();
    rebuildUndoList(*m_undoList);
    rebuildUndoList(*m_redoList);
    updateUndoUI();
    showUndoLimit();
}

void DatabaseDebugPanel::populateStatsList()
{
    m_statsList->deleteAllItems();
    for (const wchar_t* label : StatsLabels)
        m_statsList->appendItem(label);
}

// Unchanged text is left alone, which spares a repaint when the timer brings the same figures
// twice a second.
void DatabaseDebugPanel::setStat(StatsRow row, const wxString& value)
{
    if (m_statsList->getItemTextByIndex(row, 1) == value)
        return;
    m_statsList->setItemTextByIndex(row, 1, value);
    m_statsList->Refresh(false);
}

void DatabaseDebugPanel::updateStatsList()
{
    // Blanks the memory rows too; they do not depend on a database, so a later timer tick can fill
    // them again.
    if (!m_database) {
        for (int row = 0; row < StatsRowCount; ++row)
            setStat(static_cast<StatsRow>(row), wxString());
        return;
    }
    setStat(TotalNodesRow, number(m_database->getTotalNodeCount()));
    setStat(AttributesRow, number(m_database->getTotalAttributeCount()));
    setStat(UndoMemoryRow, wxString::Format(L"%.2f KB", m_database->getUndoMemoryUsage() / 1024.0));
    setStat(ObserversRow, number(static_cast<long>(m_database->observers.size())));
    updateUndoStats();
    updateProcessMemoryStats();
}

void DatabaseDebugPanel::updateProcessMemoryStats()
{
    const KQutils::MemoryTracker* tracker = KQutils::MemoryTracker::getInstance();
    if (!tracker)
        return;
    // Whole kilobytes, rounded down: 1536 bytes show as "1 KB". The shift by 10 below divides by
    // 1024 in the same way.
    setStat(HeapBytesRow, number(tracker->getCurrentBytesUsed() / 1024) + " KB");
    // The sanitizer's heap counts no blocks: the row stays empty then.
    const long blocks = tracker->getCurrentAllocationCount();
    setStat(HeapBlocksRow, blocks < 0 ? wxString() : number(blocks));
    setStat(ProcessMemoryRow, number(static_cast<long>(wxUtils::GetProcessMemoryUsage() >> 10)) + " KB");
}

void DatabaseDebugPanel::updateUndoStats()
{
    if (!m_database)
        return;
    setStat(UndoStepsRow, number(m_database->getUndoStackSize()));
    setStat(RedoStepsRow, number(m_database->getRedoStackSize()));
    const int limit = m_database->getMaxUndoItems();
    // A limit of -1 means no limit.
    setStat(MaxUndoStepsRow, limit == -1 ? wxString("Unlimited") : number(limit));
}

void DatabaseDebugPanel::updateUndoUI()
{
    if (!m_database)
        return;
    m_undoButton->enable(m_database->canUndo());
    m_redoButton->enable(m_database->canRedo());
    updateUndoStats();
}

// Shows the plain number, so no limit reads "-1" here, a form parseUndoLimit accepts back.
// Resetting the flag keeps this write from counting as an edit by the user.
void DatabaseDebugPanel::showUndoLimit()
{
    m_undoLimitText->setText(m_database ? number(m_database->getMaxUndoItems()) : wxString());
    m_undoLimitText->resetModifiedFlag();
}

void DatabaseDebugPanel::appendUndoItem(wxUtils::KQListControl& list)
{
    if (!m_database)
        return;
    // The row count doubles as the index of the next step: with three rows present, the new one
    // describes step 3. Row and step therefore have to stay in line.
    const int step = list.getItemCount();
    const std::wstring description =
        &list == m_undoList ? m_database->getUndoDescription(step) : m_database->getRedoDescription(step);
    list.appendItem(description.empty() ? wxString(MissingDescription) : wxString(description));
    // The list lays its rows out again at its next paint, which this asks for.
    list.Refresh(false);
}

void DatabaseDebugPanel::rebuildUndoList(wxUtils::KQListControl& list)
{
    // The list must be empty before the loop, because appendUndoItem takes the step from the row
    // count.
    list.deleteAllItems();
    list.Refresh(false);
    if (!m_database)
        return;
    const int steps = &list == m_undoList ? m_database->getUndoStackSize() : m_database->getRedoStackSize();
    for (int step = 0; step < steps; ++step)
        appendUndoItem(list);
}

void DatabaseDebugPanel::onDatabaseChanged(db::Database*, const db::ChangeSet& changes, bool transient)
{
    // Reports of a transient change skip the statistics, but renames are followed in both cases.
    if (!transient)
        updateStatsList();
    for (db::Node* node : changes.RenamedNodes())
        doNodeRenamed(node);
}

void DatabaseDebugPanel::doNodeRenamed(db::Node* node)
{
    // A database is itself a node, so its renaming arrives among the others; nodes that are no
    // database are ignored.
    db::Database* database = node ? node->asDatabase() : nullptr;
    if (!database)
        return;
    const int entry = m_databaseChooser->getStringIndexFromClientData(database);
    if (entry >= 0)
        m_databaseChooser->setString(entry, database->getName());
}

void DatabaseDebugPanel::onUndoStackPushed(db::Database*)
{
    appendUndoItem(*m_undoList);
    updateUndoUI();
}

void DatabaseDebugPanel::onUndoStackPopped(db::Database*)
{
    // The newest step is in the last row and the oldest in row 0. With A, B and C in rows 0 to 2,
    // a pop deletes C, while a pop at the front deletes A and moves B to row 0.
    deleteStepRow(*m_undoList, m_undoList->getItemCount() - 1);
    updateUndoUI();
}

void DatabaseDebugPanel::onUndoStackPoppedFront(db::Database*)
{
    deleteStepRow(*m_undoList, 0);
    updateUndoUI();
}

void DatabaseDebugPanel::onRedoStackPushed(db::Database*)
{
    appendUndoItem(*m_redoList);
    updateUndoUI();
}

void DatabaseDebugPanel::onRedoStackPopped(db::Database*)
{
    deleteStepRow(*m_redoList, m_redoList->getItemCount() - 1);
    updateUndoUI();
}

void DatabaseDebugPanel::deleteStepRow(wxUtils::KQListControl& list, int row)
{
    // Popping with an empty list asks for row 0 - 1 = -1, which is refused here.
    if (!list.isValidIndex(row))
        return;
    list.deleteItemByIndex(row);
    list.Refresh(false);
}

void DatabaseDebugPanel::onShown(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown()) {
        if (m_database)
            observe(*m_database);
        // Changes made while hidden were not followed row by row, so everything is read again.
        rebuild();
        m_timer.Start(MemoryRefreshMs);
        return;
    }
    m_timer.Stop();
    if (m_database) {
        stopObserving(*m_database);
        m_nodeBrowser->setDatabase(nullptr);
    }
}

void DatabaseDebugPanel::onTimer(wxTimerEvent&) { updateProcessMemoryStats(); }

// Leaves rows and buttons alone; the undo and redo stack callbacks bring them up to date.
void DatabaseDebugPanel::onUndo(wxCommandEvent&)
{
    if (m_database)
        m_database->undo();
}

void DatabaseDebugPanel::onRedo(wxCommandEvent&)
{
    if (m_database)
        m_database->redo();
}

// Accepts -1 to INT_MAX with blanks around it: " 25 " gives 25, while "", "12a" and "-2" give no
// value. The text is copied first because Trim changes its string in place.
std::optional<int> DatabaseDebugPanel::parseUndoLimit(const wxString& text)
{
    const wxString trimmed = wxString(text).Trim(true).Trim(false);
    long value = 0;
    if (trimmed.empty() || !trimmed.ToLong(&value) || value < -1 || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

void DatabaseDebugPanel::onUndoLimitChanged(wxCommandEvent&)
{
    if (!m_database)
        return;
    // Text that is no limit is refused: read as 0 it would drop every step.
    if (const std::optional<int> limit = parseUndoLimit(m_undoLimitText->getText()))
        m_database->setMaxUndoItems(*limit);
    // Runs after refused text as well, replacing it with the limit the database really has.
    showUndoLimit();
    updateUndoStats();
}

void DatabaseDebugPanel::onEnableDebugTrace(wxUtils::KQCheckBoxEvent& event)
{
    // A static switch of the database class, not tied to the chosen database; the same holds for
    // observer timing.
    db::Database::enableTrace(event.isChecked());
}

void DatabaseDebugPanel::onEnableObserverTiming(wxUtils::KQCheckBoxEvent& event)
{
    db::Database::enableObserverTiming(event.isChecked());
}

void DatabaseDebugPanel::onDatabaseSelected(wxCommandEvent&)
{
    const int entry = m_databaseChooser->getSelectionIndex();
    // A negative index means no entry is selected, and the panel then shows no database.
    setDatabase(entry >= 0 ? static_cast<db::Database*>(m_databaseChooser->getClientData(entry)) : nullptr);
}

} // namespace dbui
