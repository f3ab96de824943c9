// VEK::LayoutManager: construction, the window registry, panes and their
// notebooks, capturing the arrangement and restoring it.

#include "framework/layouts/LayoutManager.h"

#include "database/base/NameUtils.h"
#include "database/nodes/Node.h"
#include "database/streams/MemoryBlock.h"
#include "framework/app/VEKglobals.h"
#include "framework/layouts/DockArt.h"
#include "framework/layouts/KQAuiNotebook.h"
#include "framework/layouts/LayoutAuiManager.h"
#include "framework/layouts/LayoutData.h"
#include "framework/layouts/TabArt.h"
#include "framework/log/Logger.h"
#include "widgets/utils/WindowUtils.h"

#include <wx/app.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace VEK {

namespace {

/// Allow floating, transparent hint.
constexpr unsigned kAuiFlags = wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT;

/// A pane's default floating position.
const wxPoint kFirstFloatingPosition(500, 200);
/// How far each floating pane lies from the one it would cover.
const wxSize kFloatingStep(20, 45);

/// The notebook a pane holds; null for any other window.
KQAuiNotebook* paneNotebook(const wxAuiPaneInfo& pane) { return dynamic_cast<KQAuiNotebook*>(pane.window); }

// Comparing the sizes first keeps memcmp within both blocks. buildLayoutDB uses the result to tell
// whether a capture changed anything.
bool sameBytes(const db::MemoryBlock& a, const db::MemoryBlock& b)
{
    return a.getUsedSize() == b.getUsedSize() && std::memcmp(a.getBlock(), b.getBlock(), a.getUsedSize()) == 0;
}

/// Closes a pane and lets its notebook go once the event in hand is done
/// (the pane may be closed from inside one of the notebook's handlers).
void closePane(wxAuiManager& aui, wxAuiPaneInfo& pane)
{
    // The window pointer is taken out first because DetachPane removes the pane from the docking
    // manager's list, and `pane` may refer to an entry of that list. DetachPane does not destroy
    // the window, so that is left to the lines below.
    wxWindow* window = pane.window;
    aui.DetachPane(window);
    if (window) {
        window->Hide();
        if (wxTheApp)
            wxTheApp->ScheduleForDestruction(window);
        else
            window->Destroy();
    }
}

} // namespace

// Takes ownership of `db`: the destructor deletes it, so the caller must not delete it or hand the
// same database to a second Layout.
LayoutManager::Layout::Layout(LayoutData::LayoutDB* db, const wxString& layoutName, bool isLocked)
    : database(db), name(layoutName), locked(isLocked)
{
}

LayoutManager::Layout::~Layout() { delete database; }

// Suspensions nest through a counter. When showWindow calls floatWindowInNewPane the count goes 1,
// 2, 1, 0, and just the step to 0 updates the frame, so several pane changes end in one layout
// pass.
LayoutManager::UpdateSuspension::UpdateSuspension(LayoutManager& manager) : m_manager(manager)
{
    ++m_manager.m_updateSuspension;
}

LayoutManager::UpdateSuspension::~UpdateSuspension()
{
    // The count is lowered before the call because updateFrameManager does nothing while it is
    // above zero.
    if (--m_manager.m_updateSuspension == 0)
        m_manager.updateFrameManager();
}

// Prepares the docking manager and the layouts folder; no window is managed until init is called.
// An empty folder name stays empty and creates no directory.
LayoutManager::LayoutManager(const wxString& layoutsDir)
    : m_layoutsDir(layoutsDir),
      m_aui(std::make_unique<LayoutAuiManager>(kAuiFlags)),
      m_tabArt(std::make_unique<KQAuiTabArt>())
{
    // The docking manager owns the art it is given.
    m_aui->SetArtProvider(new KQAuiDockArt);
    // File names can then be appended directly: "layouts" becomes "layouts/", while "layouts/" is
    // left alone.
    if (!m_layoutsDir.empty() && !m_layoutsDir.EndsWith("/"))
        m_layoutsDir += "/";
    // Creates missing parent folders too, with access for the owner alone (0700).
    if (!m_layoutsDir.empty() && !wxFileName::DirExists(m_layoutsDir))
        wxFileName::Mkdir(m_layoutsDir, 0700, wxPATH_MKDIR_FULL);
}

// Ends the docking itself if term was not called before; after an explicit term m_managing is
// false and the work is not repeated.
LayoutManager::~LayoutManager()
{
    m_layouts.clear();
    if (m_managing)
        term();
}

