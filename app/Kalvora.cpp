// kalvora::Kalvora: the start-up steps in order, idle processing, the main
// loop hooks, the event filter, messages and the shutdown order.
#include "app/Kalvora.h"

#include "app/CrashReport.h"
#include "app/DisplayWatch.h"
#include "app/DocumentTitleObserver.h"
#include "app/KalvoraColours.h"
#include "app/KalvoraDocument.h"
#include "app/KalvoraFrame.h"
#include "app/LuaTables.h"
#include "app/ProgramMessageSink.h"
#include "app/StopSignals.h"
#include "core/application/XApplication.h"
#include "core/commands/XFileChooser.h"
#include "core/plugins/XPluginManager.h"
#include "core/python/XPythonScript.h"
#include "database/Library.h"
#include "framework/app/VEKglobals.h"
#include "framework/log/Logger.h"
#include "framework/plugins/DebugPluginLoader.h"
#include "framework/script/ScriptStop.h"
#include "framework/windows/EventInfoWx.h"
#include "framework/windows/WindowManager.h"
#include "platform/kqutils/StringUtils.h"
#include "scenegraph/Library.h"
#include "simulation/XSimulation.h"
#include "simulation/XSimulationScripts.h"
#include "widgets/mainloop/AppMainLoop.h"

#include <wx/cmdline.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>

#include <utility>

#include <unistd.h>

namespace kalvora {

namespace {

Kalvora* g_application = nullptr;

/// The file chooser of an unattended run: nobody is there to choose.
class UnattendedFileChooser : public KQX::XFileChooser {
public:
    bool Choose(const std::wstring&, const std::wstring&, bool, std::wstring&) override { return false; }
};

/// Ends every modal dialog that is shown as Cancel.
void cancelModalDialogs()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    cancelToolkitDialogs();
}

/// True when the command line holds "-unattended" or "--unattended".
bool unattendedRun(int argc, const wxCmdLineArgsArray& argv)
{
    for (int i = 1; i < argc; ++i) {
        const wxString argument = argv[i];
        if (argument == "-unattended" || argument == "--unattended")
            return true;
    }
    return false;
}

} // namespace

Kalvora::Kalvora(const void* buildStamp) : m_buildStamp(buildStamp)
{
    g_application = this;
}

Kalvora::~Kalvora()
{
    if (m_messageSink)
        wxUtils::setMessageBoxSink(nullptr);
    g_application = nullptr;
}

Kalvora* Kalvora::getApplication() { return g_application; }

int Kalvora::showMessage(const std::wstring& text, long style, bool* dontShowAgain) const
{
    return wxUtils::KQMessageBox(text, getAppCaption(), style, nullptr, -1, -1, dontShowAgain);
}

int Kalvora::showMessageWithCaption(const std::wstring& text, const std::wstring& caption, long style,
                                    bool* dontShowAgain) const
{
    return wxUtils::KQMessageBox(text, caption.empty() ? getAppCaption() : caption, style, nullptr, -1, -1,
                                 dontShowAgain);
}

int Kalvora::showErrorMessage(const std::wstring& text, const std::wstring& caption, bool* dontShowAgain) const
{
    const std::wstring shown = caption.empty() ? std::wstring(getAppCaption()) + L" Error" : caption;
    return wxUtils::KQMessageBox(text, shown, 261, nullptr, -1, -1, dontShowAgain);
}

void Kalvora::logInfo(const std::wstring& text) const
{
    if (VEK::gVEK.logger)
        VEK::gVEK.logger->log(KQutils::BasicLogger::Info, text);
}

void Kalvora::logWarning(const std::wstring& text) const
{
    if (VEK::gVEK.logger)
        VEK::gVEK.logger->log(KQutils::BasicLogger::Warn, text);
}

void Kalvora::logError(const std::wstring& text) const
{
    if (VEK::gVEK.logger)
        VEK::gVEK.logger->log(KQutils::BasicLogger::ERR, text);
}

void Kalvora::logDebug(const std::wstring& text) const
{
    if (VEK::gVEK.logger)
        VEK::gVEK.logger->log(KQutils::BasicLogger::Debug, text);
}

