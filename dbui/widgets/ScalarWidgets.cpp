/*
 * Edits single values through a text box, with a spin button added for the numeric kinds. The
 * template holds the control flow and leaves to its Kind whatever depends on the value type. Typed
 * text goes through setCommonValue(), which writes one value to all attributes in one block; spin
 * events go through step(), which moves each attribute from its own value. A drag brackets its
 * steps with a transient block: onSpinBeginDrag() opens it and keeps the database in dragDatabase,
 * and whichever of endDrag() and onSpinCancelled() comes first takes that pointer and finishes the
 * block.
 */
#include "dbui/widgets/ScalarWidgets.h"

#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/changes/Database.h"
#include "dbui/widgets/DecimalText.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQSpinButton.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/sizer.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace dbui {

// ---- the kinds ---------------------------------------------------------------

struct IntText {
    using Value = int;
    static constexpr bool spins = true;
    static constexpr const wchar_t* setLabel = L"Set int attribute(s)";
    static constexpr const wchar_t* dragLabel = L"Change int attribute(s)";
    static Value get(db::Attribute& a) { return a.asInt()->getValue(); }
    static void set(db::Attribute& a, const Value& v) { a.asInt()->setValue(v); }
    static wxString format(const Value& v) { return formatInteger(v); }
    static Value read(const wxString& text, db::Database*) { return readInteger(text); }
    /// A step past either end of the range holds at that end.
    static Value stepped(const Value& v, double delta)
    {
        // The sum is formed in double, which holds every int exactly, because int arithmetic would
        // overflow at the ends: 2147483647 + 1 becomes 2147483648.0 and is clamped back to
        // 2147483647. Clamping must come before the cast, as converting an out-of-range double to
        // int is undefined. A fractional result is cut toward zero.
        return static_cast<Value>(std::clamp(static_cast<double>(v) + delta,
                                             static_cast<double>(std::numeric_limits<Value>::min()),
                                             static_cast<double>(std::numeric_limits<Value>::max())));
    }
};

struct FloatText {
    using Value = float;
    static constexpr bool spins = true;
    static constexpr const wchar_t* setLabel = L"Set float attribute(s)";
    static constexpr const wchar_t* dragLabel = L"Change float attribute(s)";
    static Value get(db::Attribute& a) { return a.asFloat()->getValue(); }
    static void set(db::Attribute& a, const Value& v) { a.asFloat()->setValue(v); }
    static wxString format(const Value& v) { return formatShortest(v); }
    static Value read(const wxString& text, db::Database*) { return static_cast<Value>(readDecimal(text)); }
    // Added in double and rounded to float once. Where floats lie further apart than the step, the
    // value can stay put: 16777216 + 1 rounds back to 16777216.
    static Value stepped(const Value& v, double delta) { return static_cast<Value>(static_cast<double>(v) + delta); }
};

struct DoubleText {
    using Value = double;
    static constexpr bool spins = true;
    static constexpr const wchar_t* setLabel = L"Set double attribute(s)";
    static constexpr const wchar_t* dragLabel = L"Change double attribute(s)";
    static Value get(db::Attribute& a) { return a.asDouble()->getValue(); }
    static void set(db::Attribute& a, const Value& v) { a.asDouble()->setValue(v); }
    static wxString format(const Value& v) { return formatShortest(v); }
    static Value read(const wxString& text, db::Database*) { return readDecimal(text); }
    static Value stepped(const Value& v, double delta) { return v + delta; }
};

struct StringText {
    using Value = std::wstring;
    static constexpr bool spins = false;
    static constexpr const wchar_t* setLabel = L"Set string attribute(s)";
    // Needed although this kind has no spin button: the explicit instantiations at the end compile
    // every member of the template, endDrag() and step() included, so each kind must supply
    // dragLabel and stepped().
    static constexpr const wchar_t* dragLabel = L"";
    static Value get(db::Attribute& a) { return a.asString()->getValue(); }
    static void set(db::Attribute& a, const Value& v) { a.asString()->setValue(v); }
    static wxString format(const Value& v) { return wxString(v); }
    static Value read(const wxString& text, db::Database*) { return text.ToStdWstring(); }
    static Value stepped(const Value& v, double) { return v; }
};

