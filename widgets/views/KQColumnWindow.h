#pragma once
/// \file
/// wxUtils::KQColumnWindow: the base of the library's multi-column views. A
/// headed-page scroll window whose top bar shows a row of column headers and
/// whose scrolled panel shows rows drawn by the derived class. It owns the
/// column model (texts, widths, minimum and best widths, auto-size,
/// resizing, visibility, image lists, sort arrows), paints the header and
/// computes the widths lazily: a change only marks the bounds dirty and the
/// next paint of the header or the content runs `computeBounds` once.
///
/// The header is interactive: dragging a column's right edge resizes it
/// (never to 10 pixels or less), a double click fits the column to its
/// content, and the right button offers a menu that switches auto-size per
/// column.

#include "widgets/views/KQColumnItemAttr.h"
#include "widgets/views/KQScrollWindow.h"

#include <wx/font.h>

#include <memory>
#include <vector>

class wxImageList;
class wxPaintEvent;
class wxEraseEvent;

namespace wxUtils {

class GuiController;
class KQMenu;

class KQColumnWindow : public KQScrollWindow {
public:
    enum ColumnWindowStyle : unsigned long {
        /// The best size is not clamped to 80..300 by 120..400.
        KQCW_NO_BEST_SIZE_LIMITS = 0x1000,
    };
    /// Column style bits showing a sort arrow in the header (up wins).
    enum ColumnSortStyle : long { ColumnSortDown = 0x20, ColumnSortUp = 0x40 };
    /// Pixels on either side of a column's right edge that count as the edge.
    static int COLUMN_HIT_TOLERANCE;

    /// Derived classes call `Create` from their own constructor: `Create`
    /// asks for `getItemHeight`, which only they supply.
    KQColumnWindow();
    KQColumnWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                   long scrollStyle, const wxString& name);
    ~KQColumnWindow() override;

    /// A scroll style of 0 means vertical and horizontal thin bars, headed
    /// page, no scroll blit.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                long scrollStyle, const wxString& name);

    virtual void showColumnHeader(bool show);
    virtual bool isColumnHeaderShown() const { return m_headerShown; }
    /// An index out of range leaves `out` as it is.
    virtual void getColumnHeaderText(unsigned column, wxString& out) const;
    virtual void setColumnHeaderText(unsigned column, const wxString& text);
    /// The top bar keeps its height until `showColumnHeader` or `Create`.
    virtual void setColumnHeaderFont(const wxFont& font);
    virtual const wxFont& getColumnHeaderFont() const { return m_headerFont; }
    /// 0 while the header is hidden.
    virtual int getHeaderHeight() const { return m_headerShown ? m_headerHeight : 0; }
    /// Replaces the column at `index` with a default one holding the text,
    /// or appends one when the index is not below the count.
    virtual void addColumn(unsigned index, const wxString& text);
    virtual unsigned getColumnCount() const { return static_cast<unsigned>(m_columns.size()); }
    /// The widths of the shown columns before it.
    virtual int getColumnX(unsigned column) const;
    virtual int getColumnWidth(unsigned column) const;
    virtual void setColumnWidth(unsigned column, int width);
    virtual void setColumnMinWidth(unsigned column, int width);
    virtual int getColumnMinWidth(unsigned column) const;
    virtual int getColumnBestWidth(unsigned column) const;
    /// A column that does not auto-size takes its best width.
    virtual void maximizeColumn(unsigned column);
    virtual bool getColumnAutosize(unsigned column) const;
    virtual bool getColumnAllowResize(unsigned column) const;
    virtual void setColumnAutosize(unsigned column, bool autosize);
    virtual void setColumnAllowResize(unsigned column, bool allow);
    virtual void showColumn(unsigned column, bool show);
    virtual bool isColumnShown(unsigned column) const;
    /// -1 when no column is shown.
    virtual int getLastColumnShown() const;
    virtual void toggleColumn(unsigned column);
    /// The shown column under the content point, -1 for none. `where` (may
    /// be null) receives 2 on a column's right edge, 1 inside a column
    /// below the first row's height, and is left alone otherwise.
    virtual int columnHitTest(const wxPoint& point, int* where) const;
    virtual void setColumnImageList(unsigned column, wxImageList* images);
    virtual wxImageList* getColumnImageList(unsigned column) const;
    /// Like `setColumnImageList`, but the window deletes the list.
    virtual void assignColumnImageList(unsigned column, wxImageList* images);
    virtual int getItemHeight() const = 0;
    /// The whole content (rows and columns) in pixels.
    virtual wxSize getContentSize() const = 0;
    virtual int getMinimumHeightForNoVerticalScrollbar(int rows) const;
    virtual void registerColumnHeaderStates();
    /// The derived class raises the columns' best widths for its content.
    virtual void doComputeBounds(wxDC& dc) = 0;
    virtual void computeBounds(wxDC& dc);
    virtual void dirtyBounds() { m_boundsDirty = true; }
    virtual bool boundsDirty() const { return m_boundsDirty; }
    virtual void renderColumnHeader(wxDC& dc);

    bool AcceptsFocusFromKeyboard() const override { return true; }

    void setSelectionColumn(int column) { m_selectionColumn = column; }
    int getSelectionColumn() const { return m_selectionColumn; }
    /// The column style word (sort arrows); 1 by default.
    long getColumnStyle(unsigned column) const;
    void setColumnStyle(unsigned column, long style);
    /// "&Auto Size Column" with one check item per shown column except the
    /// last shown one, its index as id; what the header's right button shows.
    KQMenu buildHeaderMenu() const;
    GuiController* getHeaderController() const { return m_headerController.get(); }

protected:
    /// The widths of the shown columns, as the last `computeBounds` left them.
    int getContentWidth() const { return m_contentWidth; }
    /// For `doComputeBounds`: the best width becomes at least `width`.
    void raiseColumnBestWidth(unsigned column, int width);
    void init();
    void recalcHeaderHeight();
    wxSize DoGetBestSize() const override;

private:
    struct Column {
        wxString text;
        wxImageList* images = nullptr;
        long style = 1;
        int width = 50;
        int minWidth = 0;
        int bestWidth = 0;
        int textOffset = 0;
        bool ownsImages = false;
        bool autosize = true;
        bool allowResize = true;
        bool shown = true;
    };
    static bool hasSortArrow(const Column& column) { return (column.style & (ColumnSortDown | ColumnSortUp)) != 0; }
    Column* column(unsigned index) { return index < m_columns.size() ? &m_columns[index] : nullptr; }
    const Column* column(unsigned index) const { return index < m_columns.size() ? &m_columns[index] : nullptr; }
    void storeImageList(unsigned index, wxImageList* images, bool owned);
    /// Sets a field of a valid column when the value differs, and marks the bounds dirty.
    template <typename T>
    void setIfChanged(unsigned index, T Column::*field, T value);

    void onSize(wxSizeEvent& event);
    /// A drag of a header edge cannot go on without the capture.
    void onHeaderCaptureLost(wxMouseCaptureLostEvent& event);
    void onPaintHeader(wxPaintEvent& event);
    void onEraseHeader(wxEraseEvent&) {}

    std::unique_ptr<GuiController> m_headerController;
    std::vector<Column> m_columns;
    int m_contentWidth = 0;
    bool m_headerShown = true;
    int m_headerHeight = 0;
    bool m_boundsDirty = true;
    wxFont m_headerFont;
    int m_selectionColumn = -1;
};

} // namespace wxUtils
