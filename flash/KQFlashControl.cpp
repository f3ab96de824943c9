/*
 * Checks an SWF file and takes its frame size, then asks for a player, which createPlayer always
 * refuses here. m_loaded starts false and nothing sets it true, so the playback queries and the
 * calls to the movie all answer false. playSWF runs its checks in order and logs the reason at the
 * one that fails; the movie size changes only once the signature has passed. In the other
 * direction, onPlayerEvent turns a player's parameters into an event for the program's handlers.
 */
#include "flash/KQFlashControl.h"

#include "flash/KQFlashEvent.h"
#include "flash/SwfHeader.h"
#include "framework/app/VEKglobals.h"
#include "framework/log/Logger.h"
#include "widgets/windows/KQMessageBox.h"

#include <wx/filename.h>
#include <wx/variant.h>

namespace wxUtils {

namespace {

constexpr const wchar_t* kRequirement =
    L"This application requires the Adobe Flash 9 (or higher) ActiveX components to be installed";

void logError(const wxString& text)
{
    // Without a global logger the message is dropped, and the caller's return value is the only
    // sign of failure.
    if (VEK::gVEK.logger)
        VEK::gVEK.logger->log(KQutils::BasicLogger::ERR, text.wc_str());
}

} // namespace

KQFlashControl::KQFlashControl(wxWindow* parent, bool transparent)
    : KQWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, transparent ? 1 : 0, "KQFlashControl"),
      m_transparent(transparent)
{
    // A handler that does not skip the event ends its processing, so the background is not erased.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

KQFlashControl::~KQFlashControl() { m_loaded = false; }

bool KQFlashControl::isNotInstalled(std::uint32_t result)
{
    // The low byte carries the system error in a wrapped result: 0x8007007E & 0xFF is 0x7E, which
    // is 126.
    return result == ClassNotRegistered || (result & 0xFF) == 126;
}

bool KQFlashControl::createPlayer(std::uint32_t& result)
{
    result = ClassNotRegistered;
    return false;
}

bool KQFlashControl::playSWF(const wxString& path, const wxSize& size, bool, bool, bool)
{
    if (m_loaded) {
        logError(wxString::Format("KQFlashControl::openSWF - already loaded movie when trying to load (%s)", path));
        return false;
    }
    if (!wxFileName::FileExists(path)) {
        logError(wxString::Format("KQFlashControl: Could not find SWF movie requested (%s)", path));
        return false;
    }
    swf::MappedFile file;
    if (!file.mapFileForReading(path, true)) {
        logError(wxString::Format("KQFlashControl: Could not open SWF for reading, cannot load (%s)", path));
        return false;
    }
    if (!swf::isSwfSignature(file.data(), file.size())) {
        file.close();
        logError(wxString::Format("KQFlashControl: SWF movie specified seems to have an invalid header, cannot load (%s)",
                                  path));
        return false;
    }
    // A size from the caller is taken as it is, and the frame rectangle is then not read.
    if (size != wxDefaultSize) {
        m_movieSize = size;
    } else if (const std::optional<wxSize> frame = swf::readSwfFrameSize(file.data(), file.size())) {
        m_movieSize = *frame;
    } else {
        file.close();
        logError(wxString::Format("KQFlashControl: SWF movie specified seems to have an invalid header, cannot load (%s)",
                                  path));
        return false;
    }
    file.close();
    // Drops the cached best size, so that the next layout asks DoGetBestSize for the new movie
    // size. This takes effect even though playSWF goes on to return false.
    InvalidateBestSize();

    std::uint32_t result = 0;
    if (!createPlayer(result)) {
        logError(wxString(kRequirement) +
                 wxString::Format(" - Failed to create instance of IShockwaveFlash. (%s) [0x%08X]",
                                  isNotInstalled(result) ? "Flash not installed?" : "Unkown error", result));
        return false;
    }
    return false; // the player's creation never succeeds here
}

bool KQFlashControl::isPlaying() const { return m_loaded; }

bool KQFlashControl::hasFrameLoaded(int) const { return m_loaded; }

bool KQFlashControl::setVariable(const wxString&, const wxString&) { return m_loaded; }

bool KQFlashControl::callFunction(const swf::CommandInvoke& invoke, wxString&)
{
    // An empty text means that generateInvokationString refused the name.
    if (!m_loaded || invoke.generateInvokationString().empty())
        return false;
    return false; // no player to take the call
}

bool KQFlashControl::checkValidFlashInstalled(const wxString& caption)
{
    std::uint32_t result = 0;
    // createPlayer fills `result` before it returns, so the box shows [0x80040154] with "Flash not
    // installed?".
    if (!createPlayer(result)) {
        KQMessageBox(wxString(kRequirement) +
                         wxString::Format(".\n\n\nERROR: Failed to create instance of IShockwaveFlash. (%s) [0x%08X]",
                                          isNotInstalled(result) ? "Flash not installed?" : "Unknown error",
                                          result),
                     caption, wxOK | wxICON_ERROR);
    }
    return false;
}

void KQFlashControl::onPlayerEvent(const std::vector<wxVariant>& parameters)
{
    // The event can live on the stack because ProcessEvent returns only after the handlers have
    // run.
    KQFlashEvent event(wxUTILS_EVT_FLASH_EVENT, GetId(), static_cast<int>(parameters.size()));
    event.SetEventObject(this);
    for (const wxVariant& parameter : parameters) {
        // The variant's own type name picks the case: a long of 42 matches neither test and
        // arrives as the string "42".
        const wxString type = parameter.GetType();
        if (type == "bool")
            event.addArgument(swf::Argument(parameter.GetBool()));
        else if (type == "double")
            event.addArgument(swf::Argument(static_cast<float>(parameter.GetDouble())));
        else
            event.addArgument(swf::Argument(parameter.MakeString()));
    }
    // Going through GetEventHandler lets handlers pushed onto this window see the event first.
    GetEventHandler()->ProcessEvent(event);
}

} // namespace wxUtils
