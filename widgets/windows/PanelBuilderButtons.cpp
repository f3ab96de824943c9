// The panel builder's makers of buttons, text boxes, check and radio boxes
// and the standard button rows.

#include "widgets/windows/PanelBuilder.h"

#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQCheckBox.h"
#include "widgets/controls/KQColourLegend.h"
#include "widgets/controls/KQColourSwatch.h"
#include "widgets/controls/KQRadioBox.h"
#include "widgets/menus/KQMenuBar.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/PathControls.h"
#include "widgets/script/KQScriptControl.h"

#include <wx/sizer.h>

namespace wxUtils {

// Creates buttons, text boxes and other single controls under the builder's current parent window
// and hands each to addWindowToSizer, so where a control lands depends on what is open when the
// maker is called. The general button makers meet in placeButton, which sets the tool tip, while
// buttons with standard ids go through addStandardButton. addButtonRow strings such buttons into a
// row with a sizer of its own. The makers of single controls return the raw pointer for further
// set-up; the wx parent destroys the control, so the pointer is not the caller's to free.
KQButton* PanelBuilder::placeButton(KQButton* button, const wxString& toolTip, int proportion, int flags)
{
    // An empty tip skips the call, so the button is left as its constructor made it.
    if (!toolTip.empty())
        button->SetToolTip(toolTip);
    addWindowToSizer(button, AnyWindow, proportion, flags, 0);
    return button;
}

// Uses wxID_ANY, so wx picks the id and handlers have to be bound through the returned button.
// Where a known id is needed, addStandardButton and its wrappers fit instead. The bitmap and image
// overloads differ from this one only in the face they pass on.
KQButton* PanelBuilder::addButton(const wxString& label, const wxString& toolTip, int proportion, int flags,
                                  const wxSize& size, unsigned long style)
{
    return placeButton(new KQButton(getParentWindow(), wxID_ANY, label, wxDefaultPosition, size, style), toolTip,
                       proportion, flags);
}

KQButton* PanelBuilder::addButton(const wxBitmap& bitmap, const wxString& toolTip, int proportion, int flags,
                                  const wxSize& size, unsigned long style)
{
    return placeButton(new KQButton(getParentWindow(), wxID_ANY, bitmap, wxDefaultPosition, size, style), toolTip,
                       proportion, flags);
}

KQButton* PanelBuilder::addButton(const wxImage& image, const wxString& toolTip, int proportion, int flags,
                                  const wxSize& size, unsigned long style)
{
    return placeButton(new KQButton(getParentWindow(), wxID_ANY, image, wxDefaultPosition, size, style), toolTip,
                       proportion, flags);
}

// Fixes the width alone: wxSize(74, -1) asks for 74 pixels across and leaves the height at its
// default. addButtonRow uses the same size, so change both together if the two kinds should keep
// matching.
KQButton* PanelBuilder::addFixedButton(const wxString& label, const wxString& toolTip, int proportion, int flags,
                                       unsigned long style)
{
    return addButton(label, toolTip, proportion, flags, wxSize(74, -1), style);
}

// ORs KQBU_CHECK into the style, so the caller's other bits survive and the flag need not be
// passed in.
KQButton* PanelBuilder::addCheckButton(const wxBitmap& bitmap, const wxString& toolTip, int proportion, int flags,
                                       const wxSize& size, unsigned long style)
{
    return addButton(bitmap, toolTip, proportion, flags, size, style | KQButton::KQBU_CHECK);
}

KQButton* PanelBuilder::addCheckButton(const wxImage& image, const wxString& toolTip, int proportion, int flags,
                                       const wxSize& size, unsigned long style)
{
    return addButton(image, toolTip, proportion, flags, size, style | KQButton::KQBU_CHECK);
}

// Calls the constructor directly because the addButton overloads take only one picture; the tool
// tip and the sizer are still left to placeButton.
KQButton* PanelBuilder::addCheckButton(const wxBitmap& bitmap, const wxBitmap& checkedBitmap,
                                       const wxString& toolTip, int proportion, int flags, const wxSize& size,
                                       unsigned long style)
{
    return placeButton(new KQButton(getParentWindow(), wxID_ANY, bitmap, checkedBitmap, wxDefaultPosition, size,
                                    style | KQButton::KQBU_CHECK),
                       toolTip, proportion, flags);
}

KQSimpleTextCtrl* PanelBuilder::addTextBox(int proportion, int flags, const wxSize& size, unsigned long style)
{
    auto* text = new KQSimpleTextCtrl(getParentWindow(), wxID_ANY, wxString(), wxDefaultPosition, size, style,
                                      wxDefaultValidator, "KQSimpleTextCtrl");
    addWindowToSizer(text, AnyWindow, proportion, flags, 0);
    return text;
}

FilenameControl* PanelBuilder::addFilenameControl(int proportion, int flags, const wxSize& size, unsigned long style)
{
    // The constructor is given no parent. The parent, id and size arrive in Create, which
    // therefore has to run before the control is handed to the sizer.
    auto* control = new FilenameControl("Choose a file", wxString());
    control->Create(getParentWindow(), wxID_ANY, wxDefaultPosition, size, static_cast<long>(style),
                    "Filename control");
    addWindowToSizer(control, AnyWindow, proportion, flags, 0);
    return control;
}

DirectoryControl* PanelBuilder::addDirectoryControl(int proportion, int flags, const wxSize& size,
                                                    unsigned long style)
{
    // Two steps again: Create supplies the parent and size, so it must stay ahead of
    // addWindowToSizer.
    auto* control = new DirectoryControl;
    control->Create(getParentWindow(), wxID_ANY, wxString(), wxDefaultPosition, size, static_cast<long>(style),
                    "Directory control");
    addWindowToSizer(control, AnyWindow, proportion, flags, 0);
    return control;
}

KQColourSwatch* PanelBuilder::addColourSwatch(int proportion, int flags, const wxSize& size, unsigned long style)
{
    auto* swatch = new KQColourSwatch(getParentWindow(), wxID_ANY, wxDefaultPosition, size, static_cast<long>(style),
                                      "KQColourSwatch");
    addWindowToSizer(swatch, AnyWindow, proportion, flags, 0);
    return swatch;
}

KQColourLegend* PanelBuilder::addColourLegend(int proportion, int flags, const wxSize& size, unsigned long style)
{
    // Built empty and then attached to its parent by Create, in the same order as the path
    // controls.
    auto* legend = new KQColourLegend;
    legend->Create(getParentWindow(), wxID_ANY, wxDefaultPosition, size, static_cast<long>(style),
                   "Colour Legend Control");
    addWindowToSizer(legend, AnyWindow, proportion, flags, 0);
    return legend;
}

KQScriptControl* PanelBuilder::addScriptControl(int proportion, int flags, const wxSize& size, unsigned long style)
{
    auto* script = new KQScriptControl(getParentWindow(), wxID_ANY, wxDefaultPosition, size, static_cast<long>(style),
                                       "KQScriptControl");
    addWindowToSizer(script, AnyWindow, proportion, flags, 0);
    return script;
}

KQCheckBox* PanelBuilder::addCheckBox(const wxString& label, int proportion, int flags, const wxSize& size,
                                      unsigned long style)
{
    auto* box = new KQCheckBox(getParentWindow(), wxID_ANY, label, wxDefaultPosition, size, style, "KQCheckBox");
    addWindowToSizer(box, AnyWindow, proportion, flags, 0);
    return box;
}

KQRadioBox* PanelBuilder::addRadioBox(int proportion, int flags, const wxSize& size, unsigned long style)
{
    auto* box = new KQRadioBox(getParentWindow(), wxID_ANY, wxDefaultPosition, size, style, "KQRadioBox");
    addWindowToSizer(box, AnyWindow, proportion, flags, 0);
    return box;
}

KQMenuBar* PanelBuilder::addMenuBar(int proportion, int flags, const wxSize& size, unsigned long style)
{
    auto* bar = new KQMenuBar(getParentWindow(), wxID_ANY, wxDefaultPosition, size, style, "KQMenuBar");
    // Recorded as MenuBar instead of AnyWindow, which keeps it distinct from ordinary controls. It
    // is not pushed as a parent, so controls added next become its siblings, not its children.
    addWindowToSizer(bar, MenuBar, proportion, flags, 0);
    return bar;
}

// Gives the button the caller's id in place of wxID_ANY, with style 0 and no tool tip. The named
// makers below and addButtonRow all build through here, so a change to this constructor call
// reaches every standard button.
KQButton* PanelBuilder::addStandardButton(int id, const wxString& label, int proportion, int flags,
                                          const wxSize& size)
{
    auto* button = new KQButton(getParentWindow(), id, label, wxDefaultPosition, size, 0);
    addWindowToSizer(button, AnyWindow, proportion, flags, 0);
    return button;
}

// The style argument is unnamed and has no effect, here and in the other named makers below,
// because addStandardButton takes none. wxID_OK is the id that wxDialog treats as its affirmative
// button by default.
KQButton* PanelBuilder::addOKButton(const wxString& label, int proportion, int flags, const wxSize& size,
                                    unsigned long)
{
    return addStandardButton(wxID_OK, label, proportion, flags, size);
}

// wxID_CANCEL is the id wxDialog looks for by default when it is dismissed, for instance with the
// Escape key.
KQButton* PanelBuilder::addCancelButton(const wxString& label, int proportion, int flags, const wxSize& size,
                                        unsigned long)
{
    return addStandardButton(wxID_CANCEL, label, proportion, flags, size);
}

// Unlike wxID_OK and wxID_CANCEL, wxID_YES has no default action in wxDialog, so the owner must
// handle the button's event or name the id with SetAffirmativeId. The No and "to all" ids need
// handling by the owner too.
KQButton* PanelBuilder::addYesButton(const wxString& label, int proportion, int flags, const wxSize& size,
                                     unsigned long)
{
    return addStandardButton(wxID_YES, label, proportion, flags, size);
}

KQButton* PanelBuilder::addYesToAllButton(const wxString& label, int proportion, int flags, const wxSize& size,
                                          unsigned long)
{
    return addStandardButton(wxID_YESTOALL, label, proportion, flags, size);
}

KQButton* PanelBuilder::addNoButton(const wxString& label, int proportion, int flags, const wxSize& size,
                                    unsigned long)
{
    return addStandardButton(wxID_NO, label, proportion, flags, size);
}

KQButton* PanelBuilder::addNoToAllButton(const wxString& label, int proportion, int flags, const wxSize& size,
                                         unsigned long)
{
    return addStandardButton(wxID_NOTOALL, label, proportion, flags, size);
}

// By default wxDialog answers wxID_APPLY by validating and transferring its data while staying
// open.
KQButton* PanelBuilder::addApplyButton(const wxString& label, int proportion, int flags, const wxSize& size,
                                       unsigned long)
{
    return addStandardButton(wxID_APPLY, label, proportion, flags, size);
}

// Lays the buttons out from left to right in list order, inside a horizontal sizer opened and
// closed here. The caller's own sizer is current again afterwards.
void PanelBuilder::addButtonRow(std::initializer_list<RowButton> buttons)
{
    beginHSizer(0, wxEXPAND);
    // The spacer is the only item with a proportion, so it takes the spare width and pushes the
    // buttons to the right. In a row 400 wide, two buttons of 74 leave it 400 - 148 = 252, less
    // any borders.
    addStretchSpacer(1);
    for (const RowButton& entry : buttons) {
        KQButton* button = addStandardButton(entry.id, entry.label, 0, 0, wxSize(74, -1));
        // A null out pointer means the caller does not want that button; it is still created and
        // shown.
        if (entry.out)
            *entry.out = button;
    }
    // Pairs with beginHSizer above; without it, whatever the caller adds next would join the
    // button row.
    endSizer();
}

// Either pointer may be null. A non-null one is filled before the call returns, so handlers can be
// bound straight away.
void PanelBuilder::addOKCancelButtons(KQButton** ok, KQButton** cancel)
{
    addButtonRow({{"OK", wxID_OK, ok}, {"Cancel", wxID_CANCEL, cancel}});
}

// The order in the list is the order on screen: Yes leftmost, Cancel at the right edge. Null
// pointers are skipped as in addOKCancelButtons.
void PanelBuilder::addYesNoCancelButtons(KQButton** yes, KQButton** no, KQButton** cancel)
{
    addButtonRow({{"Yes", wxID_YES, yes}, {"No", wxID_NO, no}, {"Cancel", wxID_CANCEL, cancel}});
}

} // namespace wxUtils