struct PointerText {
    using Value = db::Attribute*;
    static constexpr bool spins = false;
    static constexpr const wchar_t* setLabel = L"Set pointer attribute(s)";
    static constexpr const wchar_t* dragLabel = L"";
    static Value get(db::Attribute& a) { return a.asPointer()->getValue(); }
    static void set(db::Attribute& a, const Value& v) { a.asPointer()->setValue(v); }
    /// The full path from the database's own name; empty for null.
    static wxString format(const Value& target)
    {
        std::wstring path;
        if (target)
            target->toDatabasePath(path, nullptr, true);
        return wxString(path);
    }
    /// Resolved in the database, its own name first; null for the empty
    /// text or a path that names nothing.
    static Value read(const wxString& text, db::Database* database)
    {
        // Without a database no path can be resolved, and the result is null just as for an
        // unknown path; setCommonValue() then writes that null to the attributes.
        return database ? database->attributeFromDatabasePath(text.ToStdWstring(), true) : nullptr;
    }
    static Value stepped(const Value& v, double) { return v; }
};

// ---- the widget ----------------------------------------------------------------

namespace {

/// The text box's style bit: a click that focuses it selects its text.
constexpr unsigned long SelectAllOnClick = 0x10;

} // namespace

template <typename Kind>
TypedTextWidget<Kind>::TypedTextWidget(wxWindow* parent, const wxSize& size, long style,
                                       const wxValidator& validator, const wxString& name)
    : TextBoxBasedAttributeWidget(parent, size, style, validator, name)
{
    // The base constructor has already made the text box, so its style can be extended here; the
    // bits it has are kept. Only the spinning kinds get this one.
    if constexpr (Kind::spins)
        textBox->setKQStyle(textBox->getKQStyle() | SelectAllOnClick);
    wxUtils::PanelBuilder builder(this, 0);
    builder.beginHSizer(0, 0);
    builder.addWindow(textBox, 1, 0);
    if constexpr (Kind::spins)
        spinButton = builder.addSpinButton(0, wxEXPAND, wxDefaultSize, 0);
    builder.endSizer();
    if constexpr (Kind::spins) {
        // The spin events are caught on this widget and filtered by the button's id. The focus
        // loss is bound on the button itself, because focus events do not travel up to the parent
        // window.
        const int id = spinButton->GetId();
        Bind(wxUTILS_EVT_SPIN_BEGIN_DRAG, &TypedTextWidget::onSpinBeginDrag, this, id);
        Bind(wxUTILS_EVT_SPIN_END_DRAG, &TypedTextWidget::onSpinEndDrag, this, id);
        Bind(wxUTILS_EVT_SPIN_INCREMENT, &TypedTextWidget::onSpinIncrement, this, id);
        Bind(wxUTILS_EVT_SPIN_DECREMENT, &TypedTextWidget::onSpinDecrement, this, id);
        Bind(wxUTILS_EVT_SPIN_CANCELLED, &TypedTextWidget::onSpinCancelled, this, id);
        spinButton->Bind(wxEVT_KILL_FOCUS, &TypedTextWidget::onSpinKillFocus, this);
    }
}

template <typename Kind>
TypedTextWidget<Kind>::~TypedTextWidget()
{
    // Without this the transient block would stay open in the database after the widget that has
    // to close it is gone.
    endDrag();
}

