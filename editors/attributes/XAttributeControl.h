#pragma once
/// \file
/// KQXUI::XAttributeControl: the panel inside the attribute editor. It shows
/// what its caches hold (XAttributeCaches: the selection, the active tool or
/// the active command, by the scene's attribute editor settings) as a
/// scrolling column: per object type a painted title (XAttributeListTitle)
/// and one or more collapsible sections, each an XAttributeListControl whose
/// rows are copies of the cached attribute sources.
///
/// Work is deferred: the scene, settings and colour observers only set
/// flags (rebuild needed, attributes dirty, refresh needed), and the next
/// main-loop redraw (a redraw client of the framework record's main loop)
/// rebuilds the panel or re-reads the dirty rows once, however many changes
/// arrived. Only a new scene, new settings or a new selection rebuild at
/// once. A hidden editor (its pane not shown by the layout) ignores scene
/// and settings events; the first redraw that finds it shown again
/// rebuilds it. A rebuild first lays out what the panel will show
/// (XAttributePaneLayout). When that has the shape of what the panel shows
/// (another joint after a joint, the same objects after a rename), the
/// windows stay: the titles and rows re-read the new objects, each row
/// repainted only where it changed, and the rows are left as a new build
/// leaves them (no row selected, no editor open). Otherwise the panel is
/// made anew, frozen until laid out. Either way a rebuild over the same
/// objects keeps the scroll position and one over others starts at the top.
///
/// Sections: a scripted attribute set (`AttributeEditor.AttributeSets`)
/// gives one section per set and a "Custom Attributes" section; without
/// sets, one unlabelled section of every shown attribute, sorted by label.
/// A section starts collapsed; the sections the user expands (the
/// unlabelled one included) are remembered per object type and label
/// across rebuilds.
///
/// The sections act as one list: selection, keyboard moves across
/// sections, rubber-band highlight and hit tests go through this control,
/// an edited value reaches every selected row of a fitting kind in every
/// section, and eight row commands key, un-key, disconnect or unify the
/// rows' attributes. Every edit and command is one change block (one undo
/// step) on the editor's scene. Sections are kept top to bottom.

#include "editors/attributes/XAttributeCaches.h"
#include "editors/attributes/XAttributeEditorConstants.h"
#include "editors/attributes/XAttributePaneLayout.h"

#include "core/application/XObservers.h"
#include "framework/colours/ColourObserver.h"
#include "widgets/mainloop/AppMainLoopClients.h"
#include "widgets/windows/KQPanel.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

class wxSizeEvent;

namespace wxUtils {
class KQAttributeGroup;
class KQListItem_;
class KQRollupSection;
class KQRollupSectionEvent;
class KQListEvent;
class KQScrollWindow;
class PanelBuilder;
} // namespace wxUtils