// Attaches the docking manager to `window`. Until this has run, updateFrameManager finds no
// managed window and skips its update.
void LayoutManager::init(wxWindow* window)
{
    m_aui->SetManagedWindow(window);
    m_managing = true;
    connectLayoutUpdated();
    m_aui->Bind(wxEVT_AUI_PANE_CLOSE, &LayoutManager::onFloatingPaneClosed, this);
}

// Undoes init. The handlers are unbound first so that the docking and detaching below are not
// reported back to this object. Unbinding a handler that is not bound merely returns false, so
// this may come before the m_managing check.
void LayoutManager::term()
{
    disconnectLayoutUpdated();
    m_aui->Unbind(wxEVT_AUI_PANE_CLOSE, &LayoutManager::onFloatingPaneClosed, this);
    if (!m_managing)
        return;
    // Floating frames refer to the docking manager and to their panes'
    // windows: they are docked away before the panes are let go.
    wxAuiPaneInfoArray& floating = m_aui->GetAllPanes();
    // `floating` is a reference to the live list, so Dock changes the real panes; panes that are
    // docked already stay as they are.
    for (size_t i = 0; i < floating.GetCount(); ++i)
        floating.Item(i).Dock();
    // Carries out the docking, which removes the floating frames. It calls the docking manager
    // directly, so a suspension in force does not hold it back.
    m_aui->Update();
    // A copy this time: DetachPane shortens the live list, and an index running over that list
    // would skip every other pane.
    wxAuiPaneInfoArray panes = m_aui->GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
        m_aui->DetachPane(panes.Item(i).window);
    m_aui->UnInit();
    m_managing = false;
}

wxWindow* LayoutManager::getManagedWindow() const { return m_aui->GetManagedWindow(); }

void LayoutManager::NotifyEvent(wxMouseEvent& event) { m_aui->ProcessEvent(event); }

// The flag keeps the handlers from being bound twice, which would run onLayoutUpdated twice for
// one event.
void LayoutManager::connectLayoutUpdated()
{
    if (m_layoutUpdatedConnected)
        return;
    m_aui->Bind(EVT_AUI_LAYOUT_UPDATED, &LayoutManager::onLayoutUpdated, this);
    m_aui->Bind(EVT_AUI_FLOATING_PANE_RESIZED, &LayoutManager::onLayoutUpdated, this);
    m_layoutUpdatedConnected = true;
}

// The counterpart of connectLayoutUpdated. Besides term, buildAuiManagerFromLayoutDB uses it to
// silence the update it makes itself.
void LayoutManager::disconnectLayoutUpdated()
{
    if (!m_layoutUpdatedConnected)
        return;
    m_aui->Unbind(EVT_AUI_LAYOUT_UPDATED, &LayoutManager::onLayoutUpdated, this);
    m_aui->Unbind(EVT_AUI_FLOATING_PANE_RESIZED, &LayoutManager::onLayoutUpdated, this);
    m_layoutUpdatedConnected = false;
}

void LayoutManager::logWarning(const wxString& text) const
{
    if (gVEK.logger)
        gVEK.logger->log(KQutils::BasicLogger::Warn, text.wc_str());
}

void LayoutManager::logError(const wxString& text) const
{
    if (gVEK.logger)
        gVEK.logger->log(KQutils::BasicLogger::ERR, text.wc_str());
}

// The gate for ordinary layout passes. A request made during a suspension is dropped here and made
// good when the last UpdateSuspension ends, so callers may ask freely after each change.
void LayoutManager::updateFrameManager()
{
    if (m_updateSuspension == 0 && m_aui->GetManagedWindow())
        m_aui->update();
}

// Windows.

bool LayoutManager::addWindow(wxWindow* window, const wxString& name)
{
    if (!window)
        return false;
    // An empty name is replaced and the call repeated. The second call goes no deeper for the
    // name's sake, since "Unnamed" or its numbered successor is neither empty nor taken.
    if (name.empty()) {
        logWarning(wxString::Format("Empty window name '%s' supplied to LayoutManager::addWindow(). "
                                    "Auto-assigning a unique name",
                                    name));
        return addWindow(window, makeUniqueWindowName("Unnamed"));
    }
    // Tested before the name clash, so registering a window again under another name fails and
    // keeps its first name.
    if (m_namesByWindow.count(window))
        return false; // one name per window
    if (m_windowsByName.count(name)) {
        logWarning(wxString::Format("Duplicate window name '%s' supplied to LayoutManager::addWindow(). "
                                    "Auto-assigning a unique name",
                                    name));
        return addWindow(window, makeUniqueWindowName(name));
    }
    // The two maps mirror each other and must change together. Both are filled before the window
    // is placed and the observers are told, so an observer can already look it up either way.
    m_windowsByName.emplace(name, window);
    m_namesByWindow.emplace(window, name);
    placeWindow(window, name);
    observers.notify(&LayoutObserver::onLayoutWindowAdded, window, name);
    return true;
}

