/*
 * Draws a picture with lines of text that climb over it a pixel per timer tick. The constructor
 * fixes the text and the picture's path; Create must then succeed before there is a bitmap, a
 * timer or any bound event. Each tick advances the scroll offset and invalidates a band, and the
 * paint handler works out every line's place from that offset alone. Escape and a left click both
 * end in the same closing step, which serves modal and modeless use.
 */
#include "app/AboutBox.h"

#include "widgets/GUIServices.h"

#include <wx/dcbuffer.h>
#include <wx/filename.h>
#include <wx/image.h>

namespace kalvora {

namespace {

constexpr const wchar_t* PictureName = L"kalvoraAbout.png";
constexpr int TextLeft = 12;
/// The repainted band: the clip and the picture's lower part below it.
const wxRect RepaintBand(2, 150, 578, 440);
const wxColour HeadingColour(80, 80, 80);
const wxColour TextColour(140, 140, 140);

/// The credits: each section a heading and its names.
struct CreditSection {
    const wchar_t* heading;
    std::vector<const wchar_t*> names;
};
const std::vector<CreditSection>& credits()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<CreditSection> sections = {
        {L"Programming", {L"The Kalvora project"}},
        {L"Animation and Rigging Tools", {L"The Kalvora project"}},
        {L"Physics and Simulation", {L"The Kalvora project"}},
        {L"User Interface", {L"The Kalvora project"}},
        {L"Scripting, Import and Export", {L"The Kalvora project", L"Kalvora script writers", L"Kalvora plug-in writers"}},
        {L"Testing and Documentation", {L"The Kalvora project", L"Kalvora users"}},
    };
    return sections;
}

} // namespace

// Rows 150 to 416: GetBottom() is the last row inside, hence the + 1 in lineTop.
const wxRect AboutBox::TextClip(2, 150, 578, 267);

AboutBox::AboutBox(const AboutFacts& facts)
    : m_lines(makeLines(facts)), m_picturePath(facts.resourcesDir + PictureName)
{
}

AboutBox::~AboutBox()
{
    // There is no timer when Create was not called or failed early.
    if (m_timer)
        m_timer->Stop();
}

std::vector<AboutBox::Line> AboutBox::makeLines(const AboutFacts& facts)
{
    std::vector<Line> lines = {{facts.productName + " " + facts.version, true},
                               {"Made by the Kalvora project", false},
                               {"Released December 2026 ", false}};
    // Release builds get 13 more lines here: a blank, the heading, ten details and a blank. With
    // the present credits that makes 40 lines instead of 27.
    if (!facts.developmentBuild) {
        const VEK::BuildStampInfo& stamp = facts.stamp;
        lines.push_back({});
        lines.push_back({"Product Details", true});
        for (const wxString& detail :
             {wxString::Format("Software Revision: %d", stamp.getRevisionNumber()),
              wxString::Format("Build Number: %d", stamp.getBuildNumber()),
              "Build Host: " + wxString(stamp.getBuildHost()), "Build Date: " + wxString(stamp.getBuildDate()),
              "Build Time: " + wxString(stamp.getBuildTime()), "Build Type: " + wxString(stamp.getBuildSpec()),
              "Build Identifier: " + wxString(stamp.getBuildID()),
              "Build SKU Identifier: " + wxString(stamp.getSkuID()),
              "Build Codeline: " + wxString(stamp.getCodeline()),
              wxString::Format("Build Stamp Version: %d", stamp.getBuildStampVersion())})
            lines.push_back({detail, false});
        lines.push_back({});
    }
    lines.push_back({});
    for (const CreditSection& section : credits()) {
        lines.push_back({section.heading, true});
        for (const wchar_t* name : section.names)
            lines.push_back({name, false});
        lines.push_back({});
    }
    lines.push_back({"Questions and reports: the Kalvora project's issue tracker", true});
    lines.push_back({"Source and documentation: the Kalvora project's repository", true});
    return lines;
}

