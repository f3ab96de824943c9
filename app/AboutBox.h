#pragma once
/// \file
/// AboutBox: the program's about box, a modal picture (resources/
/// kalvoraAbout.png) over which the product's name, version, release,
/// build details (release builds only) and credits scroll upwards through a
/// clipped band, starting again from below once the last line has left it.
/// Escape or a left click closes it. GUI thread only.

#include "framework/env/BuildStampInfo.h"
#include "widgets/windows/KQDialog.h"

#include <wx/bitmap.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

namespace kalvora {

/// What the box tells of the program.
struct AboutFacts {
    wxString productName;
    wxString version;
    wxString resourcesDir; ///< ends with "/"
    bool developmentBuild = true;
    VEK::BuildStampInfo stamp;
};

class AboutBox : public wxUtils::KQDialog {
public:
    struct Line {
        wxString text;
        bool heading = false;
        bool operator==(const Line&) const = default;
    };

    /// The band the text scrolls through, and the line pitch.
    static const wxRect TextClip;
    static constexpr int LineHeight = 13;
    static constexpr int TickMs = 45;

    explicit AboutBox(const AboutFacts& facts);
    ~AboutBox() override;
    AboutBox(const AboutBox&) = delete;
    AboutBox& operator=(const AboutBox&) = delete;

    /// The dialog, sized to the picture and centred; false (nothing shown)
    /// when the dialog cannot be made or the picture is missing or unreadable.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "AboutBox");

    /// The lines in their order, for a program with these facts.
    static std::vector<Line> makeLines(const AboutFacts& facts);
    const std::vector<Line>& getLines() const { return m_lines; }
    int getScrollOffset() const { return m_scrollOffset; }
    /// Where line `index` is drawn (its top) at the present offset.
    int lineTop(int index) const;
    /// One timer step: the text moves up a pixel and restarts from below
    /// once the last line has left the band.
    void scroll();

private:
    void onPaint(wxPaintEvent& event);
    void onTimer(wxTimerEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void close();

    std::vector<Line> m_lines;
    wxString m_picturePath;
    int m_scrollOffset = 0;
    std::unique_ptr<wxTimer> m_timer;
    std::unique_ptr<wxBitmap> m_bitmap;
};

} // namespace kalvora
