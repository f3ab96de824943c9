#pragma once
/// \file
/// The widgets that list the elements of one value array:
/// - dbui::ArrayWidgetBase owns the list (several rows selectable), refills
///   it whole after every change of the held arrays (empty while the arrays
///   of the set differ) and deletes the selected elements on the Delete key
///   or the context menu's "Delete", in one block "Delete array item(s)";
/// - one template, dbui::TypedArrayWidget, gives the seven typed widgets
///   their columns, rows and the "Add Value" dialog (the append is one undo
///   step of its own).
///
/// Only the first held array changes, also when several nodes are shown.
/// A widget may write several rows per element (a Matrix34 writes four):
/// a selected row stands for its element, and each selected element is
/// removed once.

#include "dbui/widgets/AttributeWidget.h"

namespace wxUtils {
class KQListControl;
class KQListEvent;
} // namespace wxUtils

namespace dbui {

class ArrayWidgetBase : public AttributeWidget {
public:
    /// `rowsPerElement`: how many list rows show one element.
    ArrayWidgetBase(wxWindow* parent, const wxSize& size, long style, const wxString& name, int rowsPerElement = 1);

    wxUtils::KQListControl* getListControl() const { return listControl; }
    /// Removes every element one of whose rows is selected, as one undo step;
    /// nothing without a selection or an attribute.
    void deleteSelectedItems();

protected:
    void clearWindow() override;
    /// The first array's rows when the arrays are common; none otherwise.
    void populateFromData(bool transient) override;
    /// Refills the list whole.
    void onDataChanged(const db::ChangeSet& changes, bool transient) override;
    /// Appends the rows of every element of the first array to the empty list.
    virtual void fillListControl() = 0;

    wxUtils::KQListControl* listControl = nullptr;

private:
    /// Delete removes the selection; every other key goes on to the list.
    void onKeyDown(wxUtils::KQListEvent& event);

    int rowsPerElement;
};

struct BoolArrayKind;
struct IntArrayKind;
struct FloatArrayKind;
struct DoubleArrayKind;
struct StringArrayKind;
struct Vector3ArrayKind;
struct Matrix34ArrayKind;

template <typename Kind>
class TypedArrayWidget : public ArrayWidgetBase {
public:
    TypedArrayWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name);

    int getAddMenuId() const { return addMenuId; }
    int getDeleteMenuId() const { return deleteMenuId; }

protected:
    void fillListControl() override;

private:
    /// "Delete" on a row, "Add Value" below the rows.
    void onContextMenu(wxUtils::KQListEvent& event);
    /// Asks for a value and appends it to the first array.
    void handleAdd(wxCommandEvent& event);
    void handleDelete(wxCommandEvent& event);

    int addMenuId;
    int deleteMenuId;
};

extern template class TypedArrayWidget<BoolArrayKind>;
extern template class TypedArrayWidget<IntArrayKind>;
extern template class TypedArrayWidget<FloatArrayKind>;
extern template class TypedArrayWidget<DoubleArrayKind>;
extern template class TypedArrayWidget<StringArrayKind>;
extern template class TypedArrayWidget<Vector3ArrayKind>;
extern template class TypedArrayWidget<Matrix34ArrayKind>;

/// "true" or "false"; adds the dialog's check box state.
class BoolArrayWidget : public TypedArrayWidget<BoolArrayKind> {
public:
    using TypedArrayWidget::TypedArrayWidget;
};
/// "%d"; adds the typed number up to its first character that is no digit.
class IntArrayWidget : public TypedArrayWidget<IntArrayKind> {
public:
    using TypedArrayWidget::TypedArrayWidget;
};
/// "%f".
class FloatArrayWidget : public TypedArrayWidget<FloatArrayKind> {
public:
    using TypedArrayWidget::TypedArrayWidget;
};
class DoubleArrayWidget : public TypedArrayWidget<DoubleArrayKind> {
public:
    using TypedArrayWidget::TypedArrayWidget;
};
/// The strings as they are; any text, the empty one included, is added.
class StringArrayWidget : public TypedArrayWidget<StringArrayKind> {
public:
    using TypedArrayWidget::TypedArrayWidget;
};
/// Columns "X Value", "Y Value", "Z Value"; adds (0, 0, 0) by default.
class Vector3ArrayWidget : public TypedArrayWidget<Vector3ArrayKind> {
public:
    using TypedArrayWidget::TypedArrayWidget;
};
/// Four rows per element (matrix rows 0 to 3), columns "Column 0" to
/// "Column 2"; adds the identity by default.
class Matrix34ArrayWidget : public TypedArrayWidget<Matrix34ArrayKind> {
public:
    using TypedArrayWidget::TypedArrayWidget;
};

} // namespace dbui