// Takes the window out of the registry without destroying it. A window that was in a pane ends up
// hidden under the managed window, and observers hear of the hiding before the removal.
bool LayoutManager::removeWindow(wxWindow* window)
{
    const auto found = m_namesByWindow.find(window);
    if (found == m_namesByWindow.end()) {
        logWarning("LayoutManager::removeWindow() failed. Window not under layout manager's control");
        return false;
    }
    // A copy, because erasing the entry below destroys the string that `found` refers to.
    const wxString name = found->second;
    // Must come before the erasing: showWindow finds the window by its name.
    showWindow(name, false);
    m_windowsByName.erase(name);
    m_namesByWindow.erase(window);
    observers.notify(&LayoutObserver::onLayoutWindowRemoved, window, name);
    return true;
}

// Puts a window into a pane or takes it out. Asking for the state it already has succeeds without
// telling the observers. With `info` a new pane is made from it; without, the window returns to
// its remembered docked place or, failing that, floats.
bool LayoutManager::showWindow(const wxString& name, bool show, wxAuiPaneInfo* info)
{
    // Declared before the suspension so that it is destroyed after it: the final layout pass still
    // runs while the managed window is frozen.
    wxUtils::WindowFreezer freezer(getManagedWindow());
    UpdateSuspension suspension(*this);
    wxWindow* window = getWindow(name);
    if (!window) {
        logWarning("LayoutManager::showWindow() failed. Window not under layout manager's control");
        return false;
    }
    if (isWindowShown(name) == show)
        return true;
    if (show) {
        if (info || !redockWindow(window, name))
            floatWindowInNewPane(window, wxDefaultPosition, info);
    } else {
        // Remembers a docked pane so that redockWindow can restore it. The notebook's present size
        // becomes the best size, so a pane the user widened comes back as wide.
        if (const wxAuiPaneInfo* pane = getPaneInfoForWindow(name); pane && !pane->IsFloating()) {
            auto docked = std::make_unique<wxAuiPaneInfo>(*pane);
            if (const wxWindow* notebook = pane->window)
                docked->BestSize(notebook->GetSize());
            // The pane and its notebook may be gone by the time it is shown.
            docked->window = nullptr;
            docked->frame = nullptr;
            m_dockedBeforeHiding[name] = std::move(docked);
        } else {
            // A window hidden while floating forgets any older docked place, so its next showing
            // floats it again.
            m_dockedBeforeHiding.erase(name);
        }
        // The page has to leave first; doRemoveEmptyPanes closes the pane only if its notebook
        // then has no pages left.
        detachPage(window);
        if (doRemoveEmptyPanes())
            updateFrameManager();
    }
    // Observers are told while the suspension still holds: the window is already in or out of its
    // pane, but the frame may not have been laid out yet.
    observers.notify(&LayoutObserver::onLayoutWindowShown, window, name, show);
    return true;
}

wxWindow* LayoutManager::getWindow(const wxString& name) const
{
    const auto found = m_windowsByName.find(name);
    return found == m_windowsByName.end() ? nullptr : found->second;
}

wxString LayoutManager::getWindowName(wxWindow* window) const
{
    const auto found = m_namesByWindow.find(window);
    return found == m_namesByWindow.end() ? wxString() : found->second;
}

KQutils::Vector<wxString> LayoutManager::getWindows() const
{
    KQutils::Vector<wxString> names;
    for (const auto& [name, window] : m_windowsByName)
        names.push_back(name);
    return names;
}

// A window in a pane is a direct child of that pane's notebook, while a hidden one is a child of
// the managed window. The parent alone therefore tells the two apart, and detachPage and
// placeWindow have to keep it so.
KQAuiNotebook* LayoutManager::notebookOf(wxWindow* window)
{
    return window ? dynamic_cast<KQAuiNotebook*>(window->GetParent()) : nullptr;
}

