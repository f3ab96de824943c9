#pragma once
/// \file
/// wxUtils::CellRenderer: draws the cells of a KQListControl. Per cell a
/// background (selection, highlight or cell colour), then a row of elements
/// from left to right as the cell's style word asks (image, check box,
/// custom, text), and the grid lines. The active element list is rebuilt
/// only when the style changes between cells.

#include "widgets/views/KQColumnItemAttr.h"

#include <wx/gdicmn.h>

#include <vector>

class wxDC;

namespace wxUtils {

class GUIServices;
class KQListControl;
class KQListItem_;

class CellRenderer {
public:
    explicit CellRenderer(KQListControl* list);
    virtual ~CellRenderer() = default;
    CellRenderer(const CellRenderer&) = delete;
    CellRenderer& operator=(const CellRenderer&) = delete;

    virtual void drawRowLine(int y);
    virtual void drawColumnLine(int x);
    virtual void drawCellRect(wxRect rect, wxDC& dc);
    virtual void prepareElement(unsigned element);
    virtual void prepareText();
    virtual void prepareImage() {}
    virtual void prepareCheckBox() {}
    virtual void prepareCustom() {}
    virtual void drawCheckBox();
    virtual void drawText();
    virtual void drawImage();
    virtual void drawCustom() {}

    /// False for a null item.
    bool beginCell(KQListItem_* item, int column, bool focused);
    void drawCell(wxDC& dc, long style);
    const std::vector<unsigned>& getDefaultElementOrder() const { return m_defaultOrder; }
    void setDefaultElementOrder(const std::vector<unsigned>& order) { m_defaultOrder = order; }
    /// The active elements: the default order filtered by the style.
    void resetElementOrder(long style);

    /// Where the next element goes.
    int getCursorX() const { return m_cursorX; }
    /// The device context of the current paint, for lines between cells.
    void setDC(wxDC* dc) { m_dc = dc; }

protected:
    /// The plain text form: right aligned or 5 pixels in, then the text.
    void drawPlainText(const wxString& text);
    wxRect backgroundRect() const;

    wxDC* m_dc = nullptr;
    int m_cursorX = 0;
    int m_cursorY = 0;
    int m_column = 0;
    wxRect m_cellRect;
    long m_currentStyle = 1;
    bool m_focused = false;
    bool m_enabled = true;
    std::vector<unsigned> m_activeElements;
    std::vector<unsigned> m_defaultOrder{8, 4, 16, 2};
    KQListControl* m_list;
    KQListItem_* m_item = nullptr;
    GUIServices* m_services;
    KQColumnItemAttr* m_attributes = nullptr;
};

} // namespace wxUtils
