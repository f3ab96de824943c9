// VEK::LayoutManager: layout names, the list of layouts and their files.

#include "framework/layouts/LayoutManager.h"

#include "database/base/NameUtils.h"
#include "database/formats/SaverXML.h"
#include "database/streams/FileInputStream.h"
#include "database/streams/FileOutputStream.h"
#include "framework/layouts/LayoutData.h"
#include "framework/layouts/LayoutLoader.h"
#include "widgets/controls/KQSimpleTextCtrlValidator.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>

namespace VEK {

// The name check and the validator share this set, so a dialog accepts the same characters as the
// file operations. It has no dot and no path separator, so a legal name plus ".xml" is a single
// file name inside the layouts folder.
wxString LayoutManager::getLegalLayoutNameCharacters()
{
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_ ";
}

bool LayoutManager::isLegalLayoutName(const wxString& name)
{
    static const wxString legal = getLegalLayoutNameCharacters();
    if (name.empty())
        return false;
    // One character outside the set is enough to refuse: "Work 2" passes, "a/b" fails at the
    // slash.
    for (const wxUniChar c : name)
        if (legal.Find(c) == wxNOT_FOUND)
            return false;
    return true;
}

wxUtils::KQSimpleTextCtrlValidator LayoutManager::getLayoutNameValidator() const
{
    using V = wxUtils::KQSimpleTextCtrlValidator;
    V validator(V::KQFILTER_EXCLUDE_LIST | V::KQFILTER_INCLUDE_CHAR_LIST | V::KQFILTER_IGNORE_CASE);
    const KQutils::Vector<wxString> names = getLayouts();
    std::vector<wxString> taken(names.begin(), names.end());
    // The empty string joins the excluded names, so the validator refuses an empty entry as well
    // as a taken one.
    taken.push_back(wxString());
    validator.SetInvalidStrings(taken);
    validator.SetValidCharacters(getLegalLayoutNameCharacters());
    return validator;
}

KQutils::Vector<wxString> LayoutManager::getLayouts() const
{
    KQutils::Vector<wxString> names;
    for (const auto& layout : m_layouts)
        names.push_back(layout->name);
    return names;
}

bool LayoutManager::isLayoutNameUnique(const wxString& name) const
{
    return std::none_of(m_layouts.begin(), m_layouts.end(), [&](const auto& layout) { return layout->name == name; });
}

// A free name comes back unchanged. A taken one has its numeric suffix raised until no layout has
// it.
wxString LayoutManager::makeUniqueLayoutName(const wxString& name) const
{
    std::wstring candidate = name.ToStdWstring();
    while (!isLayoutNameUnique(candidate))
        db::incrementNumericSuffix(candidate);
    return candidate;
}

// The list keeps ownership. The pointer stays valid while the layout is in the list, even across a
// sort, but not after doDeleteLayout or clearLayouts.
LayoutManager::Layout* LayoutManager::getLayout(const wxString& name) const
{
    for (const auto& layout : m_layouts)
        if (layout->name.IsSameAs(name, false))
            return layout.get();
    return nullptr;
}

void LayoutManager::sortLayouts()
{
    // Sorting moves the owning pointers and not the layouts, so a Layout pointer or reference
    // taken earlier still holds.
    std::stable_sort(m_layouts.begin(), m_layouts.end(),
                     [](const auto& a, const auto& b) { return a->name.CmpNoCase(b->name) < 0; });
}

void LayoutManager::addLayout(std::unique_ptr<Layout> layout)
{
    // The name is copied first because the pointer is empty once it has been moved into the list.
    const wxString name = layout->name;
    m_layouts.push_back(std::move(layout));
    sortLayouts();
    observers.notify(&LayoutObserver::onLayoutCreated, name);
}

// The folder already ends with "/": "/home/u/layouts/" and "Work" give "/home/u/layouts/Work.xml".
wxString LayoutManager::getLayoutFilePath(const wxString& name) const { return m_layoutsDir + name + ".xml"; }

bool LayoutManager::saveLayoutToDisk(Layout& layout)
{
    if (!isLegalLayoutName(layout.name))
        return false;
    db::FileOutputStream stream(getLayoutFilePath(layout.name).ToStdWstring(), db::TextMode, db::UTF8Encoding);
    if (!stream.isOK())
        return false;
    // The flag of the record is copied into the database before saving, so the file carries it and
    // loadLayoutFromDisk can read it back.
    layout.database->locked().setValue(layout.locked);
    db::SaverXML saver(stream, 0);
    if (!saver.save(*layout.database)) {
        // Discarding keeps the half-written text from replacing the old file.
        stream.discard();
        return false;
    }
    if (!stream.close())
        return false;
    // The checkpoint is set only after a successful close. After a failed write hasLayoutChanged
    // still compares with the last state written or read.
    layout.database->setCheckpoint();
    return true;
}

bool LayoutManager::loadLayoutDBFromDisk(LayoutData::LayoutDB& database, const wxString& path)
{
    // A layout is a few kilobytes and a few dozen panes; a file far beyond
    // that (damaged or hostile) would keep the start-up busy for minutes.
    const wxULongLong size = wxFileName::GetSize(path);
    // wxInvalidSize means the size could not be read, as for a missing file. It is let through so
    // that the loader reports the real reason and not a wrong size. The limit itself, 1048576
    // bytes, is still accepted.
    if (size != wxInvalidSize && size > kMaxLayoutFileBytes) {
        logError(wxString::Format("Layout file '%s' refused: %s bytes, more than the %zu a layout may have.", path,
                                  size.ToString(), kMaxLayoutFileBytes));
        return false;
    }
    db::FileInputStream stream(path.ToStdWstring(), db::TextMode);
    // The database is passed twice: here as the target of the older element form, and to load()
    // for the XML form.
    LayoutLoader loader(stream, database);
    if (!loader.load(database)) {
        const wxString reason(loader.getErrorMessage());
        logError(wxString::Format("Failed to load layout file '%s': %s.", path,
                                  reason.empty() ? wxString("it is not a layout file") : reason));
        return false;
    }
    // The number of panes is known only after loading. Exactly 1000 are accepted; with more, the
    // database is emptied so that no caller builds panes from it.
    if (database.panes().size() > kMaxLayoutPanes) {
        logError(wxString::Format("Layout file '%s' refused: %u panes, more than the %zu a layout may have.", path,
                                  database.panes().size(), kMaxLayoutPanes));
        database.clear();
        return false;
    }
    return true;
}

bool LayoutManager::loadLayoutFromDisk(const wxString& path)
{
    // The layout is named after the file, not after anything stored inside it.
    const wxString name = wxFileName(path).GetName();
    if (!isLegalLayoutName(name)) {
        // No name the program gives (a name that is not UTF-8 among them):
        // the file could never be saved back under it.
        logError(wxString::Format("Failed to load layout file '%s': a layout's name has only the letters A to Z, "
                                  "digits, spaces and underscores; the file is left as it is.",
                                  path));
        return false;
    }
    if (const Layout* loaded = getLayout(name)) {
        // Names differing only in case would share one file where case is ignored.
        logError(wxString::Format("Failed to load layout file '%s': the layout '%s' has the same name but for "
                                  "upper and lower case.",
                                  path, loaded->name));
        return false;
    }
    // The unique_ptr frees the database if loading fails. Only a loaded one is released to a
    // Layout, which then owns it.
    auto database = std::make_unique<LayoutData::LayoutDB>();
    if (!loadLayoutDBFromDisk(*database, path))
        return false;
    // Reading fills the database through recorded changes. Clearing the history keeps an undo from
    // going back to the empty layout.
    database->clearUndoHistory();
    database->setCheckpoint();
    const bool locked = database->locked().getValue();
    addLayout(std::make_unique<Layout>(database.release(), name, locked));
    return true;
}

void LayoutManager::loadAllLayoutsFromDisk()
{
    wxArrayString files;
    // A missing folder just gives no layouts. wxDIR_FILES alone keeps the search out of
    // subfolders.
    if (wxFileName::DirExists(m_layoutsDir))
        wxDir::GetAllFiles(m_layoutsDir, &files, "*.xml", wxDIR_FILES);
    // A file that fails does not stop the rest. Of two names that differ only in case, the one
    // listed first is kept.
    for (const wxString& path : files)
        loadLayoutFromDisk(path); // a file that does not load says why
}

} // namespace VEK
