/*
 * Runs a modal colour picker made of a hue ring around a saturation and value triangle. Hue,
 * saturation and value are the working state; updateGeometry() derives the layout and the
 * triangle's corners from hue and window size, and updateColour() derives m_current. A press
 * chooses a drag mode, the two FromPoint methods change the state, and a repaint draws the stored
 * values. A change of hue must be followed by updateGeometry(), or the triangle keeps its old
 * rotation in both painting and picking.
 */
#include "widgets/controls/KQColourWheel.h"

#include "widgets/GUIServices.h"
#include "widgets/controls/KQButton.h"
#include "widgets/drawing/KQFastBufferedDC.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/graphics.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace wxUtils {

namespace {

constexpr double TwoPi = 6.2831855;
constexpr int ComparisonHeight = 30;
constexpr int TextHeight = 13;

unsigned char channelByte(float channel) { return static_cast<unsigned char>(channel * 255.0f); }

void setCairoColour(cairo_pattern_t* mesh, unsigned corner, const wxColour& colour)
{
    cairo_mesh_pattern_set_corner_color_rgb(mesh, corner, colour.Red() / 255.0, colour.Green() / 255.0,
                                            colour.Blue() / 255.0);
}

} // namespace

KQColourWheel::KQColourWheel(wxWindow* parent, const wxString& title, const wxPoint& position,
                             const wxColour& colour)
    : m_initial(colour)
    , m_current(colour)
{
    Create(parent, wxID_ANY, title, position, wxSize(250, 290), wxCAPTION | wxSYSTEM_MENU, "KQColourWheel");
    {
        PanelBuilder builder(this, 2);
        builder.beginVSizer(1, wxEXPAND);
        builder.addVSpacer(290);
        builder.beginHSizer(0, 0); // below the 290-px spacer: at the bottom
        m_cancelButton = builder.addCancelButton("Cancel", 0, 0, wxSize(125, -1));
        m_acceptButton = builder.addOKButton("Accept", 0, 0, wxSize(125, -1));
        builder.endSizer();
        builder.endSizer();
    }
    m_acceptButton->SetFocus();
    m_bufferedDC = std::make_unique<KQFastBufferedDC>(this, true);
    // m_current keeps the exact colour passed in; only a press or drag replaces it with one
    // computed back from HSV.
    rgbToHsv(colour.Red() / 255.0f, colour.Green() / 255.0f, colour.Blue() / 255.0f, m_hue, m_saturation, m_value);
    m_font = GUIServices::getInstance()->getFont(GUIServices::FontStandardFont);
    m_font.SetPixelSize(wxSize(0, 10));
    m_font.SetWeight(wxFONTWEIGHT_NORMAL);

    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KQColourWheel::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &KQColourWheel::onSize, this);
    Bind(wxEVT_CHAR, &KQColourWheel::onChar, this);
    Bind(wxEVT_LEFT_DOWN, &KQColourWheel::onLeftDown, this);
    Bind(wxEVT_MOTION, &KQColourWheel::onMotion, this);
    Bind(wxEVT_LEFT_UP, &KQColourWheel::onLeftUp, this);
    // Comes last because it reads the hue and the accept button's height.
    updateGeometry();
}

KQColourWheel::~KQColourWheel() = default;

void KQColourWheel::rgbToHsv(float r, float g, float b, float& h, float& s, float& v)
{
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float delta = max - min;
    v = max;
    // Black has max 0 and would divide by zero. Greys have delta 0, so they leave with hue 0
    // before the divisions below.
    s = max > 0.0f ? delta / max : 0.0f;
    if (s == 0.0f) {
        h = 0.0f;
        return;
    }
    // Red wins ties for the maximum over green, green over blue.
    if (r == max)
        h = (g - b) / delta;
    else if (g == max)
        h = (b - r) / delta + 2.0f;
    else
        h = (r - g) / delta + 4.0f;
    // h counts sixths of a turn up to here. (1, 0.5, 0) gives 0.5 / 6 = 0.083; (1, 0, 0.5) gives
    // -0.5 / 6 = -0.083, wrapped to 0.917.
    h /= 6.0f;
    if (h < 0.0f)
        h += 1.0f;
    if (h > 1.0f)
        h -= 1.0f;
}

void KQColourWheel::hsvToRgb(float h, float s, float v, float& r, float& g, float& b)
{
    if (s == 0.0f || h == -1.0f) {
        r = g = b = v;
        return;
    }
    // Hue 1 is the same red as hue 0; left as 6 it would fall into the default sector with f 0 and
    // come out magenta. For hue 0.25 with full s and v, h6 is 1.5, the sector 1 and q 0.5, so the
    // result is (0.5, 1, 0).
    const float h6 = h >= 1.0f ? 0.0f : h * 6.0f;
    const int sector = static_cast<int>(std::floor(h6));
    const float f = h6 - static_cast<float>(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - f * s);
    const float t = v * (1.0f - (1.0f - f) * s);
    switch (sector) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
}

