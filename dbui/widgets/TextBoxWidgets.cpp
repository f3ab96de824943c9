/*
 * Carries typed text from boxes to attributes and stored values back to the boxes. Return and
 * focus loss both lead to applyValue(), which calls the derived class's setCommonValue(), clears
 * the modified mark and refills through populateFromData(). Changes reported by the database take
 * the same refill path, so the boxes are rebuilt from the attributes and not patched from the
 * change set. The grid version repeats this per cell: it finds the cell from the window id of the
 * event and writes only that component, but refills the whole grid.
 */
#include "dbui/widgets/TextBoxWidgets.h"

#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace dbui {

namespace {

/// Shows the common value or an empty indeterminate box, as a box does
/// when it is rebuilt (not during a transient report).
template <typename ShowValue>
void showInBox(wxUtils::KQSimpleTextCtrl& box, bool common, ShowValue showValue)
{
    // The mark is set on each refill, so a box that was indeterminate becomes normal again as soon
    // as the values agree.
    box.setIsIndeterminate(!common);
    if (common)
        showValue();
    else
        box.clear();
    box.setInsertionPointLast();
    // Selected after the caret has moved, so that the move cannot undo the selection. With
    // everything selected, the next key typed replaces the value.
    if (box.hasFocus())
        box.selectAll();
}

} // namespace

// ---- one box ---------------------------------------------------------------

TextBoxBasedAttributeWidget::TextBoxBasedAttributeWidget(wxWindow* parent, const wxSize& size, long style,
                                                         const wxValidator& validator, const wxString& name)
    : AttributeWidget(parent, size, style, name)
{
    // The box is a child window of this widget, which destroys it; nothing here deletes it. The
    // same style value goes to the widget and to the box.
    textBox = new wxUtils::KQSimpleTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                            static_cast<unsigned long>(style), wxDefaultValidator, "KQSimpleTextCtrl");
    textBox->SetValidator(validator);
    // Return arrives as a command event, which climbs to the parent, so it can be caught here by
    // the box's id.
    Bind(wxEVT_COMMAND_TEXT_ENTER, &TextBoxBasedAttributeWidget::onTextBoxEnter, this, textBox->GetId());
    // The toolkit has no child-focus-lost event: the box's own focus loss.
    textBox->Bind(wxEVT_KILL_FOCUS, &TextBoxBasedAttributeWidget::onTextBoxKillFocus, this);
}

void TextBoxBasedAttributeWidget::clearWindow() { textBox->clear(); }

void TextBoxBasedAttributeWidget::populateFromData(bool transient)
{
    // setTextBoxValue() runs only for a common value, so implementations may rely on the first
    // attribute being there.
    showInBox(*textBox, isValueCommon(), [this] { setTextBoxValue(); });
    // Paints at once, so the number follows a running drag instead of waiting for the next paint
    // event.
    if (transient)
        textBox->Update();
}

void TextBoxBasedAttributeWidget::onDataChanged(const db::ChangeSet&, bool transient) { populateFromData(transient); }

void TextBoxBasedAttributeWidget::applyValue()
{
    // The order matters. Writing can notify the widget and change its attribute set, so the set is
    // tested only afterwards; with an empty set there is no value to show. The mark is cleared
    // after the text has been used, so a later focus loss does not apply it again.
    setCommonValue();
    textBox->resetModifiedFlag();
    // A commit that changed nothing (a clamped or unchanged value) tells
    // nobody: the box shows the stored value all the same.
    if (!attributes.empty())
        populateFromData(false);
}

void TextBoxBasedAttributeWidget::onTextBoxEnter(wxCommandEvent&) { applyValue(); }

void TextBoxBasedAttributeWidget::onTextBoxKillFocus(wxFocusEvent& event)
{
    event.Skip();
    // Merely passing through a box writes nothing. Without the modified test, tabbing across an
    // indeterminate box would apply its empty text to all attributes.
    if (textBox->isModified() && !attributes.empty())
        applyValue();
}

// ---- a grid of boxes -------------------------------------------------------

