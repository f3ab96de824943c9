#pragma once
/// \file
/// VEK::KQAuiTabArt: the look of the notebooks' tabs: plain text tabs on a
/// background in the dialog's darkest tint, the active page in bold, a
/// separator line after each tab, and the notebook's buttons (close, window
/// list, left, right) as 16 x 16 patterns in the scheme's colours. Tabs
/// carry no close button of their own and the hidden-pages drop-down offers
/// nothing.
///
/// A colour observer: the button bitmaps are rebuilt whenever the colour
/// scheme changes; everything else reads the colour service at each call.

#include "framework/colours/ColourObserver.h"

#include <wx/aui/auibook.h>
#include <wx/aui/tabart.h>
#include <wx/bitmap.h>

namespace VEK {

class KQAuiTabArt : public wxAuiTabArt, public ColourObserver {
public:
    /// Joins the colour manager's observers (when there is one) and builds
    /// the bitmaps; the destructor leaves the observers.
    KQAuiTabArt();
    KQAuiTabArt(const KQAuiTabArt& other);
    KQAuiTabArt& operator=(const KQAuiTabArt&) = delete;
    ~KQAuiTabArt() override;

    wxAuiTabArt* Clone() override { return new KQAuiTabArt(*this); }
    void SetFlags(unsigned int flags) override { m_flags = flags; }
    unsigned int GetFlags() const { return m_flags; }
    // Sizes, fonts and colours come from the colour service: ignored.
    void SetSizingInfo(const wxSize&, size_t, wxWindow*) override {}
    void SetNormalFont(const wxFont&) override {}
    void SetSelectedFont(const wxFont&) override {}
    void SetMeasuringFont(const wxFont&) override {}
    void SetColour(const wxColour&) override {}
    void SetActiveColour(const wxColour&) override {}

    /// Tabs have no border.
    void DrawBorder(wxDC&, wxWindow*, const wxRect&) override {}
    void DrawBackground(wxDC& dc, wxWindow* window, const wxRect& rect) override;
    void DrawTab(wxDC& dc, wxWindow* window, const wxAuiNotebookPage& page, const wxRect& inRect, int closeButtonState,
                 wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) override;
    /// Close, window list, left and right; any other button draws nothing
    /// and leaves `outRect` as it is. A pressed button is drawn one pixel
    /// down and right; its reported rectangle is not moved.
    void DrawButton(wxDC& dc, wxWindow* window, const wxRect& inRect, int bitmapId, int buttonState, int orientation,
                    wxRect* outRect) override;
    /// The caption's width in the large font + 23 by its height; the bitmap,
    /// the active flag and the button state play no part.
    wxSize GetTabSize(wxDC& dc, wxWindow* window, const wxString& caption, const wxBitmapBundle& bitmap, bool active,
                      int closeButtonState, int* xExtent) override;
    /// -1: no page is chosen and no menu appears.
    int ShowDropDown(wxWindow*, const wxAuiNotebookPageArray&, int) override { return -1; }
    int GetIndentSize() override { return 0; }
    int GetBorderWidth(wxWindow*) override { return 0; }
    int GetAdditionalBorderSpace(wxWindow*) override { return 0; }
    /// The height of a tab of "ABCDEFGHIj" + 3.
    int GetBestTabCtrlSize(wxWindow* window, const wxAuiNotebookPageArray& pages,
                           const wxSize& requiredBitmapSize) override;

    /// Rebuilds the button bitmaps from the colour service.
    void onColourSchemeChanged() override;

private:
    enum Button { Close, WindowList, Left, Right, ButtonCount };

    /// [button][0 normal, 1 disabled]
    wxBitmap m_bitmaps[ButtonCount][2];
    unsigned int m_flags = 0;
    int m_tabMargin = 10;
    int m_separatorInset = 3;
    int m_textIndent = 3;
};

} // namespace VEK
