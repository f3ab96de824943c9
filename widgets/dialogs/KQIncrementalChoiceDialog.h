#pragma once
/// \file
/// wxUtils::KQIncrementalChoiceDialog: the user picks one string of a long
/// list by typing part of it. The list shows, sorted alphabetically, the
/// items whose lower-case text contains the typed text (lower-cased); the
/// first row beginning with it is selected, else the first row. Return in
/// the field or an activated row chooses and closes with OK.
///
/// wxUtils::SearchFilterEditBox: the dialog's text field. Printable keys,
/// Backspace, Tab and Return edit the field; the navigation keys (arrows,
/// page keys, Home, End, Delete, function keys) go to the list, so that the
/// arrows move its selection while the user types. Escape goes on to the
/// dialog, which cancels.
///
/// The chosen index is that of the first item equal to the chosen text in
/// the items given to `setItems` (-1 before any choice).

#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/windows/KQDialog.h"

#include "platform/kqutils/Vector.h"

namespace wxUtils {

class KQListControl;
class KQListEvent;

class SearchFilterEditBox : public KQSimpleTextCtrl {
public:
    /// Uncreated; `list` receives the keys the field does not keep.
    explicit SearchFilterEditBox(KQListControl* list);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& text = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                unsigned long kqStyle = 0, const wxValidator& validator = wxDefaultValidator,
                const wxString& name = "KQSimpleTextCtrl") override;

    /// Whether the field keeps a key of this code (else the list gets it).
    static bool keepsKey(int keyCode);

private:
    void onKey(wxKeyEvent& event);

    KQListControl* m_list;
};

class KQIncrementalChoiceDialog : public KQDialog {
public:
    using Strings = KQutils::Vector<wxString>;

    KQIncrementalChoiceDialog() = default;
    /// A resizable captioned dialog with the list, the field and OK and
    /// Cancel; false when the window cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "KQDialog");

    /// Copies the items, forgets the choice and fills the list.
    void setItems(const Strings& items);
    wxString getChosenItem() const { return m_chosenText; }
    /// -1 when nothing was chosen.
    int getChosenItemIndex() const { return m_chosenIndex; }

    KQListControl* getList() const { return m_list; }
    SearchFilterEditBox* getSearchField() const { return m_field; }

private:
    void fillList();
    void takeChoice();
    void onInitDialog(wxInitDialogEvent& event);
    void onTextUpdated(wxCommandEvent& event);
    void onTextEnter(wxCommandEvent& event);
    void onItemActivated(KQListEvent& event);
    void onOK(wxCommandEvent& event);

    Strings m_items;
    wxString m_chosenText;
    int m_chosenIndex = -1;
    wxString m_filter;
    KQListControl* m_list = nullptr;
    SearchFilterEditBox* m_field = nullptr;
};

} // namespace wxUtils
