#pragma once
/// \file
/// wxUtils::KQColourLegend: a key of coloured samples with labels, one row
/// each. With `ClickableRows` a left release toggles the row under the
/// pointer (the label greys out) and sends a wxEVT_COMMAND_LEFT_CLICK event
/// with the row's index; the hand cursor shows over the rows. Row bottoms
/// are known after the first paint; before it, clicks do nothing.

#include "widgets/windows/KQWindow.h"

#include <vector>

namespace wxUtils {

class KQColourLegend : public KQWindow {
public:
    enum StyleBits : unsigned long { ClickableRows = 0x10, SunkenFrame = 0x20 };

    KQColourLegend() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "Colour Legend Control");

    void addLegend(const wxColour& colour, const wxString& label);
    void deleteAllLegends();
    std::size_t getLegendCount() const { return m_entries.size(); }
    /// Invalid indices are ignored; no refresh.
    void setLegendEnabled(unsigned index, bool enabled);
    /// False for an invalid index.
    bool getLegendEnabled(unsigned index) const;
    /// The bottom of a row after the last paint, -1 before one.
    int getLegendBottom(unsigned index) const;
    /// The height of "W" in the standard font.
    int lineHeight() const;

protected:
    wxSize DoGetBestSize() const override;

private:
    struct Entry {
        wxColour colour;
        wxString label;
        bool enabled = true;
        int bottom = -1;
    };
    void onPaint(wxPaintEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    /// The first row whose bottom is not above `y`, or -1.
    int rowAt(int y) const;

    std::vector<Entry> m_entries;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQColourLegend);
};

} // namespace wxUtils
