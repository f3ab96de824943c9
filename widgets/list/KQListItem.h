#pragma once
/// \file
/// wxUtils::KQListItem_: one row of a KQListControl (the list owns it):
/// one cell per column, flags, user data and its index in the list; and the
/// strategies the list sorts with.

#include "widgets/views/KQColumnItemAttr.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <memory>
#include <vector>

namespace wxUtils {

class KQListControl;

/// Data an item owns.
class KQListItemUserData {
public:
    virtual ~KQListItemUserData() = default;
};

/// Cell style bits: which elements a cell draws. 1 means "not set".
enum KQListCellStyle : long {
    KQLC_CELL_DEFAULT = 1,
    KQLC_CELL_TEXT = 2,
    KQLC_CELL_CHECKBOX = 4,
    KQLC_CELL_IMAGE = 8,
    KQLC_CELL_CUSTOM = 16,
};

struct KQListCell {
    wxString text;
    int image = -1;
    /// Where the renderer drew the check box; empty without one.
    wxRect checkBoxRect;
    KQColumnItemAttr::CheckState check = KQColumnItemAttr::CheckStateNone;
    KQColumnItemAttr* attributes = nullptr;
    long style = KQLC_CELL_DEFAULT;
    bool highlighted = false;
    bool rightAligned = false;
    bool textTruncated = false;
    /// Width of `text` as the last layout measured it, in the bold or the
    /// plain list font; -1 until measured. The list forgets it whenever the
    /// text or a list font changes.
    int measuredTextWidth = -1;
    bool measuredBold = false;
    /// The width the cell asked of its column at the last layout that
    /// looked at it; -1 before.
    int laidOutWidth = -1;
};

class KQListItem_ {
public:
    enum Flags { Selected = 0x1, Enabled = 0x2 };

    bool isSelected() const { return (flags & Selected) != 0; }
    bool isEnabled() const { return (flags & Enabled) != 0; }
    int getIndex() const { return index; }
    KQListCell* cell(int column) { return column >= 0 && column < static_cast<int>(cells.size()) ? &cells[column] : nullptr; }
    const KQListCell* cell(int column) const
    {
        return column >= 0 && column < static_cast<int>(cells.size()) ? &cells[column] : nullptr;
    }

    long rowStyle = KQLC_CELL_DEFAULT;
    std::vector<KQListCell> cells;
    void* userData = nullptr;
    std::unique_ptr<KQListItemUserData> assignedUserData;
    int flags = Enabled;
    KQColumnItemAttr* attributes = nullptr;
    int index = 0;
    /// The list that holds the row, set when it is added; a control that
    /// hit-tests several lists may tag a row with the list it found it in.
    KQListControl* owner = nullptr;
    bool readOnly = false;
    /// Waiting in the list's changed rows for the next layout.
    bool layoutPending = false;
};

class KQListItemCompareStrategy {
public:
    virtual ~KQListItemCompareStrategy() = default;
    void setListControl(KQListControl* list) { m_list = list; }
    KQListControl* getListControl() const { return m_list; }
    /// True when lhs goes before rhs.
    virtual bool compare(const KQListItem_* lhs, const KQListItem_* rhs) const = 0;

private:
    KQListControl* m_list = nullptr;
};

/// The current display order.
class KQListItemCompareStrategySpatial : public KQListItemCompareStrategy {
public:
    bool compare(const KQListItem_* lhs, const KQListItem_* rhs) const override { return lhs->index < rhs->index; }
};

/// The texts of one column, without regard to case.
class KQListItemCompareStrategyAlphabetical : public KQListItemCompareStrategy {
public:
    explicit KQListItemCompareStrategyAlphabetical(int column = 0) : m_column(column) {}
    bool compare(const KQListItem_* lhs, const KQListItem_* rhs) const override;

private:
    int m_column;
};

} // namespace wxUtils