bool Kalvora::OnInit()
{
    releaseDisplayCheck(); // the toolkit's own connection is open
    const bool unattended = unattendedRun(argc, argv);
    m_messageSink = std::make_unique<ProgramMessageSink>(unattended);
    wxUtils::setMessageBoxSink(m_messageSink.get());
    if (unattended) {
        static UnattendedFileChooser chooser;
        KQX::InstallFileChooser(&chooser);
    }

    if (!initFrameworkLayer()) {
        // Without a window manager and a main loop no idle event would ever
        // act on an exit request: end here, after tearing down what exists.
        teardown();
        return false;
    }
    const bool started = initApplicationLayer() && initPlugins() && (raiseSplash(), true) && finishStartup();
    if (!started) {
        m_exitRequested = true;
        m_forceExit = true;
    }
    return true;
}

void Kalvora::onIdle(wxIdleEvent& event)
{
    event.Skip();
    if (const int signal = takeFatalSignal()) {
        keepTheWorkBeforeAFatalEnd();
        endByFatalSignal(signal);
    }
    if (const int signal = takeStopSignal())
        stopOnSignal(signal);
    if (std::exchange(m_mainWindowLost, false))
        stopKeepingTheWork(L"Kalvora:: The main window was destroyed from outside: stopping.");
    VEK::ScriptStop::NoteIdle();
    processExitRequest(m_exitRequested);
    if (KQX::XApplication* application = KQX::XApplication::Existing(); application && application->HasLuaScript())
        application->NotifyOnIdle();
}

void Kalvora::processExitRequest(bool requested)
{
    VEK::WindowManager* windows = VEK::gVEK.windowManager;
    if (!windows)
        return;
    // Inside a modal dialog's own loop the close waits for the dialog to
    // return: closing the frame under it would pull its caller away.
    if (requested && !m_exitHandled && (wxEventLoopBase::GetActive() != VEK::gVEK.mainLoop || toolkitDialogShown()))
        return;
    if (requested && !m_exitHandled) {
        // One request, one close: a refused close (the scene's unsaved
        // changes kept) leaves the program running until the next request.
        m_exitRequested = false;
        wxFrame* frame = windows->getMainFrame();
        if (!frame) {
            m_exitHandled = true;
            ExitMainLoop();
        } else if (frame->Close(m_forceExit)) {
            m_exitHandled = true;
        }
        return;
    }
    if (!m_exitHandled)
        windows->callIdleHandlers();
}

void Kalvora::stopOnSignal(int signal)
{
    stopKeepingTheWork(L"Kalvora:: Stopping on signal " + std::to_wstring(signal) + L".");
    if (stopPressed()) {
        // A second signal while a script still ran: the work is kept, nothing more.
        logWarning(L"Kalvora:: A second stop signal: the program ends at once.");
        ::_exit(128 + signal);
    }
}

void Kalvora::stopKeepingTheWork(const std::wstring& why)
{
    logWarning(why);
    // Every modal dialog, the save question included, ends as Cancel; the
    // close waits until its loop has returned (processExitRequest).
    cancelModalDialogs();
    if (m_sceneDocument)
        m_sceneDocument->applyPendingEdits();
    if (m_sceneDocument && m_sceneDocument->hasChangedSinceLastSave()) {
        // No question can be asked: the work goes to the recovery file.
        const std::wstring recovery = m_sceneDocument->getCrashRecoveryFilename();
        if (m_sceneDocument->saveAfterCrash() == dbui::Document::Done)
            logWarning(L"Kalvora:: Unsaved changes of the scene kept in '" + recovery + L"'.");
        else
            logError(L"Kalvora:: The unsaved changes of the scene could not be kept in '" + recovery + L"'.");
    }
    recoveryKept();
    VEK::ScriptStop::Clear(); // the shutdown scripts run
    m_forceExit = true;
    m_exitRequested = true;
}

void Kalvora::watchTheDisplay()
{
    watchDisplayLoss([] {
        if (Kalvora* application = getApplication())
            application->keepTheWorkAsItStands(L"Kalvora:: The connection to the display was lost: stopping.");
    });
    watchWindowDestroyed(*m_mainFrame, [] {
        if (Kalvora* application = getApplication())
            application->m_mainWindowLost = true;
    });
    if (!startEscapeWatch())
        logWarning(L"Kalvora:: The display offers no raw key events: Escape stops a script only while held.");
}

