#include "app/KalvoraFrame.h"

#include "app/AboutBox.h"
#include "app/Kalvora.h"
#include "app/KalvoraDocument.h"
#include "app/RegisteredWindowDocking.h"
#include "core/application/XApplication.h"
#include "core/application/XSettings.h"
#include "core/lua/XLuaScript.h"
#include "dbui/browser/DatabaseDebugPanel.h"
#include "dbui/browser/NodeBrowser.h"
#include "dbui/browser/NodeBrowserTreeControl.h"
#include "editors/assets/XAssetExplorer.h"
#include "editors/attributes/XAttributeEditor.h"
#include "editors/curves/XCurveEditor.h"
#include "editors/connections/XAttributeConnectionsEditor.h"
#include "editors/connections/XObjectConnectionsEditor.h"
#include "editors/explorers/XSceneExplorer.h"
#include "editors/groups/XGroupEditors.h"
#include "editors/plugins/XPluginEditor.h"
#include "editors/scripts/XScriptEditor.h"
#include "editors/scripts/XSimulationScriptEditor.h"
#include "editors/timeline/XTimelineEditor.h"
#include "editors/viewport/XViewportEditorMaker.h"
#include "framework/app/VEKglobals.h"
#include "framework/colours/ModelessColourEditor.h"
#include "framework/env/EnvData.h"
#include "framework/frames/NativeMenuMirror.h"
#include "framework/frames/VEKLayoutMenu.h"
#include "framework/frames/VEKWindowMenu.h"
#include "framework/layouts/LayoutFolders.h"
#include "framework/layouts/LayoutManager.h"
#include "framework/log/Logger.h"
#include "framework/scripteditor/SimpleScriptEntryPanel.h"
#include "framework/windows/StatusBarError.h"
#include "framework/windows/wxEventDebuggingPanel.h"
#include "luaui/LuaClassManager.h"
#include "luaui/LuaUIManager.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/shell/KQFileHistory2.h"

#include <wx/accel.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stc/stc.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace kalvora {

namespace {

constexpr int kFirstRecentFileId = 5050;
constexpr int kLastRecentFileId = 5059;
constexpr int kMaxRecentFiles = 10;
constexpr int kMinimumWidth = 1280;
constexpr int kMinimumHeight = 800;

// The placement keys of earlier runs and the frame's present ones.
constexpr const wchar_t* kEarlierGeometryKeys[] = {L"MainFrame/X", L"MainFrame/Y", L"MainFrame/Width",
                                                   L"MainFrame/Height"};
constexpr const wchar_t* kGeometryKeys[] = {L"MainFrame/pos/x", L"MainFrame/pos/y", L"MainFrame/size/x",
                                            L"MainFrame/size/y"};
constexpr const wchar_t* kEarlierMaximisedKey = L"MainFrame/Maximised";
constexpr const wchar_t* kMaximisedKey = L"MainFrame/maximized";

/// The id of the item of `menu` (sub-menus included) whose key is `code`
/// with `modifiers`; wxNOT_FOUND when none.
int findItemWithKey(const wxMenu& menu, int code, int modifiers)
{
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (const wxMenu* sub = item->GetSubMenu()) {
            if (const int id = findItemWithKey(*sub, code, modifiers); id != wxNOT_FOUND)
                return id;
            continue;
        }
        const std::unique_ptr<wxAcceleratorEntry> key(item->GetAccel());
        if (key && key->GetKeyCode() == code && key->GetFlags() == modifiers && item->IsEnabled())
            return item->GetId();
    }
    return wxNOT_FOUND;
}

/// The free area of the first screen, where the frame opens.
wxRect firstScreenArea() { return wxDisplay(0u).GetClientArea(); }

/// The user's layouts folder, seeded from the install's on a first start.
wxString userLayoutsDir()
{
    const wxString dir = VEK::getUserLayoutsDir();
    if (VEK::gVEK.envData)
        VEK::seedLayoutsDir(dir, VEK::gVEK.envData->getAppRootDir() + "layouts/");
    return dir;
}

} // namespace

