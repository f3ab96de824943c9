// VEK::LayoutManager: the named layouts: loading at start, recording
// changes, switching, saving, copying, deleting, renaming, locking, undo and
// the properties of the current layout.

#include "framework/layouts/LayoutManager.h"

#include "database/attributes/FloatAttribute.h"
#include "database/streams/MemoryBlock.h"
#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"
#include "framework/layouts/LayoutAuiManager.h"
#include "framework/layouts/LayoutData.h"

#include <wx/filename.h>

#include <cfloat>
#include <climits>
#include <cstring>

namespace VEK {

namespace {

constexpr const wchar_t* kCurrentLayoutKey = L"CurrentLayout";

bool sameImages(const db::MemoryBlock& a, const db::MemoryBlock& b)
{
    // The sizes are compared first, so memcmp never reads past the shorter block.
    return a.getUsedSize() == b.getUsedSize() && std::memcmp(a.getBlock(), b.getBlock(), a.getUsedSize()) == 0;
}

} // namespace

void LayoutManager::writeCurrentLayoutConfig() const
{
    // Without envData the choice is simply not remembered for the next start.
    if (gVEK.envData)
        gVEK.envData->configWrite(kCurrentLayoutKey, m_currentName.wc_str());
}

void LayoutManager::setCurrentLayoutName(const wxString& name) { m_currentName = name; }

void LayoutManager::loadLayouts()
{
    // Recording is off while the panes are built, so onLayoutUpdated does not take the rebuilding
    // for a change by the user and write it back.
    m_recording = false;
    loadAllLayoutsFromDisk();
    wxString current;
    if (gVEK.envData)
        gVEK.envData->configRead(kCurrentLayoutKey, current);
    // The remembered layout may no longer have a file. Its name is then dropped and the first
    // layout in sorted order takes its place.
    if (!getLayout(current))
        current.clear();
    if (current.empty() && !m_layouts.empty())
        current = m_layouts.front()->name;
    // With no layouts at all nothing is switched and the current name stays empty. The first
    // recorded change then creates a layout in onLayoutUpdated.
    if (!current.empty())
        switchToLayout(current, false);
    m_recording = true;
}

void LayoutManager::onLayoutUpdated(wxAuiManagerEvent& event)
{
    // Skip lets other handlers of the event run too, whether or not the change is recorded.
    event.Skip();
    if (!m_recording)
        return;
    if (m_currentName.empty()) {
        // Without a current layout, saveNewLayout captures the present arrangement under a free
        // name and adds it to the list. It does not make it current, so the switch has to follow.
        const wxString name = saveNewLayout(makeUniqueLayoutName("New Layout"), false);
        if (!name.empty())
            switchToLayout(name, true);
    } else if (Layout* layout = getCurrentLayoutRecord(); layout && layout->locked) {
        // A locked layout takes the change into its database only. The file keeps the old state,
        // which is what revertLayout goes back to.
        buildLayoutDB(*layout, m_currentName);
    } else {
        saveCurrentLayout();
    }
    observers.notify(&LayoutObserver::onCurrentLayoutChanged);
}

// The lock is not tested here: onLayoutUpdated keeps locked layouts away, and a direct call writes
// a locked one too. When the write fails, the captured arrangement stays in memory.
bool LayoutManager::saveCurrentLayout()
{
    Layout* layout = getCurrentLayoutRecord();
    if (!layout)
        return false;
    buildLayoutDB(*layout, m_currentName);
    if (saveLayoutToDisk(*layout))
        return true;
    logError("Failed to save layout to disk in LayoutManager::saveCurrentLayout().");
    return false;
}

bool LayoutManager::switchToLayout(const wxString& name, bool removeEmpty)
{
    if (name == m_currentName)
        return true;
    // An empty name is a valid request for no layout and leaves the target null. Only a non-empty
    // name that is not found is an error, and it leaves the current layout as it was.
    Layout* target = name.empty() ? nullptr : getLayout(name);
    if (!name.empty() && !target) {
        logError(wxString::Format("Failed to switch to layout '%s'.", name));
        return false;
    }
    // The old name is kept for the observers, who are told only after the panes are rebuilt.
    const wxString oldName = m_currentName;
    setCurrentLayoutName(name);
    writeCurrentLayoutConfig();
    if (target) {
        LayoutData::LayoutDB& database = *target->database;
        db::MemoryBlock before;
        // The database is saved before and after reading the file, to find out whether the file
        // brought anything new.
        database.saveToMemoryBlock(before);
        const bool read = loadLayoutDBFromDisk(database, getLayoutFilePath(target->name));
        target->locked = database.locked().getValue();
        db::MemoryBlock after;
        database.saveToMemoryBlock(after);
        // When both images match, the read left an undo step that changes nothing. It is undone
        // and then dropped from the redo stack, so switching back and forth does not fill the
        // history with empty steps. When they differ the step stays, and undo can return to the
        // state held in memory.
        if (read && sameImages(before, after)) {
            if (database.canUndo())
                database.undo();
            database.clearRedoStack();
        }
        // Only after a successful read do memory and file agree, so only then is the layout marked
        // as unchanged.
        if (read)
            database.setCheckpoint();
    }
    // A failed read does not stop the switch: the panes are built from what the database holds.
    buildAuiManagerFromLayoutDB(target, removeEmpty);
    observers.notify(&LayoutObserver::onLayoutSwitched, oldName, name);
    return true;
}

void LayoutManager::switchToFirstAvailableLayout()
{
    // With no layouts left the empty name is passed on, which hides every window.
    switchToLayout(m_layouts.empty() ? wxString() : m_layouts.front()->name, true);
}

// The new layout joins the list but does not become current; the caller switches when that is
// wanted. The returned name can differ from the requested one when that was taken.
wxString LayoutManager::saveNewLayout(const wxString& name, bool locked)
{
    if (!isLegalLayoutName(name))
        return wxString();
    const wxString used = makeUniqueLayoutName(name);
    std::unique_ptr<Layout> layout;
    // The copy is made from the database in memory, so it includes changes a locked layout has not
    // written. If there is no current layout or the copy fails, the pointer stays empty and the
    // arrangement on screen is captured below.
    if (Layout* current = getCurrentLayoutRecord())
        if (auto* copy = dynamic_cast<LayoutData::LayoutDB*>(current->database->makeCopy(name.ToStdWstring())))
            layout = std::make_unique<Layout>(copy, used, locked);
    if (!layout) {
        layout = std::make_unique<Layout>(new LayoutData::LayoutDB(name.ToStdWstring()), used, locked);
        buildLayoutDB(*layout, used);
    }
    // A failed write is only logged. The layout is still added and its name returned, so it lives
    // in memory until a later write succeeds.
    if (!saveLayoutToDisk(*layout))
        logError(wxString::Format("Failed to save layout '%s' in LayoutManager::saveNewLayout().", used));
    // The new layout starts without history, so undo cannot take back its own creation.
    layout->database->clearUndoHistory();
    addLayout(std::move(layout));
    return used;
}

wxString LayoutManager::copyLayout(const wxString& source, const wxString& name)
{
    Layout* original = getLayout(source);
    if (!original) {
        logError(wxString::Format("Failed to copy layout '%s'.", source));
        return wxString();
    }
    // Copying "Work" with an empty name asks for "Work" again. That name is taken by the source,
    // so makeUniqueLayoutName raises its suffix.
    const wxString wanted = name.empty() ? original->name : name;
    if (!isLegalLayoutName(wanted))
        return wxString();
    const wxString used = makeUniqueLayoutName(wanted);
    auto* copy = dynamic_cast<LayoutData::LayoutDB*>(original->database->makeCopy(used.ToStdWstring()));
    if (!copy)
        return wxString();
    copy->clearUndoHistory();
    auto layout = std::make_unique<Layout>(copy, used, original->locked);
    // The reference outlives the move into the list and the sort, because both move only the
    // owning pointer.
    Layout& added = *layout;
    m_layouts.push_back(std::move(layout));
    sortLayouts();
    if (!saveLayoutToDisk(added))
        logError("Failed to save layout to disk in LayoutManager::copyLayout().");
    // Observers are told after the write was tried, when the layout is already in the list.
    observers.notify(&LayoutObserver::onLayoutCreated, used);
    return used;
}

// The current name is not touched here. Callers must switch to another layout themselves when they
// delete the current one.
bool LayoutManager::doDeleteLayout(Layout* layout)
{
    const auto found =
        std::find_if(m_layouts.begin(), m_layouts.end(), [&](const auto& owned) { return owned.get() == layout; });
    if (found == m_layouts.end())
        return false;
    // Ownership is taken out of the list before erasing. Observers then no longer find the layout,
    // while its name is still alive for the notification and the file path.
    std::unique_ptr<Layout> owned = std::move(*found);
    m_layouts.erase(found);
    observers.notify(&LayoutObserver::onLayoutDeleted, owned->name);
    if (isLegalLayoutName(owned->name))
        wxRemoveFile(getLayoutFilePath(owned->name));
    return true;
}

bool LayoutManager::deleteLayout(const wxString& name)
{
    Layout* layout = getLayout(name);
    if (!layout) {
        logError(wxString::Format("Failed to delete layout '%s'. Layout not found.", name));
        return false;
    }
    doDeleteLayout(layout);
    // The switch comes after the deletion, so the first available layout cannot be the one just
    // deleted.
    if (name == m_currentName)
        switchToFirstAvailableLayout();
    return true;
}

bool LayoutManager::deleteAllLayouts()
{
    // Each round erases the front entry, so the loop ends with an empty list and the switch below
    // goes to no layout.
    while (!m_layouts.empty())
        doDeleteLayout(m_layouts.front().get());
    switchToFirstAvailableLayout();
    return true;
}

bool LayoutManager::deleteAllUnlockedLayouts()
{
    bool currentDeleted = false;
    // The pointers are collected first because doDeleteLayout erases from m_layouts, which would
    // break a loop running over it.
    std::vector<Layout*> unlocked;
    for (const auto& layout : m_layouts)
        if (!layout->locked)
            unlocked.push_back(layout.get());
    for (Layout* layout : unlocked) {
        // The name must be compared before the call below, which destroys the layout. The switch
        // waits until after the loop, so it lands on a locked layout that remains or on none.
        currentDeleted = currentDeleted || layout->name == m_currentName;
        doDeleteLayout(layout);
    }
    if (currentDeleted)
        switchToFirstAvailableLayout();
    return true;
}

void LayoutManager::clearLayouts()
{
    // getLayouts returns a copy of the names, and observers hear of each one while the list is
    // still full.
    for (const wxString& name : getLayouts())
        observers.notify(&LayoutObserver::onLayoutDeleted, name);
    m_layouts.clear();
    // The name is cleared directly and not through switchToLayout, so the panes on screen and the
    // remembered "CurrentLayout" stay as they are.
    m_currentName.clear();
}

bool LayoutManager::renameLayout(const wxString& oldName, const wxString& newName)
{
    Layout* layout = getLayout(oldName);
    if (!layout || newName.empty() || !isLegalLayoutName(newName))
        return false;
    if (newName == oldName)
        return true;
    // The old name and path are saved before the change: the name to restore after a failed write,
    // the path to remove the old file after a good one.
    const wxString previousName = layout->name;
    const wxString oldPath = getLayoutFilePath(previousName);
    // saveLayoutToDisk builds the path from the record's name, so the new name must be set before
    // saving. Renaming "Work" to "Home" writes Home.xml first and removes Work.xml only
    // afterwards; if the write fails, Work.xml is still there.
    layout->name = newName;
    if (!saveLayoutToDisk(*layout)) {
        layout->name = previousName;
        logError(wxString::Format("Failed to save layout '%s' in LayoutManager::renameLayout().", newName));
        return false;
    }
    // The list is ordered by name, so a rename can move the entry.
    sortLayouts();
    // The remembered name must follow the rename, or the next start would not find the layout and
    // would open the first one.
    if (m_currentName == oldName) {
        setCurrentLayoutName(newName);
        writeCurrentLayoutConfig();
    }
    // Names that differ only in case may name one file.
    if (!wxFileName(oldPath).SameAs(wxFileName(getLayoutFilePath(newName))) &&
        !wxFileName(getLayoutFilePath(newName)).SameAs(wxFileName(oldPath)))
        wxRemoveFile(oldPath);
    observers.notify(&LayoutObserver::onLayoutRenamed, oldName, newName);
    return true;
}

void LayoutManager::lockLayout(const wxString& name, bool locked)
{
    Layout* layout = getLayout(name);
    if (!layout)
        return;
    layout->locked = locked;
    // The whole database is written, not just the flag. Changes a locked layout held in memory
    // therefore reach the file here as well.
    if (!saveLayoutToDisk(*layout))
        logError(wxString::Format("Failed to save layout '%s' in LayoutManager::lockLayout().", layout->name));
    observers.notify(&LayoutObserver::onLayoutLocked, name, locked);
}

// The panes are not captured here. What is written is the database as onLayoutUpdated last
// recorded it, which is how changes to a locked layout are accepted.
void LayoutManager::updateLayout(const wxString& name)
{
    Layout* layout = getLayout(name);
    if (!layout)
        return;
    if (!saveLayoutToDisk(*layout))
        logError(wxString::Format("Failed to save layout '%s' in LayoutManager::updateLayout().", layout->name));
    observers.notify(&LayoutObserver::onCurrentLayoutChanged);
}

void LayoutManager::revertLayout(const wxString& name)
{
    Layout* layout = getLayout(name);
    // An unlocked layout is left alone, since its changes are written as they are recorded.
    if (!layout || !layout->locked)
        return;
    // The flag and the checkpoint are renewed only when the file could be read.
    if (loadLayoutDBFromDisk(*layout->database, getLayoutFilePath(layout->name))) {
        layout->locked = layout->database->locked().getValue();
        layout->database->setCheckpoint();
    }
    // Only the current layout is on screen.
    if (layout == getCurrentLayoutRecord())
        buildAuiManagerFromLayoutDB(layout, true);
    observers.notify(&LayoutObserver::onCurrentLayoutChanged);
}

bool LayoutManager::undoLayoutChange()
{
    Layout* layout = getCurrentLayoutRecord();
    if (!layout)
        return false;
    // Having nothing to undo counts as success; false means only that there is no current layout.
    if (!layout->database->canUndo())
        return true;
    layout->database->undo();
    // Undo changes the database alone, so the panes are rebuilt from it to bring the screen back
    // in line.
    buildAuiManagerFromLayoutDB(layout, true);
    // An unlocked layout's file must follow each step. A locked one keeps the step in memory until
    // updateLayout.
    if (!layout->locked && !saveLayoutToDisk(*layout))
        logError("Failed to save layout to disk in LayoutManager::undoLayoutChange().");
    observers.notify(&LayoutObserver::onCurrentLayoutChanged);
    return true;
}

bool LayoutManager::redoLayoutChange()
{
    Layout* layout = getCurrentLayoutRecord();
    if (!layout)
        return false;
    // As with undo, having nothing to redo returns true.
    if (!layout->database->canRedo())
        return true;
    layout->database->redo();
    buildAuiManagerFromLayoutDB(layout, true);
    if (!layout->locked && !saveLayoutToDisk(*layout))
        logError("Failed to save layout to disk in LayoutManager::redoLayoutChange().");
    observers.notify(&LayoutObserver::onCurrentLayoutChanged);
    return true;
}

bool LayoutManager::canUndoLayoutChange() const
{
    const Layout* layout = getCurrentLayoutRecord();
    return layout && layout->database->canUndo();
}

bool LayoutManager::canRedoLayoutChange() const
{
    const Layout* layout = getCurrentLayoutRecord();
    return layout && layout->database->canRedo();
}

bool LayoutManager::hasLayoutChanged(const wxString& name) const
{
    const Layout* layout = getLayout(name);
    // The checkpoint is renewed by each successful write or read. This is therefore mainly true
    // for a locked layout with changes in memory, or after a failed write.
    return layout && layout->database->hasChangedSinceCheckpoint();
}

bool LayoutManager::isLayoutLocked(const wxString& name) const
{
    const Layout* layout = getLayout(name);
    return layout && layout->locked;
}

// Properties.

namespace {

/// The dynamic attribute `name` of the root when it is of the attribute
/// class A; null otherwise.
template <typename A>
A* findProperty(const LayoutData::LayoutDB& database, const wxString& name)
{
    std::vector<db::Attribute*> dynamics;
    // The cast is needed because the list is asked for on a const database; nothing is changed
    // here.
    const_cast<LayoutData::LayoutDB&>(database).getDynamicAttributes(dynamics);
    const std::wstring wanted = name.ToStdWstring();
    // An attribute with the right name but another class is passed over, so reading an int
    // property as a float finds nothing.
    for (db::Attribute* attribute : dynamics)
        if (attribute->getName() == wanted)
            if (auto* typed = dynamic_cast<A*>(attribute))
                return typed;
    return nullptr;
}


/// Copies the property `name` of the class A into `value`.
template <typename A, typename V>
bool getProperty(const LayoutData::LayoutDB* database, const wxString& name, V& value)
{
    // A null database, meaning no current layout, gives null here as well. On false the caller's
    // value is left untouched, so it can hold a default.
    A* attribute = database ? findProperty<A>(*database, name) : nullptr;
    if (!attribute)
        return false;
    value = attribute->getValue();
    return true;
}

/// Sets the property `name` of the class A to `value`, adding it with `add`
/// first when missing; one undo step of the layout.
template <typename A, typename V, typename Add>
bool setProperty(LayoutData::LayoutDB* database, const wxString& name, const V& value, Add add)
{
    if (!database)
        return false;
    A* attribute = findProperty<A>(*database, name);
    // Adding and setting share one change block, so a single undo takes back both. The block is
    // closed even when the attribute could not be added. Nothing is written to the file here; the
    // new value stays in memory until the layout is next saved.
    database->beginChangeBlock(db::CHANGE_MODE_DEFAULT);
    if (!attribute)
        attribute = add(*database, name.ToStdWstring());
    if (attribute)
        attribute->setValue(value);
    database->endChangeBlock(L"layout property");
    return attribute != nullptr;
}

} // namespace

LayoutData::LayoutDB* LayoutManager::currentDatabase() const
{
    const Layout* layout = getCurrentLayoutRecord();
    // The layout still owns the database, so the pointer must not be deleted or kept after the
    // layout is removed.
    return layout ? layout->database : nullptr;
}

bool LayoutManager::getFloatProperty(const wxString& name, float& value) const
{
    return getProperty<db::DynamicFloatAttribute>(currentDatabase(), name, value);
}

bool LayoutManager::getIntProperty(const wxString& name, int& value) const
{
    return getProperty<db::DynamicIntAttribute>(currentDatabase(), name, value);
}

bool LayoutManager::getBoolProperty(const wxString& name, bool& value) const
{
    return getProperty<db::DynamicBoolAttribute>(currentDatabase(), name, value);
}

bool LayoutManager::getStringProperty(const wxString& name, wxString& value) const
{
    // The attribute holds a std::wstring, so the text goes through a local one and the caller's
    // value is set only on success.
    std::wstring text;
    if (!getProperty<db::DynamicStringAttribute>(currentDatabase(), name, text))
        return false;
    value = text;
    return true;
}

bool LayoutManager::setFloatProperty(const wxString& name, float value)
{
    return setProperty<db::DynamicFloatAttribute>(currentDatabase(), name, value, [value](auto& db, const auto& n) {
        // The lower limit is -FLT_MAX because FLT_MIN is the smallest positive normal float, not
        // the most negative one.
        return db.addDynamicFloat(n, value, -FLT_MAX, FLT_MAX);
    });
}

bool LayoutManager::setIntProperty(const wxString& name, int value)
{
    return setProperty<db::DynamicIntAttribute>(currentDatabase(), name, value, [value](auto& db, const auto& n) {
        // The limits span the whole int range, so they exclude no value.
        return db.addDynamicInt(n, value, INT_MIN, INT_MAX);
    });
}

bool LayoutManager::setBoolProperty(const wxString& name, bool value)
{
    return setProperty<db::DynamicBoolAttribute>(currentDatabase(), name, value,
                                                 [value](auto& db, const auto& n) { return db.addDynamicBool(n, value); });
}

bool LayoutManager::setStringProperty(const wxString& name, const wxString& value)
{
    const std::wstring text = value.ToStdWstring();
    // The text is captured by reference, which holds because setProperty calls the lambda before
    // it returns.
    return setProperty<db::DynamicStringAttribute>(currentDatabase(), name, text, [&text](auto& db, const auto& n) {
        return db.addDynamicString(n, text);
    });
}

} // namespace VEK
