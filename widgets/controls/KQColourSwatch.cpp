/*
 * Shows an editable colour held as four floats, from which the byte forms are derived on request.
 * The setColour overloads all go through the float one, which checks ranges, clears the unknown
 * flag and repaints. Clicks and Return lead to editColour(), which runs the wheel or the shared
 * chooser modally and, on acceptance, stores the colour with the old alpha and then sends the
 * event. The custom colours are passed into the chooser and read back after it.
 */
#include "widgets/controls/KQColourSwatch.h"

#include "widgets/GUIServices.h"
#include "widgets/controls/KQColourWheel.h"

#include <wx/dcbuffer.h>

wxDEFINE_EVENT(wxUTILS_EVT_COLOURCHANGED, wxCommandEvent);

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQColourSwatch, KQWindow);

namespace {

constexpr float LightChecker = 0.6f;
constexpr float DarkChecker = 0.4f;
constexpr int CheckerCell = 8;

int platformChooser(wxWindow* parent, wxColourData& data)
{
    // The data is copied back even after a cancel; editColour() ignores it unless the result is
    // wxID_OK.
    wxColourDialog dialog(parent, &data);
    const int result = dialog.ShowModal();
    data = dialog.GetColourData();
    return result;
}

KQColourSwatch::ColourChooser& chooser()
{
    // One chooser for all swatches, created at first use, so it is ready whenever
    // setColourChooser() is called, even during static initialisation.
    static KQColourSwatch::ColourChooser current = platformChooser;
    return current;
}

// Truncates: 0.5 gives 127. The channel must lie in 0..1, as converting a float that does not fit
// the byte is undefined.
unsigned char toByte(float channel) { return static_cast<unsigned char>(channel * 255.0f); }
// NaN fails both comparisons and is rejected too.
bool inUnitRange(float value) { return value >= 0.0f && value <= 1.0f; }

/// The colour over a grey of `grey`, blended by `alpha`.
wxColour overGrey(float red, float green, float blue, float alpha, float grey)
{
    // Red 1, green 0 and alpha 0.5 over grey 0.6 give 0.8 and 0.3, so bytes 204 and 76; over 0.4
    // they give 178 and 51.
    const auto blend = [&](float c) { return toByte(alpha * c + (1.0f - alpha) * grey); };
    return wxColour(blend(red), blend(green), blend(blue));
}

} // namespace

KQColourSwatch::KQColourSwatch(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
{
    Create(parent, id, pos, size, style, name);
}

bool KQColourSwatch::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                            const wxString& name)
{
    if (!KQWindow::Create(parent, id, pos, size, static_cast<unsigned long>(style), name))
        return false;
    const wxColourData defaults;
    for (std::size_t i = 0; i < m_customColours.size(); ++i)
        m_customColours[i] = defaults.GetCustomColour(static_cast<int>(i));
    // wxAutoBufferedPaintDC in onPaint requires this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KQColourSwatch::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_UP, &KQColourSwatch::onLeftUp, this);
    Bind(wxEVT_CHAR, &KQColourSwatch::onChar, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { Refresh(false); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent&) { Refresh(false); });
    // The frame and checkerboard span the client area, so a resize needs all of it redrawn.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh();
        event.Skip();
    });
    return true;
}

void KQColourSwatch::setColour(const wxColour& colour, float alpha)
{
    // The byte overload ends up storing alpha 0, so the real alpha must be assigned after it. The
    // Refresh inside only queues a paint, which then sees the final value.
    setColour(colour.Red(), colour.Green(), colour.Blue(), static_cast<unsigned char>(0));
    m_alpha = alpha;
}

void KQColourSwatch::setColour(float red, float green, float blue, float alpha)
{
    // A value out of range leaves its component as it was: (2, 0.5, 0.5, 1) sets all but red. The
    // unknown flag is cleared in either case.
    if (inUnitRange(red))
        m_red = red;
    if (inUnitRange(green))
        m_green = green;
    if (inUnitRange(blue))
        m_blue = blue;
    if (inUnitRange(alpha))
        m_alpha = alpha;
    m_unknown = false;
    Refresh();
}

void KQColourSwatch::setColour(std::uint32_t rgba)
{
    // 0x80402010 splits into red 16, green 32, blue 64 and alpha 128.
    setColour(static_cast<unsigned char>(rgba & 0xFF), static_cast<unsigned char>((rgba >> 8) & 0xFF),
              static_cast<unsigned char>((rgba >> 16) & 0xFF), static_cast<unsigned char>((rgba >> 24) & 0xFF));
}