void KalvoraFrame::registerMainFrameLuaClass()
{
    kqlua::LuaClassManager& classes = kqlua::LuaClassManager::getInstance();
    LuaPlus::LuaState* state = classes.getLuaState();
    if (!state)
        return;
    classes.registerClassHierarchy(ClassName, kqlua::LuaFrame::ClassAlias);
    const LuaPlus::LuaObject functions = LuaPlus::LuaObject::NewTable(state);
    kqlua::LuaFrame::registerLuaFunctions(functions);
    classes.registerMetatable(ClassName, functions, false);
}

bool KalvoraFrame::hasLuaState() { return kqlua::LuaUIManager::getInstance().getLuaState() != nullptr; }

KalvoraFrame::KalvoraFrame(Kalvora& app) : KeptDefaultLook(&app, ClassName, userLayoutsDir()), m_app(app)
{
    kqlua::LuaUIManager& manager = kqlua::LuaUIManager::getInstance();
    manager.addStockWindowFactory(this);
    manager.addStockMenuFactory(this);
    Bind(wxEVT_MENU, &KalvoraFrame::onRecentFile, this, kFirstRecentFileId, kLastRecentFileId);
    Bind(wxEVT_CHAR_HOOK, &KalvoraFrame::onCharHook, this);
}

KalvoraFrame::~KalvoraFrame()
{
    // The Window and Layout menus' models (and the layouts dialog) go while
    // their menus and the layout manager live.
    for (auto& [menu, model] : m_menuModels)
        static_cast<VEK::NativeMenuMirror*>(menu)->releaseModel();
    m_menuModels.clear();
    clearLayoutUI();
    m_registeredWindows.reset();
    // The docking manager lets its panes go while their windows live.
    if (VEK::LayoutManager* layouts = getLayoutManager()) {
        layouts->stopRecordingLayoutChanges();
        layouts->term();
    }
    DestroyChildren();
    // The scene document outlives the frame: it must not keep the history.
    if (KalvoraDocument* document = m_app.getSceneDocument(); document && m_history &&
                                                              document->getFileHistory() == m_history.get())
        document->setFileHistory(nullptr);
    m_history.reset();
    kqlua::LuaUIManager& manager = kqlua::LuaUIManager::getInstance();
    manager.removeStockWindowFactory(this);
    manager.removeStockMenuFactory(this);
}

bool KalvoraFrame::create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                          const wxSize& size, long style, const wxString& name)
{
    adoptEarlierPlacement();
    if (!kqlua::LuaFrame::create(parent, id, title, pos, size, style, name))
        return false;
    // Docked panes take their first sizes from the window's: it has its own
    // before the layout scripts dock anything.
    SendSizeEvent();
    if (VEK::LayoutManager* layouts = getLayoutManager()) {
        layouts->observers.add(this, 2);
        layouts->loadLayouts();
        m_registeredWindows = std::make_unique<RegisteredWindowDocking>(*layouts);
    }
    return true;
}

bool KalvoraFrame::initUI()
{
    // The panes are docked at sizes that fit the window: give it its
    // size first, or the docking squeezes them into the toolkit's default.
    bool maximised = false;
    SetSize(restoredRect(maximised));
    if (!initStaticUI(L"staticUI"))
        return false;
    addScriptEntry();
    return initLayoutUI(L"layoutUI") && refreshUI();
}

