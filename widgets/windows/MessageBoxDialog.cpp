/*
 * Shows a KQDialog modally for one MessageBoxRequest and turns the button that closed it into a
 * wxOK, wxYES, wxNO or wxCANCEL answer. The style bits choose the button set, the icon painted at
 * run time, the check box and the centring. The request's flag presets the check box and takes its
 * state back before the dialog is deleted; the focus then returns to the window that held it.
 */
#include "widgets/windows/MessageBoxDialog.h"

#include "widgets/GUIServices.h"
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQCheckBox.h"
#include "widgets/controls/KQStaticText.h"
#include "widgets/windows/KQDialog.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

namespace wxUtils {

namespace {

constexpr long DontShowAgainBit = 0x20;

struct IconLook {
    long bit;
    wxColour fill;
    const char* glyph;
};

/// Our own pictures: a filled disc (a triangle for the exclamation) with
/// its glyph, on a transparent ground.
wxBitmap drawIcon(const IconLook& look)
{
    wxBitmap bitmap(32, 32, 32);
    {
        // The inner block ends the memory DC's life and so deselects the bitmap; only then can the
        // mask below be built from its pixels.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(look.fill.ChangeLightness(60), 1));
        dc.SetBrush(wxBrush(look.fill));
        if (look.bit == wxICON_EXCLAMATION) {
            const wxPoint triangle[] = {{16, 1}, {31, 30}, {1, 30}};
            dc.DrawPolygon(3, triangle);
        } else {
            dc.DrawCircle(16, 16, 15);
        }
        wxFont font(wxFontInfo(16).Bold().Family(wxFONTFAMILY_SWISS));
        dc.SetFont(font);
        dc.SetTextForeground(look.bit == wxICON_EXCLAMATION ? *wxBLACK : *wxWHITE);
        const wxSize extent = dc.GetTextExtent(look.glyph);
        // Half the extent is taken off to centre the glyph on x 16. The triangle is widest at its
        // foot, so its centre is lowered to 19: a glyph of 10 by 20 starts at (11, 6) on the disc
        // and at (11, 9) on the triangle.
        dc.DrawText(look.glyph, 16 - extent.x / 2, (look.bit == wxICON_EXCLAMATION ? 19 : 16) - extent.y / 2);
    }
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}

int answerFor(int returnCode)
{
    switch (returnCode) {
    case wxID_OK: return wxOK;
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    default: return wxCANCEL;
    }
}

} // namespace

wxBitmap messageBoxIcon(long style)
{
    static const IconLook looks[] = {
        {wxICON_ERROR, wxColour(200, 40, 40), "x"},
        {wxICON_INFORMATION, wxColour(40, 90, 190), "i"},
        {wxICON_QUESTION, wxColour(40, 90, 190), "?"},
        {wxICON_EXCLAMATION, wxColour(240, 200, 40), "!"},
    };
    for (const IconLook& look : looks)
        if (style & look.bit)
            return drawIcon(look);
    return wxBitmap();
}

int showMessageBoxDialog(const MessageBoxRequest& request)
{
    long style = request.style;
    if (!wxTheApp->GetTopWindow())
        wxTheApp->ProcessPendingEvents();
    // Taken before the dialog exists, as the dialog will move the focus.
    wxWindow* focus = wxWindow::FindFocus();

    auto* dialog = new KQDialog(request.parent, wxID_ANY, request.caption, wxPoint(request.x, request.y),
                                wxSize(400, -1), style | wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU, "KQDialog");
    int set = KQDialog::BUTTONS_OK;
    // Either bit alone brings both buttons. wxYES | wxOK ends as BUTTONS_OK yet keeps the wxCENTRE
    // added here; wxCANCEL on its own stays at BUTTONS_OK.
    if (style & (wxYES | wxNO)) {
        set = (style & wxCANCEL) ? KQDialog::BUTTONS_YES_NO_CANCEL : KQDialog::BUTTONS_YES_NO;
        style |= wxCENTRE;
    }
    if (style & wxOK) // tested second: OK wins over Yes and No
        set = (style & wxCANCEL) ? KQDialog::BUTTONS_OK_CANCEL : KQDialog::BUTTONS_OK;
    wxSizer* buttons = dialog->createStandardButtons(set, -1);
    if ((style & wxOK) && dialog->getOkButton())
        dialog->getOkButton()->SetFocus();

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    const wxBitmap icon = messageBoxIcon(style);
    if (icon.IsOk())
        top->Add(new wxStaticBitmap(dialog, wxID_ANY, icon), 0, wxALL, 8);
    top->Add(new KQStaticText(dialog, wxID_ANY, request.text, wxDefaultPosition, wxDefaultSize, 1,
                              KQStaticText::Standard, "KQStaticText"),
             1, wxLEFT | wxALIGN_CENTER_VERTICAL, 8);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND | wxALL, 8);
    KQCheckBox* dontShow = nullptr;
    if (style & DontShowAgainBit) {
        dontShow = new KQCheckBox(dialog, wxID_ANY, "Do not display this dialog again", wxDefaultPosition,
                                  wxDefaultSize, 0, "KQCheckBox");
        if (request.dontShowAgain)
            dontShow->setState(*request.dontShowAgain);
        column->Add(dontShow, 0, wxEXPAND | wxALL, 8);
    }
    column->Add(0, 2);
    column->Add(buttons, 1, wxALIGN_RIGHT);
    column->SetMinSize(200, -1);
    dialog->SetSizerAndFit(column);
    // Centring needs the final size, so it follows the fit.
    if (style & wxCENTRE)
        dialog->CentreOnParent(wxBOTH);

    const int code = dialog->ShowModal();
    // The check box is a child of the dialog and dies with it, so its state is read before the
    // delete.
    if (request.dontShowAgain && dontShow)
        *request.dontShowAgain = dontShow->isChecked();
    delete dialog;
    // Handlers run by the modal loop may have destroyed this window, so the saved pointer is
    // checked before use.
    if (focus && isLiveWindow(focus))
        focus->SetFocus();
    return answerFor(code);
}

} // namespace wxUtils
