/*
 * Shows one value array as list rows and lets the user append and delete elements. The base builds
 * the list, refills it and deletes by row index; a Kind struct supplies what depends on the
 * element type, and the template joins the two. Edits go to the database, whose notification comes
 * back through onDataChanged() and refills the list. Row position is the shared convention:
 * fillListControl() appends a fixed number of rows per element in array order, and
 * deleteSelectedItems() divides by that number.
 */
#include "dbui/widgets/ArrayWidgets.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/changes/Database.h"
#include "dbui/widgets/DecimalText.h"
#include "widgets/dialogs/KQSimpleMultiOptionDialog.h"
#include "widgets/list/KQListControl.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/textdlg.h>

#include <array>
#include <functional>
#include <set>

namespace dbui {

// ---- the base ------------------------------------------------------------------

namespace {

/// List style: several rows can be selected.
constexpr unsigned long MultipleSelection = 0x2000;
/// Text-field validator rule: digits, '.', 'e', 'E', '+' and '-' only.
constexpr unsigned NumericRule = 8;

} // namespace

// Leaves the list without columns, since the titles depend on the Kind; the TypedArrayWidget
// constructor adds them. rowsPerElement is used as a divisor, so it must be at least 1 and match
// the rows that fillListControl() appends.
ArrayWidgetBase::ArrayWidgetBase(wxWindow* parent, const wxSize& size, long style, const wxString& name,
                                 int rowsPerElementShown)
    : AttributeWidget(parent, size, style, name), rowsPerElement(rowsPerElementShown)
{
    wxUtils::PanelBuilder builder(this, 0);
    builder.beginHSizer(0, 0);
    listControl = builder.addListControl(1, wxEXPAND, wxDefaultSize, MultipleSelection, -1);
    builder.endSizer();
    Bind(wxUtils::wxUTILS_EVT_LC_KEY_DOWN, &ArrayWidgetBase::onKeyDown, this, listControl->GetId());
}

void ArrayWidgetBase::clearWindow() { listControl->deleteAllItems(); }

void ArrayWidgetBase::populateFromData(bool)
{
    if (isValueCommon())
        fillListControl();
    else
        listControl->deleteAllItems();
}

// Does not look at which elements changed. Clearing comes first because fillListControl() only
// appends, and without it the old rows would stay above the new ones.
void ArrayWidgetBase::onDataChanged(const db::ChangeSet&, bool transient)
{
    clearWindow();
    populateFromData(transient);
}

void ArrayWidgetBase::onKeyDown(wxUtils::KQListEvent& event)
{
    if (event.getKeyCode() == WXK_DELETE)
        deleteSelectedItems();
    else
        event.Skip(true);
}

void ArrayWidgetBase::deleteSelectedItems()
{
    db::Attribute* array = firstAttribute();
    if (!array || !array->asArray())
        return;
    wxUtils::KQListControl::Items selected;
    listControl->getSelectionInViewOrder(selected);
    // Each element once, however many of its rows are selected.
    std::set<unsigned, std::greater<>> elements;
    // Integer division maps a row to its element. With four rows per element, selected rows 5, 6
    // and 9 give 1, 1 and 2, and the set keeps 2 and 1. All indices are taken before the first
    // removal, because the refill after a change deletes the rows these pointers refer to.
    for (wxUtils::KQListItem_* row : selected)
        elements.insert(static_cast<unsigned>(listControl->getItemIndex(row) / rowsPerElement));
    if (elements.empty())
        return;
    // Opened only once there is something to delete, so an empty selection makes no block. Going
    // down keeps the remaining indices valid: removing 1 before 2 would shift the old element 2 to
    // index 1.
    db::ChangeBlock block(database, L"Delete array item(s)");
    for (unsigned element : elements) // from the highest index down
        array->asArray()->removeAt(element);
}

// ---- the kinds -------------------------------------------------------------------

using Dialog = wxUtils::KQSimpleMultiOptionDialog;

// The pattern for all kinds: rows and headers give the shape of the list, of() gets the typed
// array (the template tests it for null), cell() formats one cell, and ask() and answer() must use
// the same dialog keys. Kinds with one row and one column ignore the last two arguments of cell().
struct BoolArrayKind {
    using Array = db::BoolArrayAttribute;
    using Value = bool;
    static constexpr int rows = 1;
    static constexpr std::array<const char*, 1> headers{"Value"};
    static Array* of(db::Attribute& a) { return a.asBoolArray(); }
    static wxString cell(const Value& v, int, int) { return v ? "true" : "false"; }
    static void ask(Dialog& d) { d.addBoolItem("Value", "Value", false); }
    static Value answer(const Dialog& d) { return d.getBoolValue("Value"); }
};

struct IntArrayKind {
    using Array = db::IntArrayAttribute;
    using Value = int;
    static constexpr int rows = 1;
    static constexpr std::array<const char*, 1> headers{"Value"};
    static Array* of(db::Attribute& a) { return a.asIntArray(); }
    static wxString cell(const Value& v, int, int) { return formatInteger(v); }
    static void ask(Dialog& d) { d.addTextItem("Value", "Value", "0", NumericRule); }
    // NumericRule also admits '.' and 'e', so a text such as "12.7" can arrive here; it adds 12,
    // as reading stops at the first character that is no digit.
    static Value answer(const Dialog& d) { return readInteger(d.getTextValue("Value")); }
};

struct FloatArrayKind {
    using Array = db::FloatArrayAttribute;
    using Value = float;
    static constexpr int rows = 1;
    static constexpr std::array<const char*, 1> headers{"Value"};
    static Array* of(db::Attribute& a) { return a.asFloatArray(); }
    static wxString cell(const Value& v, int, int) { return formatFixed(v); }
    static void ask(Dialog& d) { d.addTextItem("Value", "Value", "0", NumericRule); }
    static Value answer(const Dialog& d) { return static_cast<float>(readDecimal(d.getTextValue("Value"))); }
};

struct DoubleArrayKind {
    using Array = db::DoubleArrayAttribute;
    using Value = double;
    static constexpr int rows = 1;
    static constexpr std::array<const char*, 1> headers{"Value"};
    static Array* of(db::Attribute& a) { return a.asDoubleArray(); }
    static wxString cell(const Value& v, int, int) { return formatFixed(v); }
    static void ask(Dialog& d) { d.addTextItem("Value", "Value", "0", NumericRule); }
    static Value answer(const Dialog& d) { return readDecimal(d.getTextValue("Value")); }
};

struct StringArrayKind {
    using Array = db::StringArrayAttribute;
    using Value = std::wstring;
    static constexpr int rows = 1;
    static constexpr std::array<const char*, 1> headers{"Value"};
    static Array* of(db::Attribute& a) { return a.asStringArray(); }
    static wxString cell(const Value& v, int, int) { return wxString(v); }
    static void ask(Dialog& d) { d.addTextItem("Value", "Value", wxString(), 0); }
    static Value answer(const Dialog& d) { return d.getTextValue("Value").ToStdWstring(); }
};

struct Vector3ArrayKind {
    using Array = db::Vector3ArrayAttribute;
    using Value = KQP::Vector3;
    static constexpr int rows = 1;
    // Serves both as column titles and as dialog keys, so ask() and answer() stay matched if a
    // title changes. The position is the component: index 1 is v[1].
    static constexpr std::array<const char*, 3> headers{"X Value", "Y Value", "Z Value"};
    static Array* of(db::Attribute& a) { return a.asVector3Array(); }
    static wxString cell(const Value& v, int, int column) { return formatFixed(v[column]); }
    static void ask(Dialog& d)
    {
        for (const char* key : headers)
            d.addTextItem(key, key, "0", NumericRule);
    }
    static Value answer(const Dialog& d)
    {
        Value v(0, 0, 0);
        for (int c = 0; c < 3; ++c)
            v[c] = static_cast<float>(readDecimal(d.getTextValue(headers[static_cast<size_t>(c)])));
        return v;
    }
};

struct Matrix34ArrayKind {
    using Array = db::Matrix34ArrayAttribute;
    using Value = KQP::Matrix34;
    static constexpr int rows = 4;
    static constexpr std::array<const char*, 3> headers{"Column 0", "Column 1", "Column 2"};
    static Array* of(db::Attribute& a) { return a.asMatrix34Array(); }
    static wxString cell(const Value& v, int row, int column) { return formatFixed(v.rows[row][column]); }
    /// "r<N>c<M>": matrix row N, component M.
    static wxString key(int row, int column) { return wxString::Format("r%dc%d", row, column); }
    static void ask(Dialog& d)
    {
        // Row 3 has no column of its own number, so its three fields start at 0; the ones stand at
        // r0c0, r1c1 and r2c2.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                d.addTextItem(key(r, c), key(r, c), r == c ? "1" : "0", NumericRule);
    }
    static Value answer(const Dialog& d)
    {
        Value m(1);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                m.rows[r][c] = static_cast<float>(readDecimal(d.getTextValue(key(r, c))));
        return m;
    }
};

// ---- the typed widget --------------------------------------------------------

template <typename Kind>
TypedArrayWidget<Kind>::TypedArrayWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name)
    : ArrayWidgetBase(parent, size, style, name, Kind::rows)
{
    unsigned column = 0;
    for (const char* header : Kind::headers)
        listControl->addColumn(column++, header);
    // The loop leaves column at the number of headers, the same position that fillListControl()
    // uses for the element index: 3 for Vector3ArrayKind, 1 for the kinds with a single header.
    listControl->addColumn(column, "Index");
    Bind(wxUtils::wxUTILS_EVT_LC_ITEM_CONTEXT_MENU, &TypedArrayWidget::onContextMenu, this, listControl->GetId());
    // Ids are drawn per widget, so the menu commands of one array widget do not match the handlers
    // of another.
    addMenuId = wxNewId();
    Bind(wxEVT_COMMAND_MENU_SELECTED, &TypedArrayWidget::handleAdd, this, addMenuId);
    deleteMenuId = wxNewId();
    Bind(wxEVT_COMMAND_MENU_SELECTED, &TypedArrayWidget::handleDelete, this, deleteMenuId);
}

