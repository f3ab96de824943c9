#pragma once
/// \file
/// In-place renaming of a view's item: wxUtils::KQTextRenameCtrl is a text
/// field placed over the item's label that commits on Return, the keypad
/// Enter and focus loss, cancels on Escape and swallows Tab; it widens as
/// the text grows, never past its parent's right edge.
/// wxUtils::KQTextRenameCtrlOwner is the mix-in the view inherits; the
/// field reports back through it. The field ends from inside its own
/// handlers, so it is hidden at once and deleted after the handler returned.

#include "widgets/controls/KQSimpleTextCtrl.h"

namespace wxUtils {

class KQTextRenameCtrl;

class KQTextRenameCtrlOwner {
public:
    KQTextRenameCtrlOwner() = default;
    KQTextRenameCtrlOwner(const KQTextRenameCtrlOwner&) = default;
    KQTextRenameCtrlOwner& operator=(const KQTextRenameCtrlOwner&) = default;

    /// When the field is shown and when a commit is refused: its whole
    /// text selected, the caret at the end.
    virtual void onShowRenameControl();
    /// After a commit or a cancel removed the field.
    virtual void onDestroyRenameControl() {}
    /// Applies the field's text; false keeps the field open.
    virtual bool onCommitRenameEdit() { return true; }

    /// Takes the field (owned while shown) and gives it the focus.
    void showRenameControl(KQTextRenameCtrl* field);
    void hideRenameControl();
    void destroyRenameControl();
    /// Nothing without a shown field.
    void commitRenameEdit();
    wxWindow* getParent() const { return m_parent; }
    KQTextRenameCtrl* getRenameControl() const { return m_field; }

protected:
    ~KQTextRenameCtrlOwner() { hideRenameControl(); }

private:
    wxWindow* m_parent = nullptr;
    KQTextRenameCtrl* m_field = nullptr;
};

class KQTextRenameCtrl : public KQSimpleTextCtrl {
public:
    explicit KQTextRenameCtrl(KQTextRenameCtrlOwner* owner) : m_owner(owner) {}

    bool Create(wxWindow* parent, wxWindowID id, const wxString& text = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                unsigned long kqStyle = 0, const wxValidator& validator = wxDefaultValidator,
                const wxString& name = "KQTextRenameCtrl") override;
    void ensureChangesApplied() override;

private:
    /// Return, Enter, Escape and Tab, before the field's own editing keys.
    void onRenameKey(wxKeyEvent& event);
    /// Widens the field for the typed character, then lets the field insert it.
    void onRenameChar(wxKeyEvent& event);
    void onRenameKillFocus(wxFocusEvent& event);
    bool isShownField() const { return m_owner && m_owner->getRenameControl() == this; }

    KQTextRenameCtrlOwner* m_owner;
};

} // namespace wxUtils