// Goes from the window to its notebook and on to the pane of that name. The result points into the
// docking manager's own list, so it should not be kept once panes are added or removed.
wxAuiPaneInfo* LayoutManager::getPaneInfoForWindow(const wxString& name) const
{
    KQAuiNotebook* notebook = notebookOf(getWindow(name));
    if (!notebook)
        return nullptr;
    wxAuiPaneInfo& pane = m_aui->GetPane(notebook->getPaneName());
    // GetPane reports an unknown name by a pane that is not ok, never by null.
    return pane.IsOk() ? &pane : nullptr;
}

// Shown means held by a pane, whatever wxWindow::IsShown says: a page behind another tab counts as
// shown.
bool LayoutManager::isWindowShown(const wxString& name) const { return getPaneInfoForWindow(name) != nullptr; }

bool LayoutManager::isWindowFloating(const wxString& name) const
{
    const wxAuiPaneInfo* pane = getPaneInfoForWindow(name);
    return pane && pane->IsFloating();
}

bool LayoutManager::isWindowDockable(const wxString& name) const
{
    const wxAuiPaneInfo* pane = getPaneInfoForWindow(name);
    return pane && pane->IsDockable();
}

// A floating pane keeps the dock direction it had, so the direction alone would also match a pane
// that floated out of the centre.
bool LayoutManager::isWindowCentered(const wxString& name) const
{
    const wxAuiPaneInfo* pane = getPaneInfoForWindow(name);
    return pane && pane->dock_direction == wxAUI_DOCK_CENTRE && !pane->IsFloating();
}

// Gives the window's pane the centre and moves other centre panes to the left. Does nothing for a
// window that is in no pane.
void LayoutManager::setWindowCentered(const wxString& name)
{
    wxAuiPaneInfo* pane = getPaneInfoForWindow(name);
    if (!pane)
        return;
    UpdateSuspension suspension(*this);
    pane->Dock().CentrePane();
    wxAuiPaneInfoArray& panes = m_aui->GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        wxAuiPaneInfo& other = panes.Item(i);
        // CentrePane clears a pane's option flags, so a displaced pane gets back its docking,
        // floating, moving and caption settings.
        if (&other != pane && other.dock_direction == wxAUI_DOCK_CENTRE)
            other.Dockable(true).Floatable(true).Movable(true).Left().Dock().CaptionVisible(true);
    }
}

// The window's present size becomes the pane's best size, so docking a floating pane asks for the
// room it had. getWindow cannot return null here because a pane was found under the same name.
void LayoutManager::setWindowDocked(const wxString& name)
{
    wxAuiPaneInfo* pane = getPaneInfoForWindow(name);
    if (!pane)
        return;
    pane->BestSize(getWindow(name)->GetSize()).Dock();
    updateFrameManager();
}

void LayoutManager::setWindowDockable(const wxString& name, bool dockable)
{
    if (wxAuiPaneInfo* pane = getPaneInfoForWindow(name)) {
        pane->Dockable(dockable);
        updateFrameManager();
    }
}

void LayoutManager::setWindowFloating(const wxString& name)
{
    if (wxAuiPaneInfo* pane = getPaneInfoForWindow(name)) {
        pane->Float();
        updateFrameManager();
    }
}

// Panes.

void LayoutManager::detachPage(wxWindow* window)
{
    // RemovePage, unlike DeletePage, leaves the window alive. For a window already out of its
    // notebook this part is skipped and the rest changes nothing that matters.
    if (KQAuiNotebook* notebook = notebookOf(window)) {
        const int page = notebook->GetPageIndex(window);
        if (page != wxNOT_FOUND)
            notebook->RemovePage(page);
    }
    // Hidden before it changes parent, so it does not appear loose on the managed window.
    window->Hide();
    window->Reparent(getManagedWindow());
}

// A pane entry that has a name but no window counts as free.
bool LayoutManager::isPaneNameUnique(const wxString& name) const
{
    const wxAuiPaneInfo& pane = m_aui->GetPane(name);
    return !pane.IsOk() || !pane.window;
}

namespace {

/// `name` changed by its numeric suffix until `isFree` accepts it.
template <typename IsFree>
wxString uniqueName(const wxString& name, IsFree isFree)
{
    // A name that is free already comes back unchanged; otherwise the suffix is changed as often
    // as needed. The loop has no other way out, so `isFree` must accept some candidate in the end.
    std::wstring candidate = name.ToStdWstring();
    while (!isFree(wxString(candidate)))
        db::incrementNumericSuffix(candidate);
    return candidate;
}

} // namespace

