// VEK::NativeMenuMirror: a KQMenu model shown as a toolkit menu.
#include "framework/frames/NativeMenuMirror.h"

#include "widgets/menus/KQMenu.h"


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

std::string NativeMenuMirror::shapeOf(wxUtils::KQMenu& model)
{
    std::string shape;
    for (wxUtils::KQMenuItem* item : model.getMenuItems()) {
        if (item->isSeparator())
            shape += shape.empty() ? "" : "-";
        else if (item->isSubMenu() && item->getSubMenu()) {
            item->getSubMenu()->onPoppedUp();
            shape += "S(" + shapeOf(*item->getSubMenu()) + ")";
        } else if (!item->isSubMenu())
            shape += item->isRadioItem() ? "R" : item->isCheckedItem() ? "C" : "N";
    }
    return shape;
}

void NativeMenuMirror::refill()
{
    if (!m_model)
        return;
    m_model->onPoppedUp();
    // The same kinds of items in the same places: the items change in
    // place, which a menu that is opening shows at its right size.
    const std::string shape = shapeOf(*m_model);
    const bool update = shape == m_shape;
    if (!update) {
        while (GetMenuItemCount() > 0)
            Destroy(FindItemByPosition(0));
        m_shape = shape;
    }
    m_entries.clear();
    std::vector<wxAcceleratorEntry> entries;
    m_model->onInitAccelerators(entries);
    m_model->initAccelerators(entries);
    std::map<int, wxString> accelerators;
    for (const wxAcceleratorEntry& entry : entries)
        accelerators.emplace(entry.GetCommand(), entry.ToString());
    copyItems(*m_model, *this, accelerators, update);
}

void NativeMenuMirror::copyItems(wxUtils::KQMenu& model, wxMenu& target, const std::map<int, wxString>& accelerators,
                                 bool update)
{
    // The items' own mnemonics first, so that none is given twice.
    std::set<wxUniChar> taken;
    for (const wxUtils::KQMenuItem* item : model.getMenuItems())
        if (const int at = item->getText().Find('&'); at != wxNOT_FOUND && at + 1 < int(item->getText().length()))
            taken.insert(wxUniChar(wxTolower(item->getText()[at + 1])));
    size_t position = 0;
    for (wxUtils::KQMenuItem* item : model.getMenuItems()) {
        if (item->isSeparator()) {
            if (position == 0)
                continue;
            if (!update)
                target.AppendSeparator();
            ++position;
            continue;
        }
        wxString label = withMnemonic(item->getText(), taken);
        if (item->isSubMenu()) {
            wxUtils::KQMenu* sub = item->getSubMenu();
            if (!sub)
                continue;
            wxMenuItem* native = nullptr;
            if (update) {
                native = target.FindItemByPosition(position);
                native->SetItemLabel(label);
                copyItems(*sub, *native->GetSubMenu(), accelerators, true);
            } else {
                auto* nativeSub = new wxMenu;
                copyItems(*sub, *nativeSub, accelerators, false);
                native = target.AppendSubMenu(nativeSub, label);
            }
            native->Enable(item->isEnabled());
            ++position;
            continue;
        }
        if (const auto key = accelerators.find(item->getID()); key != accelerators.end())
            label += "\t" + key->second;
        else if (item->hasHotKey())
            label += "\t" + item->getHotKey();
        // The toolkit's menus show no pictures (GTK 3): the right-aligned
        // picture, the layout menu's lock, is said in words.
        if (item->getRightAlignedBitmap())
            label = label.BeforeFirst('\t') + "  (locked)" + (label.Contains("\t") ? "\t" + label.AfterFirst('\t') : "");
        wxMenuItem* native = nullptr;
        if (update) {
            native = target.FindItemByPosition(position);
            native->SetItemLabel(label);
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
        m_entries[native->GetId()] = Entry{&model, item};
        ++position;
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
    const auto found = m_entries.find(event.GetId());
    if (found == m_entries.end()) {
        event.Skip();
        return;
    }
    // Read first: choosing may rebuild the model.
    const int modelId = found->second.item->getID();
    if (!choose(event.GetId()))
        return;
    // The command goes on to the window under the model's id: the model's
    // own commands are connected there.
    if (modelId == event.GetId())
        event.Skip();
    else if (wxWindow* window = GetWindow()) {
        wxCommandEvent forwarded(wxEVT_MENU, modelId);
        forwarded.SetEventObject(this);
        window->GetEventHandler()->ProcessEvent(forwarded);
    }
    // The model may have rebuilt itself (a layout switch, a window shown):
    // the menu shows its new state at once.
    CallAfter([this] { refill(); });
}

} // namespace VEK
