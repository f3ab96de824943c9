/*
 * Runs an in-place edit as a handshake between a text field and its owner. The owner's m_field
 * tells whether an edit is open; the field's handlers act only while it points to them. Return,
 * the keypad Enter, focus loss and ensureChangesApplied all lead to commitRenameEdit, which either
 * closes the field or leaves it open for correction, while Escape closes it without a commit.
 */
#include "widgets/controls/KQTextRenameCtrl.h"

#include <wx/dcclient.h>

namespace wxUtils {

void KQTextRenameCtrlOwner::onShowRenameControl()
{
    if (m_field) {
        m_field->selectAll();
        m_field->setInsertionPointLast();
    }
}

void KQTextRenameCtrlOwner::showRenameControl(KQTextRenameCtrl* field)
{
    m_parent = field ? field->GetParent() : nullptr;
    m_field = field;
    // Runs for a null field too, so an override has to check getRenameControl before using it.
    onShowRenameControl();
    if (field)
        field->SetFocus();
}

void KQTextRenameCtrlOwner::hideRenameControl()
{
    KQTextRenameCtrl* field = m_field;
    // Cleared before Hide, because hiding a focused field can raise its focus-loss handler;
    // isShownField is false by then, so the edit is not committed a second time. The field must
    // come from new, as it is deleted below.
    m_field = nullptr;
    m_parent = nullptr;
    if (!field)
        return;
    // Called from the field's own handlers: it goes once they returned. A
    // parent destroyed first takes the field and the pending call with it.
    field->Hide();
    field->CallAfter([field] { delete field; });
}

void KQTextRenameCtrlOwner::destroyRenameControl()
{
    hideRenameControl();
    onDestroyRenameControl();
}

void KQTextRenameCtrlOwner::commitRenameEdit()
{
    if (!m_field)
        return;
    if (onCommitRenameEdit())
        destroyRenameControl();
    else
        onShowRenameControl();
}

bool KQTextRenameCtrl::Create(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                              const wxSize& size, unsigned long kqStyle, const wxValidator& validator,
                              const wxString& name)
{
    if (!KQSimpleTextCtrl::Create(parent, id, text, pos, size, kqStyle, validator, name))
        return false;
    // Bound after the field's own handlers, so these run first.
    Bind(wxEVT_CHAR_HOOK, &KQTextRenameCtrl::onRenameKey, this);
    // A key consumed in the char hook sends no key-down event, so one press of Return commits once
    // although both events share the handler.
    Bind(wxEVT_KEY_DOWN, &KQTextRenameCtrl::onRenameKey, this);
    Bind(wxEVT_CHAR, &KQTextRenameCtrl::onRenameChar, this);
    Bind(wxEVT_KILL_FOCUS, &KQTextRenameCtrl::onRenameKillFocus, this);
    return true;
}

void KQTextRenameCtrl::ensureChangesApplied()
{
    if (isShownField())
        m_owner->commitRenameEdit();
}

void KQTextRenameCtrl::onRenameKey(wxKeyEvent& event)
{
    if (!isShownField()) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
    case WXK_TAB:
        // Returning without Skip swallows the key, so Tab neither moves the focus nor reaches the
        // text.
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        m_owner->commitRenameEdit();
        return;
    case WXK_ESCAPE:
        m_owner->destroyRenameControl();
        return;
    default:
        event.Skip();
    }
}

void KQTextRenameCtrl::onRenameChar(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (code < 255 && wxIsprint(code) && GetParent()) {
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        const int needed = dc.GetTextExtent(getText() + wxUniChar(event.GetUnicodeKey())).x;
        const int room = GetParent()->GetClientSize().x - GetPosition().x;
        const wxSize size = GetSize();
        // Only grows the field: at 80 wide, with 85 needed and 200 of room, it becomes 87.
        // Deleting text does not shrink it.
        if (size.x < needed && needed < room)
            SetSize(needed + 2, size.y);
    }
    event.Skip();
}

void KQTextRenameCtrl::onRenameKillFocus(wxFocusEvent&)
{
    if (isShownField())
        m_owner->commitRenameEdit();
}

} // namespace wxUtils
