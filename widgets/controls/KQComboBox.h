#pragma once
/// \file
/// wxUtils::KQComboBox: the library's owner-drawn combo box: a text field,
/// a square drop-down button at its right end and a popup list
/// (KQComboBoxListCtrl). It keeps its own entries (text, client data,
/// image index), one selected entry, an optional case-insensitive sort
/// order and an optional image list (not owned). By default it is a
/// drop-down list whose field shows only the selected entry; made editable,
/// the field takes free text (which never changes the selection).
///
/// Style bits (besides the panel's): 0x40 `KQCB_UNIQUE` refuses to add a
/// text that an entry has already (exact comparison); 0x80
/// `KQCB_SELECT_ALL_ON_CLICK` gives the field its select-all-on-click look.
///
/// Opening and closing: the button's left press, a left press on a field
/// that is not editable, Return (not editable) or Space open the list,
/// after wxUTILS_EVT_CB_EXPANDING. While it is open the field's keys go to
/// the list: Return or a click on an entry closes it applying the
/// highlighted entry, Escape, a middle or right press, or a press on the
/// field or the button close it without applying; each of these closings
/// sends wxUTILS_EVT_CB_CHANGED (string: the field's text, int: the
/// selection index). A press anywhere else or the field losing the focus
/// only hides the list: no event, the selection stays.
///
/// Return in an editable, enabled combo sends wxEVT_COMMAND_TEXT_ENTER
/// under the combo's id (event object: the field). Events travel to the
/// parents; none can be vetoed. Invalid indexes give false, an empty text,
/// null, image 0 or -1, and report nothing.

#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/windows/KQPanel.h"

#include <memory>
#include <vector>

class wxImageList;

namespace wxUtils {

class KQComboBox;
class KQComboBoxListCtrl;

/// The combo's list was closed (every closing the combo does itself).
wxDECLARE_EVENT(wxUTILS_EVT_CB_CHANGED, wxCommandEvent);
/// The list is about to open; a handler may still change the entries.
wxDECLARE_EVENT(wxUTILS_EVT_CB_EXPANDING, wxCommandEvent);

/// One entry of a combo box.
struct StringData {
    wxString text;
    void* clientData = nullptr;
    /// Index into the combo's image list; -1 for none.
    int image = -1;
};

/// The combo's field: takes the focus whenever it is enabled (also when not
/// editable), opens the list on a press when not editable, and hands its
/// keys to the open list.
class KQComboBoxTextCtrl : public KQSimpleTextCtrl {
public:
    KQComboBoxTextCtrl() = default;
    /// The field's plain form makes a field of no combo, which opens nothing.
    using KQSimpleTextCtrl::Create;
    bool Create(KQComboBox* combo, wxWindowID id, const wxPoint& pos, const wxSize& size, unsigned long kqStyle,
                const wxString& name = "KQComboBoxTextCtrl");
    bool AcceptsFocus() const override { return isEnabled(); }

private:
    void onLeftDown(wxMouseEvent& event);
    /// A key's first event (the char hook, KQSimpleTextCtrl; the key-down
    /// while a popup is shown): bound after the field's own handlers, this
    /// sees it first.
    void onKey(wxKeyEvent& event);
    void onKillFocus(wxFocusEvent& event);

    KQComboBox* m_combo = nullptr;
};

/// The combo's drop-down button: a press opens the list.
class KQComboBoxButton : public KQButton {
public:
    KQComboBoxButton() = default;
    bool Create(KQComboBox* combo, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos, const wxSize& size,
                unsigned long kqStyle, const wxString& name = "KQComboButton");
    /// Tab goes from the field straight to the next control.
    bool AcceptsFocusFromKeyboard() const override { return false; }

private:
    void onLeftDown(wxMouseEvent& event);

    KQComboBox* m_combo = nullptr;
};

class KQComboBox : public KQPanel {
public:
    enum Style : unsigned long {
        KQCB_UNIQUE = 0x40,
        KQCB_SELECT_ALL_ON_CLICK = 0x80,
    };
    using Entries = std::vector<std::unique_ptr<StringData>>;

