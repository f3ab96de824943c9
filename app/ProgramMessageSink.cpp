/*
 * Logs each message box request first, then answers it at once in an unattended run or from a
 * modal dialog otherwise.
 */
#include "app/ProgramMessageSink.h"

#include "framework/app/VEKglobals.h"
#include "framework/log/Logger.h"

#include <wx/msgdlg.h>

#include <iostream>

namespace kalvora {

namespace {

void logMessage(const wxUtils::MessageBoxRequest& request)
{
    wxString text = request.text;
    text.Replace("\n", " ");
    const std::wstring line =
        (L"Message box '" + request.caption + L"': " + text).ToStdWstring();
    if (VEK::gVEK.logger)
        VEK::gVEK.logger->log(KQutils::BasicLogger::Info, line);
    else
        std::wcerr << line << std::endl;
}

} // namespace

int ProgramMessageSink::closingAnswer(long style)
{
    // Tested in this order because a style can hold several buttons: Yes and No give 2 + 8 = 10,
    // which has no Cancel bit, so the answer is No.
    if (style & wxCANCEL)
        return wxCANCEL;
    if (style & wxNO)
        return wxNO;
    return wxOK;
}

int ProgramMessageSink::show(const wxUtils::MessageBoxRequest& request)
{
    logMessage(request);
    if (m_unattended)
        return closingAnswer(request.style);
    wxMessageDialog dialog(request.parent, request.text, request.caption, request.style);
    // The dialog answers with wxID_ values, while callers compare with style flags such as wxYES.
    switch (dialog.ShowModal()) {
    case wxID_YES: return wxYES;
    case wxID_OK: return wxOK;
    case wxID_NO: return wxNO;
    default: return wxCANCEL;
    }
}

} // namespace kalvora
