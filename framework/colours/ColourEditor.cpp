// VEK::ColourEditor: building the panel, showing the colour manager's state
// and the user's edits.
#include "framework/colours/ColourEditor.h"

#include "framework/app/VEKglobals.h"
#include "framework/colours/AddRenameColourScheme.h"
#include "framework/colours/ColourManager.h"
#include "framework/env/EnvData.h"
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQColourSwatch.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/controls/KQSliderPanels.h"
#include "widgets/list/KQListControl.h"
#include "widgets/list/KQListItem.h"
#include "widgets/utils/WindowUtils.h"
#include "widgets/windows/KQMessageBox.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/sizer.h>

namespace VEK {

namespace {

/// Clears a flag again when the scope ends.
class ColourEditorShowingScope {
public:
    // The earlier value is kept and put back, rather than plain false, so a scope that ends inside
    // another one leaves the flag set for the outer one.
    explicit ColourEditorShowingScope(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~ColourEditorShowingScope() { m_flag = m_previous; }
    ColourEditorShowingScope(const ColourEditorShowingScope&) = delete;
    ColourEditorShowingScope& operator=(const ColourEditorShowingScope&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

// Has to agree with kCustomColourSlots in ColourManager.cpp: the manager ignores writes to slots
// outside 0 to 15.
constexpr int kColourEditorCustomColours = 16;
constexpr int kColourEditorListStyle = 0x800000; // one column, no header, always a scroll bar

} // namespace

ColourEditor::ColourEditor() = default;

ColourEditor::~ColourEditor()
{
    m_addRename.reset(); // before the panel's children go: it is one of them
    // Only an editor that init registered takes itself off the list, and only while the manager
    // still exists. Left in the list, it would be a dangling observer.
    if (m_observing && gVEK.colourManager)
        gVEK.colourManager->observers.remove(this, 1);
}

bool ColourEditor::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                          const wxString& name)
{
    if (!wxUtils::KQPanel::Create(parent, id, pos, size, static_cast<unsigned long>(style), name))
        return false;
    ColourManager* colours = gVEK.colourManager;
    // Without a manager the slider starts at 1.0, the same value the manager itself gives when it
    // has no database.
    const float gamma = colours ? colours->getGammaCorrection() : 1.0f;
    {
        wxUtils::PanelBuilder builder(this, 2);
        builder.beginVSizer(0, 0);
        builder.addStaticText("Active scheme:", 0, 0, wxDefaultSize, 0, 1);
        builder.beginHSizer(0, wxEXPAND);
        m_schemes = builder.addComboBox(1, 0, wxDefaultSize, 64);
        builder.endSizer();
        builder.beginHSizer(0, wxEXPAND);
        m_add = builder.addFixedButton("Add...");
        m_remove = builder.addFixedButton("Remove...");
        m_rename = builder.addFixedButton("Rename...");
        builder.endSizer();
        builder.addVSpacer(4);
        builder.addStaticText("Groups:", 0, 0, wxDefaultSize, 0, 1);
        builder.beginHSizer(1, wxEXPAND);
        m_groups = builder.addListControl(1, wxEXPAND, wxSize(-1, 100), kColourEditorListStyle);
        builder.endSizer();
        builder.addVSpacer(4);
        builder.addStaticText("Display items:", 0, 0, wxDefaultSize, 0, 1);
        builder.beginHSizer(2, wxEXPAND);
        m_items = builder.addListControl(1, wxEXPAND, wxSize(-1, 200), kColourEditorListStyle);
        m_swatch = builder.addColourSwatch(0, wxEXPAND);
        builder.endSizer();
        builder.addVSpacer(2);
        builder.beginHSizer(0, wxEXPAND);
        builder.addStaticText("Gamma Correction", 0, 0, wxDefaultSize, 0, 0);
        // The lower end of 0.8 matters: the manager divides by the gamma when it decodes colours,
        // so a value chosen here can never be zero.
        m_gamma = builder.addFloatSlider(gamma, 0.8f, 2.0f, 1, wxEXPAND);
        builder.endSizer();
        builder.beginHSizer(0, 0);
        m_undo = builder.addFixedButton("Undo");
        m_redo = builder.addFixedButton("Redo");
        m_reset = builder.addFixedButton("Reset All...");
        builder.endSizer();
        builder.endSizer();
    }
    // init appends rows to both lists, so each needs its column before that. A list that already
    // has a column is left alone.
    for (wxUtils::KQListControl* list : {m_groups, m_items})
        if (list->getColumnCount() == 0)
            list->addColumn(0, wxString());
    // Handlers are bound before init runs, so row selections made by init can already raise
    // events; the two list selection handlers drop those while m_showing is set.
    m_schemes->Bind(wxUtils::wxUTILS_EVT_CB_CHANGED, &ColourEditor::onCurrentColourSchemeChanged, this);
    m_groups->Bind(wxUtils::wxUTILS_EVT_LC_ITEM_SELECTED, &ColourEditor::onCurrentDisplayItemGroupChanged, this);
    m_items->Bind(wxUtils::wxUTILS_EVT_LC_ITEM_SELECTED, &ColourEditor::onCurrentDisplayItemChanged, this);
    m_items->Bind(wxUtils::wxUTILS_EVT_LC_ITEM_ACTIVATED, &ColourEditor::onCurrentDisplayItemDoubleClick, this);
    m_swatch->Bind(wxUTILS_EVT_COLOURCHANGED, &ColourEditor::onCurrentDisplayItemColourChanged, this);
    m_add->Bind(wxEVT_BUTTON, &ColourEditor::onAddColourScheme, this);
    m_remove->Bind(wxEVT_BUTTON, &ColourEditor::onRemoveColourScheme, this);
    m_rename->Bind(wxEVT_BUTTON, &ColourEditor::onRenameColourScheme, this);
    m_undo->Bind(wxEVT_BUTTON, &ColourEditor::onUndo, this);
    m_redo->Bind(wxEVT_BUTTON, &ColourEditor::onRedo, this);
    m_reset->Bind(wxEVT_BUTTON, &ColourEditor::onResetToFactoryDefaults, this);
    m_gamma->Bind(wxEVT_SCROLL_THUMBRELEASE, &ColourEditor::onGammaSliderChanged, this);
    init();
    return true;
}

// Can be called again: m_observing keeps the panel from registering twice, while the contents are
// shown afresh each time.
void ColourEditor::init()
{
    ColourManager* colours = gVEK.colourManager;
    if (colours && !m_observing) {
        colours->observers.add(this, 2);
        m_observing = true;
    }
    // The order matters. The active scheme can be selected only once the names are in the combo
    // box, the items depend on the text of the current group row, and the colour depends on the
    // scheme, group and item rows together.
    loadColourSchemes();
    loadDisplayItemGroups();
    showActiveScheme();
    showCurrentDisplayItemGroup();
    showCurrentDisplayItemColour();
    setupSwatchCustomColours();
    if (colours && m_undo && m_redo) {
        m_undo->Enable(colours->canUndo());
        m_redo->Enable(colours->canRedo());
    }
    initUserInterface();
}

void ColourEditor::initUserInterface()
{
    if (m_items)
        m_items->SetFocus();
}

// Names are added in the manager's order with none left out, because onCurrentColourSchemeChanged
// hands the selected row straight to the manager as a scheme index. Sorting or filtering here
// would activate the wrong scheme.
void ColourEditor::loadColourSchemes()
{
    ColourManager* colours = gVEK.colourManager;
    if (!m_schemes || !colours)
        return;
    m_schemes->clear();
    for (int i = 0; i < colours->getColourSchemeCount(); ++i)
        m_schemes->addString(colours->getColourSchemeName(i));
}

void ColourEditor::loadDisplayItemGroups()
{
    ColourManager* colours = gVEK.colourManager;
    if (!m_groups || !colours)
        return;
    const ColourEditorShowingScope showing(m_showing);
    m_groups->deleteAllItems();
    for (int i = 0; i < colours->getDisplayItemCount(); ++i) {
        const wxString group = colours->getDisplayItemGroupName(i);
        // Many items share a group, and each group gets one row: items in groups "A", "B" and "A"
        // give two rows.
        if (!m_groups->findItem(group))
            m_groups->appendItem(group);
    }
    // After sorting, a row number no longer matches any index in the manager. m_currentGroup is a
    // row of the sorted list, so lookups in the manager go by the row's text.
    wxUtils::KQListItemCompareStrategyAlphabetical alphabetical(0);
    m_groups->sort(alphabetical);
}

void ColourEditor::showActiveScheme()
{
    ColourManager* colours = gVEK.colourManager;
    if (!m_schemes || !m_remove || !m_rename || !m_swatch || !colours)
        return;
    // The scheme is found by name. If the active name is not in the combo box, for instance
    // because no scheme is active, the selection is not touched.
    const int index = m_schemes->getStringIndex(colours->getActiveColourSchemeName());
    if (index >= 0)
        m_schemes->setSelectionIndex(index);
    // One scheme has to remain; ColourManager::removeColourScheme refuses to remove the last one
    // too.
    m_remove->Enable(colours->getColourSchemeCount() > 1);
}

// Refills the item list for m_currentGroup but selects no item. Callers follow it with
// showCurrentDisplayItemColour, which selects the row m_currentItem and updates the swatch.
void ColourEditor::showCurrentDisplayItemGroup()
{
    ColourManager* colours = gVEK.colourManager;
    if (!m_groups || !m_items || !colours)
        return;
    // Without the guard, a selection event raised below would reach
    // onCurrentDisplayItemGroupChanged, which sets m_currentItem back to 0 and calls this method
    // again.
    const ColourEditorShowingScope showing(m_showing);
    m_groups->clearSelection();
    m_groups->selectItemByIndex(m_currentGroup, true);
    m_items->deleteAllItems();
    const wxString group = m_groups->getItemTextByIndex(m_currentGroup);
    for (int i = 0; i < colours->getDisplayItemCount(); ++i)
        if (colours->getDisplayItemGroupName(i) == group)
            m_items->appendItem(colours->getDisplayItemName(i));
    wxUtils::KQListItemCompareStrategyAlphabetical alphabetical(0);
    m_items->sort(alphabetical);
}

void ColourEditor::showCurrentDisplayItemColour()
{
    ColourManager* colours = gVEK.colourManager;
    if (!m_schemes || !m_items || !m_swatch || !colours)
        return;
    const ColourEditorShowingScope showing(m_showing);
    m_items->clearSelection();
    m_items->selectItemByIndex(m_currentItem, true);
    // Scheme, group and item are all taken from the text shown in the controls, the same way
    // onCurrentDisplayItemColourChanged takes them, so the colour shown and the colour edited
    // belong to the same entry.
    const int scheme = colours->getColourSchemeIndex(m_schemes->getSelectionString());
    const wxString group = m_groups ? m_groups->getItemTextByIndex(m_currentGroup) : wxString();
    const wxColour colour = colours->getDisplayItemColour(scheme, group, m_items->getItemTextByIndex(m_currentItem));
    // The manager returns an invalid colour when the scheme, the item or its entry for that scheme
    // does not exist; the swatch then shows "unknown" instead of a misleading colour.
    if (colour.IsOk())
        m_swatch->setColour(colour, 1.0f);
    else
        m_swatch->setUnknownColour();
}

// Called from init only. After that the picker holds the slots, and
// onCurrentDisplayItemColourChanged writes them back to the manager.
void ColourEditor::setupSwatchCustomColours()
{
    ColourManager* colours = gVEK.colourManager;
    if (!m_swatch || !colours)
        return;
    for (int slot = 0; slot < kColourEditorCustomColours; ++slot)
        m_swatch->setDialogCustomColour(slot, colours->getSwatchCustomColour(slot));
}

void ColourEditor::onColourSchemeChanged()
{
    ColourManager* colours = gVEK.colourManager;
    if (!colours)
        return;
    {
        // The combo box is emptied and refilled on every change, so the panel is frozen for the
        // length of this block. Saving comes after it, once the controls can be drawn again.
        const wxUtils::WindowFreezer freezer(this);
        // The groups and items are not reloaded here, so m_currentGroup and m_currentItem still
        // refer to the same rows when the colour is shown.
        loadColourSchemes();
        showActiveScheme();
        showCurrentDisplayItemColour();
        if (m_gamma)
            m_gamma->SetValue(colours->getGammaCorrection());
        if (m_undo)
            m_undo->Enable(colours->canUndo());
        if (m_redo)
            m_redo->Enable(colours->canRedo());
        initUserInterface();
    }
    colours->saveToPreferences();
}

void ColourEditor::onCurrentColourSchemeChanged(wxCommandEvent&)
{
    // An index below zero means that nothing is selected, and then the active scheme stays as it
    // is.
    if (ColourManager* colours = gVEK.colourManager; colours && m_schemes && m_schemes->getSelectionIndex() >= 0)
        colours->setActiveColourScheme(m_schemes->getSelectionIndex());
}

void ColourEditor::onCurrentDisplayItemGroupChanged(wxUtils::KQListEvent& event)
{
    if (m_showing || !m_groups)
        return;
    // Both rows are set before anything is shown, since the show methods read them. The item goes
    // back to row 0 because the old row number belonged to another group's list.
    m_currentGroup = m_groups->getItemIndex(event.getItem());
    m_currentItem = 0;
    showCurrentDisplayItemGroup();
    showCurrentDisplayItemColour();
}

void ColourEditor::onCurrentDisplayItemChanged(wxUtils::KQListEvent& event)
{
    if (m_showing || !m_items)
        return;
    // The group and its list stay the same, so only the highlighted row and the swatch need to be
    // brought up to date.
    m_currentItem = m_items->getItemIndex(event.getItem());
    showCurrentDisplayItemColour();
}

void ColourEditor::onCurrentDisplayItemDoubleClick(wxUtils::KQListEvent&)
{
    if (!m_swatch || !m_items)
        return;
    // No result is read here. A colour change reaches the manager through the swatch's own event
    // and onCurrentDisplayItemColourChanged.
    m_swatch->editColour();
    m_items->SetFocus();
}

void ColourEditor::onCurrentDisplayItemColourChanged(wxCommandEvent&)
{
    ColourManager* colours = gVEK.colourManager;
    if (!m_schemes || !m_items || !m_swatch || !colours)
        return;
    wxColour colour;
    float alpha = 1.0f;
    // getColour fills in an alpha as well, but display items store red, green and blue only, so it
    // is not passed on.
    m_swatch->getColour(colour, alpha);
    const int scheme = colours->getColourSchemeIndex(m_schemes->getSelectionString());
    const wxString group = m_groups ? m_groups->getItemTextByIndex(m_currentGroup) : wxString();
    // The calls below each open a change block of their own: one for the item and sixteen for the
    // custom colours. This outer block joins them into a single undo step, and it must be closed
    // by the thaw at the end.
    colours->freeze();
    colours->setDisplayItemColour(scheme, group, m_items->getItemTextByIndex(m_currentItem), colour);
    for (int slot = 0; slot < kColourEditorCustomColours; ++slot)
        colours->setSwatchCustomColour(slot, m_swatch->getDialogCustomColour(slot));
    colours->thaw();
}

void ColourEditor::buildAddRenameDialog()
{
    // The previous dialog is destroyed first, so the panel has at most one of them as a child.
    m_addRename.reset();
    // The panel is its parent, so that nothing but the panel deletes it.
    auto dialog = std::make_unique<AddRenameColourScheme>();
    // The dialog is kept only if it could be built. Otherwise it is destroyed on return and
    // m_addRename stays null, which runAddRenameDialog checks.
    if (dialog->build(this, wxID_ANY))
        m_addRename = std::move(dialog);
}

// The mode is an int because the header only forward-declares AddRenameColourScheme and so cannot
// name its nested enum. Mode and proposed name are set before the dialog runs.
void ColourEditor::runAddRenameDialog(int mode, const wxString& proposal)
{
    buildAddRenameDialog();
    if (!m_addRename)
        return;
    m_addRename->setMode(static_cast<AddRenameColourScheme::AddRenameMode>(mode));
    m_addRename->setColourSchemeName(proposal);
    m_addRename->run();
}

void ColourEditor::onAddColourScheme(wxCommandEvent&)
{
    // With "Default" active, the dialog proposes "Copy of Default".
    if (ColourManager* colours = gVEK.colourManager)
        runAddRenameDialog(AddRenameColourScheme::Add, "Copy of " + colours->getActiveColourSchemeName());
}

void ColourEditor::onRenameColourScheme(wxCommandEvent&)
{
    if (ColourManager* colours = gVEK.colourManager)
        runAddRenameDialog(AddRenameColourScheme::Rename, colours->getActiveColourSchemeName());
}

void ColourEditor::onRemoveColourScheme(wxCommandEvent&)
{
    ColourManager* colours = gVEK.colourManager;
    if (!colours)
        return;
    // The active name is read after the user has answered, so the scheme removed is the one active
    // at that moment.
    if (wxUtils::KQMessageBox("Are you sure you want to remove the active scheme?", "Remove Scheme", wxYES_NO,
                              this) == wxYES)
        colours->removeColourScheme(colours->getActiveColourSchemeName());
}

void ColourEditor::onUndo(wxCommandEvent&)
{
    if (ColourManager* colours = gVEK.colourManager)
        colours->undo();
}

void ColourEditor::onRedo(wxCommandEvent&)
{
    if (ColourManager* colours = gVEK.colourManager)
        colours->redo();
}

void ColourEditor::onResetToFactoryDefaults(wxCommandEvent&)
{
    ColourManager* colours = gVEK.colourManager;
    if (!colours)
        return;
    // Without environment data the message box simply has an empty caption.
    const wxString caption = gVEK.envData ? gVEK.envData->getAppLongDisplayName() : wxString();
    // All of the user's schemes are at stake, so No is the default button and a hasty Enter
    // changes nothing.
    if (wxUtils::KQMessageBox("Are you sure?\n\nThis command will remove all your schemes.", caption,
                              wxYES_NO | wxNO_DEFAULT) == wxYES)
        colours->restoreToDefaults();
}

void ColourEditor::onGammaSliderChanged(wxScrollEvent& event)
{
    // Skipping lets the slider's own handling and other handlers see the event too. The value is
    // taken from the slider, since a scroll event carries only an integer position.
    event.Skip();
    if (ColourManager* colours = gVEK.colourManager; colours && m_gamma)
        colours->setGammaCorrection(m_gamma->GetValue());
}

} // namespace VEK
