/*
 * Edits a bool through a three-state check box and an enum through a combo box, each for a whole
 * set of attributes. A user event writes the value to every held attribute inside one change
 * block, and the controls follow when the database reports the change. Differing values show as an
 * indeterminate control.
 */
#include "dbui/widgets/ChoiceWidgets.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/changes/Database.h"
#include "widgets/controls/KQCheckBox.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/windows/PanelBuilder.h"

namespace dbui {

namespace {

/// Check-box style: the parent's background; a click only reports.
constexpr unsigned long ReportingCheckBoxStyle = 0x30;
/// Combo-box style bit 0x100: an empty text selects no entry (so that
/// differing values show none). The combo reads it from its window style.
constexpr unsigned long EnumComboStyle = 0x100;

} // namespace

// ---- bool ------------------------------------------------------------------

BoolWidget::BoolWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name)
    : AttributeWidget(parent, size, style, name)
{
    wxUtils::PanelBuilder builder(this, 0);
    builder.beginHSizer(0, 0);
    checkBox = builder.addCheckBox(wxString(), 0, 0, wxDefaultSize, ReportingCheckBoxStyle);
    builder.endSizer();
    Bind(wxUTILS_EVT_CHECKBOX_CHANGED, &BoolWidget::onCheck, this, wxID_ANY);
}

void BoolWidget::clearWindow() { checkBox->setState(wxUtils::KQCheckBox::Unchecked); }

void BoolWidget::populateFromData(bool)
{
    if (isValueCommon())
        checkBox->setState(firstAttribute()->asBool()->getValue());
    else
        checkBox->setState(wxUtils::KQCheckBox::Indeterminate);
}

void BoolWidget::onDataChanged(const db::ChangeSet&, bool transient) { populateFromData(transient); }

void BoolWidget::onCheck(wxUtils::KQCheckBoxEvent& event)
{
    // A click does not change the box itself, so the event carries the state shown before it.
    // Checked writes false, while Unchecked and Indeterminate both write true, so a click on
    // differing values sets them all to true.
    const bool value = event.getState() != wxUtils::KQCheckBox::Checked;
    db::ChangeBlock block(database, L"Set bool attribute(s)");
    for (db::Attribute* attribute : attributes)
        attribute->asBool()->setValue(value);
}

// ---- enum ------------------------------------------------------------------

EnumWidget::EnumWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name)
    : AttributeWidget(parent, size, style, name)
{
    wxUtils::PanelBuilder builder(this, 0);
    builder.beginHSizer(0, 0);
    comboBox = builder.addComboBox(1, 0, wxDefaultSize, EnumComboStyle);
    // Combined with OR so that the style bits already set are kept.
    comboBox->SetWindowStyleFlag(comboBox->GetWindowStyleFlag() | static_cast<long>(EnumComboStyle));
    builder.endSizer();
    Bind(wxUtils::wxUTILS_EVT_CB_CHANGED, &EnumWidget::onComboChanged, this, wxID_ANY);
}

void EnumWidget::clearWindow() { comboBox->clear(); }

void EnumWidget::populateFromData(bool transient)
{
    // The entries come from the first attribute's definition and are appended, so clearWindow()
    // has to run first or they would appear twice. A null definition adds none.
    const db::EnumAttributeDef* def = firstAttribute()->getDef().asEnum();
    for (unsigned i = 0; def && i < def->getStringCount(); ++i)
        comboBox->addString(def->getString(i), nullptr, -1);
    // An empty change set will do, since onDataChanged() ignores it and just sets the selection.
    static const db::ChangeSet noChanges;
    onDataChanged(noChanges, transient);
}

void EnumWidget::onDataChanged(const db::ChangeSet&, bool)
{
    // Leaves the entries alone and updates only the selection, so a value change does not rebuild
    // the combo box.
    const bool common = isValueCommon();
    comboBox->setIsIndeterminate(!common);
    comboBox->setSelectionString(common ? wxString(firstAttribute()->asEnum()->getValueAsString()) : wxString());
}

void EnumWidget::onComboChanged(wxCommandEvent&)
{
    const std::wstring chosen = comboBox->getSelectionString().ToStdWstring();
    if (chosen.empty()) // closed without a choice while the values differ
        return;
    // The choice is written by its text, so the position of the entry in the combo box does not
    // matter.
    db::ChangeBlock block(database, L"Set enum attribute(s)");
    for (db::Attribute* attribute : attributes)
        attribute->asEnum()->setValueAsString(chosen);
}

} // namespace dbui
