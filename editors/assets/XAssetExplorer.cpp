/*
 * Lists the entries of one folder as palette items and imports the selected ones into the
 * application. Filters are kept per item type: a refresh clears the palette, then scans the folder
 * once for each type and adds an item for every matching name. Each item carries its path as its
 * description, and that string is what the import later reads back from the selection. The context
 * menu reaches the import through a command identifier bound in the constructor. Filters and path
 * have to be set before a refresh, since changing them alone does not update the items.
 */
#include "editors/assets/XAssetExplorer.h"

#include "core/application/XApplication.h"
#include "core/application/XSettings.h"
#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/palette/KQPaletteItem.h"

#include <wx/filefn.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace KQXUI {

namespace {

/// A palette item of the explorer: its file's size in kilobytes lives with
/// it, and is the custom data the viewport's drop target looks for.
class AssetItem : public wxUtils::KQPaletteItem {
public:
    // The base receives the address of `m_kilobytes` before that member has its value, so the base
    // constructor may keep the pointer but must not read through it.
    AssetItem(wxUtils::KQPalette* palette, const wxString& label, unsigned type, const wxString& path, float kilobytes)
        : KQPaletteItem(palette, label, nullptr, type, path, &m_kilobytes), m_kilobytes(kilobytes)
    {
    }

private:
    float m_kilobytes;
};

// No separator is put between the two parts, so the resources folder has to end with one. Without
// an environment the path is empty, and `AddItemsFromPath` then lists nothing.
std::wstring defaultFolder()
{
    const VEK::EnvData* env = VEK::gVEK.envData;
    return env ? (env->getAppResourcesDir() + XAssetExplorer::AssetFolder).ToStdWstring() : std::wstring();
}

/// The whole kilobytes of a regular file; 0 for a folder or an unreadable file.
float kilobytesOf(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return 0.0f;
    const auto bytes = std::filesystem::file_size(path, error);
    // The division is on integers, so the fraction is dropped: 2560 bytes give 2, and 1023 bytes
    // give 0, the same as a folder.
    return error ? 0.0f : static_cast<float>(bytes / 1024);
}

} // namespace

const wxString XAssetExplorer::SelectionTitle = "Selected Items";
const wxString XAssetExplorer::ImportLabel = "Import";

XAssetExplorer::XAssetExplorer(KQX::XScene& scene)
    : XEditor(scene), m_importId(wxNewId()), m_path(defaultFolder())
{
    KQX::XApplication::Instance().AddSceneObserver(this);
    Bind(wxEVT_MENU, &XAssetExplorer::onImport, this, m_importId);
}

XAssetExplorer::~XAssetExplorer()
{
    // Null is accepted here, so that the explorer can be destroyed after the application is gone.
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->RemoveSceneObserver(this);
}

bool XAssetExplorer::Create(wxWindow* parent, VEK::LayoutManager* layoutManager)
{
    XEditor::Create(parent, layoutManager);
    if (!KQPalette::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, PaletteStyle, "KQPalette"))
        return false;
    // The filter has to be stored before the refresh, which visits only types that have one. A
    // filter given to this type before `Create` stays in force.
    SetFilter(SceneFileType, SceneFileFilter);
    RefreshFolder();
    return true;
}

std::wstring XAssetExplorer::GetFilter(unsigned type) const
{
    const auto found = m_filters.find(type);
    return found == m_filters.end() ? std::wstring() : found->second;
}

bool XAssetExplorer::MatchesFilter(const std::wstring& filter, const std::wstring& name)
{
    if (filter.empty())
        return true;
    std::size_t start = 0;
    while (start <= filter.size()) {
        // Without a further ';' `find` returns npos, which is cut to the length. For "*.zrf;*.ZRF"
        // (11 characters) the patterns span 0 to 5 and 6 to 11; `start` then becomes 12 and ends
        // the loop.
        const std::size_t end = std::min(filter.find(L';', start), filter.size());
        // Empty pieces are skipped, so ";" matches no name, although an empty filter matches every
        // name.
        const std::wstring pattern = filter.substr(start, end - start);
        // Hidden names match like any other.
        if (!pattern.empty() && wxMatchWild(pattern, name, false))
            return true;
        start = end + 1;
    }
    return false;
}

wxString XAssetExplorer::LabelOf(const std::wstring& name)
{
    // A hidden file's leading '.' is part of its label, not an extension.
    return name.substr(0, name.find(L'.', 1));
}

bool XAssetExplorer::AddItemsFromPath(unsigned type)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder(m_path);
    if (m_path.empty() || !fs::is_directory(folder, error))
        return false;
    const std::wstring filter = GetFilter(type);
    std::vector<std::wstring> names;
    // The error-code overloads keep a failing scan from throwing: it stops the loop, and the names
    // found so far are still listed.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (const std::wstring name = entry->path().filename().wstring(); MatchesFilter(filter, name))
            names.push_back(name);
    // Listed by name, so the palette keeps its order between refreshes.
    std::sort(names.begin(), names.end());
    for (const std::wstring& name : names) {
        const std::wstring path = m_path + L"//" + name;
        addPaletteItem(new AssetItem(this, LabelOf(name), type, path, kilobytesOf(folder / name)));
    }
    return true;
}

void XAssetExplorer::RefreshFolder()
{
    clearPalette();
    // An entry that matches the filters of two types is listed once under each.
    for (const auto& [type, filter] : m_filters)
        AddItemsFromPath(type);
    Layout();
    if (wxWindow* panel = getScrollablePanel())
        panel->Refresh(true);
}

std::vector<std::wstring> XAssetExplorer::SelectedPaths() const
{
    std::vector<std::wstring> paths;
    for (const wxUtils::KQPaletteItem* item : getSelectedItems())
        if (item)
            paths.push_back(item->getDescription().ToStdWstring());
    return paths;
}

int XAssetExplorer::ImportSelected()
{
    KQX::XApplication* application = KQX::XApplication::Existing();
    if (!application)
        return 0;
    int imported = 0;
    for (const std::wstring& path : SelectedPaths())
        if (application->Settings().ImportFile(path))
            ++imported;
    return imported;
}

void XAssetExplorer::onImport(wxCommandEvent&) { ImportSelected(); }

wxDragResult XAssetExplorer::DoOnDropDataObject(int, int, wxUtils::KQUserDataObject*, wxDragResult) { return wxDragNone; }

bool XAssetExplorer::onContextMenu(wxMouseEvent& event)
{
    if (!getScrollablePanel())
        return true;
    const Items& selected = getSelectedItems();
    // False tells the caller that no menu was shown, whereas a missing panel above counts as
    // handled.
    if (selected.empty())
        return false;
    wxUtils::KQMenu menu(-1);
    menu.addTitle(selected.size() == 1 ? selected.front()->getLabel() : SelectionTitle);
    menu.add(m_importId, ImportLabel);
    popupMenu(menu, event.GetPosition());
    return true;
}

} // namespace KQXUI
