#pragma once
/// \file
/// wxUtils::KQFlashControl: a window meant to play one SWF movie, call its
/// functions, set its variables and pass its calls to the program on as
/// KQFlashEvent events (wxUTILS_EVT_FLASH_EVENT).
///
/// This system plays no Flash content: Linux has no Flash player and no
/// ActiveX container, so creating the player always fails as "class not
/// registered" (0x80040154). What the control keeps is portable: it checks
/// the movie file and takes its frame size from the header (the control's
/// best size; a size given by the caller wins) before it asks for the
/// player; playSWF then logs that Flash is not installed and answers false,
/// and every call to the movie answers false. The movie's script access
/// ("always") and networking ("all") are off unless asked for.

#include "flash/CommandInvoke.h"
#include "widgets/windows/KQWindow.h"

#include <cstdint>
#include <vector>

class wxVariant;

namespace wxUtils {

class KQFlashControl : public KQWindow {
public:
    /// What creating the player answers here: the class is not registered.
    static constexpr std::uint32_t ClassNotRegistered = 0x80040154u;

    /// A window under `parent` named "KQFlashControl" (style 1 when
    /// transparent); movie size 256 x 256, no movie.
    KQFlashControl(wxWindow* parent, bool transparent);
    ~KQFlashControl() override;

    /// Plays the movie at `path` at `size` (the header's frame size when
    /// none is given); true when it plays. Failures are logged at ERR. A
    /// player would get script access "always" and networking "all" only
    /// when they are allowed here ("never" and "none" otherwise).
    bool playSWF(const wxString& path, const wxSize& size = wxDefaultSize, bool highQuality = true,
                 bool allowScriptAccess = false, bool allowNetworking = false);
    bool isPlaying() const;
    bool hasFrameLoaded(int frame) const;
    bool setVariable(const wxString& name, const wxString& value);
    /// Calls the movie function; the player's XML answer goes to `result`
    /// (read it with swf::CommandInvoke::parseInvokeResult). False, with
    /// `result` untouched, without a movie or for a name that is no
    /// function name.
    bool callFunction(const swf::CommandInvoke& invoke, wxString& result);
    bool isLoaded() const { return m_loaded; }
    bool isTransparent() const { return m_transparent; }
    const wxSize& getMovieSize() const { return m_movieSize; }

    /// Whether a Flash player of version 9 or higher is installed; when not,
    /// a message box with `caption` says why. Always false here.
    static bool checkValidFlashInstalled(const wxString& caption);

    /// Passes a call of the movie on: one KQFlashEvent with an argument per
    /// parameter in order (text, bool, double as float, anything else as
    /// its text), processed by this window's handler at once.
    void onPlayerEvent(const std::vector<wxVariant>& parameters);

protected:
    wxSize DoGetBestSize() const override { return m_movieSize; }

private:
    /// Whether a failed creation of the player means it is not installed
    /// (class not registered, or a module not found).
    static bool isNotInstalled(std::uint32_t result);
    /// Creates the player in-process; here always fails.
    static bool createPlayer(std::uint32_t& result);

    wxSize m_movieSize{256, 256};
    bool m_transparent = false;
    bool m_loaded = false;
};

} // namespace wxUtils
