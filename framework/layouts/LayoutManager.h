#pragma once
/// \file
/// VEK::LayoutManager: the docking manager of the main frame and its named
/// layouts.
///
/// Windows. Every dockable window of the program is registered under a
/// unique name (addWindow). A shown window is a tabbed page of a
/// KQAuiNotebook, and every docking pane holds exactly one such notebook, so
/// a pane is a tab group that docks, floats, centres and closes as a whole
/// and pages can be dragged between panes. A hidden window is a child of
/// the managed window and sits in no pane. Showing a hidden window floats it
/// in a new pane; hiding the last page of a pane removes the pane.
///
/// Layouts. A layout is a named arrangement of the panes and their pages,
/// one small database (LayoutData::LayoutDB) per layout, kept in one XML
/// file per layout ("<name>.xml") in the layouts folder. One layout is
/// current; every change of the arrangement is recorded into it: an
/// unlocked layout is written to its file at once, a locked one keeps the
/// change in memory until it is updated or reverted. Each layout has its own
/// undo history of arrangement changes. Layout names are made of letters,
/// digits, "_" and blanks only: every operation that turns a name into a
/// file path refuses any other name.
///
/// The program's layouts folder is $XDG_CONFIG_HOME/kalvora/layouts/ (see
/// LayoutFolders.h); tests and other hosts give their own.
///
/// Multi-step changes run with the docking manager's update suspended; it
/// is updated once, when the outermost step ends. GUI thread only.

#include "framework/layouts/LayoutObserver.h"
#include "platform/kqutils/ObserverManager.h"
#include "platform/kqutils/Vector.h"

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

class wxAuiManagerEvent;
class wxAuiPaneInfo;
class wxMouseEvent;
class wxWindow;

namespace wxUtils {
class KQSimpleTextCtrlValidator;
}

namespace LayoutData {
class LayoutDB;
class Window;
} // namespace LayoutData

namespace VEK {

class KQAuiNotebook;
class KQAuiTabArt;
class LayoutAuiManager;

class LayoutManager : public wxEvtHandler {
public:
    /// The largest layout file read, and the most panes a layout may hold.
    static constexpr std::size_t kMaxLayoutFileBytes = 1 << 20;
    static constexpr std::size_t kMaxLayoutPanes = 1000;

    /// One known layout: its database (owned), its name (also the file's
    /// base name) and its lock flag.
    struct Layout {
        Layout(LayoutData::LayoutDB* database, const wxString& name, bool locked);
        ~Layout();
        Layout(const Layout&) = delete;
        Layout& operator=(const Layout&) = delete;

        LayoutData::LayoutDB* database;
        wxString name;
        bool locked;
    };

    /// The observers (not owned). Removing with mode 1 while they are told
    /// empties the entry in place; adding with mode 2 waits until the
    /// notification ends.
    ObserverManager<LayoutObserver> observers;

    /// A manager over the layouts folder `layoutsDir` (made when missing);
    /// with an empty folder, layouts live in memory only and writing them
    /// fails.
    explicit LayoutManager(const wxString& layoutsDir = wxString());
    /// Deletes the layouts and the docking manager; saves nothing.
    ~LayoutManager() override;
    LayoutManager(const LayoutManager&) = delete;
    LayoutManager& operator=(const LayoutManager&) = delete;

    /// Manages `window`: panes are docked around it.
    void init(wxWindow* window);
    /// Stops managing the window.
    void term();
    wxWindow* getManagedWindow() const;
    /// The docking manager (for the frame's own fixed panes).
    LayoutAuiManager& getAuiManager() const { return *m_aui; }
    KQAuiTabArt& getTabArt() const { return *m_tabArt; }
    /// The folder of the layout files, ending with "/".
    const wxString& getLayoutsDir() const { return m_layoutsDir; }
    /// Passes a mouse event to the docking manager.
    void NotifyEvent(wxMouseEvent& event);

