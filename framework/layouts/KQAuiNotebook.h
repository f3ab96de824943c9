#pragma once
/// \file
/// VEK::KQAuiNotebook: the notebook inside every pane of the layout manager.
/// Its pages are registered windows. Closing a page hides its window; tabs
/// may be dragged to other notebooks, and a tab dropped where no notebook
/// takes it floats in a pane of its own at the drop point. A right click on
/// a tab opens the tab menu: "Float <name>" (docked panes), "Close <name>",
/// "Docking" (floating panes), "Maximize" (other than the centre pane),
/// "Undo Layout Change" and "Redo Layout Change" when the current layout
/// can. With one page the float and close items name no window.

#include "widgets/utils/KeptDefaultLook.h"

#include <wx/aui/auibook.h>

#include <memory>

namespace wxUtils {
class KQMenu;
}

namespace VEK {

class LayoutManager;

/// Its look is kept: its docking parts are painted at every paint.
class KQAuiNotebook : public wxUtils::KeptDefaultLook<wxAuiNotebook> {
public:
    /// The notebook of the pane `paneName`, a child of the manager's managed
    /// window.
    KQAuiNotebook(LayoutManager* manager, const wxString& paneName);
    ~KQAuiNotebook() override;

    const wxString& getPaneName() const { return m_paneName; }
    /// The tab menu for page `page` (see the file comment); null when there
    /// is no such page. The page becomes the menu's context page.
    std::unique_ptr<wxUtils::KQMenu> buildTabMenu(int page);
    /// Runs a command of the tab menu on the context page (or the selection).
    void runCommand(int id);

    int getFloatId() const { return m_floatId; }
    int getCloseId() const { return m_closeId; }
    int getDockId() const { return m_dockId; }
    int getDockingId() const { return m_dockingId; }
    int getMaximizeId() const { return m_maximizeId; }
    int getUndoId() const { return m_undoId; }
    int getRedoId() const { return m_redoId; }

    /// Floats the page `page` in a pane of its own at `screenPosition`,
    /// unless its pane floats already.
    void floatPage(int page, const wxPoint& screenPosition);

private:
    void onAllowDnd(wxAuiNotebookEvent& event);
    void onPageClose(wxAuiNotebookEvent& event);
    void onTabRightUp(wxAuiNotebookEvent& event);
    void onTabEndDrag(wxAuiNotebookEvent& event);
    void onMenu(wxCommandEvent& event);
    wxString pageName(int page) const;
    /// The context page when a menu is open, else the selection.
    int commandPage() const;

    wxString m_paneName;
    LayoutManager* m_manager;
    int m_contextPage = -1;
    const int m_floatId;
    const int m_closeId;
    const int m_dockId;
    const int m_dockingId;
    const int m_maximizeId;
    const int m_undoId;
    const int m_redoId;
};

} // namespace VEK
