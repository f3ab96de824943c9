// VEK::ColourManager: construction with the `colours` Lua table, the
// rebuild from the built-in defaults, the scheme files, and the push of the
// active scheme into the widgets.

#include "framework/colours/ColourManager.h"

#include "database/formats/SaverXML.h"
#include "database/streams/FileInputStream.h"
#include "database/streams/FileOutputStream.h"
#include "framework/app/VEKglobals.h"
#include "framework/colours/ColourDB.h"
#include "framework/colours/ColourDBLoader.h"
#include "framework/colours/ColourDBObserver.h"
#include "framework/env/EnvData.h"
#include "framework/env/FileNames.h"
#include "framework/log/Logger.h"
#include "framework/script/LuaArgs.h"
#include "framework/script/ScriptManager.h"
#include "framework/windows/WindowManager.h"
#include "widgets/GUIServices.h"
#include "widgets/windows/KQMessageBox.h"

#include <lua5.1/lua.hpp>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>

#include <unistd.h>

namespace VEK {

ColourManager::ColourManager()
{
    if (ScriptManager* scripts = gVEK.scriptManager) {
        scripts->createTable(L"colours");
        const LuaPlus::LuaObject table = scripts->getLuaState()->GetGlobals().GetByName(L"colours");
        // If the global is not a table after createTable, registration is skipped and the manager
        // works without its script function.
        if (table.IsTable()) {
            lua_State* L = scripts->getLuaState()->GetCState();
            lua_getglobal(L, "colours");
            // The bare address goes into the table as a mark of whose table it is. Lua does not
            // own the object; the destructor compares this pointer before it removes the table.
            lua_pushlightuserdata(L, this);
            lua_setfield(L, -2, "__object");
            // lua_setfield has already popped the pointer, so one pop removes the table and leaves
            // the stack as it was found.
            lua_pop(L, 1);
            table.Register(L"saveToDefaults", *this, &ColourManager::luaSaveToDefaults);
        }
    }
    // The database must exist before the observer, whose constructor receives a reference to it.
    m_database = std::make_unique<ColourManagerData::ColourDB>();
    m_databaseObserver = std::make_unique<ColourDBObserver>(*this, *m_database);
}

ColourManager::~ColourManager()
{
    // The table's function is bound to this object: scripts lose the table
    // with it.
    if (ScriptManager* scripts = gVEK.scriptManager) {
        lua_State* L = scripts->getLuaState()->GetCState();
        // One or two values get pushed below, depending on whether the global is a table.
        // Returning to the recorded top clears either case.
        const int top = lua_gettop(L);
        lua_getglobal(L, "colours");
        bool ours = false;
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "__object");
            // Should another manager have replaced the table in the meantime, the pointers differ
            // and its table is left alone. A missing field reads as nil, for which lua_touserdata
            // gives null, so that does not match either.
            ours = lua_touserdata(L, -1) == this;
        }
        lua_settop(L, top);
        if (ours) {
            lua_pushnil(L);
            lua_setglobal(L, "colours");
        }
    }
    // The observer was built on the database and therefore goes first.
    m_databaseObserver.reset();
    m_database.reset();
}

int ColourManager::luaSaveToDefaults(LuaPlus::LuaState* state)
{
    lua::getLuaCallReceiver(state->GetCState());
    saveToDefaults();
    // Zero means no results for the script: a failed save shows up only as the log line that
    // saveTo writes.
    return 0;
}

// ---- the push into the widgets --------------------------------------------