void KalvoraFrame::addScriptEntry()
{
    wxStatusBar* bar = GetStatusBar();
    if (!bar)
        return;
    // A field of its own after the fields the scripts asked for.
    const int field = bar->GetFieldsCount();
    const std::vector<int> widths(static_cast<std::size_t>(field) + 1, -1);
    bar->SetFieldsCount(field + 1, widths.data());
    const wxString state = VEK::gVEK.envData ? VEK::gVEK.envData->getUserStateDir() : wxString();
    const wxString history = state.empty() ? wxString() : state + "scriptHistory";
    auto* entry = new VEK::SimpleScriptEntryPanel(history.empty() ? nullptr : history.wc_str(), 200, false);
    if (!entry->Create(bar, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "SimpleScriptEntryPanel")) {
        delete entry;
        return;
    }
    // After a line the keyboard goes back where it was, else to the viewport.
    entry->setFocusFallback([this] { return getViewportWindow(); });
    // A line is one undo step, as a run of a Script Editor page is: the
    // scene's Lua host runs it in its change block.
    entry->setLineRunner([](const wxString& line) {
        if (KQX::XApplication* application = KQX::XApplication::Existing(); application && application->HasLuaScript())
            application->LuaScript().RunScript(line.ToStdWstring(), L"SimpleScriptEntryPanel", nullptr);
    });
    auto place = [bar, entry, field] {
        wxRect rect;
        if (bar->GetFieldRect(field, rect))
            entry->SetSize(rect);
    };
    bar->Bind(wxEVT_SIZE, [place](wxSizeEvent& event) {
        place();
        event.Skip();
    });
    place();
}

bool KalvoraFrame::refreshUI() { return runUIFunction(L"updateUI"); }

void KalvoraFrame::focusWindow(const std::wstring& name)
{
    const auto found = m_stockWindows.find(name);
    if (found != m_stockWindows.end() && found->second.window)
        if (wxWindow* window = found->second.editor->Window())
            window->SetFocus();
}

void KalvoraFrame::showAboutBox()
{
    const VEK::EnvData* env = VEK::gVEK.envData;
    if (!env)
        return;
    AboutFacts facts;
    facts.productName = env->getAppDisplayName();
    facts.version = env->getFullVersionString();
    facts.resourcesDir = env->getAppResourcesDir();
    facts.developmentBuild = env->isDevBuild();
    facts.stamp = env->getBuildStampInfo();
    // Static border and clipped children; destroyed when it closes.
    AboutBox box(facts);
    if (box.Create(this, wxID_ANY, "About...", wxDefaultPosition, wxDefaultSize, wxSTATIC_BORDER | wxCLIP_CHILDREN,
                   "AboutBox"))
        box.ShowModal();
    else
        m_app.logInfo(L"Kalvora:: The about box needs its picture " + (facts.resourcesDir + L"kalvoraAbout.png").ToStdWstring());
}

void KalvoraFrame::showColourEditor()
{
    if (!m_colourEditor) {
        auto* dialog = new VEK::ModelessColourEditor;
        if (!dialog->Create(this, wxID_ANY, "Colours", wxDefaultPosition, wxSize(340, 540),
                            wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)) {
            delete dialog;
            m_app.logError(L"Kalvora:: The colour editor could not be made.");
            return;
        }
        m_colourEditor = dialog;
    }
    m_colourEditor->Show();
    m_colourEditor->Raise();
}

std::vector<VEK::NativeMenuMirror*> KalvoraFrame::getModelMenus() const
{
    std::vector<VEK::NativeMenuMirror*> menus;
    for (const auto& [menu, model] : m_menuModels)
        menus.push_back(static_cast<VEK::NativeMenuMirror*>(menu));
    return menus;
}

void KalvoraFrame::clearAccelerators() { SetAcceleratorTable(wxAcceleratorTable()); }