    // Windows.
    /// Registers `window` under `name` and places it by the current layout
    /// (hidden when the layout has no page of that name). An empty or taken
    /// name is replaced by a unique one (from "Unnamed", or from the name)
    /// with a warning.
    bool addWindow(wxWindow* window, const wxString& name);
    /// Hides the window and forgets it; false (with a warning) when it is
    /// not registered.
    bool removeWindow(wxWindow* window);
    /// Shows (floats in a new pane, with `info` when given) or hides the
    /// window `name`; true when it is registered, whether or not its state
    /// changed. Observers hear only of a change.
    bool showWindow(const wxString& name, bool show, wxAuiPaneInfo* info = nullptr);
    /// The window registered under `name`; null when none.
    wxWindow* getWindow(const wxString& name) const;
    /// The name of `window`; empty when it is not registered.
    wxString getWindowName(wxWindow* window) const;
    /// The registered names in registry order.
    KQutils::Vector<wxString> getWindows() const;
    bool isWindowShown(const wxString& name) const;
    bool isWindowFloating(const wxString& name) const;
    bool isWindowDockable(const wxString& name) const;
    bool isWindowCentered(const wxString& name) const;
    /// Makes the window's pane the centre pane; other centre panes dock left.
    void setWindowCentered(const wxString& name);
    /// Docks the window's pane at its present size.
    void setWindowDocked(const wxString& name);
    void setWindowDockable(const wxString& name, bool dockable);
    void setWindowFloating(const wxString& name);
    /// Closes every pane without pages.
    void removeEmptyPanes();

    // Layouts.
    /// "ABC...XYZabc...xyz0123456789_ ".
    static wxString getLegalLayoutNameCharacters();
    /// True for a non-empty name of legal characters only.
    static bool isLegalLayoutName(const wxString& name);
    /// A validator that refuses the names of the layouts (in any case), the
    /// empty name and any illegal character.
    wxUtils::KQSimpleTextCtrlValidator getLayoutNameValidator() const;
    int getLayoutCount() const { return static_cast<int>(m_layouts.size()); }
    /// The layout names, sorted without regard to case.
    KQutils::Vector<wxString> getLayouts() const;
    /// Reads every layout file, then switches to the configuration's
    /// "CurrentLayout" (or the first layout) and starts recording changes.
    void loadLayouts();
    void startRecordingLayoutChanges() { m_recording = true; }
    void stopRecordingLayoutChanges() { m_recording = false; }
    bool isRecordingLayoutChanges() const { return m_recording; }
    /// The current layout's name as given; empty without one.
    const wxString& getCurrentLayout() const { return m_currentName; }
    /// Makes `name` current (empty: no layout, every window hidden) and
    /// rebuilds the panes from its file. Switching to the current name
    /// (exactly) does nothing.
    bool switchToLayout(const wxString& name, bool removeEmpty);
    /// Captures the arrangement into the current layout and writes it;
    /// false without a current layout or when the write failed.
    bool saveCurrentLayout();
    /// A new layout named uniquely from `name`, a copy of the current one
    /// (or of the present arrangement); its name, empty for an illegal name.
    wxString saveNewLayout(const wxString& name, bool locked);
    /// A copy of `source` named uniquely from `name` (from the source's name
    /// when empty); its name, empty on failure.
    wxString copyLayout(const wxString& source, const wxString& name);
    bool deleteLayout(const wxString& name);
    bool deleteAllLayouts();
    bool deleteAllUnlockedLayouts();
    /// Forgets every layout (the files stay); no layout is current.
    void clearLayouts();
    /// Renames the layout and its file; the old file goes only once the new
    /// one is written.
    bool renameLayout(const wxString& oldName, const wxString& newName);
    void lockLayout(const wxString& name, bool locked);
    /// Writes the layout as it is in memory.
    void updateLayout(const wxString& name);
    /// A locked layout reads its file again.
    void revertLayout(const wxString& name);
    bool undoLayoutChange();
    bool redoLayoutChange();
    bool canUndoLayoutChange() const;
    bool canRedoLayoutChange() const;
    /// Changed since it was last written (or read).
    bool hasLayoutChanged(const wxString& name) const;
    bool isLayoutLocked(const wxString& name) const;

    // Properties of the current layout (dynamic attributes of its
    // database); false without a current layout or, when getting, without a
    // property of that name and type.
    bool getFloatProperty(const wxString& name, float& value) const;
    bool getIntProperty(const wxString& name, int& value) const;
    bool getBoolProperty(const wxString& name, bool& value) const;
    bool getStringProperty(const wxString& name, wxString& value) const;
    bool setFloatProperty(const wxString& name, float value);
    bool setIntProperty(const wxString& name, int value);
    bool setBoolProperty(const wxString& name, bool value);
    bool setStringProperty(const wxString& name, const wxString& value);

    /// The file of the layout `name` in the layouts folder.
    wxString getLayoutFilePath(const wxString& name) const;

protected:
    friend class KQAuiNotebook;

