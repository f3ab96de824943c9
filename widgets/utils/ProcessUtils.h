#pragma once
/// \file
/// Process and system facts, UUIDs, debugger output, a call-stack logger and
/// the project build launcher. Any thread may call the counters,
/// `MakeGUID` and `OutputDebugStringW`.

#include "platform/kqutils/BasicLogger.h"

#include <wx/stackwalk.h>
#include <wx/string.h>

#include <string>

namespace wxUtils {

/// The resident size of the process in bytes.
unsigned int GetProcessMemoryUsage();
/// Minor and major page faults of the process so far.
unsigned int GetNumPageFaults();
/// Drawing-object counts of the windowing system; this one keeps none per process: 0.
int GetNumGDIObjects();
int GetNumUserGDIObjects();
/// The bytes the program's own loadable segments take in memory.
int GetExecutableImageSize();
/// A random version-4 UUID in its 36-character lower-case form.
bool MakeGUID(std::string& out);
/// The same as a wide string; empty on failure.
wxString MakeGUID();
/// Writes the text and a line end to the standard error stream, where a
/// debugger or the terminal shows it.
void OutputDebugStringW(const wxString& text);
/// Builds a Visual Studio project with its command-line tool. No such tool
/// exists here: answers false with "Visual Studio installation could not
/// be found" and starts nothing.
bool buildVcproj(wxString project, wxString configuration, bool rebuild, wxString logFile,
                 wxString& errorMessage);

/// Logs one Debug line per frame of a walk: "name line N file".
class StackLogger : public wxStackWalker {
public:
    explicit StackLogger(KQutils::BasicLogger& logger) : m_logger(logger) {}

protected:
    void OnStackFrame(const wxStackFrame& frame) override;

private:
    KQutils::BasicLogger& m_logger;
};

} // namespace wxUtils