namespace {

/// Takes a new stock editor and lets it make its window; an editor whose
/// window cannot be made is dropped.
template <class Editor, class Create>
KQXUI::XEditor* adoptCreated(Editor* made, wxWindow** window, Create create)
{
    std::unique_ptr<Editor> editor(made);
    if (!create(*editor))
        return nullptr;
    *window = editor.get();
    return editor.release();
}

/// The database debug panel over the scene's database, with the settings
/// database listed too. It is made on the pane's parent (the frame's
/// docking area), where the docking manager can place it.
wxWindow* makeDatabaseDebugPanel(Kalvora& app, wxWindow* parent)
{
    auto* panel = new dbui::DatabaseDebugPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                               "DatabaseDebugPanel");
    // Room for the browser beside the statistics and both step lists.
    panel->SetMinSize(wxSize(640, 520));
    if (const KalvoraDocument* scene = app.getSceneDocument())
        panel->setDatabase(scene->getDatabase());
    if (const KalvoraDocument* settings = app.getSettingsDocument())
        panel->addDatabase(settings->getDatabase());
    // A file loaded into a document's database is opened as that document,
    // as File > Open opens it: the editors are told and the scene's fixed
    // objects bound (a plain load left the Scene pane empty).
    panel->getNodeBrowser()->getTreeControl()->setDocumentOpener(
        [&app](db::Database& database, const std::wstring& path) {
            for (KalvoraDocument* document : {app.getSceneDocument(), app.getSettingsDocument()})
                if (document && document->getDatabase() == &database) {
                    document->open(path);
                    return true;
                }
            return false;
        });
    return panel;
}

} // namespace

KQXUI::XEditor* KalvoraFrame::makeEditor(const wxString& name, wxWindow* parent, wxWindow** window)
{
    KQX::XApplication* application = KQX::XApplication::Existing();
    if (!application)
        return nullptr;
    KQX::XScene& scene = application->ActiveScene();
    auto* layout = getLayoutManager();
    const auto is = [&name](const wxString& windowName) { return name.CmpNoCase(windowName) == 0; };
    if (is(KQXUI::XAttributeEditor::WindowName))
        return adoptCreated(new KQXUI::XAttributeEditor(scene), window,
                            [&](auto& editor) { return editor.Create(scene, parent, layout); });
    if (is(KQXUI::XCurveEditor::WindowName))
        return adoptCreated(new KQXUI::XCurveEditor(scene), window,
                            [&](auto& editor) { return editor.Create(scene, parent, layout); });
    if (is(KQXUI::XSceneExplorer::WindowName))
        return adoptCreated(new KQXUI::XSceneExplorer(scene), window,
                            [&](auto& editor) { return editor.Create(parent, layout); });
    if (is(KQXUI::XScriptEditor::WindowName))
        return adoptCreated(new KQXUI::XScriptEditor(scene), window,
                            [&](auto& editor) { return editor.Create(parent, layout, VEK::gVEK.logger); });
    if (is(KQXUI::XSimulationScriptEditor::WindowName))
        return adoptCreated(new KQXUI::XSimulationScriptEditor(scene), window,
                            [&](auto& editor) { return editor.Create(parent, layout, VEK::gVEK.logger); });
    if (is(KQXUI::XTimelineEditor::WindowName))
        return adoptCreated(new KQXUI::XTimelineEditor(scene), window,
                            [&](auto& editor) { return editor.Create(parent, layout); });
    if (is(KQXUI::XCollisionGroupEditor::WindowName))
        return adoptCreated(new KQXUI::XCollisionGroupEditor(scene), window,
                            [&](auto& editor) { return editor.Create(parent, layout); });
    if (is(KQXUI::XDisplayGroupEditor::WindowName))
        return adoptCreated(new KQXUI::XDisplayGroupEditor(scene), window,
                            [&](auto& editor) { return editor.Create(parent, layout); });
    if (is(KQXUI::XSelectionGroupEditor::WindowName))
        return adoptCreated(new KQXUI::XSelectionGroupEditor(scene), window,
                            [&](auto& editor) { return editor.Create(parent, layout); });
    if (is(KQXUI::XAttributeConnectionsEditor::WindowName))
        return adoptCreated(new KQXUI::XAttributeConnectionsEditor(scene), window,
                            [&](auto& editor) { return editor.Create(scene, parent, layout); });
    if (is(KQXUI::XObjectConnectionsEditor::WindowName))
        return adoptCreated(new KQXUI::XObjectConnectionsEditor(scene), window,
                            [&](auto& editor) { return editor.Create(scene, parent, layout); });
    if (is(KQXUI::XAssetExplorer::WindowName))
        return adoptCreated(new KQXUI::XAssetExplorer(scene), window,
                            [&](auto& editor) { return editor.Create(parent, layout); });
    if (is(KQXUI::ViewportEditorWindowName))
        return KQXUI::MakeViewportEditor(scene, parent, layout, window);
    return nullptr;
}

