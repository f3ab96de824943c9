#pragma once
/// \file
/// wxUtils::KQRadioBox: a vertical list of mutually exclusive items, each an
/// id and a label on a 14 px row. The first item added is selected; a click
/// on a row or the Up and Down keys select an item and send
/// wxEVT_COMMAND_RADIOBOX_SELECTED (handlers ask `getSelected`);
/// `selectItem` sends nothing. Ids are not checked for duplicates.

#include "widgets/windows/KQWindow.h"

#include <utility>
#include <vector>

namespace wxUtils {

class KQRadioBox : public KQWindow {
public:
    static constexpr int RowHeight = 14;

    KQRadioBox() = default;
    KQRadioBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQRadioBox");

    /// Adds style bit 0x08 (the window receives every key).
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                const wxString& name = "KQRadioBox");

    /// Appends; the first item becomes the selection.
    void addRadioItem(int id, const wxString& label);
    /// No event.
    void selectItem(int id);
    int getSelected() const { return m_selected; }
    int getNumberOfItems() const { return static_cast<int>(m_items.size()); }
    /// False for an unknown or the first id.
    bool getPreviousID(int id, int& out) const;
    /// False for the last id; an unknown id gives the first item's.
    bool getNextID(int id, int& out) const;
    /// -1 when absent.
    int indexFromID(int id) const;
    /// Processed at once; whether a handler took it.
    bool sendItemSelectedEvent();
    int getHotRow() const { return m_hotRow; }

protected:
    wxSize DoGetBestSize() const override { return {-1, getNumberOfItems() * RowHeight}; }

private:
    void onPaint(wxPaintEvent& event);
    void onMouse(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void stepSelection(bool forward);

    std::vector<std::pair<int, wxString>> m_items;
    int m_selected = -1;
    int m_hotRow = -1;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQRadioBox);
};

} // namespace wxUtils
