#pragma once
/// \file
/// wxUtils::KQAttributeControl: a two-column list of attribute rows, the
/// label in column 0 and the value in column 1, each row a KQAttributeGroup.
/// The user edits values in place: a click on the value of an integer,
/// float or string row opens a text box over the cell (Return or a click
/// outside applies, Escape cancels), a boolean row is a check cell, an
/// enumeration row drops down its choices. Rows whose objects hold
/// different values show the mixed look (a mixed check box for booleans).
/// Read-only rows show their value and take no edit.
///
/// An edit goes through `onSetAttributes`, which by default sets the value
/// on every selected row that takes it (the edited row when it is not
/// selected), as the multi-row table says: an int sets integer and float
/// rows, a float sets float rows and integer rows (truncated toward zero),
/// a bool boolean rows, a string string and enumeration rows. A derived
/// control may route edits elsewhere (several lists, a change block).
///
/// The control follows the colour scheme: it reads its display items
/// (`ColourGroup`) from the colour manager on every scheme change; the
/// program adds them with `addDisplayItems` when the defaults are rebuilt.

#include "framework/colours/ColourObserver.h"
#include "editorcontrols/KQAttribute.h"
#include "editorcontrols/KQAttributeGroup.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/list/KQListControl.h"

#include <wx/colour.h>
#include <wx/weakref.h>

#include <string>

namespace VEK {
class ColourManager;
}

namespace wxUtils {


class KQAttributeControl : public KQListControl, public VEK::ColourObserver {
public:
    using DataType = KQAttributeDataType;
    using enum KQAttributeDataType;
    /// The label's and the value's column.
    static constexpr int LabelColumn = 0;
    static constexpr int ValueColumn = 1;

    /// Display items of the control's colours.
    static const wxString ColourGroup;      ///< "Attribute Control"
    static const wxString AnimatedColour;   ///< "Animated Value"
    static const wxString ConnectedColour;  ///< "Connected Value"
    static const wxString KeyedColour;      ///< "Keyed Value"
    static const wxString ReadOnlyColour;   ///< "Read Only Text"
    /// Adds the control's display items with their default colours.
    static void addDisplayItems(VEK::ColourManager& manager);

    KQAttributeControl();
    ~KQAttributeControl() override;
    KQAttributeControl(const KQAttributeControl&) = delete;
    KQAttributeControl& operator=(const KQAttributeControl&) = delete;

    /// The list with its two columns and the edit handlers; joins the colour
    /// manager's observers when there is one.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "KQAttributeControl");

    /// Decimal places of float values: at least `min`, at most `max`
    /// (trailing zeros beyond `min` are dropped).
    void SetMinDecimalPlaces(int places);
    void SetMaxDecimalPlaces(int places);
    int GetMinDecimalPlaces() const { return m_minDecimals; }
    int GetMaxDecimalPlaces() const { return m_maxDecimals; }
    wxString formatFloat(float value) const;

    /// A new row at the end; null when the control has no columns (before `Create`).
    KQAttributeGroup* AddAttributeGroup(const wxString& label, bool readOnly);
    /// The row's group, or null.
    KQAttributeGroup* GetAttributeGroup(const KQListItem_* item) const;
    /// Removes every row (an open editor is closed first).
    void Clear();
    /// Closes an open value editor without applying what it holds.
    void cancelEdit();
    /// Every row re-reads its attributes.
    void RebuildAttributeGroups();
    /// Rows with a dirty attribute re-read theirs.
    void RebuildDirtyAttributeGroups();

    /// Opens the value editor of a row (what a click on its value does);
    /// false for a read-only row or a kind that has no editor.
    bool beginEdit(KQListItem_* item);
    /// The text box of an open edit, or null.
    KQSimpleTextCtrl* getEditTextBox() const { return m_editBox.get(); }
    /// Applies typed text to the row being edited, as Return does.
    bool applyEditText(const wxString& text);

    /// Read by the groups.
    const wxColour& animatedColour() const { return m_animatedColour; }
    const wxColour& connectedColour() const { return m_connectedColour; }
    const wxColour& keyedColour() const { return m_keyedColour; }
    const wxColour& readOnlyColour() const { return m_readOnlyColour; }

    void onColourSchemeChanged() override;

    // Notifications of the rows' life; empty here.
    virtual void onPreClear() {}
    virtual void onPostClear() {}
    virtual void onAddAttributeGroup(KQAttributeGroup*) {}
    virtual void onAddAttribute(KQAttributeGroup*, KQAttribute*) {}
    virtual void onRemoveAttribute(KQAttributeGroup*, KQAttribute*) {}
    /// A user edit; true when it was applied.
    virtual bool onSetAttributes(bool value);
    virtual bool onSetAttributes(const wxString& value);
    virtual bool onSetAttributes(float value);
    virtual bool onSetAttributes(int value);
    /// A row's value changed by an edit: repaints it.
    virtual void onAttributeChanged(KQAttributeGroup* group);
    /// Repaints one row; the whole list when a column sizes itself to its
    /// cells (a changed cell may change every row's layout).
    void refreshRow(const KQListItem_& item);

    /// The rows an edit applies to: the selection, or the edited row when
    /// it is not selected.
    Items editTargets() const;

private:
    template <typename Apply>
    bool applyToTargets(Apply apply);
    void readColours();
    void endEdit();
    void onLeftClicked(KQListEvent& event);
    void onActivated(KQListEvent& event);
    void onCheckBoxChanged(KQListEvent& event);
    void onKeyDown(KQListEvent& event);
    void onEditTextEnter(wxCommandEvent& event);
    void onEditKeyDown(wxKeyEvent& event);
    void onEnumerationChosen(wxCommandEvent& event);
    void showEnumerationChoices(KQAttributeGroup& group);

    int m_minDecimals = 0;
    int m_maxDecimals = 3;
    bool m_observingColours = false;
    /// While rows are written by the control itself: check-box events are
    /// its own, not the user's.
    int m_updatingRows = 0;
    /// The row being edited and its text box (owned by the popup panel).
    KQListItem_* m_editItem = nullptr;
    /// Cleared by the toolkit when the box goes with its popup.
    wxWeakRef<KQSimpleTextCtrl> m_editBox;
    /// Menu ids of the enumeration choices: first id + choice index.
    int m_firstChoiceId = -1;
    int m_choiceCount = 0;
    wxColour m_animatedColour;
    wxColour m_connectedColour;
    wxColour m_keyedColour;
    wxColour m_readOnlyColour;

    friend class KQAttributeGroup;
};

} // namespace wxUtils
