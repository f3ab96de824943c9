#pragma once
/// \file
/// dbui::BoolWidget (a three-state check box) and dbui::EnumWidget (a combo
/// box of the enumeration's names). A click on the check box sets every
/// attribute to the opposite of what the box showed (an indeterminate box
/// sets true); the box shows the new state when the commit comes back.

#include "dbui/widgets/AttributeWidget.h"

namespace wxUtils {
class KQCheckBox;
class KQCheckBoxEvent;
class KQComboBox;
} // namespace wxUtils

namespace dbui {

class BoolWidget : public AttributeWidget {
public:
    BoolWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name);

    wxUtils::KQCheckBox* getCheckBox() const { return checkBox; }

protected:
    void clearWindow() override;
    /// Checked or unchecked for a common value, indeterminate otherwise.
    void populateFromData(bool transient) override;
    void onDataChanged(const db::ChangeSet& changes, bool transient) override;

private:
    /// One block "Set bool attribute(s)".
    void onCheck(wxUtils::KQCheckBoxEvent& event);

    wxUtils::KQCheckBox* checkBox = nullptr;
};

class EnumWidget : public AttributeWidget {
public:
    EnumWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name);

    wxUtils::KQComboBox* getComboBox() const { return comboBox; }

protected:
    void clearWindow() override;
    /// The definition's names in order, then the current value selected.
    void populateFromData(bool transient) override;
    /// The common value's name selected, or no entry and the indeterminate look.
    void onDataChanged(const db::ChangeSet& changes, bool transient) override;

private:
    /// One block "Set enum attribute(s)" with the chosen name.
    void onComboChanged(wxCommandEvent& event);

    wxUtils::KQComboBox* comboBox = nullptr;
};

} // namespace dbui