    // Files and names.
    /// Writes the layout's database (with its lock flag) to its file through
    /// a temporary file; false (the old file whole) on failure.
    bool saveLayoutToDisk(Layout& layout);
    /// Reads a layout file into `database`; false (one log line) for a file
    /// that does not load, is larger than kMaxLayoutFileBytes or holds more
    /// than kMaxLayoutPanes panes.
    bool loadLayoutDBFromDisk(LayoutData::LayoutDB& database, const wxString& path);
    bool loadLayoutFromDisk(const wxString& path);
    void loadAllLayoutsFromDisk();
    bool isLayoutNameUnique(const wxString& name) const;
    wxString makeUniqueLayoutName(const wxString& name) const;
    /// The layout of that name, ignoring case; null when none.
    Layout* getLayout(const wxString& name) const;
    Layout* getCurrentLayoutRecord() const { return getLayout(m_currentName); }
    /// The current layout's database; null without a current layout.
    LayoutData::LayoutDB* currentDatabase() const;
    /// Takes ownership, sorts the list, tells the observers.
    void addLayout(std::unique_ptr<Layout> layout);
    void sortLayouts();
    void setCurrentLayoutName(const wxString& name);
    void switchToFirstAvailableLayout();
    bool doDeleteLayout(Layout* layout);

    // Windows and panes.
    void placeWindow(wxWindow* window, const wxString& name);
    void floatWindowInNewPane(wxWindow* window, const wxPoint& position, wxAuiPaneInfo* info = nullptr);
    /// Shows a window hidden out of a docked pane where it was: in that
    /// pane while it is still there, else docked anew as it was; false when
    /// the window was not hidden out of a docked pane.
    bool redockWindow(wxWindow* window, const wxString& name);
    wxPoint findSuitableFloatingPosition(const wxAuiPaneInfo& info) const;
    bool isPaneNameUnique(const wxString& name) const;
    wxString makeUniquePaneName(const wxString& name) const;
    wxString makeUniqueWindowName(const wxString& name) const;
    LayoutData::Window* getWindowData(const wxString& name) const;
    wxAuiPaneInfo* getPaneInfoForWindow(const wxString& name) const;
    /// The notebook whose page `window` is; null when hidden.
    static KQAuiNotebook* notebookOf(wxWindow* window);
    /// Takes the window out of its notebook and parks it, hidden, in the
    /// managed window.
    void detachPage(wxWindow* window);
    /// Captures the panes and pages into `layout` (one undo step, none when
    /// nothing changed).
    void buildLayoutDB(Layout& layout, const wxString& name);
    /// Rebuilds the panes from `layout` (none: every window hidden).
    void buildAuiManagerFromLayoutDB(Layout* layout, bool removeEmpty);
    bool doRemoveEmptyPanes();
    void updateFrameManager();
    /// Hides the pages of a pane the user closes (the pane goes with them).
    void onFloatingPaneClosed(wxAuiManagerEvent& event);
    /// Records a change of the arrangement into the current layout.
    void onLayoutUpdated(wxAuiManagerEvent& event);

    /// Raises the update suspension count for its lifetime; the docking
    /// manager is updated when the count comes back to 0.
    class UpdateSuspension {
    public:
        explicit UpdateSuspension(LayoutManager& manager);
        ~UpdateSuspension();
        UpdateSuspension(const UpdateSuspension&) = delete;
        UpdateSuspension& operator=(const UpdateSuspension&) = delete;

    private:
        LayoutManager& m_manager;
    };

private:
    /// Undoes (or redoes) one arrangement change of the current layout.
    bool stepLayoutChange(bool undo);
    void connectLayoutUpdated();
    void disconnectLayoutUpdated();
    void logWarning(const wxString& text) const;
    void logError(const wxString& text) const;
    void writeCurrentLayoutConfig() const;

    wxString m_layoutsDir;
    std::unique_ptr<LayoutAuiManager> m_aui;
    /// The art every notebook of the manager draws its tabs with (each
    /// notebook owns a copy, as wx deletes a notebook's art with it).
    std::unique_ptr<KQAuiTabArt> m_tabArt;
    std::vector<std::unique_ptr<Layout>> m_layouts;
    wxString m_currentName;
    std::map<wxString, wxWindow*> m_windowsByName;
    std::map<wxWindow*, wxString> m_namesByWindow;
    /// The docked pane each window hidden from one was last in, by window name.
    std::map<wxString, std::unique_ptr<wxAuiPaneInfo>> m_dockedBeforeHiding;
    int m_updateSuspension = 0;
    bool m_recording = false;
    bool m_layoutUpdatedConnected = false;
    bool m_managing = false;
};

} // namespace VEK