namespace {

/// What an editor hears when it is shown again or the layout switched.
void bringUpToDate(KQXUI::XEditor& editor)
{
    if (KQX::XApplication* application = KQX::XApplication::Existing()) {
        editor.OnSceneLoaded(&application->ActiveScene());
        editor.OnSceneSelectionChanged(&application->ActiveScene(), false);
    }
}

} // namespace

void KalvoraFrame::refillModelMenus()
{
    for (VEK::NativeMenuMirror* menu : getModelMenus())
        menu->refill();
}

void KalvoraFrame::onLayoutCreated(const wxString&) { refillModelMenus(); }

void KalvoraFrame::onLayoutDeleted(const wxString&) { refillModelMenus(); }

void KalvoraFrame::onLayoutRenamed(const wxString&, const wxString&) { refillModelMenus(); }

void KalvoraFrame::onLayoutLocked(const wxString&, bool) { refillModelMenus(); }

void KalvoraFrame::onCurrentLayoutChanged() { refillModelMenus(); }

void KalvoraFrame::onLayoutWindowShown(wxWindow*, const wxString& name, bool shown)
{
    // `name` may be the text of the Window menu's item that was chosen,
    // which refilling the menus destroys: the editor is brought up to date
    // first.
    if (const auto found = m_stockWindows.find(name); shown && found != m_stockWindows.end() && found->second.window)
        bringUpToDate(*found->second.editor);
    refillModelMenus();
}

void KalvoraFrame::onLayoutSwitched(const wxString&, const wxString&)
{
    refillModelMenus();
    for (const auto& [name, entry] : m_stockWindows)
        if (entry.window)
            bringUpToDate(*entry.editor);
}

bool KalvoraFrame::createStockWindow(const wxString& name, const LuaPlus::LuaObject& args, wxWindow* parent,
                                     wxWindow** window)
{
    if (!window)
        return false;
    *window = nullptr;
    if (name.CmpNoCase("DatabaseDebugPanel") == 0) {
        *window = makeDatabaseDebugPanel(m_app, parent);
        return true;
    }
    if (name.CmpNoCase("wxEventDebuggingPanel") == 0) {
        auto panel = std::make_unique<wxEventDebuggingPanel>();
        if (!panel->Create(parent, wxID_ANY))
            return false;
        // Room for the longest event name beside both boxes.
        panel->SetMinSize(wxSize(420, 500));
        *window = panel.release();
        return true;
    }
    if (name.CmpNoCase(KQXUI::XPluginEditor::WindowName) == 0) {
        KQX::XApplication* application = KQX::XApplication::Existing();
        if (!application)
            return false;
        auto panel = std::make_unique<KQXUI::XPluginEditor>(application->Settings());
        if (!panel->Create(parent, getLayoutManager()))
            return false;
        panel->SetMinSize(wxSize(420, 200));
        *window = panel.release();
        return true;
    }
    // The editors by name; other names (the profilers among them) make nothing.
    KQXUI::XEditor* editor = makeEditor(name, parent, window);
    if (!editor)
        return *window != nullptr;
    const LuaPlus::LuaObject entry = args.IsTable() ? args.GetByName(L"name") : LuaPlus::LuaObject();
    const wxString key = entry.IsString() ? wxString(entry.GetString()) : wxString();
    if (key.empty())
        return false;
    // The first editor of a name stays; the weak reference tells when its
    // window is gone.
    m_stockWindows.emplace(key, StockEditor{editor, wxWeakRef<wxWindow>(*window)});
    return true;
}