wxColour KQColourWheel::hsvToColour(float h, float s, float v)
{
    float r = 0, g = 0, b = 0;
    hsvToRgb(h, s, v, r, g, b);
    return wxColour(channelByte(r), channelByte(g), channelByte(b));
}

wxString KQColourWheel::getRgbText() const
{
    // Computed from HSV, not from m_current; three digits per channel keep the text's length
    // constant.
    const wxColour shown = hsvToColour(m_hue, m_saturation, m_value);
    return wxString::Format("R:%03i   G:%03i   B:%03i", shown.Red(), shown.Green(), shown.Blue());
}

void KQColourWheel::updateGeometry()
{
    const wxSize client = GetClientSize();
    const int buttonHeight = m_acceptButton ? m_acceptButton->GetClientSize().y : 0;
    Geometry& g = m_geometry;
    g.width = client.x;
    // Leaves the button row and 6 px free at the bottom; the comparison strip takes the lowest 30
    // px of what remains.
    g.height = client.y - (buttonHeight + 6);
    g.comparisonTop = g.height - ComparisonHeight;
    // A client width of 250 gives diameter 220, centre x 125 and inner ring radius 88.
    g.diameter = g.width * 0.88;
    g.centreX = g.width * 0.5;
    g.centreY = (g.height - 40) * 0.5;
    g.ringRadius = g.diameter * 0.5 * 0.8;
    // At diameter 220 this is about 0.00071, or some 1410 lines around the ring.
    g.hueStep = 0.49 / (g.diameter * M_PI);
    // The triangle turns with the hue: its pure-hue corner points at the hue on the ring.
    const double a0 = m_hue * -TwoPi;
    const double r = g.ringRadius * 0.985;
    const auto corner = [&](double angle) {
        // Sine goes to x and cosine to y, so angle 0 points down and, with the negative factor,
        // hue runs clockwise: 0 at the bottom, 0.25 left, 0.5 at the top.
        return wxPoint2DDouble(g.centreX + r * std::sin(angle), g.centreY + r * std::cos(angle));
    };
    g.pureHue = corner(a0);
    g.black = corner(a0 + 2.094395);
    g.white = corner(a0 + 4.18879);
}

void KQColourWheel::updateColour() { m_current = hsvToColour(m_hue, m_saturation, m_value); }

int KQColourWheel::distanceFromCentre(const wxPoint& at) const
{
    // Truncated to whole pixels. onRing() and insideRing() both use this value, and their limits
    // meet at ringRadius without gap or overlap.
    return static_cast<int>(std::hypot(at.x - m_geometry.centreX, at.y - m_geometry.centreY));
}

bool KQColourWheel::onRing(const wxPoint& at) const
{
    const int d = distanceFromCentre(at);
    return d >= m_geometry.ringRadius && d <= m_geometry.ringRadius + RingWidth;
}

bool KQColourWheel::insideRing(const wxPoint& at) const { return distanceFromCentre(at) < m_geometry.ringRadius; }

void KQColourWheel::setHueFromPoint(const wxPoint& at)
{
    // Inverts the angle used for the corners: a point straight left has negative dx and dy 0,
    // giving a quarter turn and hue 0.25; straight right gives -0.25, wrapped to 0.75.
    const double angle = std::atan2(-static_cast<int>(at.x - m_geometry.centreX),
                                    static_cast<int>(at.y - m_geometry.centreY));
    m_hue = static_cast<float>(angle / TwoPi);
    if (m_hue < 0.0f)
        m_hue += 1.0f;
    m_hue = std::clamp(m_hue, 0.0f, 1.0f);
    // Turns the triangle to the new hue; saturation and value stay, so their marker turns with it.
    updateGeometry();
    updateColour();
}

void KQColourWheel::setSaturationValueFromPoint(const wxPoint& at)
{
    // The triangle as P1 + v (P2 − P1) + v s (P0 − P2).
    const wxPoint2DDouble g = m_geometry.white - m_geometry.black;
    const wxPoint2DDouble e = m_geometry.pureHue - m_geometry.white;
    const double x = at.x - m_geometry.black.m_x;
    const double y = at.y - m_geometry.black.m_y;
    // The cross product with e cancels the term in s and leaves v alone. Halfway from black to
    // white gives v 0.5 and s 0. Clamping brings points outside the triangle back into range.
    const double v = std::clamp((x * e.m_y - y * e.m_x) / (e.m_y * g.m_x - e.m_x * g.m_y), 0.0, 1.0);
    double s = 0.0;
    // At black s has no effect and the division would be by zero, so it stays 0.
    if (v > 0.0) {
        // Divides by the larger component of e, since the other can be near zero as the triangle
        // turns.
        s = std::abs(e.m_x) > std::abs(e.m_y) ? (x - g.m_x * v) / (e.m_x * v) : (y - g.m_y * v) / (e.m_y * v);
        s = std::clamp(s, 0.0, 1.0);
    }
    m_value = static_cast<float>(v);
    m_saturation = static_cast<float>(s);
    updateColour();
}

