#pragma once
/// \file
/// The two bases of the widgets whose values are typed as text:
/// - dbui::TextBoxBasedAttributeWidget: one text box for the whole value;
/// - dbui::MultiTextBoxBasedAttributeWidget: a grid of text boxes, one per
///   component of the value, each applied on its own.
///
/// Typed text is applied on Return in a box (also when nothing was typed:
/// the database drops a block that changes nothing) or when a box loses
/// the keyboard focus with its text modified; each apply clears the box's
/// modified mark, so the same text is never applied twice by focus moves
/// or a closing popup, and leaves the boxes showing the stored values (a
/// value clamped to what it was already changes nothing in the database,
/// and the typed text must not stay as if it had been stored). A box whose value differs across the set is empty
/// and indeterminate.

#include "dbui/widgets/AttributeWidget.h"

#include <wx/validate.h>

#include <vector>

class wxFlexGridSizer;

namespace wxUtils {
class KQSimpleTextCtrl;
} // namespace wxUtils

namespace dbui {

class TextBoxBasedAttributeWidget : public AttributeWidget {
public:
    /// Makes the text box (empty, the widget's style, named
    /// "KQSimpleTextCtrl", a copy of `validator`); the concrete class lays it out.
    TextBoxBasedAttributeWidget(wxWindow* parent, const wxSize& size, long style, const wxValidator& validator,
                                const wxString& name);

    wxUtils::KQSimpleTextCtrl* getTextBox() const { return textBox; }

protected:
    void clearWindow() override;
    /// The common value, or an empty indeterminate box; the caret at the
    /// end, everything selected while the box has the focus.
    void populateFromData(bool transient) override;
    void onDataChanged(const db::ChangeSet& changes, bool transient) override;

    /// Reads the box's text and writes it to every attribute in one block.
    virtual void setCommonValue() = 0;
    /// Writes the first attribute's value into the box.
    virtual void setTextBoxValue() = 0;

    void applyValue();

    wxUtils::KQSimpleTextCtrl* textBox = nullptr;

private:
    void onTextBoxEnter(wxCommandEvent& event);
    void onTextBoxKillFocus(wxFocusEvent& event);
};

class MultiTextBoxBasedAttributeWidget : public AttributeWidget {
public:
    /// Lays out `rows` x `columns` boxes (builder border 2) in a flexible
    /// grid that becomes the widget's sizer.
    MultiTextBoxBasedAttributeWidget(int rows, int columns, wxWindow* parent, const wxSize& size, long style,
                                     const wxValidator& validator, const wxString& name);

    int getRowCount() const;
    int getColumnCount() const;
    /// The box of a cell; null outside the grid.
    wxUtils::KQSimpleTextCtrl* getTextBox(int row, int column) const;

    using AttributeWidget::isValueCommon;

protected:
    /// The box with the window id, its cell written through the non-null
    /// pointers; null when no box has the id.
    wxUtils::KQSimpleTextCtrl* findTextBox(int id, int* row, int* column) const;

    void clearWindow() override;
    /// Transient: only the values from the first attribute. Otherwise per
    /// cell as the single box does.
    void populateFromData(bool transient) override;
    void onDataChanged(const db::ChangeSet& changes, bool transient) override;

    /// True when the cell's component is equal in every attribute.
    virtual bool isValueCommon(int row, int column) const = 0;
    /// Writes the cell's text into that component of every attribute.
    virtual void setCommonValue(int row, int column, wxUtils::KQSimpleTextCtrl* box) = 0;
    /// Writes the first attribute's component into the box.
    virtual void setTextBoxValue(int row, int column, wxUtils::KQSimpleTextCtrl* box) = 0;

    void applyValue(int row, int column, wxUtils::KQSimpleTextCtrl* box);

    wxFlexGridSizer* gridSizer = nullptr;
    /// Row-major: the box of (r, c) at r x columns + c.
    std::vector<wxUtils::KQSimpleTextCtrl*> textBoxes;

private:
    void onTextBoxEnter(wxCommandEvent& event);
    void onTextBoxKillFocus(wxFocusEvent& event);
};

} // namespace dbui
