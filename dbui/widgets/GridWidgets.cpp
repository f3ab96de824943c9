/*
 * Implements one grid widget template for both vectors and matrices; a Cells type supplies the
 * grid's size, the block label and access to one component. Each override works on a single cell,
 * named by row and column. Values are read as copies, changed in that cell and written back whole
 * through set.
 */
#include "dbui/widgets/GridWidgets.h"

#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/changes/Database.h"
#include "dbui/widgets/DecimalText.h"
#include "widgets/controls/KQSimpleTextCtrl.h"

namespace dbui {

struct Vector3Cells {
    using Value = KQP::Vector3;
    static constexpr int rows = 3;
    static constexpr int columns = 1;
    static constexpr const wchar_t* setLabel = L"Set Vector3 attribute(s)";
    static Value get(db::Attribute& a) { return a.asVector3()->getValue(); }
    static void set(db::Attribute& a, const Value& v) { a.asVector3()->setValue(v); }
    // The column is ignored, as a vector has only column 0.
    static float& cell(Value& v, int row, int) { return v[row]; }
};

struct Matrix34Cells {
    using Value = KQP::Matrix34;
    static constexpr int rows = 4;
    static constexpr int columns = 3;
    static constexpr const wchar_t* setLabel = L"Set Matrix34 attribute(s)";
    static Value get(db::Attribute& a) { return a.asMatrix34()->getValue(); }
    static void set(db::Attribute& a, const Value& v) { a.asMatrix34()->setValue(v); }
    static float& cell(Value& v, int row, int column) { return v.rows[row][column]; }
};

namespace {

// Works on a local copy because cell needs a value it can return a modifiable reference into.
template <typename Cells>
float componentOf(db::Attribute& attribute, int row, int column)
{
    typename Cells::Value value = Cells::get(attribute);
    return Cells::cell(value, row, column);
}

} // namespace

template <typename Cells>
ComponentGridWidget<Cells>::ComponentGridWidget(wxWindow* parent, const wxSize& size, long style,
                                                const wxValidator& validator, const wxString& name)
    : MultiTextBoxBasedAttributeWidget(Cells::rows, Cells::columns, parent, size, style, validator, name)
{
}

template <typename Cells>
bool ComponentGridWidget<Cells>::isValueCommon(int row, int column) const
{
    // An empty set counts as common too, and front() is not reached for it.
    if (attributes.size() < 2)
        return true;
    const float first = componentOf<Cells>(*attributes.front(), row, column);
    for (size_t i = 1; i < attributes.size(); ++i)
        if (componentOf<Cells>(*attributes[i], row, column) != first)
            return false;
    return true;
}

template <typename Cells>
void ComponentGridWidget<Cells>::setCommonValue(int row, int column, wxUtils::KQSimpleTextCtrl* box)
{
    const float typed = static_cast<float>(readDecimal(box->getText()));
    db::ChangeBlock block(database, Cells::setLabel);
    for (db::Attribute* attribute : attributes) {
        // Each attribute starts from its own value: typing 5 in row 1 turns (1, 2, 3) and (7, 8,
        // 9) into (1, 5, 3) and (7, 5, 9).
        typename Cells::Value value = Cells::get(*attribute);
        Cells::cell(value, row, column) = typed;
        Cells::set(*attribute, value);
    }
}

template <typename Cells>
void ComponentGridWidget<Cells>::setTextBoxValue(int row, int column, wxUtils::KQSimpleTextCtrl* box)
{
    box->setText(formatFixed(componentOf<Cells>(*firstAttribute(), row, column)));
}

// The member definitions are visible only here and the header declares these instantiations
// extern, so a new Cells type needs its own line.
template class ComponentGridWidget<Vector3Cells>;
template class ComponentGridWidget<Matrix34Cells>;

} // namespace dbui
