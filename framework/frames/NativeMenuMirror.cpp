// VEK::NativeMenuMirror: a KQMenu model shown as a toolkit menu.
#include "framework/frames/NativeMenuMirror.h"

#include "widgets/menus/KQMenu.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <set>
#include <vector>

namespace VEK {

namespace {

/// `text` with a mnemonic: its own "&" when it has one, else before the
/// first letter or digit not in `taken` (which then holds it).
wxString withMnemonic(const wxString& text, std::set<wxUniChar>& taken)
{
    if (const int at = text.Find('&'); at != wxNOT_FOUND && at + 1 < int(text.length())) {
        taken.insert(wxUniChar(wxTolower(text[at + 1])));
        return text;
    }
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = wxUniChar(wxTolower(text[i]));
        if (((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) && !taken.contains(c)) {
            taken.insert(c);
            return text.Left(i) + "&" + text.Mid(i);
        }
    }
    return text;
}

/// A check mark (when `checked`) beside `picture`, for a native item that
/// cannot show both.
wxBitmap checkAndPicture(const wxBitmap& picture, bool checked)
{
    const int size = 16;
    wxBitmap combined(size * 2 + 2, size, 32);
    {
        wxMemoryDC dc(combined);
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU)));
        dc.Clear();
        if (checked) {
            dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT), 2));
            dc.DrawLine(3, 8, 6, 12);
            dc.DrawLine(6, 12, 13, 3);
        }
        dc.DrawBitmap(picture, size + 2, 0, true);
    }
    return combined;
}

} // namespace

NativeMenuMirror::NativeMenuMirror(wxUtils::KQMenu* model) : m_model(model)
{
    Bind(wxEVT_MENU_OPEN, &NativeMenuMirror::onOpen, this);
    Bind(wxEVT_MENU, &NativeMenuMirror::onCommand, this);
    refill();
}

NativeMenuMirror::~NativeMenuMirror() = default;

void NativeMenuMirror::releaseModel()
{
    m_model = nullptr;
    m_entries.clear();
}

void NativeMenuMirror::refill()
{
    if (!m_model)
        return;
    m_model->onPoppedUp();
    while (GetMenuItemCount() > 0)
        Destroy(FindItemByPosition(0));
    m_entries.clear();
    std::vector<wxAcceleratorEntry> entries;
    m_model->onInitAccelerators(entries);
    m_model->initAccelerators(entries);
    std::map<int, wxString> accelerators;
    for (const wxAcceleratorEntry& entry : entries)
        accelerators.emplace(entry.GetCommand(), entry.ToString());
    copyItems(*m_model, *this, accelerators);
}

void NativeMenuMirror::copyItems(wxUtils::KQMenu& model, wxMenu& target, const std::map<int, wxString>& accelerators)
{
    // The items' own mnemonics first, so that none is given twice.
    std::set<wxUniChar> taken;
    for (const wxUtils::KQMenuItem* item : model.getMenuItems())
        if (const int at = item->getText().Find('&'); at != wxNOT_FOUND && at + 1 < int(item->getText().length()))
            taken.insert(wxUniChar(wxTolower(item->getText()[at + 1])));
    for (wxUtils::KQMenuItem* item : model.getMenuItems()) {
        if (item->isSeparator()) {
            if (target.GetMenuItemCount() > 0)
                target.AppendSeparator();
            continue;
        }
        wxString label = withMnemonic(item->getText(), taken);
        if (item->isSubMenu()) {
            if (wxUtils::KQMenu* sub = item->getSubMenu()) {
                sub->onPoppedUp();
                auto* native = new wxMenu;
                copyItems(*sub, *native, accelerators);
                target.AppendSubMenu(native, label)->Enable(item->isEnabled());
            }
            continue;
        }
        if (const auto key = accelerators.find(item->getID()); key != accelerators.end())
            label += "\t" + key->second;
        else if (item->hasHotKey())
            label += "\t" + item->getHotKey();
        wxMenuItem* native = nullptr;
        if (item->isCheckedItem() && item->getRightAlignedBitmap()) {
            native = new wxMenuItem(&target, item->getID(), label);
            native->SetBitmap(checkAndPicture(*item->getRightAlignedBitmap(), item->isChecked()));
            target.Append(native);
        } else if (item->isRadioItem()) {
            native = target.AppendRadioItem(item->getID(), label);
        } else if (item->isCheckedItem()) {
            native = target.AppendCheckItem(item->getID(), label);
        } else {
            native = target.Append(item->getID(), label);
            if (const wxBitmap* bitmap = item->getBitmap())
                native->SetBitmap(*bitmap);
        }
        if (native->IsCheckable())
            native->Check(item->isChecked());
        native->Enable(item->isEnabled());
        m_entries[item->getID()] = Entry{&model, item};
    }
}

bool NativeMenuMirror::choose(int id)
{
    const auto found = m_entries.find(id);
    if (found == m_entries.end())
        return false;
    const Entry entry = found->second;
    if (!entry.item->isEnabled())
        return false;
    if (entry.item->isCheckedItem() && !entry.item->isCheckedNoAutoToggleItem())
        entry.item->toggleChecked();
    entry.owner->onItemSelected(entry.item);
    return true;
}

void NativeMenuMirror::onOpen(wxMenuEvent& event)
{
    event.Skip();
    if (event.GetMenu() == this)
        refill();
}

void NativeMenuMirror::onCommand(wxCommandEvent& event)
{
    // The command goes on to the window: the model's own commands are
    // connected there.
    event.Skip();
    if (!choose(event.GetId()))
        return;
    // The model may have rebuilt itself (a layout switch, a window shown):
    // the menu shows its new state at once.
    CallAfter([this] { refill(); });
}

} // namespace VEK