    KQComboBox() = default;
    KQComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQComboBox");
    /// Hides an open list without an event (its handlers may be gone).
    ~KQComboBox() override;

    /// The panel, then the field, the button and the hidden list; not
    /// editable. False when the panel cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQComboBox");

    // Entries. Adding touches neither the field nor the selection.
    /// Appended, or in sorted order after the texts equal without case;
    /// false under KQCB_UNIQUE for a text that is there already.
    bool addString(const wxString& text, void* clientData = nullptr, int image = -1);
    void addStrings(const wxArrayString& texts);
    /// At a valid index (0 to count - 1) whatever the sort flag.
    bool insertString(const wxString& text, int index, void* clientData = nullptr, int image = -1);
    /// Deleting the selected entry selects none.
    bool deleteString(int index);
    /// The first entry with exactly that text.
    bool deleteString(const wxString& text);
    bool setString(int index, const wxString& text);
    bool setClientData(int index, void* clientData);
    bool setImage(int index, int image);
    wxString getString(int index) const;
    void* getClientData(int index) const;
    int getImage(int index) const;
    int getCount() const { return static_cast<int>(m_entries.size()); }
    const Entries& getStrings() const { return m_entries; }
    wxArrayString getStringList() const;
    /// Exact comparison (case counts); -1 when none.
    int getStringIndex(const wxString& text) const;
    int getStringIndex(const StringData* entry) const;
    int getStringIndexFromClientData(const void* clientData) const;
    /// Every entry goes; an open list closes (with its changed event).
    void clear();
    /// Sorts at once (case-insensitive, stable) when set.
    void setIsSorted(bool sorted);
    bool isSorted() const { return m_sorted; }
    /// Not owned; the list's line height follows it.
    void setImageList(wxImageList* images);
    wxImageList* getImageList() const { return m_images; }

    // Selection and text. None of these sends an event.
    int getSelectionIndex() const;
    /// The field shows the entry's text.
    bool setSelectionIndex(int index);
    /// The field's text (in an editable combo whatever was typed).
    wxString getSelectionString() const;
    /// The field takes the text, the selection the first entry with exactly
    /// that text (unchanged when none, except that an empty text selects
    /// none under the wx style bit 0x100); a combo that is not editable then
    /// shows its selection again. Answers the selection index.
    int setSelectionString(const wxString& text);
    void setIsEditable(bool editable);
    bool isEditable() const;
    void selectAndFocusText();
    void setIsIndeterminate(bool indeterminate);
    /// The most rows the open list shows (0 without a list).
    int getDropDownSize() const;
    void setDropDownSize(int rows);

    KQComboBoxButton* getButton() const { return m_button; }
    KQComboBoxListCtrl* getListControl() const { return m_list; }
    KQComboBoxTextCtrl* getTextControl() const { return m_text; }

    /// Opens the list under the combo; nothing when it is open.
    void expandDropDownList();
    bool isDropDownListShown() const;

protected:
    friend class KQComboBoxListCtrl;
    friend class KQComboBoxTextCtrl;

    /// Closes the open list, applying its highlighted entry when asked, and
    /// sends the changed event; nothing when the list is not shown.
    void collapseDropDownList(bool apply);
    /// Width 120, the character height plus 4.
    wxSize DoGetBestSize() const override;

private:
    bool validIndex(int index) const { return index >= 0 && index < getCount(); }
    bool refusedAsDuplicate(const wxString& text) const;
    /// The field shows the selected entry's text (empty for none).
    void showSelection();
    void layoutChildren();
    void onSize(wxSizeEvent& event);
    void sendCommand(wxEventType type, wxWindow* object, const wxString& text, int value, void* clientData);
    void sendTextEnter();

    KQComboBoxButton* m_button = nullptr;
    KQComboBoxListCtrl* m_list = nullptr;
    KQComboBoxTextCtrl* m_text = nullptr;
    wxImageList* m_images = nullptr;
    Entries m_entries;
    const StringData* m_selected = nullptr;
    bool m_sorted = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQComboBox);
};

} // namespace wxUtils