wxString LayoutManager::makeUniquePaneName(const wxString& name) const
{
    return uniqueName(name, [this](const wxString& candidate) { return isPaneNameUnique(candidate); });
}

wxString LayoutManager::makeUniqueWindowName(const wxString& name) const
{
    return uniqueName(name, [this](const wxString& candidate) { return !m_windowsByName.count(candidate); });
}

// Moves the wanted position away from floating panes in one pass over the list. With no position
// given and panes floating at (500, 200) and (520, 245), in that order, the candidate goes from
// (500, 200) to (520, 245) and then to (540, 290).
wxPoint LayoutManager::findSuitableFloatingPosition(const wxAuiPaneInfo& info) const
{
    wxPoint candidate = info.floating_pos == wxDefaultPosition ? kFirstFloatingPosition : info.floating_pos;
    const wxAuiPaneInfoArray& panes = m_aui->GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        const wxAuiPaneInfo& pane = panes.Item(i);
        if (!pane.IsFloating())
            continue;
        // Closeness on one axis is enough: a pane at (510, 600) moves a candidate at (500, 200) to
        // (530, 645).
        if (std::abs(pane.floating_pos.x - candidate.x) < kFloatingStep.x ||
            std::abs(pane.floating_pos.y - candidate.y) < kFloatingStep.y)
            candidate = pane.floating_pos + kFloatingStep;
    }
    return candidate;
}

// Builds a notebook with this window as its selected page and adds it as a pane. The pane floats
// by default, but a given `info` keeps its own docking state, which is how redockWindow gets a
// docked pane from here.
void LayoutManager::floatWindowInNewPane(wxWindow* window, const wxPoint& position, wxAuiPaneInfo* info)
{
    const wxString paneName = makeUniquePaneName("pane0");
    const wxString name = getWindowName(window);
    UpdateSuspension suspension(*this);
    auto* notebook = new KQAuiNotebook(this, paneName);
    wxAuiPaneInfo pane;
    if (info) {
        pane = *info;
        // Panes are found by name, so the copied name has to give way to the unique one that the
        // notebook was made with.
        pane.Name(paneName);
    } else {
        // At least the window's least and best sizes: a wide panel, or an
        // editor with a wide tool bar or an output pane beside its pages,
        // opens whole.
        wxSize size(300, 500);
        // IncTo only enlarges, each side on its own: a best size of 640 by 400 turns 300 by 500
        // into 640 by 500.
        size.IncTo(window->GetMinSize());
        size.IncTo(window->GetBestSize());
        pane.Name(paneName).FloatingSize(size).PaneBorder(false).Float().MaximizeButton(true).Dockable(true);
        pane.FloatingPosition(position);
    }
    pane.FloatingPosition(findSuitableFloatingPosition(pane));
    pane.CaptionVisible(true);
    m_aui->AddPane(notebook, pane);
    window->Reparent(notebook);
    window->Show();
    notebook->AddPage(window, name, true);
    updateFrameManager();
}

// Uses up the place remembered when the window was hidden. Returns false if there is none, and
// showWindow then floats the window.
bool LayoutManager::redockWindow(wxWindow* window, const wxString& name)
{
    const auto found = m_dockedBeforeHiding.find(name);
    if (found == m_dockedBeforeHiding.end())
        return false;
    // Moved out before the entry is erased, which would otherwise destroy the pane data needed
    // below. The memory serves one showing; hiding the docked window again renews it.
    const std::unique_ptr<wxAuiPaneInfo> docked = std::move(found->second);
    m_dockedBeforeHiding.erase(found);
    // The pane is still there when it kept other pages.
    wxAuiPaneInfo& pane = m_aui->GetPane(docked->name);
    // Rejoins the old notebook only while that pane is still docked. If it has gone or floats by
    // now, a new pane is made from the remembered settings.
    if (auto* notebook = pane.IsOk() ? dynamic_cast<KQAuiNotebook*>(pane.window) : nullptr;
        notebook && !pane.IsFloating()) {
        window->Reparent(notebook);
        window->Show();
        notebook->AddPage(window, name, true);
        updateFrameManager();
        return true;
    }
    floatWindowInNewPane(window, wxDefaultPosition, docked.get());
    return true;
}

