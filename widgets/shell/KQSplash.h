#pragma once
/// \file
/// wxUtils::KQSplash: the start-up splash: a borderless tool frame showing
/// one bitmap centred on the screen. It fades in (transparency 0 to 255 in
/// steps of 5 on a GUI-thread timer: only the GUI thread touches the
/// toolkit) and closes by its timeout or when its owner closes it:
/// - timeout > 0: closes itself that many milliseconds after the fade ends
///   (the fade runs on the GUI thread, so a start-up that keeps that thread
///   busy would otherwise spend the whole timeout before the splash is ever
///   drawn);
/// - timeout < 0: `canClose` turns true after |timeout| milliseconds and the
///   owner closes it;
/// - timeout 0: no timer; `canClose` stays false.
/// When it closes it writes null into the owner's pointer (given at
/// construction, which receives the splash's address) and destroys itself
/// at the next idle time.

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/timer.h>

class wxSplashScreenWindow;

namespace wxUtils {

class KQSplash;

/// Raises the splash's opacity by 5 a tick until it is fully opaque.
class KQSplashFader : public wxTimer {
public:
    explicit KQSplashFader(KQSplash& splash) : m_splash(splash) {}
    void Notify() override;
    int getAlpha() const { return m_alpha; }

    static constexpr int Step = 5;
    static constexpr int IntervalMilliseconds = 8;

private:
    KQSplash& m_splash;
    int m_alpha = 0;
};

class KQSplash : public wxFrame {
public:
    KQSplash();
    KQSplash(const wxBitmap& bitmap, int timeout, wxWindow* parent, wxWindowID id,
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
             long style = wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR, KQSplash** owner = nullptr);
    ~KQSplash() override;

    /// Shows the text on the status line when there is one (this splash shows none).
    void setSplashStatusLabel(const wxString& text);
    wxSplashScreenWindow* getSplashWindow() const { return m_splashWindow; }
    int getTimeout() const { return m_timeout; }
    bool canClose() const { return m_canClose; }
    /// The opacity the fade has reached (0 to 255).
    int getFadeAlpha() const { return m_fader.getAlpha(); }
    bool isFading() const { return m_fader.IsRunning(); }
    bool isTimerRunning() const { return m_timer.IsRunning(); }

private:
    friend class KQSplashFader;
    void onFadedIn();
    void OnTimeOutClose(wxTimerEvent& event);
    void OnTimeOutMayCloseNow(wxTimerEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnActivate(wxActivateEvent& event);

    wxWindow* m_statusLabel = nullptr;
    wxTimer m_timer;
    int m_timeout = 0;
    wxSplashScreenWindow* m_splashWindow = nullptr;
    KQSplash** m_owner = nullptr;
    bool m_canClose = false;
    KQSplashFader m_fader{*this};

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQSplash);
};

} // namespace wxUtils