template <typename Kind>
void TypedArrayWidget<Kind>::fillListControl()
{
    // The dereference relies on a non-empty set, which rebuild() checks before it calls
    // populateFromData(). A null from of() ends the loop before its first pass.
    typename Kind::Array* array = Kind::of(*firstAttribute());
    const int indexColumn = static_cast<int>(Kind::headers.size());
    for (unsigned i = 0; array && i < array->size(); ++i) {
        const typename Kind::Value value = array->getElement(i);
        const wxString index = formatInteger(static_cast<int>(i));
        // Each row of an element repeats its index: matrix element 2 fills list rows 8 to 11, all
        // showing 2.
        for (int row = 0; row < Kind::rows; ++row) {
            wxUtils::KQListItem_* item = listControl->appendItem(wxString(), nullptr, false);
            for (int column = 0; column < indexColumn; ++column)
                listControl->setItemText(item, column, Kind::cell(value, row, column));
            listControl->setItemText(item, indexColumn, index);
        }
    }
}

template <typename Kind>
void TypedArrayWidget<Kind>::onContextMenu(wxUtils::KQListEvent& event)
{
    wxUtils::KQMenu menu(-1);
    // A hit on a row offers only deletion, a hit elsewhere only adding. The delete command then
    // acts on the whole selection, as the key does.
    if (event.getItem()) {
        menu.setUserData(event.getItem());
        menu.add(deleteMenuId, "Delete", false, false, wxString());
    } else {
        menu.add(addMenuId, "Add Value", false, false, wxString());
    }
    listControl->popupMenu(menu, event.getPoint(), nullptr);
}