// Searches the current layout's panes for a window of this display name. Null means that there is
// no current layout or that it does not list the window.
LayoutData::Window* LayoutManager::getWindowData(const wxString& name) const
{
    const Layout* layout = getCurrentLayoutRecord();
    if (!layout)
        return nullptr;
    const std::wstring wanted = name.ToStdWstring();
    auto& panes = layout->database->panes();
    for (unsigned p = 0; p < panes.size(); ++p) {
        LayoutData::Pane* pane = panes.getNode(p);
        if (!pane)
            continue;
        for (unsigned w = 0; w < pane->windows().size(); ++w) {
            LayoutData::Window* data = pane->windows().getNode(w);
            if (data && data->displayName().getValue() == wanted)
                return data;
        }
    }
    return nullptr;
}

// Puts a window where the current layout lists it. If it is not listed, or its pane has no
// notebook at present, it stays registered but hidden under the managed window.
void LayoutManager::placeWindow(wxWindow* window, const wxString& name)
{
    LayoutData::Window* data = getWindowData(name);
    auto* pane = data ? dynamic_cast<LayoutData::Pane*>(data->getParentNode()) : nullptr;
    KQAuiNotebook* notebook = nullptr;
    if (pane) {
        wxAuiPaneInfo& info = m_aui->GetPane(wxString(pane->getName()));
        notebook = info.IsOk() ? paneNotebook(info) : nullptr;
    }
    if (!notebook) {
        window->Hide();
        window->Reparent(getManagedWindow());
        return;
    }
    // The pages listed before this one that are not in the notebook yet do
    // not count: every notebook keeps the listed order whatever the order
    // in which its windows arrive.
    auto& windows = pane->windows();
    const std::wstring wanted = name.ToStdWstring();
    unsigned listed = 0;
    while (listed < windows.size() && windows.getNode(listed)->displayName().getValue() != wanted)
        ++listed;
    if (listed == windows.size())
        listed = 0;
    // Starts from the listed position and takes off one for each missing predecessor. With A, B,
    // C, D listed and A and C present, D has position 3 but goes in at 2; B, arriving later, goes
    // in at 1 and the listed order is complete.
    unsigned insertAt = listed;
    for (unsigned i = 0; i < listed; ++i) {
        const wxString before = windows.getNode(i)->displayName().getValue();
        bool present = false;
        // Pages are recognised by their text, which is the registered window name they were added
        // under.
        for (size_t page = 0; page < notebook->GetPageCount() && !present; ++page)
            present = notebook->GetPageText(page) == before;
        if (!present)
            --insertAt;
    }
    window->Reparent(notebook);
    window->Show();
    // The stored active index counts listed windows, so it is compared with `listed`; `insertAt`
    // may be smaller while pages are missing.
    notebook->InsertPage(insertAt, window, name, pane->activeWindow().getValue() == static_cast<int>(listed));
}

// Capture and restore.

void LayoutManager::buildLayoutDB(Layout& layout, const wxString& name)
{
    LayoutData::LayoutDB& database = *layout.database;
    db::MemoryBlock before;
    // Taken before anything changes, as the reference for the comparison at the end.
    database.saveToMemoryBlock(before);
    database.beginChangeBlock(db::CHANGE_MODE_DEFAULT);
    auto& panes = database.panes();
    // Inside the block the database keeps what leaves it, for undo.
    while (panes.size() > 0)
        panes.getNode(panes.size() - 1)->remove();
    database.setName(name.ToStdWstring());
    database.auiPerspectiveString().setValue(m_aui->SavePerspective().ToStdWstring());
    const wxAuiPaneInfoArray& auiPanes = m_aui->GetAllPanes();
    for (size_t i = 0; i < auiPanes.GetCount(); ++i) {
        const wxAuiPaneInfo& auiPane = auiPanes.Item(i);
        // Panes without a notebook are recorded by name too, but get no window entries.
        LayoutData::Pane* pane = database.addPane(auiPane.name.ToStdWstring());
        KQAuiNotebook* notebook = paneNotebook(auiPane);
        if (!pane || !notebook)
            continue;
        for (size_t page = 0; page < notebook->GetPageCount(); ++page)
            pane->addWindow(getWindowName(notebook->GetPage(page)).ToStdWstring());
        // A single page is stored as active whatever the notebook reports as its selection.
        pane->activeWindow().setValue(notebook->GetPageCount() == 1 ? 0 : notebook->GetSelection());
    }
    db::MemoryBlock after;
    database.saveToMemoryBlock(after);
    // The panes were removed and rebuilt even if nothing had moved, so only the saved bytes can
    // tell. An identical result cancels the block instead of closing it as a new step.
    if (sameBytes(before, after))
        database.cancel();
    else
        database.endChangeBlock(L"build layoutdb");
}