bool KalvoraFrame::createStockMenu(const wxString& name, const LuaPlus::LuaObject& args, wxMenu** menu)
{
    if (!menu)
        return false;
    if (name.CmpNoCase("WindowMenu") == 0 || name.CmpNoCase("LayoutMenu") == 0) {
        std::unique_ptr<wxUtils::KQMenu> model;
        if (name.CmpNoCase("WindowMenu") == 0)
            model = std::make_unique<VEK::VEKWindowMenu>(getLayoutManager(), this, args);
        else
            model = std::make_unique<VEK::VEKLayoutMenu>(getLayoutManager(), this);
        auto* native = new VEK::NativeMenuMirror(model.get());
        m_menuModels.emplace(native, std::move(model));
        *menu = native;
        return true;
    }
    if (name.CmpNoCase("RecentFilesMenu") == 0) {
        auto* recent = new wxMenu;
        if (!m_history) {
            VEK::EnvData* env = VEK::gVEK.envData;
            m_history = std::make_unique<wxUtils::KQFileHistory2>(env ? env->getAppConfig() : nullptr, wxString(),
                                                                 kMaxRecentFiles);
            if (KalvoraDocument* document = m_app.getSceneDocument())
                document->setFileHistory(m_history.get());
        }
        m_history->setMenu(recent);
        *menu = recent;
    }
    return *menu != nullptr;
}

void KalvoraFrame::releaseStockMenu(wxMenu* menu)
{
    if (m_history && menu)
        m_history->removeMenu(menu);
    // Only a menu still listed is alive here (the destructor lets them go first).
    if (const auto found = m_menuModels.find(menu); found != m_menuModels.end()) {
        static_cast<VEK::NativeMenuMirror*>(menu)->releaseModel();
        m_menuModels.erase(found);
    }
}

bool KalvoraFrame::createStockMenuItems(const wxString&, const LuaPlus::LuaObject&, wxMenu*) { return false; }

bool KalvoraFrame::createStockButton(const wxString&, const LuaPlus::LuaObject&, wxWindow*, wxWindow**)
{
    return false;
}

void KalvoraFrame::onRecentFile(wxCommandEvent& event)
{
    if (!m_history)
        return;
    const int index = event.GetId() - kFirstRecentFileId;
    if (index < 0 || index >= m_history->getFileCount() || m_history->getFile(index).empty())
        return;
    // Through the document, which offers to drop an entry that cannot be opened.
    m_app.openRecentScene(index);
}

bool KalvoraFrame::runMenuItem(int id)
{
    const VEK::Logger* logger = VEK::gVEK.logger;
    const unsigned long errors = logger ? logger->getErrorCount() : 0;
    const bool ran = kqlua::LuaFrame::runMenuItem(id);
    // The frame may be closing by now; the logger outlives it.
    if (logger && logger->getErrorCount() != errors)
        VEK::showStatusError(*this, logger->getLastError());
    else if (ran)
        VEK::clearStatusError(*this); // a later success: the old error no longer applies
    return ran;
}

void KalvoraFrame::onClose(wxCloseEvent& event)
{
    if (event.CanVeto() && (!m_app.canCloseScripts() || !m_app.canCloseScene())) {
        event.Veto();
        return;
    }
    if (VEK::LayoutManager* layouts = getLayoutManager()) {
        layouts->stopRecordingLayoutChanges();
        layouts->observers.remove(this, 1);
    }
    kqlua::LuaFrame::onClose(event);
}

