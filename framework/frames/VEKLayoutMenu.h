#pragma once
/// \file
/// VEK::VEKLayoutMenu: a main frame's Layout menu: the layouts (the
/// current one checked, locked ones with the lock), then "Manage &Layouts"
/// (the "Layouts" dialog, made on first use), "&Save Layout As" (a name,
/// "Create locked layout" and "Switch to new layout"), "Up&date Layout" and
/// "&Revert Layout" (enabled for a changed locked current layout), "&Undo"
/// and "&Redo" of layout changes, and "&Full Screen" (checked while the
/// frame is full screen). Its seven commands arrive as the frame's menu
/// events, so the frame's accelerators (Ctrl+Shift+Z, Ctrl+Shift+Y,
/// Ctrl+Shift+U, Ctrl+Shift+R, Alt+Shift+Enter) reach them too.

#include "framework/layouts/WindowMenu.h"

#include <wx/event.h>
#include <wx/weakref.h>

namespace VEK {

class ManageLayoutsDialog;
class VEKBasicFrame;

class VEKLayoutMenu : public wxEvtHandler, public LayoutMenu {
public:
    VEKLayoutMenu(LayoutManager* layouts, VEKBasicFrame* frame);
    /// Disconnects from the frame and closes the layouts dialog.
    ~VEKLayoutMenu() override;

    /// Layouts switch; the seven commands come as the frame's events.
    void onItemSelected(wxUtils::KQMenuItem* item) override;
    void onInitAccelerators(std::vector<wxAcceleratorEntry>& entries) override;
    /// Makes the layouts dialog once and shows it.
    virtual void showManageLayoutsDialog();
    void refresh() { onPoppedUp(); }

    ManageLayoutsDialog* getManageLayoutsDialog() const { return m_dialog.get(); }
    int getManageLayoutsId() const { return m_manageId; }
    int getSaveLayoutAsId() const { return m_saveAsId; }
    int getUndoId() const { return m_undoId; }
    int getRedoId() const { return m_redoId; }
    int getUpdateLayoutId() const { return m_updateId; }
    int getRevertLayoutId() const { return m_revertId; }
    int getFullScreenId() const { return m_fullScreenId; }

protected:
    void rebuild() override;

private:
    bool isOwnId(int id) const;
    void onCommand(wxCommandEvent& event);
    void saveLayoutAs();

    VEKBasicFrame* m_frame;
    int m_manageId;
    int m_saveAsId;
    int m_undoId;
    int m_redoId;
    int m_updateId;
    int m_revertId;
    int m_fullScreenId;
    /// Owned; the reference empties should the frame destroy it first.
    wxWeakRef<ManageLayoutsDialog> m_dialog;
};

} // namespace VEK