namespace {

using ColourSetter = void (wxUtils::GUIServices::*)(const wxColour&);

struct SystemColour {
    ColourSetter setter;
    const wchar_t* item; ///< of the group "Application"
};

// "Control Scrollbar" appears twice on purpose of the mapping: it colours both scrollbars and
// splitters. An item text that matches no registered name gives an undefined colour, and its slot
// is then skipped without a message.
const SystemColour kSystemColours[] = {
    {&wxUtils::GUIServices::setControlTextColour, L"Control Text"},
    {&wxUtils::GUIServices::setControlBackgroundColour, L"Control Background"},
    {&wxUtils::GUIServices::setControlSelectedTextColour, L"Control Selected Text"},
    {&wxUtils::GUIServices::setControlSelectedBackgroundColour, L"Control Selected Background"},
    {&wxUtils::GUIServices::setControlHeaderTextColour, L"Control Header Text"},
    {&wxUtils::GUIServices::setControlHeaderBackgroundColour, L"Control Header Background"},
    {&wxUtils::GUIServices::setControlEdgeColour, L"Control Edges"},
    {&wxUtils::GUIServices::setControlNoCommonalityBackgroundColour, L"Control Mixed Data Background"},
    {&wxUtils::GUIServices::setControlFocusColour, L"Control Focus"},
    {&wxUtils::GUIServices::setControlSelectedUnfocusedColour, L"Control Selected Unfocused"},
    {&wxUtils::GUIServices::setControlSelectedUnfocusedTextColour, L"Control Selected Unfocused Text"},
    {&wxUtils::GUIServices::setControlScrollbarColour, L"Control Scrollbar"},
    {&wxUtils::GUIServices::setControlSplitterColour, L"Control Scrollbar"},
    {&wxUtils::GUIServices::setDialogTextColour, L"Window Text"},
    {&wxUtils::GUIServices::setDialogBackgroundColour, L"Window Background"},
    {&wxUtils::GUIServices::setDialogSelectedTextColour, L"Window Selected Text"},
    {&wxUtils::GUIServices::setDialogSelectedBackgroundColour, L"Window Selected Background"},
    {&wxUtils::GUIServices::setDialogFocusColour, L"Window Focus"},
    {&wxUtils::GUIServices::setDialogEdgeColour, L"Window Edges"},
};

} // namespace

void ColourManager::updateSystemColours()
{
    wxUtils::GUIServices* gui = wxUtils::GUIServices::getInstance();
    const int active = getActiveColourSchemeIndex();
    for (const SystemColour& entry : kSystemColours) {
        // A slot whose item has no colour in the active scheme keeps what it
        // has: an undefined colour never reaches the widgets.
        const wxColour colour = getDisplayItemColour(active, APPLICATION_GROUP, entry.item);
        if (colour.IsOk())
            (gui->*entry.setter)(colour);
    }
    // The order matters from here on: the service has all its colours before it updates, the main
    // frame is recoloured next, and observers run before the final refresh, so what they change is
    // in place when the windows are refreshed.
    gui->update();
    WindowManager* windows = gVEK.windowManager;
    if (windows && windows->getMainFrame())
        gui->changeColourScheme(windows->getMainFrame());
    callColourChangeObservers();
    if (windows)
        windows->refreshAll();
}

void ColourManager::callColourChangeObservers()
{
    // These are two full rounds, not two calls per observer: the second begins after the first has
    // gone through the list, so a handler of the second can build on what others did in the first.
    observers.notify(&ColourObserver::onColourSchemeChanged);
    observers.notify(&ColourObserver::onPostColourSchemeChanged);
}

// ---- rebuilding from the defaults -----------------------------------------

void ColourManager::initColourSchemes() { addColourScheme(DEFAULT_COLOUR_SCHEME_NAME); }

void ColourManager::initDisplayItems()
{
    const DisplayItemData* items = builtInDisplayItems();
    for (int i = 0; i < builtInDisplayItemCount(); ++i)
        addDisplayItem(items[i]);
}

void ColourManager::initColours()
{
    // Both the scheme and the items must already be registered, because writing a colour to an
    // unknown scheme or item does nothing.
    const int scheme = getColourSchemeIndex(DEFAULT_COLOUR_SCHEME_NAME);
    const DisplayItemData* items = builtInDisplayItems();
    for (int i = 0; i < builtInDisplayItemCount(); ++i)
        setDisplayItemColour(scheme, items[i].group, items[i].name,
                             wxColour(items[i].red, items[i].green, items[i].blue));
}