void LayoutManager::buildAuiManagerFromLayoutDB(Layout* layout, bool removeEmpty)
{
    // Rebuilds the notebooks from `layout`, or merely clears them if it is null. placeWindow reads
    // the current layout record and not this argument, so the layout must have been made current
    // before the call.
    wxUtils::WindowFreezer freezer(getManagedWindow());
    // The registered windows must leave their notebooks first: closePane destroys a notebook, and
    // its child windows would go with it.
    for (const auto& [name, window] : m_windowsByName)
        detachPage(window);
    // A copy, since closePane takes panes off the live list.
    wxAuiPaneInfoArray panes = m_aui->GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (paneNotebook(panes.Item(i)))
            closePane(*m_aui, panes.Item(i));
    if (layout) {
        auto& nodes = layout->database->panes();
        for (unsigned i = 0; i < nodes.size(); ++i) {
            const wxString paneName = nodes.getNode(i)->getName();
            if (m_aui->GetPane(paneName).IsOk())
                continue; // a fixed pane of the frame's own
            // The notebooks have to exist before LoadPerspective, which applies stored positions
            // to panes it finds by name and does not create any.
            m_aui->AddPane(new KQAuiNotebook(this, paneName), wxAuiPaneInfo().Name(paneName).CaptionVisible(true));
        }
        // False puts off the layout pass until the windows are in place. A failure is logged and
        // the windows are still placed in the notebooks just made.
        if (!m_aui->LoadPerspective(layout->database->auiPerspectiveString().getValue(), false))
            logError(wxString::Format("LoadPerspective() failed for layout '%s'.", layout->name));
    }
    for (const auto& [name, window] : m_windowsByName)
        placeWindow(window, name);
    // Without this, notebooks whose windows are not registered yet stay open, ready for addWindow
    // to fill.
    if (removeEmpty)
        doRemoveEmptyPanes();
    // The handlers are off during the update so that onLayoutUpdated is not called for it, and
    // come back only if they were on before.
    const bool connected = m_layoutUpdatedConnected;
    disconnectLayoutUpdated();
    updateFrameManager();
    if (connected)
        connectLayoutUpdated();
}

// Closes notebook panes without pages and leaves other panes alone. It returns whether any was
// closed and leaves the layout pass to the caller.
bool LayoutManager::doRemoveEmptyPanes()
{
    // Names are collected first because closing a pane changes the list being walked; each pane is
    // then looked up afresh.
    std::vector<wxString> empty;
    const wxAuiPaneInfoArray& panes = m_aui->GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (KQAuiNotebook* notebook = paneNotebook(panes.Item(i)); notebook && notebook->GetPageCount() == 0)
            empty.push_back(panes.Item(i).name);
    for (const wxString& name : empty)
        closePane(*m_aui, m_aui->GetPane(name));
    return !empty.empty();
}

void LayoutManager::removeEmptyPanes()
{
    if (doRemoveEmptyPanes())
        updateFrameManager();
}

// Closing a notebook's pane hides its windows one by one through showWindow, so each is reported
// to the observers. Panes that hold something else are left to the default handling.
void LayoutManager::onFloatingPaneClosed(wxAuiManagerEvent& event)
{
    wxAuiPaneInfo* pane = event.GetPane();
    KQAuiNotebook* notebook = pane ? paneNotebook(*pane) : nullptr;
    if (!notebook) {
        event.Skip();
        return;
    }
    // The docking manager must not close the pane itself: hiding the last page does that through
    // doRemoveEmptyPanes, and closePane delays the notebook's destruction until this event is
    // over.
    event.Veto();
    UpdateSuspension suspension(*this);
    // Collected beforehand because each hiding removes a page and shifts the indices of those
    // after it.
    std::vector<wxString> names;
    for (size_t page = 0; page < notebook->GetPageCount(); ++page)
        names.push_back(getWindowName(notebook->GetPage(page)));
    for (const wxString& name : names)
        showWindow(name, false);
    updateFrameManager();
}

} // namespace VEK
