#pragma once
/// \file
/// VEK::NativeMenuMirror: a toolkit menu (for a native menu bar) that shows
/// a wxUtils::KQMenu model. Every time it opens it lets the model refill
/// itself (onPoppedUp) and copies the model's items: separators, sub menus,
/// normal, check and radio items with their enabled and checked states.
/// When the model's items are of the same kinds in the same places as
/// before, the menu's items change in place (a menu being opened keeps its
/// size right) and keep their ids. Choosing an item toggles the model
/// item's check mark (as the library's own menus do), calls onItemSelected
/// on the model menu that holds it, and then sends the command on to the
/// window under the model item's id, so commands the model connected to
/// the frame arrive there too. Labels without a mnemonic get
/// the first letter not yet taken in their menu, and the model's
/// accelerators are shown in (and work through) the labels. The toolkit's
/// menus show no pictures, so an item's right-aligned picture (the layout
/// menu's lock) is said in its label: "Mine  (locked)".
///
/// The model is not owned; its owner keeps it alive as long as the menu.

#include <wx/menu.h>

#include <map>
#include <string>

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
    /// The kinds of the model's items as built here ("N", "C", "R", "-",
    /// "S(...)"); the sub menus refill first.
    static std::string shapeOf(wxUtils::KQMenu& model);
    /// Builds the items of `model` into `target`, or with `update` changes
    /// the items already there (of the same shape) in place.
    void copyItems(wxUtils::KQMenu& model, wxMenu& target, const std::map<int, wxString>& accelerators, bool update);
    void onOpen(wxMenuEvent& event);
    void onCommand(wxCommandEvent& event);

    wxUtils::KQMenu* m_model;
    /// Native item id to the model item it shows.
    std::map<int, Entry> m_entries;
    std::string m_shape;
};

} // namespace VEK