// Rebuilds in two layers: the built-in scheme and items first, then whatever file is found on top.
// The built-in layer also supplies the defaults with which mendLoadedSchemes fills gaps in the
// file.
void ColourManager::updateFromPreferences()
{
    if (!m_database)
        return;
    // While detached, the observer does not react to the half-built states between clearing the
    // database and the end of the defaults.
    m_databaseObserver->detach();
    m_database->clear();
    m_database->clearUndoHistory();
    // The cache follows the database's gamma only through the observer,
    // which is detached here: the defaults must be encoded with the gamma
    // the database now holds.
    m_gamma = getGammaCorrection();
    freeze();
    initColourSchemes();
    initDisplayItems();
    initColours();
    // Observers are called inside the freeze, after the built-in items exist, so changes they make
    // to the defaults belong to the same edit and are in place before the file is read.
    observers.notify(&ColourObserver::onRebuildColourDefaults);
    thaw();
    m_databaseObserver->attach();
    // Taken after the defaults are complete, so that only changes made by the load count. If it is
    // 7 here and still 7 afterwards, the push below is made explicitly; if it has moved, the
    // attached observer is relied on.
    const int revision = m_database->getRevision();
    const bool loaded = loadFromPreferences();
    // A load that changed nothing the database reports leaves the widgets
    // unaware; push the colours then.
    if (!loaded || m_database->getRevision() == revision)
        updateSystemColours();
    // Neither the rebuild nor the load may be undone by the user, so the steps recorded since the
    // first clearing are dropped as well.
    m_database->clearUndoHistory();
}

void ColourManager::restoreToDefaults()
{
    const wxString user = getUserFile();
    // A file that is not there is no failure. If deleting fails, the user is told and the rebuild
    // below reads that same file again.
    if (!user.empty() && wxFileName::FileExists(user) && ::unlink(fileNameBytes(user).c_str()) != 0)
        wxUtils::KQMessageBox(wxString::Format("Could not delete the colour scheme file '%s' (%s): the colours "
                                               "stay as it has them.",
                                               user, wxString(std::strerror(errno))),
                              wxMessageBoxCaptionStr, wxOK | wxCENTRE);
    // With the user file gone this still reads the shipped scheme file when there is one; the
    // built-in colours alone remain only without it.
    updateFromPreferences();
    // The rebuild can already have told the observers through updateSystemColours, so they must
    // cope with being told more than once.
    callColourChangeObservers();
}

// ---- files ----------------------------------------------------------------

wxString ColourManager::getDefaultsFile() const
{
    return gVEK.envData ? gVEK.envData->getAppResourcesDir() + "ColourSchemeDefault.xml" : wxString();
}

wxString ColourManager::getUserFile() const
{
    if (!gVEK.envData)
        return wxString();
    const wxString folder = gVEK.envData->getUserConfigDir();
    // The file name is appended directly, so the folder text has to bring its own trailing
    // separator. An empty result means there is no user file, and the callers test for it.
    return folder.empty() ? wxString() : folder + "ColourSchemeUser.xml";
}

bool ColourManager::saveToPreferences() { return saveTo(getUserFile()); }

bool ColourManager::saveToDefaults() { return saveTo(getDefaultsFile()); }

bool ColourManager::saveTo(const wxString& path)
{
    bool saved = false;
    if (m_database && !path.empty()) {
        db::FileOutputStream stream(path.ToStdWstring(), db::TextMode, db::UTF8Encoding);
        if (stream.isOK()) {
            db::SaverXML saver(stream, 1);
            // The result is true only if opening, writing and closing all succeed. A failed write
            // is discarded instead of closed, so a partly written scheme does not take the place
            // of the old file.
            if (saver.save(*m_database))
                saved = stream.close();
            else
                stream.discard();
        }
    }
    if (!saved && gVEK.logger)
        gVEK.logger->logFormatted(KQutils::BasicLogger::ERR, L"Could not write the colour scheme file '%ls'.",
                                  path.wc_str());
    return saved;
}

bool ColourManager::loadFromPreferences()
{
    if (!m_database)
        return false;
    wxString path = getUserFile();
    // The files are alternatives and are not merged. The shipped one is used only if the user's
    // does not exist; a user file that exists but cannot be read ends in the error below.
    if (path.empty() || !wxFileName::FileExists(path))
        path = getDefaultsFile();
    if (path.empty() || !wxFileName::FileExists(path))
        return false;
    // Defaults and gamma must be captured before the load, which can replace both in the database.
    const std::vector<ItemDefault> before = displayItemDefaults();
    const float gammaBefore = getGammaCorrection();
    db::FileInputStream stream(path.ToStdWstring(), db::TextMode);
    ColourDBLoader loader(stream, 0, nullptr, *m_database);
    if (!loader.load(*m_database)) {
        // The reader's own lines name no file.
        const wxString reason(loader.getErrorMessage());
        if (gVEK.logger)
            gVEK.logger->log(KQutils::BasicLogger::ERR,
                             ("Colour scheme file '" + path + "' not read (" +
                              (reason.empty() ? wxString("it is not a colour scheme file") : reason) +
                              "); the colours stay as they were.")
                                 .wc_str());
        return false;
    }
    mendLoadedSchemes(before, gammaBefore, path);
    observers.notify(&ColourObserver::onColourDatabaseLoaded);
    return true;
}

