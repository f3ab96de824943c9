// VEK::VEKLayoutMenu: the layouts and the layout commands.
#include "framework/frames/VEKLayoutMenu.h"

#include "framework/frames/VEKBasicFrame.h"
#include "framework/layouts/LayoutManager.h"
#include "framework/layouts/ManageLayoutsDialog.h"
#include "widgets/controls/KQSimpleTextCtrlValidator.h"
#include "widgets/dialogs/KQSimpleMultiOptionDialog.h"

namespace VEK {

// The frame is kept as a plain pointer and used again in the destructor, so it must outlive this
// menu. The ids are fresh from wxNewId, so nothing outside may hard-code them; callers ask the
// getters.
VEKLayoutMenu::VEKLayoutMenu(LayoutManager* layouts, VEKBasicFrame* frame)
    : LayoutMenu(layouts), m_frame(frame), m_manageId(wxNewId()), m_saveAsId(wxNewId()), m_undoId(wxNewId()),
      m_redoId(wxNewId()), m_updateId(wxNewId()), m_revertId(wxNewId()), m_fullScreenId(wxNewId())
{
    if (m_frame)
        for (int id : {m_manageId, m_saveAsId, m_undoId, m_redoId, m_updateId, m_revertId, m_fullScreenId})
            m_frame->Bind(wxEVT_MENU, &VEKLayoutMenu::onCommand, this, id);
}

// Unbind finds a handler only by the same event type, method, object and id as Bind, so this list
// must match the constructor's. Deleting the dialog is harmless when it was never made, because
// the reference is then null.
VEKLayoutMenu::~VEKLayoutMenu()
{
    if (m_frame)
        for (int id : {m_manageId, m_saveAsId, m_undoId, m_redoId, m_updateId, m_revertId, m_fullScreenId})
            m_frame->Unbind(wxEVT_MENU, &VEKLayoutMenu::onCommand, this, id);
    // Before the layout manager, which the dialog observes.
    delete m_dialog.get();
}

bool VEKLayoutMenu::isOwnId(int id) const
{
    return id == m_manageId || id == m_saveAsId || id == m_undoId || id == m_redoId || id == m_updateId ||
           id == m_revertId || id == m_fullScreenId;
}

void VEKLayoutMenu::rebuild()
{
    // The base lays out the layouts first; everything below is appended to its result.
    LayoutMenu::rebuild();
    const wxString current = m_layouts ? m_layouts->getCurrentLayout() : wxString();
    // The empty test comes before the two queries, so they are never asked about a nameless
    // layout. An unlocked layout with changes leaves both Update and Revert disabled.
    const bool updatable = m_layouts && !current.empty() && m_layouts->isLayoutLocked(current) &&
                           m_layouts->hasLayoutChanged(current);
    addSeparator();
    add(m_manageId, "Manage &Layouts", true);
    add(m_saveAsId, "&Save Layout As", true);
    addSeparator();
    add(m_updateId, "Up&date Layout", false, true)->enable(updatable);
    add(m_revertId, "&Revert Layout", false, true)->enable(updatable);
    addSeparator();
    add(m_undoId, "&Undo", false, true)->enable(m_layouts && m_layouts->canUndoLayoutChange());
    add(m_redoId, "&Redo", false, true)->enable(m_layouts && m_layouts->canRedoLayoutChange());
    addSeparator();
    // The shortcut here is only the item's label; the key itself is registered in
    // onInitAccelerators, so change the two together.
    addChecked(m_fullScreenId, "&Full Screen", m_frame && m_frame->isFullScreen(), "Shift+Alt+Enter");
}

void VEKLayoutMenu::onItemSelected(wxUtils::KQMenuItem* item)
{
    // The seven commands are dropped here because onCommand carries them out; the base would take
    // them as a choice in the layout list.
    if (item && !isOwnId(item->getID()))
        LayoutMenu::onItemSelected(item);
}

// Each entry reuses its menu item's id, so a key press reaches onCommand just as a click does.
// Manage and Save As have no key.
void VEKLayoutMenu::onInitAccelerators(std::vector<wxAcceleratorEntry>& entries)
{
    entries.emplace_back(wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', m_undoId);
    entries.emplace_back(wxACCEL_CTRL | wxACCEL_SHIFT, 'Y', m_redoId);
    entries.emplace_back(wxACCEL_CTRL | wxACCEL_SHIFT, 'U', m_updateId);
    entries.emplace_back(wxACCEL_CTRL | wxACCEL_SHIFT, 'R', m_revertId);
    entries.emplace_back(wxACCEL_ALT | wxACCEL_SHIFT, WXK_RETURN, m_fullScreenId);
}

void VEKLayoutMenu::showManageLayoutsDialog()
{
    // The weak reference is null after the dialog is destroyed, so the next call makes a new one
    // instead of using a dangling pointer.
    if (!m_dialog)
        m_dialog = new ManageLayoutsDialog(m_layouts, m_frame, wxID_ANY, "Layouts", wxDefaultPosition, wxDefaultSize,
                                           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "ManageLayoutsDialog");
    m_dialog->Show();
    m_dialog->Raise();
}

void VEKLayoutMenu::saveLayoutAs()
{
    if (!m_layouts)
        return;
    wxUtils::KQSimpleMultiOptionDialog dialog(m_frame, "New Layout", wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    // The first argument of each item is the key by which its value is read back after the dialog
    // closes.
    dialog.addTextItem("LayoutName", wxString(), wxString(), m_layouts->getLayoutNameValidator());
    dialog.addBoolItem("Lock", "Create locked layout", true);
    dialog.addBoolItem("Switch", "Switch to new layout", true);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The switch uses the name that saveNewLayout returns, not the typed text, and an empty result
    // means no switch.
    const wxString name = m_layouts->saveNewLayout(dialog.getTextValue("LayoutName"), dialog.getBoolValue("Lock"));
    if (!name.empty() && dialog.getBoolValue("Switch"))
        m_layouts->switchToLayout(name, true);
}

// Update and Revert ask for the current layout when the command arrives, not when the menu was
// built. The null test lets the later branches use the manager freely.
void VEKLayoutMenu::onCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id == m_manageId)
        showManageLayoutsDialog();
    else if (id == m_saveAsId)
        saveLayoutAs();
    else if (!m_layouts)
        return;
    else if (id == m_undoId)
        m_layouts->undoLayoutChange();
    else if (id == m_redoId)
        m_layouts->redoLayoutChange();
    else if (id == m_updateId)
        m_layouts->updateLayout(m_layouts->getCurrentLayout());
    else if (id == m_revertId)
        m_layouts->revertLayout(m_layouts->getCurrentLayout());
    else if (id == m_fullScreenId && m_frame)
        m_frame->showFullScreen(!m_frame->isFullScreen());
}

} // namespace VEK
