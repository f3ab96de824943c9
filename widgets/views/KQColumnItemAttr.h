#pragma once
/// \file
/// wxUtils::KQColumnItemAttr: the look of one cell or row of a column view
/// (list or tree). A colour that is not valid is not set.

#include <wx/colour.h>

namespace wxUtils {

class KQColumnItemAttr {
public:
    /// The state of a check box drawn in a cell; `CheckStateNone` draws none.
    enum CheckState { CheckStateNone = 0, CheckStateUnchecked = 1, CheckStateChecked = 2, CheckStateMixed = 3 };

    KQColumnItemAttr() = default;
    explicit KQColumnItemAttr(const wxColour& textColour) : m_textColour(textColour) {}

    void setTextColour(const wxColour& colour) { m_textColour = colour; }
    bool hasTextColour() const { return m_textColour.IsOk(); }
    const wxColour& getTextColour() const { return m_textColour; }
    void setTextBackgroundColour(const wxColour& colour) { m_textBackgroundColour = colour; }
    bool hasTextBackgroundColour() const { return m_textBackgroundColour.IsOk(); }
    const wxColour& getTextBackgroundColour() const { return m_textBackgroundColour; }
    void setCellColour(const wxColour& colour) { m_cellColour = colour; }
    bool hasCellColour() const { return m_cellColour.IsOk(); }
    const wxColour& getCellColour() const { return m_cellColour; }
    bool isBold() const { return m_bold; }
    void setIsBold(bool bold) { m_bold = bold; }

    bool operator==(const KQColumnItemAttr& other) const
    {
        return m_textBackgroundColour == other.m_textBackgroundColour && m_textColour == other.m_textColour &&
               m_cellColour == other.m_cellColour && m_bold == other.m_bold;
    }
    bool operator!=(const KQColumnItemAttr& other) const { return !(*this == other); }

private:
    wxColour m_textBackgroundColour;
    wxColour m_textColour;
    wxColour m_cellColour;
    bool m_bold = false;
};

} // namespace wxUtils