wxPoint2DDouble KQColourWheel::saturationValuePoint() const
{
    const Geometry& g = m_geometry;
    // Inverse of setSaturationValueFromPoint(): v 1 and s 0.5 land midway between the white and
    // pure-hue corners.
    return g.black + (g.white - g.black) * m_value + (g.pureHue - g.white) * (m_value * m_saturation);
}

void KQColourWheel::onSize(wxSizeEvent& event)
{
    updateGeometry();
    Refresh(false);
    event.Skip();
}

void KQColourWheel::onChar(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE)
        EndModal(CancelId);
    else if (event.GetKeyCode() == WXK_RETURN)
        EndModal(AcceptId);
    else
        event.Skip();
}

void KQColourWheel::onLeftDown(wxMouseEvent& event)
{
    if (m_dragMode != NoDrag)
        return;
    const wxPoint at = event.GetPosition();
    // The whole disc inside the ring counts, not just the triangle; clamping handles the rest. A
    // press picks at once, without any movement.
    if (insideRing(at)) {
        m_dragMode = TriangleDrag;
        setSaturationValueFromPoint(at);
    } else if (onRing(at)) {
        m_dragMode = HueDrag;
        setHueFromPoint(at);
    } else {
        return;
    }
    Refresh(false);
}

void KQColourWheel::onMotion(wxMouseEvent& event)
{
    const wxPoint at = event.GetPosition();
    // A triangle drag ignores points beyond the ring but stays active; a hue drag needs only the
    // direction, so it has no such limit.
    if (m_dragMode == TriangleDrag && insideRing(at))
        setSaturationValueFromPoint(at);
    else if (m_dragMode == HueDrag)
        setHueFromPoint(at);
    else
        return;
    Refresh(false);
}

void KQColourWheel::onLeftUp(wxMouseEvent&)
{
    m_dragMode = NoDrag;
    Refresh(false);
}

void KQColourWheel::onPaint(wxPaintEvent&)
{
    m_bufferedDC->start();
    m_bufferedDC->SetBackground(GUIServices::getInstance()->getControlBackgroundBrush());
    m_bufferedDC->clear(true);
    // The context ends with this block, so its drawing is finished before blit() runs. Without a
    // context the cleared background is still shown.
    if (std::unique_ptr<wxGraphicsContext> context{wxGraphicsContext::Create(*m_bufferedDC)}) {
        context->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        context->SetInterpolationQuality(wxINTERPOLATION_BEST);
        paintWheel(*context);
        paintTriangle(*context);
        paintMarker(*context, saturationValuePoint(), m_dragMode == TriangleDrag);
        paintComparison(*context);
    }
    m_bufferedDC->blit();
}

void KQColourWheel::paintWheel(wxGraphicsContext& context)
{
    const Geometry& g = m_geometry;
    const double middle = g.ringRadius + RingWidth / 2.0;
    // A disc of the darker tint inside a 23-px black circle: the ring gets a
    // 1.5-px black border on both sides.
    context.SetBrush(GUIServices::getInstance()->getControlDarkerTintBrush());
    context.SetPen(wxNullPen);
    context.DrawEllipse(g.centreX - middle, g.centreY - middle, 2 * middle, 2 * middle);
    context.SetBrush(wxNullBrush);
    context.SetPen(context.CreatePen(wxGraphicsPenInfo(*wxBLACK, RingWidth * 1.15)));
    context.DrawEllipse(g.centreX - middle, g.centreY - middle, 2 * middle, 2 * middle);

    // One short line per hue step, about half a pixel apart on the inner edge.
    for (double b = 0.0; b <= 1.0; b += g.hueStep) {
        // Same sign and axes as the triangle's corners, so the pure-hue corner points at its own
        // colour.
        const double angle = -TwoPi * b;
        const double sinA = std::sin(angle), cosA = std::cos(angle);
        context.SetPen(context.CreatePen(wxGraphicsPenInfo(hsvToColour(static_cast<float>(b), 1, 1), 1.0)));
        context.StrokeLine(g.centreX + g.ringRadius * sinA, g.centreY + g.ringRadius * cosA,
                           g.centreX + (g.ringRadius + RingWidth) * sinA,
                           g.centreY + (g.ringRadius + RingWidth) * cosA);
    }
    const double hueAngle = -TwoPi * m_hue;
    paintMarker(context, wxPoint2DDouble(g.centreX + middle * std::sin(hueAngle), g.centreY + middle * std::cos(hueAngle)),
                m_dragMode == HueDrag);
}