wxRect KalvoraFrame::defaultRect(const wxRect& screen)
{
    const int width = std::min(std::max(kMinimumWidth, screen.width * 2 / 3), screen.width);
    const int height = std::min(std::max(kMinimumHeight, screen.height * 2 / 3), screen.height);
    return wxRect(screen.x + (screen.width - width) / 2, screen.y + (screen.height - height) / 2, width, height);
}

wxRect KalvoraFrame::fitToScreen(const wxRect& stored, const wxRect& screen)
{
    wxRect fitted(stored.x, stored.y, std::min(stored.width, screen.width), std::min(stored.height, screen.height));
    fitted.x = std::clamp(fitted.x, screen.x, screen.GetRight() + 1 - fitted.width);
    fitted.y = std::clamp(fitted.y, screen.y, screen.GetBottom() + 1 - fitted.height);
    return fitted;
}

wxRect KalvoraFrame::firstStartRect() const { return defaultRect(firstScreenArea()); }

wxRect KalvoraFrame::adjustStoredRect(const wxRect& stored) const { return fitToScreen(stored, firstScreenArea()); }

void KalvoraFrame::adoptEarlierPlacement()
{
    VEK::EnvData* env = VEK::gVEK.envData;
    if (!env)
        return;
    long values[4] = {};
    for (std::size_t i = 0; i < std::size(kGeometryKeys); ++i)
        if (env->configRead(kGeometryKeys[i], values[i]))
            return; // the present keys are there
    bool stored = true;
    for (std::size_t i = 0; i < std::size(kEarlierGeometryKeys); ++i)
        stored = stored && env->configRead(kEarlierGeometryKeys[i], values[i]);
    if (!stored)
        return;
    for (std::size_t i = 0; i < std::size(kGeometryKeys); ++i)
        env->configWrite(kGeometryKeys[i], values[i]);
    if (bool maximised = false; env->configRead(kEarlierMaximisedKey, maximised))
        env->configWrite(kMaximisedKey, maximised);
}

void KalvoraFrame::onCharHook(wxKeyEvent& event)
{
    event.Skip();
    const int modifiers = event.GetModifiers();
    if ((modifiers & (wxMOD_CONTROL | wxMOD_ALT)) != 0 || !GetMenuBar())
        return;
    // Text fields keep their typing: the toolkit's, the styled-text editors
    // (the script editors, the status bar's script entry) and the library's
    // own boxes (a value typed in the Attributes pane: "." is a shortcut).
    if (wxWindow* focus = FindFocus(); dynamic_cast<wxTextCtrl*>(focus) || dynamic_cast<wxStyledTextCtrl*>(focus) ||
                                       dynamic_cast<wxUtils::KQSimpleTextCtrl*>(focus))
        return;
    int code = event.GetKeyCode();
    if (code >= 'a' && code <= 'z')
        code -= 'a' - 'A';
    const int flags = (modifiers & wxMOD_SHIFT) ? wxACCEL_SHIFT : wxACCEL_NORMAL;
    for (std::size_t i = 0; i < GetMenuBar()->GetMenuCount(); ++i)
        if (const int id = findItemWithKey(*GetMenuBar()->GetMenu(i), code, flags); id != wxNOT_FOUND) {
            event.Skip(false);
            runMenuItem(id);
            return;
        }
}

void KalvoraFrame::onDocumentCreated()
{
    if (wxWindow* area = getDocumentArea()) {
        area->Freeze();
        initLayoutUI(L"createDocumentUI");
        refreshUI();
        area->Thaw();
    }
}

void KalvoraFrame::onDocumentClosed()
{
    if (wxWindow* area = getLayoutArea()) {
        area->Freeze();
        clearLayoutUI();
        refreshUI();
        area->Thaw();
    }
}

void KalvoraFrame::onDocumentSaved() { refreshUI(); }

void KalvoraFrame::onDocumentModified(bool transient)
{
    if (!transient)
        refreshUI();
}

} // namespace kalvora
