/*
 * Takes the splash from construction to destruction, driven by two timers. The constructor builds
 * the frame, binds the timeout handler that fits the sign of the timeout and starts the fader; the
 * last fade tick calls onFadedIn, which may start the closing timer. OnTimeOutClose does not
 * destroy the frame itself but closes it, so that OnCloseWindow does the clean-up.
 */
#include "widgets/shell/KQSplash.h"

#include <wx/sizer.h>
#include <wx/splash.h>

#include <algorithm>

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQSplash, wxFrame);

void KQSplashFader::Notify()
{
    // From 0 this takes 51 ticks, at 8 ms each some 408 ms at the least.
    m_alpha = std::min(m_alpha + Step, 255);
    m_splash.SetTransparent(static_cast<wxByte>(m_alpha));
    m_splash.Refresh();
    if (m_alpha == 255) {
        // The timer repeats, so without Stop the next tick would call onFadedIn again and restart
        // the timeout.
        Stop();
        m_splash.onFadedIn();
    }
}

KQSplash::KQSplash() : m_timer(this, wxNewId()) {}

KQSplash::KQSplash(const wxBitmap& bitmap, int timeout, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                   const wxSize&, long style, KQSplash** owner)
    : m_timer(this, wxNewId()), m_timeout(timeout), m_owner(owner)
{
    wxFrame::Create(parent, id, wxEmptyString, wxPoint(0, 0), wxSize(100, 100), style | wxFRAME_TOOL_WINDOW);
    if (m_owner)
        *m_owner = this;
    Bind(wxEVT_CLOSE_WINDOW, &KQSplash::OnCloseWindow, this);
    Bind(wxEVT_ACTIVATE, &KQSplash::OnActivate, this);
    SetBackgroundColour(wxColour(255, 255, 255));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_splashWindow = new wxSplashScreenWindow(bitmap, this, wxID_ANY, pos, bitmap.GetSize(), wxBORDER_NONE);
    sizer->Add(m_splashWindow, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();
    Fit();
    Centre(wxBOTH);

    if (m_timeout > 0) {
        Bind(wxEVT_TIMER, &KQSplash::OnTimeOutClose, this, m_timer.GetId());
    } else if (m_timeout < 0) {
        Bind(wxEVT_TIMER, &KQSplash::OnTimeOutMayCloseNow, this, m_timer.GetId());
        // A timeout of -3000 fires 3000 ms from here, not from the end of the fade.
        m_timer.StartOnce(-m_timeout);
    }

    // Fully transparent until the fader raises it.
    SetTransparent(0);
    m_fader.Start(KQSplashFader::IntervalMilliseconds);
    Show();
    Update();
}

KQSplash::~KQSplash()
{
    m_timer.Stop();
    m_fader.Stop();
}

void KQSplash::setSplashStatusLabel(const wxString& text)
{
    if (m_statusLabel)
        m_statusLabel->SetLabel(text);
}

void KQSplash::onFadedIn()
{
    if (m_timeout > 0)
        m_timer.StartOnce(m_timeout);
}

void KQSplash::OnTimeOutClose(wxTimerEvent&)
{
    Hide();
    Close(true);
}

void KQSplash::OnTimeOutMayCloseNow(wxTimerEvent&) { m_canClose = true; }

void KQSplash::OnCloseWindow(wxCloseEvent&)
{
    Hide();
    // Destroy deletes the frame later, so the timers are stopped now to keep ticks from arriving
    // in between.
    m_timer.Stop();
    m_fader.Stop();
    if (m_owner)
        *m_owner = nullptr;
    Destroy();
}

void KQSplash::OnActivate(wxActivateEvent& event) { event.Skip(); }

} // namespace wxUtils
