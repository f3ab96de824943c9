#pragma once
/// \file
/// The single-value text-box widgets: dbui::IntWidget, dbui::FloatWidget and
/// dbui::DoubleWidget (a text box and a spin button), dbui::StringWidget and
/// dbui::PointerWidget (a text box). One template, dbui::TypedTextWidget,
/// holds the family; a kind struct (ScalarWidgets.cpp) says how a value is
/// read from and written to an attribute, shown as text, read from text,
/// and which labels its change blocks carry.
///
/// Spin button: steps outside a drag commit per attribute at once (one undo
/// step each); a drag opens a transient block, reports each step at once
/// and ends as one undo step ("Change ... attribute(s)") on the left
/// release or when the button loses the focus during the drag, or is rolled
/// back when released with the right button. The button is shown only while the
/// value is common.

#include "dbui/widgets/TextBoxWidgets.h"

#include <string>

namespace db {
class Attribute;
class Database;
} // namespace db

namespace wxUtils {
class KQSpinButton;
} // namespace wxUtils

namespace dbui {

struct IntText;
struct FloatText;
struct DoubleText;
struct StringText;
struct PointerText;

template <typename Kind>
class TypedTextWidget : public TextBoxBasedAttributeWidget {
public:
    TypedTextWidget(wxWindow* parent, const wxSize& size, long style, const wxValidator& validator,
                    const wxString& name);
    /// A drag still open ends as it would on release.
    ~TypedTextWidget() override;

    /// Null for the kinds without one.
    wxUtils::KQSpinButton* getSpinButton() const { return spinButton; }

protected:
    /// The base's display, then (not during a transient report) the spin
    /// button shown exactly when the value is common.
    void populateFromData(bool transient) override;
    void setCommonValue() override;
    void setTextBoxValue() override;

    /// What one spin step adds.
    double spinDelta = 1.0;

private:
    void step(double delta);
    void onSpinBeginDrag(wxCommandEvent& event);
    void onSpinEndDrag(wxCommandEvent& event);
    void onSpinIncrement(wxCommandEvent& event);
    void onSpinDecrement(wxCommandEvent& event);
    void onSpinCancelled(wxCommandEvent& event);
    /// The spin button drops a drag silently when it loses the focus: the
    /// drag's block is closed here, as a left release would.
    void onSpinKillFocus(wxFocusEvent& event);
    void endDrag();

    wxUtils::KQSpinButton* spinButton = nullptr;
    /// The database whose transient block a drag holds open; null otherwise.
    db::Database* dragDatabase = nullptr;
};

extern template class TypedTextWidget<IntText>;
extern template class TypedTextWidget<FloatText>;
extern template class TypedTextWidget<DoubleText>;
extern template class TypedTextWidget<StringText>;
extern template class TypedTextWidget<PointerText>;

/// "%d"; typed text read up to the first character that is no digit.
class IntWidget : public TypedTextWidget<IntText> {
public:
    using TypedTextWidget::TypedTextWidget;
};

/// Six significant digits; typed text read as a decimal; steps of 1 by
/// default.
class FloatWidget : public TypedTextWidget<FloatText> {
public:
    using TypedTextWidget::TypedTextWidget;

    float getSpinDeltaValue() const { return static_cast<float>(spinDelta); }
    void setSpinDeltaValue(float delta) { spinDelta = delta; }
};

class DoubleWidget : public TypedTextWidget<DoubleText> {
public:
    using TypedTextWidget::TypedTextWidget;
};

/// The text as it stands, the empty text included.
class StringWidget : public TypedTextWidget<StringText> {
public:
    using TypedTextWidget::TypedTextWidget;
};

/// The target's database path ("Database.Node.Attribute"), empty for null;
/// typed text is resolved in the widget's database, and a path that names
/// nothing sets null.
class PointerWidget : public TypedTextWidget<PointerText> {
public:
    PointerWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name);
};

} // namespace dbui
