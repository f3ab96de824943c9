#pragma once
/// wxUtils::KQColourWheel: the library's own modal colour chooser. A hue ring
/// surrounds a saturation/value triangle that turns with the hue (its
/// pure-hue corner points at the hue's place on the ring); below them the
/// initial colour (left) and the new one (right) with the new RGB values.
/// "Accept" or Return ends with 5100, "Cancel" or Escape with 5101.
#include "widgets/windows/KQDialog.h"

#include <wx/geometry.h>

#include <memory>

class wxGraphicsContext;

namespace wxUtils {

class KQButton;
class KQFastBufferedDC;

class KQColourWheel : public KQDialog {
public:
    static constexpr int AcceptId = 5100;
    static constexpr int CancelId = 5101;

    KQColourWheel(wxWindow* parent, const wxString& title, const wxPoint& position, const wxColour& colour);
    ~KQColourWheel() override;

    /// The chosen colour (meaningful after an Accept).
    wxColour getColour() const { return m_current; }
    float getHue() const { return m_hue; }
    float getSaturation() const { return m_saturation; }
    float getValue() const { return m_value; }
    /// The RGB line shown under the wheel, "R:255   G:000   B:000".
    wxString getRgbText() const;

    struct Geometry {
        double diameter = 0, centreX = 0, centreY = 0, ringRadius = 0, hueStep = 0;
        int comparisonTop = 0, width = 0, height = 0;
        wxPoint2DDouble pureHue, black, white; ///< triangle corners P0, P1, P2
    };
    const Geometry& getGeometry() const { return m_geometry; }
    /// Where the saturation/value marker sits.
    wxPoint2DDouble saturationValuePoint() const;

    /// HSV of r, g, b in 0..1 (all results in 0..1; hue 0 is red).
    static void rgbToHsv(float r, float g, float b, float& h, float& s, float& v);
    static void hsvToRgb(float h, float s, float v, float& r, float& g, float& b);
    /// hsvToRgb with channels × 255 truncated.
    static wxColour hsvToColour(float h, float s, float v);

    static constexpr double RingWidth = 20.0;

private:
    void updateGeometry();
    void updateColour();
    void setHueFromPoint(const wxPoint& at);
    void setSaturationValueFromPoint(const wxPoint& at);
    int distanceFromCentre(const wxPoint& at) const;
    bool onRing(const wxPoint& at) const;
    bool insideRing(const wxPoint& at) const;

    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onChar(wxKeyEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void paintWheel(wxGraphicsContext& context);
    void paintTriangle(wxGraphicsContext& context);
    void paintMarker(wxGraphicsContext& context, const wxPoint2DDouble& at, bool dragged);
    void paintComparison(wxGraphicsContext& context);

    enum DragMode { NoDrag = 0, HueDrag = 1, TriangleDrag = 2 };

    wxColour m_initial;
    wxColour m_current;
    float m_hue = 0, m_saturation = 0, m_value = 0;
    int m_dragMode = NoDrag;
    Geometry m_geometry;
    std::unique_ptr<KQFastBufferedDC> m_bufferedDC;
    wxFont m_font;
    KQButton* m_acceptButton = nullptr;
    KQButton* m_cancelButton = nullptr;
};

} // namespace wxUtils