MultiTextBoxBasedAttributeWidget::MultiTextBoxBasedAttributeWidget(int rows, int columns, wxWindow* parent,
                                                                   const wxSize& size, long style,
                                                                   const wxValidator& validator,
                                                                   const wxString& name)
    : AttributeWidget(parent, size, style, name)
{
    wxUtils::PanelBuilder builder(this, 2);
    gridSizer = builder.beginFlexGridSizer(rows, columns, 0, wxEXPAND, wxBOTH, wxFLEX_GROWMODE_SPECIFIED);
    // Both counts should be positive: with a zero in either, no box is made. The vector is sized
    // first because the loop stores each box by index.
    textBoxes.resize(static_cast<size_t>(rows * columns));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            wxUtils::KQSimpleTextCtrl* box = builder.addTextBox(0, 0, wxDefaultSize, 0);
            box->SetValidator(validator);
            Bind(wxEVT_COMMAND_TEXT_ENTER, &MultiTextBoxBasedAttributeWidget::onTextBoxEnter, this, box->GetId());
            box->Bind(wxEVT_KILL_FOCUS, &MultiTextBoxBasedAttributeWidget::onTextBoxKillFocus, this);
            // With 3 columns the box of row 1, column 2 goes to index 1 * 3 + 2 = 5. getTextBox()
            // uses the same formula.
            textBoxes[static_cast<size_t>(row * columns + column)] = box;
        }
    }
    builder.endSizer();
}

// The sizer is the only record of the grid's shape. Changing its rows or columns after
// construction would make getTextBox() pick wrong entries of textBoxes.
int MultiTextBoxBasedAttributeWidget::getRowCount() const { return gridSizer->GetRows(); }

int MultiTextBoxBasedAttributeWidget::getColumnCount() const { return gridSizer->GetCols(); }

wxUtils::KQSimpleTextCtrl* MultiTextBoxBasedAttributeWidget::getTextBox(int row, int column) const
{
    if (row < 0 || column < 0 || row >= getRowCount() || column >= getColumnCount())
        return nullptr;
    return textBoxes[static_cast<size_t>(row * getColumnCount() + column)];
}

wxUtils::KQSimpleTextCtrl* MultiTextBoxBasedAttributeWidget::findTextBox(int id, int* row, int* column) const
{
    // A plain scan over the cells. The indices stay inside the grid, so getTextBox() does not
    // return null here. When no box matches, row and column are left as they were.
    for (int r = 0; r < getRowCount(); ++r) {
        for (int c = 0; c < getColumnCount(); ++c) {
            wxUtils::KQSimpleTextCtrl* box = getTextBox(r, c);
            if (box->GetId() != id)
                continue;
            if (row)
                *row = r;
            if (column)
                *column = c;
            return box;
        }
    }
    return nullptr;
}

void MultiTextBoxBasedAttributeWidget::clearWindow()
{
    for (wxUtils::KQSimpleTextCtrl* box : textBoxes)
        box->clear();
}

void MultiTextBoxBasedAttributeWidget::populateFromData(bool transient)
{
    for (int row = 0; row < getRowCount(); ++row) {
        for (int column = 0; column < getColumnCount(); ++column) {
            wxUtils::KQSimpleTextCtrl* box = getTextBox(row, column);
            // A transient report replaces only the text: the indeterminate mark, the caret and the
            // selection are not set. A full refill judges each cell on its own, so one cell can
            // show a value while its neighbour is indeterminate.
            if (transient)
                setTextBoxValue(row, column, box);
            else
                showInBox(*box, isValueCommon(row, column), [&] { setTextBoxValue(row, column, box); });
        }
    }
}

void MultiTextBoxBasedAttributeWidget::onDataChanged(const db::ChangeSet&, bool transient)
{
    populateFromData(transient);
}

void MultiTextBoxBasedAttributeWidget::applyValue(int row, int column, wxUtils::KQSimpleTextCtrl* box)
{
    // Only this cell is written and only its mark is cleared, but the refill covers all cells,
    // since storing one component may have changed others.
    setCommonValue(row, column, box);
    box->resetModifiedFlag();
    if (!attributes.empty())
        populateFromData(false);
}

void MultiTextBoxBasedAttributeWidget::onTextBoxEnter(wxCommandEvent& event)
{
    int row = 0;
    int column = 0;
    if (wxUtils::KQSimpleTextCtrl* box = findTextBox(event.GetId(), &row, &column))
        applyValue(row, column, box);
}

void MultiTextBoxBasedAttributeWidget::onTextBoxKillFocus(wxFocusEvent& event)
{
    event.Skip();
    int row = 0;
    int column = 0;
    // The event carries the id of the box that lost the focus, which leads back to its cell.
    wxUtils::KQSimpleTextCtrl* box = findTextBox(event.GetId(), &row, &column);
    if (box && box->isModified() && !attributes.empty())
        applyValue(row, column, box);
}

} // namespace dbui
