#pragma once
/// \file
/// VEK::VEKCommonApp: the application base of programs built on the
/// framework. It keeps the exit code that ExitMainLoop hands to wx's main
/// event loop and the program's start-up objects, and declares
/// onMainFrameClosing, which the framework's main frame calls when it gets
/// its close event. The program fills and empties startupObjects; the
/// framework only constructs and destroys its two strings.

#include <wx/app.h>

#include <string>

class wxLog;
class wxMessageOutput;

namespace VEK {

class DebugPluginLoader;

class VEKCommonApp : public wxApp {
public:
    /// What the program installs during start-up; the framework never sets
    /// or deletes the pointers.
    struct StartupObjects {
        wxLog* logTarget = nullptr;
        wxMessageOutput* messageOutput = nullptr;
        DebugPluginLoader* debugPluginLoader = nullptr;
        std::wstring applicationName;
        std::wstring vendorName;
        int value = 0;
    };

    VEKCommonApp();
    ~VEKCommonApp() override;
    VEKCommonApp(const VEKCommonApp&) = delete;
    VEKCommonApp& operator=(const VEKCommonApp&) = delete;

    /// The exit code that ExitMainLoop passes on.
    void setExitErrorLevel(int level) { exitErrorLevel = level; }
    /// Tells wx's main event loop to exit with exitErrorLevel when it exists
    /// and runs; otherwise nothing (the program may run its own loop).
    void ExitMainLoop() override;
    /// Called by the main frame on its close event, before it closes.
    virtual void onMainFrameClosing() = 0;

    bool startupFailed = false; ///< set by the program; never read here
    int exitErrorLevel = 0;
    StartupObjects startupObjects;
};

} // namespace VEK