void KQColourSwatch::setColour(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
{
    setColour(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f);
}

void KQColourSwatch::setUnknownColour()
{
    // The stored colour stays, so the getters still return it and editColour() starts from it.
    m_unknown = true;
    Refresh();
}

void KQColourSwatch::getColour(float& red, float& green, float& blue, float& alpha) const
{
    red = m_red;
    green = m_green;
    blue = m_blue;
    alpha = m_alpha;
}

wxColour KQColourSwatch::colourBytes() const { return wxColour(toByte(m_red), toByte(m_green), toByte(m_blue)); }

void KQColourSwatch::getColour(wxColour& colour, float& alpha) const
{
    colour = colourBytes();
    alpha = m_alpha;
}

void KQColourSwatch::getColour(std::uint32_t& rgba) const
{
    rgba = static_cast<std::uint32_t>(toByte(m_red)) | static_cast<std::uint32_t>(toByte(m_green)) << 8 |
           static_cast<std::uint32_t>(toByte(m_blue)) << 16 | static_cast<std::uint32_t>(toByte(m_alpha)) << 24;
}

void KQColourSwatch::getColour(unsigned char& red, unsigned char& green, unsigned char& blue,
                               unsigned char& alpha) const
{
    red = toByte(m_red);
    green = toByte(m_green);
    blue = toByte(m_blue);
    alpha = toByte(m_alpha);
}

void KQColourSwatch::setDialogCustomColour(int index, const wxColour& colour)
{
    if (index >= 0 && index < static_cast<int>(m_customColours.size()))
        m_customColours[static_cast<std::size_t>(index)] = colour;
}

const wxColour& KQColourSwatch::getDialogCustomColour(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_customColours.size()))
        return *wxWHITE;
    return m_customColours[static_cast<std::size_t>(index)];
}

void KQColourSwatch::setColourChooser(ColourChooser replacement)
{
    chooser() = replacement ? std::move(replacement) : ColourChooser(platformChooser);
}

void KQColourSwatch::editColour()
{
    if (!m_editable)
        return;
    if (hasKQStyle(ColourWheelStyle)) {
        // Opens at the swatch's lower left corner. colourBytes() carries no alpha, so m_alpha is
        // passed back in by hand below.
        KQColourWheel wheel(this, "Colour", ClientToScreen(wxPoint(0, GetClientSize().y)), colourBytes());
        if (wheel.ShowModal() != KQColourWheel::AcceptId)
            return;
        setColour(wheel.getColour(), m_alpha);
        sendColourChanged();
        return;
    }
    wxColourData data;
    data.SetColour(colourBytes());
    data.SetChooseFull(true);
    for (std::size_t i = 0; i < m_customColours.size(); ++i)
        data.SetCustomColour(static_cast<int>(i), m_customColours[i]);
    if (chooser()(this, data) != wxID_OK)
        return;
    setColour(data.GetColour(), m_alpha);
    // Reached only after acceptance, so a cancelled dialog leaves the swatch's custom colours
    // alone.
    for (std::size_t i = 0; i < m_customColours.size(); ++i)
        if (data.GetCustomColour(static_cast<int>(i)).IsOk())
            m_customColours[i] = data.GetCustomColour(static_cast<int>(i));
    sendColourChanged();
}

void KQColourSwatch::sendColourChanged()
{
    wxCommandEvent changed(wxUTILS_EVT_COLOURCHANGED, GetId());
    changed.SetEventObject(this);
    changed.SetClientData(getUserData());
    GetEventHandler()->ProcessEvent(changed);
}

void KQColourSwatch::onLeftUp(wxMouseEvent& event)
{
    if (IsEnabled())
        editColour();
    event.Skip();
}

void KQColourSwatch::onChar(wxKeyEvent& event)
{
    // Return is consumed here; other keys, and Return on a disabled swatch, are passed on.
    if (IsEnabled() && event.GetKeyCode() == WXK_RETURN)
        editColour();
    else
        event.Skip();
}

void KQColourSwatch::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const GUIServices& services = *GUIServices::getInstance();
    const wxSize size = GetClientSize();
    const wxRect client(wxPoint(0, 0), size);
    if (m_unknown) {
        services.drawColourSwatch(dc, services.getColour(GUIServices::ControlEdge), client);
        dc.SetPen(services.getPen(GUIServices::ControlSelectedBackground));
        dc.DrawLine(1, 1, size.x - 2, size.y - 2);
        dc.DrawLine(size.x - 2, 1, 1, size.y - 2);
        return;
    }
    // An opaque colour shows flat; a transparent one shows the checkerboard
    // of its blends over the light and the dark grey.
    const wxColour light = overGrey(m_red, m_green, m_blue, m_alpha, LightChecker);
    const wxColour dark = overGrey(m_red, m_green, m_blue, m_alpha, DarkChecker);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(light));
    dc.DrawRectangle(client);
    dc.SetBrush(wxBrush(dark));
    // Odd rows start one cell in: at y 0 the dark cells sit at x 0, 16, 32, at y 8 they sit at 8,
    // 24, 40. Cells past the edge are clipped.
    for (int y = 0; y < size.y; y += CheckerCell)
        for (int x = (y / CheckerCell) % 2 == 0 ? 0 : CheckerCell; x < size.x; x += 2 * CheckerCell)
            dc.DrawRectangle(x, y, CheckerCell, CheckerCell);
    // The frame comes last, as the cells above reach the edges.
    services.drawRect(dc, client, *wxTRANSPARENT_BRUSH, services.getPen(GUIServices::ControlEdge), false);
}

} // namespace wxUtils
