#include "app/KalvoraFrame.h"

#include "app/Kalvora.h"
#include "app/KalvoraDocument.h"
#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"
#include "platform/kqlua/LuaClassManager.h"
#include "platform/kqlua/LuaUIManager.h"
#include "widgets/shell/KQFileHistory2.h"

#include <wx/menu.h>
#include <wx/panel.h>

namespace kalvora {

namespace {

constexpr int kFirstRecentFileId = 5050;
constexpr int kLastRecentFileId = 5059;
constexpr int kMaxRecentFiles = 10;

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

KalvoraFrame::KalvoraFrame(Kalvora& app) : kqlua::LuaFrame(&app, ClassName), m_app(app)
{
    kqlua::LuaUIManager& manager = kqlua::LuaUIManager::getInstance();
    manager.addStockWindowFactory(this);
    manager.addStockMenuFactory(this);
    Bind(wxEVT_MENU, &KalvoraFrame::onRecentFile, this, kFirstRecentFileId, kLastRecentFileId);
}

KalvoraFrame::~KalvoraFrame()
{
    clearLayoutUI();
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

bool KalvoraFrame::initUI() { return initStaticUI(L"staticUI") && initLayoutUI(L"layoutUI") && refreshUI(); }

bool KalvoraFrame::refreshUI() { return runUIFunction(L"updateUI"); }

void KalvoraFrame::focusWindow(const std::wstring&)
{
    // The editors are not built: no stock window is ever made to be focused.
}

void KalvoraFrame::showAboutBox() { m_app.logInfo(L"Kalvora:: The about box is not available yet."); }

void KalvoraFrame::showColourEditor() { m_app.logInfo(L"Kalvora:: The colour editor is not available yet."); }

void KalvoraFrame::clearAccelerators() { SetAcceleratorTable(wxAcceleratorTable()); }

bool KalvoraFrame::createStockWindow(const wxString&, const LuaPlus::LuaObject&, wxWindow*, wxWindow** window)
{
    // The program's stock windows are its editors and the database debug
    // panel, none of which is built yet: every name makes nothing.
    if (window)
        *window = nullptr;
    return false;
}

bool KalvoraFrame::createStockMenu(const wxString& name, const LuaPlus::LuaObject&, wxMenu** menu)
{
    if (!menu)
        return false;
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
    if (index < 0 || index >= m_history->getFileCount())
        return;
    const wxString file = m_history->getFile(index);
    if (!file.empty())
        m_app.openSceneFile(file.ToStdWstring());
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
