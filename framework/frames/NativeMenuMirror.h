#pragma once
/// \file
/// VEK::NativeMenuMirror: a toolkit menu (for a native menu bar) that shows
/// a wxUtils::KQMenu model. Every time it opens it lets the model refill
/// itself (onPoppedUp) and copies the model's items: separators, sub menus,
/// normal, check and radio items with their enabled and checked states.
/// Choosing an item toggles the model item's check mark (as the library's
/// own menus do), calls onItemSelected on the model menu that holds it, and
/// then lets the command event go on to the window, so commands the model
/// connected to the frame arrive there too. Labels without a mnemonic get
/// the first letter not yet taken in their menu, and the model's
/// accelerators are shown in (and work through) the labels. A check item
/// with a right-aligned picture (the layout menu's lock) shows check mark
/// and picture as its image, since native check items show no image.
///
/// The model is not owned; its owner keeps it alive as long as the menu.

#include <wx/menu.h>

#include <map>

namespace wxUtils {
class KQMenu;
class KQMenuItem;
} // namespace wxUtils

namespace VEK {

class NativeMenuMirror : public wxMenu {
public:
    explicit NativeMenuMirror(wxUtils::KQMenu* model);
    ~NativeMenuMirror() override;

    /// The model refills itself and the menu copies it.
    void refill();
    /// Forgets the model (it is about to go): the menu stays as it is and
    /// chooses nothing any more.
    void releaseModel();
    wxUtils::KQMenu* getModel() const { return m_model; }
    /// Chooses the item with the native id as the user does; false for an
    /// id of no item.
    bool choose(int id);

private:
    struct Entry {
        wxUtils::KQMenu* owner;
        wxUtils::KQMenuItem* item;
    };
    void copyItems(wxUtils::KQMenu& model, wxMenu& target, const std::map<int, wxString>& accelerators);
    void onOpen(wxMenuEvent& event);
    void onCommand(wxCommandEvent& event);

    wxUtils::KQMenu* m_model;
    std::map<int, Entry> m_entries;
};

} // namespace VEK