namespace KQXUI {

class XAttributeListControl;
class XAttributeListTitle;

class XAttributeControl : public wxUtils::KQPanel,
                          public VEK::ColourObserver,
                          public wxUtils::AppMainLoopRedrawClient,
                          public XAttributeCaches,
                          public KQX::XSettingsObserver {
public:
    /// The eight row commands, in the order of
    /// XAttributeEditorConstants::CommandNames.
    enum Command {
        KeySelected,
        KeyAll,
        DeleteSelectedKeys,
        DeleteAllKeys,
        DisconnectSelectedInputs,
        DisconnectAllInputs,
        CopySelectedValues,
        CopyAllValues,
        CommandCount
    };
    /// The undo label of a value edited in a row.
    static constexpr const wchar_t* EditLabel = L"Edit Attributes";

    /// One section: its list and the rollup section that holds it.
    struct Section {
        XAttributeListControl* list;
        wxUtils::KQRollupSection* section;
    };

    /// Observes the application's scenes and settings, the colour manager
    /// and, when the framework record has a main loop, its redraws.
    explicit XAttributeControl(KQX::XScene& scene);
    ~XAttributeControl() override;

    /// The panel under `parent` and the command handlers; true.
    virtual bool Create(wxWindow* parent, VEK::LayoutManager* layoutManager);

    /// The editor panel that holds the control.
    wxWindow* Window() const override { return GetParent(); }

    /// Only marks the control for a repaint at the next redraw (at once
    /// when no main loop redraws it).
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    void Update() override;

    /// Refills the caches and builds the panel anew, at once, making every
    /// window again even when the shape is the same.
    void Rebuild() { rebuildAttributeControls(false); }
    /// Whether the observers' rebuilds may keep the windows (they may
    /// unless told otherwise; a panel that never keeps them is what a kept
    /// one is checked against).
    void SetKeepsWindows(bool keeps) { m_keepsWindows = keeps; }

    // Observers: they set flags; the redraw does the work.
    void onColourSchemeChanged() override;
    void onAppMainLoopRedraw() override;
    void OnSceneLoaded(KQX::XScene* scene) override;
    void OnSceneSelectionChanged(KQX::XScene* scene, bool transient) override;
    void OnSceneChanged(const KQX::XSceneChange& change, bool transient) override;
    void OnSettingsLoaded(KQX::XSettings* settings) override;
    void OnSettingsChanged(const KQX::XSettingsChange& change, bool transient) override;

    // Row commands: each one change block over the rows of every section.
    void onKeySelected(wxCommandEvent& event);
    void onKeyAll(wxCommandEvent& event);
    void onDeleteSelectedKeys(wxCommandEvent& event);
    void onDeleteAllKeys(wxCommandEvent& event);
    void onDisconnectSelectedInputs(wxCommandEvent& event);
    void onDisconnectAllInputs(wxCommandEvent& event);
    void onCopySelectedValues(wxCommandEvent& event);
    void onCopyAllValues(wxCommandEvent& event);
    /// The menu identifier of a command (fresh per control).
    int commandId(int command) const { return m_commandIds[static_cast<size_t>(command)]; }
    /// Runs a command as its menu item does.
    void runCommand(Command command);

    /// Sets the value on every selected row of every section whose kind
    /// takes it (an int sets integer and float rows, a float float rows and
    /// integer rows truncated toward zero, a bool boolean rows, a string
    /// string and enumeration rows), or on `onlyRow` alone when given (an
    /// edit of a row outside the selection). The caller opens the change
    /// block.
    void SetAttributes(int value, wxUtils::KQAttributeGroup* onlyRow = nullptr);
    void SetAttributes(bool value, wxUtils::KQAttributeGroup* onlyRow = nullptr);
    void SetAttributes(float value, wxUtils::KQAttributeGroup* onlyRow = nullptr);
    void SetAttributes(const std::wstring& value, wxUtils::KQAttributeGroup* onlyRow = nullptr);

    // Selection across all sections.
    void ClearSelection();
    void SelectAll();
    void SelectHome(XAttributeListControl* list, wxUtils::KQListItem_* item, bool control, bool shift);
    void SelectEnd(XAttributeListControl* list, wxUtils::KQListItem_* item, bool control, bool shift);
    /// On a section's last row, moves to the next section's first row.
    void SelectNextRow(XAttributeListControl* list, wxUtils::KQListItem_* item, bool control, bool shift);
    /// On a section's first row, moves to the previous section's last row.
    void SelectPreviousRow(XAttributeListControl* list, wxUtils::KQListItem_* item, bool control, bool shift);
    /// The section's last row first; on it, as SelectNextRow.
    void SelectPageDown(XAttributeListControl* list, wxUtils::KQListItem_* item, bool control, bool shift);
    /// The section's first row first; on it, as SelectPreviousRow.
    void SelectPageUp(XAttributeListControl* list, wxUtils::KQListItem_* item, bool control, bool shift);
    void SelectExclusively(XAttributeListControl* list, wxUtils::KQListItem_* item);
    void ClearHighlightedItems(int column);
    void HighlightItemsInScreenRect(int column, const wxRect& screenRect, bool select);
    /// The row under a screen point in any expanded section, or null.
    wxUtils::KQListItem_* ItemHitTest(const wxPoint& screenPoint, int* column) const;

    // What the panel shows (read by tests and the editor).
    const std::vector<Section>& Sections() const { return m_sections; }
    const std::vector<XAttributeListTitle*>& Titles() const { return m_titles; }
    /// The static texts of the panel (placeholder, command title lines).
    std::vector<wxString> StaticTexts() const;
    wxUtils::KQScrollWindow* ScrollWindow() const { return m_scrollWindow; }
    using wxWindow::ScrollWindow; // the window's own scrolling stays callable
    /// How many times the panel was built, whether anew or over its kept
    /// windows; and how many of those builds kept them.
    int BuildCount() const { return m_buildCount; }
    int KeptBuildCount() const { return m_keptBuildCount; }
    bool IsRebuildNeeded() const { return m_rebuildNeeded; }
    bool AreAttributesDirty() const { return m_attributesDirty; }

protected:
    /// Refills the caches and shows them, over the panel's windows when
    /// `mayKeep` and the shape allows (file comment).
    void rebuildAttributeControls(bool mayKeep = true);
    /// Every row of every section re-reads its attributes.
    void updateAttributeControls();
    /// Rows whose source is dirty re-read their attributes: those the
    /// change observer marked since the last redraw.
    void updateDirtyAttributeControls();

private:
    void initializeCommands();
    void onCommandEvent(wxCommandEvent& event);
    /// Sets the flags of a scene or settings change (file comment).
    void onDatabaseChanged(const KQX::XDatabaseChange& change);
    /// The change touched the active scene's editor settings object.
    bool isEditorSettingsChangedIn(const KQX::XDatabaseChange& change) const;
    /// Marks the handed-out sources whose attributes the change touched.
    void setAttributeSourceDirtyFlags(const KQX::XDatabaseChange& change);
    /// Whether the pane is shown; when not, notes that an event was passed
    /// over, so the first redraw that finds it shown rebuilds.
    bool isShownElseNoteMissed();
    /// The active scene has its editor settings object.
    bool hasEditorSettings() const;
    /// The settings' display mode; -1 without settings.
    int displayMode() const;

    // Laying out what the caches show, in the order it happens.
    XAttributePaneLayout layOutPanel();
    void layOutRecord(XAttributePaneLayout& layout, const XObjectCacheRecord& record);
    /// False when the type has no scripted sets (no table).
    bool layOutScriptedAttributeSets(XAttributePaneLayout& layout, const XObjectCacheRecord& record, bool& titleMade);
    void layOutCustomAttributeSet(XAttributePaneLayout& layout, const XObjectCacheRecord& record, bool& titleMade);
    void layOutDefaultAttributeSet(XAttributePaneLayout& layout, const XObjectCacheRecord& record, bool& titleMade);
    /// The record's title and a section after it (the title once).
    void layOutSection(XAttributePaneLayout& layout, const XObjectCacheRecord& record, const std::wstring& label,
                       bool& titleMade);
    /// A row of the last section for a shown source.
    static void layOutRow(XAttributePaneLayout& layout, XAttributeSource* source, const std::wstring& customLabel);
    void layOutStaticTexts(XAttributePaneLayout& layout) const;

    // Building the windows of a layout, in the order it happens.
    void buildAttributeControls(XAttributePaneLayout layout);
    void resetAttributePanel();
    void initializeAttributePanelBuilder(wxUtils::PanelBuilder& builder);
    void createObjectTitle(wxUtils::PanelBuilder& builder, const XAttributePaneLayout::Title& title);
    void createObjectDefaultTitle(wxUtils::PanelBuilder& builder, const std::wstring& first,
                                  const std::wstring& second);
    void createAttributeListControl(wxUtils::PanelBuilder& builder, const XAttributePaneLayout::Section& section);
    void insertAttributeIntoListControl(const XAttributePaneLayout::Row& row);
    void finalizeAttributePanelBuilder(wxUtils::PanelBuilder& builder);

    /// The windows stand for a layout of this shape.
    bool canKeepPanelFor(const XAttributePaneLayout& layout) const;
    /// Shows the layout in the kept windows (file comment).
    void keepAttributeControls(XAttributePaneLayout layout);
    /// The scroll position a build over the objects now cached starts at.
    int scrollPositionToKeep() const;
    void scrollTo(int y) const;
    void updateAttributeListControlWidths(XAttributeListControl& list) const;

    void onSize(wxSizeEvent& event);
    void onRollupSectionExpandCollapse(wxUtils::KQRollupSectionEvent& event);
    void onListItemSelected(wxUtils::KQListEvent& event);

    // Commands and navigation.
    template <typename Action>
    void applyToRows(const wchar_t* label, bool selectedOnly, bool byRowSource, bool updateEachList, Action action);
    XAttributeListControl* neighbour(XAttributeListControl* list, int step) const;
    /// Scrolls the pane so that the list's focus row is in view.
    void revealFocusRow(XAttributeListControl& list);
    void moveIntoList(XAttributeListControl* from, XAttributeListControl* target, bool toFirst,
                      wxUtils::KQListItem_* item, bool control, bool shift);
    template <typename Value>
    void setOnRows(const Value& value, wxUtils::KQAttributeGroup* onlyRow);

    bool m_refreshNeeded = false;
    bool m_rebuildNeeded = false;
    bool m_attributesDirty = false;
    bool m_redrawClient = false;
    bool m_missedWhileHidden = false;
    /// The objects of the last build: a rebuild of the same objects keeps
    /// the scroll position.
    KQutils::Vector<KQX::XObject> m_shownObjects;
    int m_buildCount = 0;
    int m_keptBuildCount = 0;
    bool m_keepsWindows = true;
    /// The layout the windows show (without its sources).
    XAttributePaneLayout m_shownLayout;
    /// Inside buildAttributeControls, which lays the pane out and repaints
    /// it once at its end.
    bool m_building = false;
    wxUtils::KQScrollWindow* m_scrollWindow = nullptr; ///< a child window
    XAttributeListControl* m_currentList = nullptr;
    std::vector<Section> m_sections;
    std::vector<XAttributeListTitle*> m_titles;
    std::vector<wxWindow*> m_staticTexts;
    /// Per object type, the section labels the user left expanded.
    std::map<std::wstring, std::set<std::wstring>> m_expansionState;
    /// A source copy given to a row, and that row (both owned by the list).
    struct HandedOutSource {
        XAttributeSource* source;
        wxUtils::KQAttributeGroup* row;
    };
    std::vector<HandedOutSource> m_handedOutSources;
    /// The rows whose source the change observer marked dirty since the last
    /// redraw, each once. After a build a handed-out source turns dirty only
    /// there, so these are all the dirty rows: the redraw visits them
    /// instead of asking every row of every section (a type test and a
    /// virtual call per row, a quarter of the shown pane's redraw while a
    /// rig played).
    std::vector<wxUtils::KQAttributeGroup*> m_markedRows;
    std::array<int, CommandCount> m_commandIds{};
};

} // namespace KQXUI