bool AboutBox::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                      long style, const wxString& name)
{
    if (!KQDialog::Create(parent, id, title, pos, size, style, name))
        return false;
    if (!wxFileName::FileExists(m_picturePath))
        return false;
    // wxImage takes ownership of the handler; the check keeps a second box from adding another.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // Loaded into a local first, so that m_bitmap is either null or a usable picture.
    auto bitmap = std::make_unique<wxBitmap>();
    if (!bitmap->LoadFile(m_picturePath, wxBITMAP_TYPE_PNG) || !bitmap->IsOk())
        return false;
    m_bitmap = std::move(bitmap);
    m_timer = std::make_unique<wxTimer>(this, wxID_ANY);
    // Ticks arrive through the event loop, so none is lost before the Bind calls below.
    m_timer->Start(TickMs);
    // Buffered painting covers the whole window itself. With the empty erase handler below,
    // nothing clears the background between frames, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The box has no child windows: it takes the keyboard itself.
    SetCanFocus(true);
    // The picture decides the size, whatever size the caller passed.
    SetClientSize(m_bitmap->GetWidth(), m_bitmap->GetHeight());
    CentreOnScreen(wxBOTH);
    Bind(wxEVT_PAINT, &AboutBox::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_TIMER, &AboutBox::onTimer, this, m_timer->GetId());
    Bind(wxEVT_KEY_DOWN, &AboutBox::onKeyDown, this);
    // The hook sees a key before the ordinary key event; a handled Escape goes no further, so the
    // box closes once.
    Bind(wxEVT_CHAR_HOOK, &AboutBox::onKeyDown, this);
    Bind(wxEVT_LEFT_DOWN, &AboutBox::onLeftDown, this);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // In front, with the keyboard, so that Escape reaches it.
        if (event.IsShown()) {
            Raise();
            SetFocus();
        }
    });
    return true;
}

int AboutBox::lineTop(int index) const { return TextClip.GetBottom() + 1 - m_scrollOffset + LineHeight * index + 9; }

void AboutBox::scroll()
{
    ++m_scrollOffset;
    // The last line leaves the band at offset 13 * lines + 277, so the limit adds a pause with an
    // empty band. For 27 lines the offset runs from 0 to 793, about 36 seconds a round at 45 ms a
    // step.
    if (m_scrollOffset > LineHeight * static_cast<int>(m_lines.size()) + 442)
        m_scrollOffset = 0;
}

void AboutBox::onPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    if (m_bitmap)
        dc.DrawBitmap(*m_bitmap, 0, 0);
    // Set after the picture is drawn: the picture shows whole and only the text is cut at the
    // band's edges.
    wxDCClipper clip(dc, TextClip);
    const wxUtils::GUIServices& services = *wxUtils::GUIServices::getInstance();
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
        const int top = lineTop(i);
        // Skips lines wholly outside the band; those partly inside are drawn and clipped.
        if (top + LineHeight < TextClip.y || top > TextClip.GetBottom())
            continue;
        const Line& line = m_lines[i];
        dc.SetFont(line.heading ? services.getStandardFontBold() : services.getStandardFont());
        dc.SetTextForeground(line.heading ? HeadingColour : TextColour);
        dc.DrawText(line.text, TextLeft, top);
    }
}

void AboutBox::onTimer(wxTimerEvent&)
{
    scroll();
    // The false leaves out erasing the background, as onPaint redraws the picture under the text.
    RefreshRect(RepaintBand, false);
}

void AboutBox::onKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE) {
        close();
        return;
    }
    // Other keys go on to their default handling.
    event.Skip();
}

void AboutBox::onLeftDown(wxMouseEvent&) { close(); }

void AboutBox::close()
{
    // EndModal is valid only for a dialog run modally; otherwise the box is just hidden and its
    // timer runs on.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Show(false);
}

} // namespace kalvora
