#pragma once
/// \file
/// VEK::ManageLayoutsDialog: the "Layouts" dialog in which the user
/// switches, updates, reverts, copies, renames (F2 or the button, in place)
/// and deletes (Delete or the button, after one question) layouts and ticks
/// their lock. One row per layout with the columns "Layout", "Active",
/// "Locked" and "Unsaved Changes?", sorted by name; it follows every
/// layout change through its observer calls. Buttons act on the first
/// selected row; Switch, Rename and Copy need exactly one, Update and
/// Revert a locked layout with unsaved changes.

#include "framework/layouts/LayoutObserver.h"
#include "widgets/windows/KQDialog.h"

namespace wxUtils {
class KQButton;
class KQListControl;
class KQListEvent;
class KQListItem_;
} // namespace wxUtils

namespace VEK {

class LayoutManager;

class ManageLayoutsDialog : public wxUtils::KQDialog, public LayoutObserver {
public:
    ManageLayoutsDialog(LayoutManager* layouts, wxWindow* parent, wxWindowID id, const wxString& title,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxDEFAULT_DIALOG_STYLE, const wxString& name = "ManageLayoutsDialog");
    ~ManageLayoutsDialog() override;

    /// Accelerators pass on to the frame.
    bool AllowsAcceleratorToPropogate() const { return true; }

    void onLayoutCreated(const wxString& name) override;
    void onLayoutDeleted(const wxString& name) override;
    void onLayoutRenamed(const wxString& oldName, const wxString& newName) override;
    void onLayoutSwitched(const wxString& oldName, const wxString& newName) override;
    void onLayoutLocked(const wxString& name, bool locked) override;
    void onCurrentLayoutChanged() override;

    /// The rows and buttons shown again from the layout manager.
    void updateUI();

    wxUtils::KQListControl* getList() const { return m_list; }
    wxUtils::KQButton* getUpdateButton() const { return m_update; }
    wxUtils::KQButton* getRevertButton() const { return m_revert; }
    wxUtils::KQButton* getSwitchButton() const { return m_switch; }
    wxUtils::KQButton* getDeleteButton() const { return m_delete; }
    wxUtils::KQButton* getRenameButton() const { return m_rename; }
    wxUtils::KQButton* getCopyButton() const { return m_copy; }

    /// Opens the in-place name field over the selected row (one row only).
    void beginRename();

private:
    wxString firstSelectedName() const;
    void onInitDialog(wxInitDialogEvent& event);
    void onSelectionChanged(wxUtils::KQListEvent& event);
    void onKeyDown(wxUtils::KQListEvent& event);
    void onCheckBoxChanged(wxUtils::KQListEvent& event);
    void onUpdate(wxCommandEvent& event);
    void onRevert(wxCommandEvent& event);
    void onSwitch(wxCommandEvent& event);
    void onDelete(wxCommandEvent& event);
    void onRename(wxCommandEvent& event);
    void onCopy(wxCommandEvent& event);
    void onRenameEnter(wxCommandEvent& event);
    void deleteSelected();

    LayoutManager* m_layouts;
    wxUtils::KQListControl* m_list = nullptr;
    wxUtils::KQButton* m_update = nullptr;
    wxUtils::KQButton* m_revert = nullptr;
    wxUtils::KQButton* m_switch = nullptr;
    wxUtils::KQButton* m_delete = nullptr;
    wxUtils::KQButton* m_rename = nullptr;
    wxUtils::KQButton* m_copy = nullptr;
    /// The row being renamed in place and its name before.
    wxString m_renaming;
    wxWindow* m_renameField = nullptr;
};

} // namespace VEK
