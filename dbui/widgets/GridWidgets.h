#pragma once
/// \file
/// The widgets that show one text box per component: dbui::Vector3AttributeWidget
/// (3 rows x 1 column: x, y, z) and dbui::Matrix34AttributeWidget (4 rows x
/// 3 columns: component c of matrix row r). Components are written with
/// "%f" and read as decimals; an edit changes that one component of every
/// attribute of the set and keeps each attribute's other components.

#include "dbui/widgets/TextBoxWidgets.h"

namespace dbui {

struct Vector3Cells;
struct Matrix34Cells;

template <typename Cells>
class ComponentGridWidget : public MultiTextBoxBasedAttributeWidget {
public:
    ComponentGridWidget(wxWindow* parent, const wxSize& size, long style, const wxValidator& validator,
                        const wxString& name);

protected:
    /// True with one attribute; else the cell's component is exactly equal
    /// (as a float) in every attribute.
    bool isValueCommon(int row, int column) const override;
    void setCommonValue(int row, int column, wxUtils::KQSimpleTextCtrl* box) override;
    void setTextBoxValue(int row, int column, wxUtils::KQSimpleTextCtrl* box) override;
};

extern template class ComponentGridWidget<Vector3Cells>;
extern template class ComponentGridWidget<Matrix34Cells>;

class Vector3AttributeWidget : public ComponentGridWidget<Vector3Cells> {
public:
    using ComponentGridWidget::ComponentGridWidget;
};

class Matrix34AttributeWidget : public ComponentGridWidget<Matrix34Cells> {
public:
    using ComponentGridWidget::ComponentGridWidget;
};

} // namespace dbui
