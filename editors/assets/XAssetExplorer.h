#pragma once
/// \file
/// KQXUI::XAssetExplorer: the "Assets" pane, a palette of the files of one
/// asset folder (by default "Animation/ZRF" under the program's resources
/// folder). Each item type has a wildcard filter; an item stands for one
/// file or sub-folder whose name matches its type's filter: its label is
/// the name up to the first '.' (a hidden file keeps its leading one), its description the path (folder, "//",
/// name) and its custom data the file's size in kilobytes (a float kept
/// with the item), which the viewport's drop target requires of a drop.
///
/// Items are dragged out to the viewport; nothing can be dropped here. A
/// right click on a selection opens a menu titled by the single selected
/// item's label (or "Selected Items") with "Import", which imports each
/// selected file into the active scene through the settings' translators.
///
/// The program's explorer filters type 1 by "*.zrf;*.ZRF" and lists the
/// folder when it is made; a filter may hold several wildcards separated
/// by ';', an empty one matches every name.

#include "editors/base/XEditor.h"
#include "widgets/palette/KQPalette.h"

#include <map>
#include <string>
#include <vector>

namespace KQXUI {

class XAssetExplorer : public wxUtils::KQPalette, public XEditor {
public:
    /// The window name the program's window factory makes it by.
    static constexpr const wchar_t* WindowName = L"XAssetExplorer";
    /// The folder under the resources folder that the explorer shows.
    static constexpr const wchar_t* AssetFolder = L"Animation/ZRF";
    /// The item type and filter of the scene files the program lists.
    static constexpr unsigned SceneFileType = 1;
    static constexpr const wchar_t* SceneFileFilter = L"*.zrf;*.ZRF";
    /// The palette style: labels, multiple selection, the standard views and
    /// the drop target (which refuses everything).
    static constexpr unsigned long PaletteStyle = 0x1D000;
    /// The title of the context menu over several items.
    static const wxString SelectionTitle; ///< "Selected Items"
    static const wxString ImportLabel;    ///< "Import"

    /// The list view, the resources' asset folder, no filter; observes the
    /// application's scenes.
    explicit XAssetExplorer(KQX::XScene& scene);
    ~XAssetExplorer() override;

    /// The editor base, then the palette window under `parent`, which then
    /// lists the folder's scene files (type 1); false when the window cannot
    /// be made.
    bool Create(wxWindow* parent, VEK::LayoutManager* layoutManager);

    /// The palette itself: it is its own pane.
    wxWindow* Window() const override { return const_cast<XAssetExplorer*>(this); }
    void OnSceneLoaded(KQX::XScene*) override {}

    void SetPath(const std::wstring& path) { m_path = path; }
    const std::wstring& GetPath() const { return m_path; }
    /// Stores the filter of a type that has none; a type's first filter stays.
    void SetFilter(unsigned type, const std::wstring& filter) { m_filters.emplace(type, filter); }
    /// Empty for a type without a filter.
    std::wstring GetFilter(unsigned type) const;

    /// Adds an item of `type` for every entry of the folder (files, folders
    /// and hidden entries, by name) that matches the type's filter; false,
    /// adding nothing, when the folder does not exist. No layout.
    bool AddItemsFromPath(unsigned type);
    /// Clears the palette, adds the items of every filtered type in type
    /// order, lays out and repaints.
    void RefreshFolder();

    /// The descriptions (paths) of the selected items, in selection order.
    std::vector<std::wstring> SelectedPaths() const;
    /// Imports each selected path into the active scene; the number
    /// imported (failures are logged by the import).
    int ImportSelected();
    /// The identifier of the "Import" command.
    int ImportCommand() const { return m_importId; }

    /// Nothing is taken.
    wxDragResult DoOnDropDataObject(int x, int y, wxUtils::KQUserDataObject* data, wxDragResult defaultResult) override;
    /// No selection: false, no menu. Otherwise the menu at the click; true.
    bool onContextMenu(wxMouseEvent& event) override;

    /// True when `name` matches one of the ';'-separated wildcards of
    /// `filter` (every name for an empty filter).
    static bool MatchesFilter(const std::wstring& filter, const std::wstring& name);
    /// The name up to its first '.' after the first character (all of it
    /// without one): "run.fast.zrf" is "run", ".take.zrf" ".take".
    static wxString LabelOf(const std::wstring& name);

private:
    void onImport(wxCommandEvent& event);

    int m_importId;
    std::map<unsigned, std::wstring> m_filters;
    std::wstring m_path;
};

} // namespace KQXUI
