#pragma once
/// \file
/// dbui::DatabaseDebugPanel: a developer's look inside any registered
/// database: a node browser of the chosen database on the left; on the
/// right the chooser of the registered databases, the statistics (counts,
/// undo figures, observers, memory), the trace and observer-timing switches,
/// the undo and redo stacks, "Undo", "Redo" and the undo limit.
///
/// The panel follows the registry from construction to destruction, and the
/// chosen database's commits and undo stacks while it has one; its timer
/// refreshes the memory figures twice a second while it is shown. Databases
/// are not owned. GUI thread only.

#include "database/changes/DatabaseObserver.h"
#include "database/changes/UndoObserver.h"
#include "database/nodes/RegistryObserver.h"
#include "widgets/windows/KQPanel.h"

#include <wx/timer.h>

#include <optional>
#include <vector>

namespace wxUtils {
class KQButton;
class KQCheckBox;
class KQCheckBoxEvent;
class KQComboBox;
class KQListControl;
class KQSimpleTextCtrl;
} // namespace wxUtils

namespace dbui {

class NodeBrowser;

class DatabaseDebugPanel : public wxUtils::KQPanel,
                           public db::DatabaseObserver,
                           public db::RegistryObserver,
                           public db::UndoObserver {
public:
    /// The statistics rows, in list order.
    enum StatsRow {
        TotalNodesRow,
        AttributesRow,
        UndoStepsRow,
        RedoStepsRow,
        MaxUndoStepsRow,
        UndoMemoryRow,
        ObserversRow,
        HeapBytesRow,
        HeapBlocksRow,
        ProcessMemoryRow,
        StatsRowCount
    };

    DatabaseDebugPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, unsigned long style = 0,
                       const wxString& name = "DatabaseDebugPanel");
    ~DatabaseDebugPanel() override;
    DatabaseDebugPanel(const DatabaseDebugPanel&) = delete;
    DatabaseDebugPanel& operator=(const DatabaseDebugPanel&) = delete;

    /// Lists the database in the chooser (once).
    void addDatabase(db::Database* database);
    /// Takes the database out of the chooser; the chosen one leaves the panel empty.
    void removeDatabase(db::Database* database);
    /// Follows the database (or none); the shown panel rebuilds.
    void setDatabase(db::Database* database);
    db::Database* getDatabase() const { return m_database; }

    NodeBrowser* getNodeBrowser() const { return m_nodeBrowser; }
    wxUtils::KQComboBox* getDatabaseChooser() const { return m_databaseChooser; }
    wxUtils::KQListControl* getStatsList() const { return m_statsList; }
    wxUtils::KQListControl* getUndoList() const { return m_undoList; }
    wxUtils::KQListControl* getRedoList() const { return m_redoList; }
    wxUtils::KQButton* getUndoButton() const { return m_undoButton; }
    wxUtils::KQButton* getRedoButton() const { return m_redoButton; }
    wxUtils::KQSimpleTextCtrl* getUndoLimitText() const { return m_undoLimitText; }
    wxUtils::KQCheckBox* getDebugTraceCheck() const { return m_debugTraceCheck; }
    wxUtils::KQCheckBox* getObserverTimingCheck() const { return m_observerTimingCheck; }
    bool isTimerRunning() const { return m_timer.IsRunning(); }

    /// The undo limit typed in the box: a whole number of -1 or more, with
    /// white space around it allowed; nothing for any other text.
    static std::optional<int> parseUndoLimit(const wxString& text);

    // db::DatabaseObserver
    void onDatabaseChanged(db::Database* database, const db::ChangeSet& changes, bool transient) override;
    // db::RegistryObserver
    void onDatabaseRegistered(db::Database* database) override { addDatabase(database); }
    void onDatabaseUnregistered(db::Database* database) override { removeDatabase(database); }
    // db::UndoObserver
    void onUndoStackPushed(db::Database* database) override;
    void onUndoStackPopped(db::Database* database) override;
    void onUndoStackPoppedFront(db::Database* database) override;
    void onRedoStackPushed(db::Database* database) override;
    void onRedoStackPopped(db::Database* database) override;

protected:
    void rebuild();
    void populateStatsList();
    void updateStatsList();
    void updateProcessMemoryStats();
    void updateUndoStats();
    void updateUndoUI();
    void appendUndoItem(wxUtils::KQListControl& list);
    void rebuildUndoList(wxUtils::KQListControl& list);
    void doNodeRenamed(db::Node* node);
    /// Shows the chosen database's undo limit in the box.
    void showUndoLimit();

    void onShown(wxShowEvent& event);
    void onTimer(wxTimerEvent& event);
    void onUndo(wxCommandEvent& event);
    void onRedo(wxCommandEvent& event);
    void onUndoLimitChanged(wxCommandEvent& event);
    void onEnableDebugTrace(wxUtils::KQCheckBoxEvent& event);
    void onEnableObserverTiming(wxUtils::KQCheckBoxEvent& event);
    void onDatabaseSelected(wxCommandEvent& event);

private:
    void build();
    void observe(db::Database& database);
    void stopObserving(db::Database& database);
    void setStat(StatsRow row, const wxString& value);
    void deleteStepRow(wxUtils::KQListControl& list, int row);

    std::vector<db::Database*> m_databases;
    db::Database* m_database = nullptr;
    NodeBrowser* m_nodeBrowser = nullptr;
    wxUtils::KQComboBox* m_databaseChooser = nullptr;
    wxUtils::KQListControl* m_statsList = nullptr;
    wxUtils::KQListControl* m_undoList = nullptr;
    wxUtils::KQListControl* m_redoList = nullptr;
    wxUtils::KQButton* m_undoButton = nullptr;
    wxUtils::KQButton* m_redoButton = nullptr;
    wxUtils::KQSimpleTextCtrl* m_undoLimitText = nullptr;
    wxUtils::KQCheckBox* m_debugTraceCheck = nullptr;
    wxUtils::KQCheckBox* m_observerTimingCheck = nullptr;
    wxTimer m_timer;
};

} // namespace dbui
