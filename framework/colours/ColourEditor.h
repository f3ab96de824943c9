#pragma once
/// \file
/// VEK::ColourEditor: the panel in which the user edits the colour schemes.
/// It picks the active scheme, adds, renames and removes schemes, browses
/// the display items by group, changes an item's colour in the active
/// scheme with the colour swatch and its picker, sets the gamma value,
/// undoes and redoes colour edits and resets everything to the shipped
/// defaults. It works only through the colour manager of VEK::gVEK and
/// follows it as a colour observer, so whatever changes the colours (a
/// script, Undo, another editor) shows here too.
///
/// Every colour edit is one undo step "Colour scheme edit" and rewrites the
/// user's scheme file. The gamma changes only when the slider's thumb is
/// released. The current group and item rows survive refreshes. GUI thread
/// only.

#include "framework/colours/ColourObserver.h"
#include "widgets/windows/KQPanel.h"

#include <memory>

class wxCommandEvent;
class wxScrollEvent;

namespace wxUtils {
class KQButton;
class KQColourSwatch;
class KQComboBox;
class KQFloatSlider;
class KQListControl;
class KQListEvent;
} // namespace wxUtils

namespace VEK {

class AddRenameColourScheme;

class ColourEditor : public wxUtils::KQPanel, public ColourObserver {
public:
    ColourEditor();
    ~ColourEditor() override;
    ColourEditor(const ColourEditor&) = delete;
    ColourEditor& operator=(const ColourEditor&) = delete;

    /// Builds the controls, connects them and runs `init`; false (nothing
    /// built) when the panel cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "ColourEditor");
    /// Observes the colour manager and shows its schemes, groups and colours.
    void init();

    /// Shows the manager's state again and rewrites the user file.
    void onColourSchemeChanged() override;

    // The parts, for the window that holds the panel and for tests.
    wxUtils::KQComboBox* getSchemeComboBox() const { return m_schemes; }
    wxUtils::KQButton* getAddButton() const { return m_add; }
    wxUtils::KQButton* getRemoveButton() const { return m_remove; }
    wxUtils::KQButton* getRenameButton() const { return m_rename; }
    wxUtils::KQListControl* getGroupsList() const { return m_groups; }
    wxUtils::KQListControl* getItemsList() const { return m_items; }
    wxUtils::KQColourSwatch* getSwatch() const { return m_swatch; }
    wxUtils::KQButton* getUndoButton() const { return m_undo; }
    wxUtils::KQButton* getRedoButton() const { return m_redo; }
    wxUtils::KQButton* getResetButton() const { return m_reset; }
    wxUtils::KQFloatSlider* getGammaSlider() const { return m_gamma; }
    /// The add/rename dialog of the last Add or Rename; null before.
    AddRenameColourScheme* getAddRenameDialog() const { return m_addRename.get(); }

private:
    void loadColourSchemes();
    void loadDisplayItemGroups();
    void showActiveScheme();
    void showCurrentDisplayItemGroup();
    void showCurrentDisplayItemColour();
    void setupSwatchCustomColours();
    void buildAddRenameDialog();
    void initUserInterface();
    /// Opens the add/rename dialog in `mode` with `title` and `proposal`.
    void runAddRenameDialog(int mode, const wxString& proposal);

    void onCurrentColourSchemeChanged(wxCommandEvent& event);
    void onCurrentDisplayItemGroupChanged(wxUtils::KQListEvent& event);
    void onCurrentDisplayItemChanged(wxUtils::KQListEvent& event);
    void onCurrentDisplayItemDoubleClick(wxUtils::KQListEvent& event);
    void onCurrentDisplayItemColourChanged(wxCommandEvent& event);
    void onAddColourScheme(wxCommandEvent& event);
    void onRemoveColourScheme(wxCommandEvent& event);
    void onRenameColourScheme(wxCommandEvent& event);
    void onUndo(wxCommandEvent& event);
    void onRedo(wxCommandEvent& event);
    void onResetToFactoryDefaults(wxCommandEvent& event);
    void onGammaSliderChanged(wxScrollEvent& event);

    int m_currentGroup = 0;
    int m_currentItem = 0;
    wxUtils::KQComboBox* m_schemes = nullptr;
    wxUtils::KQButton* m_add = nullptr;
    wxUtils::KQButton* m_remove = nullptr;
    wxUtils::KQButton* m_rename = nullptr;
    wxUtils::KQListControl* m_groups = nullptr;
    wxUtils::KQListControl* m_items = nullptr;
    wxUtils::KQColourSwatch* m_swatch = nullptr;
    wxUtils::KQButton* m_undo = nullptr;
    wxUtils::KQButton* m_redo = nullptr;
    wxUtils::KQButton* m_reset = nullptr;
    wxUtils::KQFloatSlider* m_gamma = nullptr;
    std::unique_ptr<AddRenameColourScheme> m_addRename;
    /// Set while the panel selects rows itself: the lists' selection
    /// events then come from the panel, not from the user.
    bool m_showing = false;
    bool m_observing = false;
};

} // namespace VEK
