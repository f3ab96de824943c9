#pragma once
/// \file
/// wxUtils::KQCheckListDialog: the user ticks any number of strings in a
/// list, with a three-state "Select/Deselect All" box that follows the
/// rows (Checked when all are, Unchecked when none is, else
/// Indeterminate). Under KQCLD_EDITABLE, "Add..." appends a checked row
/// typed in a small form (upper-cased under KQCLD_UPPERCASE) and "Remove"
/// deletes the selected rows.
///
/// The caller's items are read once, at `Create`, and never written. The
/// chosen strings start as the caller's choice (all items when none is
/// given); OK replaces them with the checked texts and fills the result
/// items with every text in list order; Cancel leaves both as they were.

#include "widgets/windows/KQDialog.h"

#include "platform/kqutils/Vector.h"

#include <vector>

namespace wxUtils {

class KQButton;
class KQCheckBox;
class KQCheckBoxEvent;
class KQListControl;
class KQListEvent;

class KQCheckListDialog : public KQDialog {
public:
    enum Style : long {
        KQCLD_EDITABLE = 0x2,  ///< "Add..." and "Remove" under the list
        KQCLD_UPPERCASE = 0x4, ///< added strings are upper-cased
    };
    using Strings = KQutils::Vector<wxString>;

    /// Keeps a reference to `items` (which must live until `Create`) and
    /// copies `chosen`, or all items when it is null.
    explicit KQCheckListDialog(const Strings& items, const Strings* chosen = nullptr);

    /// A resizable captioned dialog; a size with a given dimension becomes
    /// the minimum size. False when the window cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "KQDialog");

    /// The checked texts after OK (the initial choice before).
    const Strings& getChosenStrings() const { return m_chosen; }
    /// Every text after OK (empty before).
    const Strings& getItems() const { return m_resultItems; }
    /// Appends the indices of the rows checked now.
    void getChosenIndices(std::vector<int>& out) const;

    KQListControl* getList() const { return m_list; }
    KQCheckBox* getSelectAllBox() const { return m_selectAll; }
    /// Null without KQCLD_EDITABLE.
    KQButton* getAddButton() const { return m_add; }
    KQButton* getRemoveButton() const { return m_remove; }

private:
    void appendCheckedRow(const wxString& text);
    void onInitDialog(wxInitDialogEvent& event);
    void onOK(wxCommandEvent& event);
    void onRowCheckChanged(KQListEvent& event);
    void onSelectAllChanged(KQCheckBoxEvent& event);
    void onSelectionChanged(KQListEvent& event);
    void onAdd(wxCommandEvent& event);
    void onRemove(wxCommandEvent& event);

    const Strings& m_items;
    Strings m_chosen;
    Strings m_resultItems;
    long m_style = 0;
    KQListControl* m_list = nullptr;
    KQCheckBox* m_selectAll = nullptr;
    KQButton* m_add = nullptr;
    KQButton* m_remove = nullptr;
};

} // namespace wxUtils
