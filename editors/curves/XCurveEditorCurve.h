#pragma once
/// \file
/// KQXUI::XCurveEditorCurve: one animated attribute of the active scene as a
/// curve of the curve editor's view. Its name is the attribute's full path
/// (also its key in the view's curve map); it answers the polyline drawn for
/// the curve, its colour (by the axis letter ending the attribute's display
/// name), and the extrapolation and gradients before the first and after the
/// last key, all in display units (time in frames). Its points are one
/// KQXUI::XCurveEditorPoint per key.
///
/// Every answer resolves the attribute afresh (XCurveEditorAttribute.h); an
/// attribute that is missing or not animated gives no points, no polyline,
/// constant extrapolation and zero gradients.

#include "editorcontrols/KQAnimationControlNodes.h"

#include <string>

namespace KQXUI {

class XCurveEditorControl;

class XCurveEditorCurve : public wxUtils::KQAnimationControlCurve {
public:
    explicit XCurveEditorCurve(std::wstring attributePath) : m_attributePath(std::move(attributePath)) {}

    /// Replaces the curve's points by one per key of the attribute's curve,
    /// indexed 0 .. count - 1 in input order. Needs the curve's node.
    void CreatePoints();
    /// Recomputes the polyline.
    void Refresh();

    /// The view's display item a curve is drawn in: the X, Y or Z curve
    /// colour when the last word of the attribute's display name is exactly
    /// that capital letter, the plain curve colour otherwise.
    static const wxString& ColourItemFor(const std::wstring& displayName);

protected:
    std::wstring doGetName() override { return m_attributePath; }
    const KQutils::Vector<KQutils::KQPoint2D>& doGetInterpolationPoints() override { return m_interpolationPoints; }
    wxColour doGetColour() override;
    int doGetPreExtrapolation() override { return extrapolation(true); }
    int doGetPostExtrapolation() override { return extrapolation(false); }
    float doGetPreGradient() override { return gradient(true); }
    float doGetPostGradient() override { return gradient(false); }

private:
    /// The curve editor's control that shows the curve, or null (none yet,
    /// or another kind of control).
    XCurveEditorControl* getCurveEditorControl() const;
    /// Samples the attribute's curve into the polyline, within a tolerance
    /// of `KQAnimationControl::InterpolationTolerance` pixels of the
    /// control's window (0 without a control or with an empty window).
    void updateInterpolationPoints();
    int extrapolation(bool before);
    float gradient(bool before);

    std::wstring m_attributePath;
    KQutils::Vector<KQutils::KQPoint2D> m_interpolationPoints;
};

} // namespace KQXUI