std::vector<ColourManager::ItemDefault> ColourManager::displayItemDefaults() const
{
    std::vector<ItemDefault> defaults;
    const auto& items = *m_database->displayItems;
    for (unsigned i = 0; i < items.size(); ++i)
        if (const ColourManagerData::DisplayItem* item = items.getNode(i)) {
            wxColour colour;
            // Defaults are kept as on-screen colours, decoded with the current gamma, because the
            // file may bring another one. Channel 128 is stored as about 0.502 at gamma 1 but as
            // about 0.252 at gamma 2, so carrying the stored number over would change the colour.
            convertToWxWidgetsColour(*item->defaultColour, colour);
            defaults.push_back({item->group->getValue(), item->displayName->getValue(), colour});
        }
    return defaults;
}

void ColourManager::mendLoadedSchemes(const std::vector<ItemDefault>& before, float gammaBefore, const wxString& path)
{
    const auto logWarning = [&path](const wxString& what) {
        if (gVEK.logger)
            gVEK.logger->log(KQutils::BasicLogger::Warn, ("Colour scheme file '" + path + "': " + what).wc_str());
    };
    // All repairs form one edit, closed by the thaw at the end.
    freeze();
    const float gamma = m_database->gammaCorrection->getValue();
    // Written as a negated test so that NaN fails too. Zero has to be refused because decoding
    // uses the exponent 1/g.
    if (!(std::isfinite(gamma) && gamma > 0.0f)) {
        logWarning("the gamma correction is not a positive number; the previous one is kept.");
        m_database->gammaCorrection->setValue(gammaBefore);
    }
    // The cache must be current before the missing items are added at the end, since
    // addDisplayItem encodes their colours with it.
    m_gamma = m_database->gammaCorrection->getValue();
    const int schemes = getColourSchemeCount();
    const int active = getActiveColourSchemeIndex();
    // Valid indexes run from 0 to schemes - 1: with 3 schemes, an active index of 3 or -1 becomes
    // 0. With no scheme at all there is nothing to point to, and the index stays.
    if (schemes > 0 && (active < 0 || active >= schemes)) {
        m_database->activeScheme->setValue(0);
        logWarning(wxString::Format("the active scheme %d is not one of its %d schemes; the first, '%s', is used.",
                                    active, schemes, getColourSchemeName(0)));
    }
    bool badChannels = false;
    const auto& items = *m_database->displayItems;
    for (unsigned i = 0; i < items.size(); ++i) {
        ColourManagerData::DisplayItem* item = items.getNode(i);
        if (!item)
            continue;
        ColourManagerData::Colour& fallback = *item->defaultColour;
        // The default is repaired before the scheme colours because it is copied into them below.
        // Only the bad channel changes here: (0.5, NaN, 0.2) becomes (0.5, 0, 0.2).
        for (db::DoubleAttribute* channel : {fallback.red, fallback.green, fallback.blue})
            if (!std::isfinite(channel->getValue())) {
                channel->setValue(0.0);
                badChannels = true;
            }
        for (unsigned c = 0; c < item->colours->size(); ++c) {
            ColourManagerData::Colour* colour = item->colours->getElement(c);
            if (colour && !(std::isfinite(colour->red->getValue()) && std::isfinite(colour->green->getValue()) &&
                            std::isfinite(colour->blue->getValue()))) {
                // In a scheme colour, one bad channel replaces the whole colour, so no mixture of
                // the file's colour and the default arises.
                colour->assign(fallback);
                badChannels = true;
            }
        }
        // Colours are matched to schemes by position, so each item needs at least as many as there
        // are schemes: with 3 schemes and 1 colour, two defaults are appended. If add returns null
        // the loop has to stop, as the size would no longer grow.
        while (static_cast<int>(item->colours->size()) < schemes)
            if (ColourManagerData::Colour* added = item->colours->add(false))
                added->assign(fallback);
            else
                break;
    }
    if (badChannels)
        logWarning("colour channels that are not numbers take their item's default colour.");
    for (const ItemDefault& item : before)
        addDisplayItem(item.group, item.name, item.colour); // nothing for an item the file has
    thaw();
}

} // namespace VEK
