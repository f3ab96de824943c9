/*
 * Turns an attribute path into what the view draws: one point per key, a polyline in display
 * units, a colour and the course beyond the end keys. Each method that needs the animation
 * resolves the path again, so only the points and the polyline persist between calls and must be
 * rebuilt after the keys change. A path that no longer counts yields no points, an empty polyline,
 * constant extrapolation and zero slope.
 */
#include "editors/curves/XCurveEditorCurve.h"

#include "editors/curves/XCurveEditorAttribute.h"
#include "editors/curves/XCurveEditorControl.h"
#include "editors/curves/XCurveEditorPoint.h"

namespace KQXUI {

// Old points go first, so repeated calls do not double them and a curve that lost its animation
// ends up with none. Each new point is given just its key's index, which is why added or removed
// keys call for a full rebuild.
void XCurveEditorCurve::CreatePoints()
{
    DeletePoints();
    XCurveEditorAttribute attribute(m_attributePath);
    if (!attribute.Counts())
        return;
    const int count = attribute.Animation().KeyframeCount();
    for (int index = 0; index < count; ++index)
        CreatePoint(new XCurveEditorPoint(index));
}

void XCurveEditorCurve::Refresh() { updateInterpolationPoints(); }

XCurveEditorControl* XCurveEditorCurve::getCurveEditorControl() const
{
    return dynamic_cast<XCurveEditorControl*>(GetCurveEditor());
}

void XCurveEditorCurve::updateInterpolationPoints()
{
    // CurvePoints appends, so the previous polyline has to be emptied first.
    m_interpolationPoints.clear();
    XCurveEditorAttribute attribute(m_attributePath);
    if (!attribute.Counts())
        return;

    // The chord tolerances: what a few pixels of the window span in the
    // view's ranges, so the polyline is as fine as the screen shows it.
    float toleranceX = 0.0f;
    float toleranceY = 0.0f;
    if (XCurveEditorControl* control = getCurveEditorControl()) {
        const wxSize size = control->GetClientSize();
        // A window without area would make the divisions below fail; the tolerances then stay 0.
        if (size.x >= 1 && size.y >= 1) {
            const float pixels = wxUtils::KQAnimationControl::InterpolationTolerance;
            // Were the tolerance 2 pixels, a 400 pixel wide window showing frames 0 to 100 would
            // give 2 / 400 * 100 = 0.5 frames.
            toleranceX = pixels / size.x * (control->GetHorzRangeEnd() - control->GetHorzRangeStart());
            toleranceY = pixels / size.y * (control->GetVertRangeEnd() - control->GetVertRangeStart());
        }
    }
    // The tolerances were worked out in display units but the curve is sampled in internal ones,
    // so they are converted on the way in and the points on the way out.
    attribute.CurvePoints(m_interpolationPoints, attribute.TimeToInternal(toleranceX),
                          attribute.ValueToInternal(toleranceY));
    for (KQutils::KQPoint2D& point : m_interpolationPoints)
        point = {attribute.TimeToDisplay(point.x), attribute.ValueToDisplay(point.y)};
}

// Only the whole last word decides: "Rotation X" and a bare "X" get the X colour, "Max" the
// general one.
const wxString& XCurveEditorCurve::ColourItemFor(const std::wstring& displayName)
{
    using Control = wxUtils::KQAnimationControl;
    const std::size_t space = displayName.rfind(L' ');
    const std::wstring last = space == std::wstring::npos ? displayName : displayName.substr(space + 1);
    if (last == L"X")
        return Control::CurveXColour;
    if (last == L"Y")
        return Control::CurveYColour;
    if (last == L"Z")
        return Control::CurveZColour;
    return Control::CurveColour;
}

wxColour XCurveEditorCurve::doGetColour()
{
    const std::wstring name = XCurveEditorAttribute(m_attributePath).Attribute().DisplayName();
    return wxUtils::KQAnimationControl::displayColour(ColourItemFor(name));
}

int XCurveEditorCurve::extrapolation(bool before)
{
    XCurveEditorAttribute attribute(m_attributePath);
    if (!attribute.Counts())
        return wxUtils::ExtrapolateConstant;
    // The animation's extrapolation choices and the view's agree one for one.
    KQX::XAnimation& animation = attribute.Animation();
    return (before ? animation.PreExtrapolation() : animation.PostExtrapolation()).Enumeration();
}

float XCurveEditorCurve::gradient(bool before)
{
    XCurveEditorAttribute attribute(m_attributePath);
    if (!attribute.Counts())
        return 0.0f;
    KQX::XAnimation& animation = attribute.Animation();
    // A slope of value per internal time unit, as value per frame.
    const float dx = attribute.TimeToDisplay(1.0f);
    const float dy = attribute.ValueToDisplay(before ? animation.PreGradient() : animation.PostGradient());
    return dx == 0.0f ? 0.0f : dy / dx;
}

} // namespace KQXUI