template <typename Kind>
void TypedTextWidget<Kind>::populateFromData(bool transient)
{
    TextBoxBasedAttributeWidget::populateFromData(transient);
    // spinButton is null for the string and pointer kinds. Transient reports stop here as well, so
    // the layout does not change under a running drag.
    if (!spinButton || transient)
        return;
    // Showing or hiding an item does not move its neighbours; Layout() then gives the text box the
    // freed space or takes it back.
    GetSizer()->Show(spinButton, isValueCommon(), false);
    Layout();
}

template <typename Kind>
void TypedTextWidget<Kind>::setTextBoxValue()
{
    // Needs a non-empty attribute set. The base calls this only while the value is common.
    textBox->setText(Kind::format(Kind::get(*firstAttribute())));
}

template <typename Kind>
void TypedTextWidget<Kind>::setCommonValue()
{
    // Read once, before the block: closing the block can trigger a refresh that rewrites the box,
    // and every attribute must get the same value. The loop can walk the live list because the
    // commit waits until the block goes out of scope.
    const typename Kind::Value value = Kind::read(textBox->getText(), database);
    db::ChangeBlock block(database, Kind::setLabel);
    for (db::Attribute* attribute : attributes)
        Kind::set(*attribute, value);
}

template <typename Kind>
void TypedTextWidget<Kind>::step(double delta)
{
    // Copied: a step outside a drag commits at once, and the commit's
    // notification may change the set.
    const AttributeList stepped = attributes;
    for (db::Attribute* attribute : stepped)
        Kind::set(*attribute, Kind::stepped(Kind::get(*attribute), delta));
    // During a drag this reports the step at once while the drag's block stays open.
    if (database)
        database->commitTransient();
}

template <typename Kind>
void TypedTextWidget<Kind>::onSpinBeginDrag(wxCommandEvent&)
{
    // A second begin during a drag is ignored. It would open another block, while the single
    // dragDatabase pointer allows for only one end.
    if (!database || dragDatabase)
        return;
    // Kept apart from the database member, so the block is finished on the database that opened it
    // even if the widget's own pointer changes during the drag.
    dragDatabase = database;
    dragDatabase->beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
}

template <typename Kind>
void TypedTextWidget<Kind>::onSpinEndDrag(wxCommandEvent&)
{
    endDrag();
}

template <typename Kind>
void TypedTextWidget<Kind>::endDrag()
{
    // The pointer is cleared before the block ends. A call that arrives during the commit, or the
    // focus loss that follows a normal release, finds null and does not end the block twice.
    // Without a drag this does nothing.
    if (db::Database* open = std::exchange(dragDatabase, nullptr))
        open->endChangeBlock(Kind::dragLabel);
}

template <typename Kind>
void TypedTextWidget<Kind>::onSpinKillFocus(wxFocusEvent& event)
{
    // Skipped so that the button's own focus handling still runs.
    event.Skip();
    endDrag();
}

template <typename Kind>
void TypedTextWidget<Kind>::onSpinIncrement(wxCommandEvent&)
{
    step(spinDelta);
}

template <typename Kind>
void TypedTextWidget<Kind>::onSpinDecrement(wxCommandEvent&)
{
    step(-spinDelta);
}

template <typename Kind>
void TypedTextWidget<Kind>::onSpinCancelled(wxCommandEvent&)
{
    // Takes the pointer as endDrag() does, so a later focus loss or the destructor finds no open
    // drag and cannot commit what was rolled back.
    if (db::Database* open = std::exchange(dragDatabase, nullptr))
        open->cancel();
}

// The member bodies and the kind structs are visible only in this file, so the code for each kind
// is generated here. A new kind needs its line here and the matching extern declaration in the
// header.
template class TypedTextWidget<IntText>;
template class TypedTextWidget<FloatText>;
template class TypedTextWidget<DoubleText>;
template class TypedTextWidget<StringText>;
template class TypedTextWidget<PointerText>;

PointerWidget::PointerWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name)
    : TypedTextWidget(parent, size, style, wxDefaultValidator, name)
{
}

} // namespace dbui