template <typename Kind>
void TypedArrayWidget<Kind>::handleAdd(wxCommandEvent&)
{
    // Avoids asking for a value that has nowhere to go. The new row is not added here either; the
    // list refills once the database reports the change.
    if (!firstAttribute())
        return;
    Dialog dialog(this, wxGetTextFromUserPromptStr, wxDEFAULT_DIALOG_STYLE, wxDefaultPosition);
    Kind::ask(dialog);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The dialog ran a loop of its own: the set may have changed meanwhile.
    if (typename Kind::Array* array = firstAttribute() ? Kind::of(*firstAttribute()) : nullptr)
        array->add(Kind::answer(dialog));
}

template <typename Kind>
void TypedArrayWidget<Kind>::handleDelete(wxCommandEvent&)
{
    deleteSelectedItems();
}

// The member definitions live in this source file while the header declares these instantiations
// extern, so a new kind needs a line in both places or it fails to link.
template class TypedArrayWidget<BoolArrayKind>;
template class TypedArrayWidget<IntArrayKind>;
template class TypedArrayWidget<FloatArrayKind>;
template class TypedArrayWidget<DoubleArrayKind>;
template class TypedArrayWidget<StringArrayKind>;
template class TypedArrayWidget<Vector3ArrayKind>;
template class TypedArrayWidget<Matrix34ArrayKind>;

} // namespace dbui