void Kalvora::keepTheWorkAsItStands(const wchar_t* why)
{
    logWarning(why);
    if (!m_sceneDocument)
        return;
    m_sceneDocument->applyPendingEdits();
    if (!m_sceneDocument->hasChangedSinceLastSave())
        return;
    // Only the file is written: the document's title and history would
    // reach for windows and a display that may be gone.
    const std::wstring recovery = m_sceneDocument->getCrashRecoveryFilename();
    if (m_sceneDocument->saveFile(recovery))
        logWarning(L"Kalvora:: Unsaved changes of the scene kept in '" + recovery + L"'.");
    else
        logError(L"Kalvora:: The unsaved changes of the scene could not be kept in '" + recovery + L"'.");
}

int Kalvora::MainLoop()
{
    wxUtils::AppMainLoop* loop = VEK::gVEK.mainLoop;
    return loop ? loop->Run() : 0;
}

void Kalvora::ExitMainLoop()
{
    if (wxUtils::AppMainLoop* loop = VEK::gVEK.mainLoop)
        loop->ScheduleExit(0);
}

void Kalvora::onMainFrameClosing()
{
    logInfo(L"Kalvora terminating.");
    runShutdownScripts();
}

namespace {
int g_exitStatus = 0;
} // namespace

int Kalvora::exitStatus() { return g_exitStatus; }

void Kalvora::setExitStatus(int status) { g_exitStatus = status; }

int Kalvora::OnExit()
{
    teardown();
    wxApp::OnExit();
    return 0;
}

void Kalvora::teardown()
{
    KQX::XApplication* application = KQX::XApplication::Existing();
    const bool coreRuns = application && application->HasLuaScript();
    if (coreRuns) {
        saveSettings();
        application->PythonScript().Finalise();
        application->PluginManager().Shutdown();
    }
    m_settingsDocument.reset();
    if (m_sceneDocument && m_titleObserver)
        m_sceneDocument->observers.remove(m_titleObserver.get());
    m_sceneDocument.reset();
    m_titleObserver.reset();
    m_luaTables.reset();
    terminateLuaUserInterface();
    delete VEK::gVEK.mainLoop;
    VEK::gVEK.mainLoop = nullptr;
    KQXSimulation::XSimulationScripts::SetScenePathSource(nullptr);
    KQXSimulation::XSimulation::Shutdown();
    if (application && m_observing) {
        application->RemoveSceneObserver(this);
        application->RemoveSettingsObserver(this);
        m_observing = false;
    }
    if (coreRuns)
        application->Shutdown();
    destroyFrameworkManagers();
    detachLogTargets();
    if (m_coreStarted) {
        sg::termLibrary();
        db::termLibrary();
        m_coreStarted = false;
    }
}

void Kalvora::OnFatalException()
{
    // The fatal signals are handled by the crash report (CrashReport.h),
    // installed by the framework layer; wx routes nothing else here.
    if (m_fatalHandled)
        return;
    m_fatalHandled = true;
    showMessage(L"An internal error has been detected.\nKalvora will terminate.");
}

int Kalvora::FilterEvent(wxEvent& event)
{
    VEK::WindowManager* windows = VEK::gVEK.windowManager;
    if (!windows)
        return -1;
    if (const VEK::EventInfoWx* info = windows->lookupWxEventInfo(event.GetEventType())) {
        if (info->shouldLog()) {
            const wxObject* source = event.GetEventObject();
            const wxString line = wxString::Format(
                "(%d) %s id='%d' originator='%s' trying handler '%s'\n", m_eventSequence++, info->getName(),
                event.GetId(), source ? wxString(source->GetClassInfo()->GetClassName()) : wxString("unknown"),
                "unknown");
            logInfo(line.ToStdWstring());
        }
        if (info->isBlocked()) {
            if (VEK::gVEK.logger)
                VEK::gVEK.logger->logFormatted(KQutils::BasicLogger::Info, L"Blocking event '%ls'",
                                               info->getName().c_str());
            return 0;
        }
    }
    // This wxWidgets build offers each event to the filter once, so the
    // global handlers see every event once.
    if (windows->onGlobalEvent(event))
        return 0;
    return -1;
}

} // namespace kalvora