void KQColourWheel::paintTriangle(wxGraphicsContext& context)
{
    const Geometry& g = m_geometry;
    // A three-corner gradient: cairo's mesh pattern blends the corner colours
    // across the triangle (the graphics context has no such brush).
    if (auto* cairo = static_cast<cairo_t*>(context.GetNativeContext())) {
        cairo_pattern_t* mesh = cairo_pattern_create_mesh();
        cairo_mesh_pattern_begin_patch(mesh);
        cairo_mesh_pattern_move_to(mesh, g.pureHue.m_x, g.pureHue.m_y);
        cairo_mesh_pattern_line_to(mesh, g.black.m_x, g.black.m_y);
        cairo_mesh_pattern_line_to(mesh, g.white.m_x, g.white.m_y);
        const wxColour pure = hsvToColour(m_hue, 1, 1);
        setCairoColour(mesh, 0, pure);
        setCairoColour(mesh, 1, *wxBLACK);
        setCairoColour(mesh, 2, *wxWHITE);
        // Three sides put the fourth corner on the first, so it takes the same colour; left unset,
        // cairo would use transparent black there.
        setCairoColour(mesh, 3, pure);
        cairo_mesh_pattern_end_patch(mesh);
        // Save and restore keep the mesh source from leaking into the context's later drawing.
        cairo_save(cairo);
        cairo_new_path(cairo);
        cairo_move_to(cairo, g.pureHue.m_x, g.pureHue.m_y);
        cairo_line_to(cairo, g.black.m_x, g.black.m_y);
        cairo_line_to(cairo, g.white.m_x, g.white.m_y);
        cairo_close_path(cairo);
        cairo_set_source(cairo, mesh);
        cairo_fill(cairo);
        cairo_restore(cairo);
        cairo_pattern_destroy(mesh);
    }
    wxGraphicsPath outline = context.CreatePath();
    outline.MoveToPoint(g.pureHue);
    outline.AddLineToPoint(g.black);
    outline.AddLineToPoint(g.white);
    outline.CloseSubpath();
    context.SetPen(context.CreatePen(wxGraphicsPenInfo(*wxBLACK, 0.75)));
    context.StrokePath(outline);
}

void KQColourWheel::paintMarker(wxGraphicsContext& context, const wxPoint2DDouble& at, bool dragged)
{
    const double diameter = dragged ? 10.0 : 8.0;
    context.SetBrush(wxNullBrush);
    const auto circle = [&](const wxColour& colour, double width) {
        context.SetPen(context.CreatePen(wxGraphicsPenInfo(colour, width)));
        context.DrawEllipse(at.m_x - diameter / 2, at.m_y - diameter / 2, diameter, diameter);
    };
    // The wider grey stroke goes first; the black one over it leaves (3.75 - 1.75) / 2 = 1 px of
    // grey on each side.
    circle(wxColour(190, 190, 190), 3.75);
    circle(*wxBLACK, 1.75);
}

void KQColourWheel::paintComparison(wxGraphicsContext& context)
{
    const Geometry& g = m_geometry;
    // An odd width gives the spare pixel to the right half: 251 splits into 125 and 126.
    const int half = g.width / 2;
    context.SetPen(wxNullPen);
    context.SetBrush(wxBrush(m_initial));
    context.DrawRectangle(0, g.comparisonTop, half, ComparisonHeight);
    context.SetBrush(wxBrush(m_current));
    context.DrawRectangle(half, g.comparisonTop, g.width - half, ComparisonHeight);

    const wxString text = getRgbText();
    double textWidth = 0, textHeight = 0;
    context.SetFont(m_font, *wxBLACK);
    context.GetTextExtent(text, &textWidth, &textHeight);
    const double x = half + (half - textWidth) / 2.0;
    const double y = g.comparisonTop - TextHeight + (TextHeight - textHeight) / 2.0;
    context.DrawText(text, x, y);
    // Drawn again one pixel up and left, so the black copy reads as a shadow.
    context.SetFont(m_font, GUIServices::getInstance()->getControlSelectedTextColour());
    context.DrawText(text, x - 1, y - 1);

    // Stays set for the rest of the context's life, so the strip has to be painted last.
    context.SetAntialiasMode(wxANTIALIAS_NONE);
    context.SetPen(context.CreatePen(wxGraphicsPenInfo(*wxBLACK, 0.75)));
    context.StrokeLine(0, g.comparisonTop, g.width, g.comparisonTop);
    context.StrokeLine(half, g.comparisonTop, half, g.height);
    context.StrokeLine(0, g.comparisonTop + ComparisonHeight, g.width, g.comparisonTop + ComparisonHeight);
}

} // namespace wxUtils
