#pragma once
/// \file
/// wxUtils::KQExpSlider: a KQSlider over positions 0 to 1 whose user picks
/// a curvature: a right press (outside a drag) sets the ruler factor to
/// 2 x / width - 1 (-1 at the left edge, 0 at the centre), Home sets it to
/// 0; either sends wxEVT_SCROLL_PAGEUP (no value: read getRulerFactor).
///
/// wxUtils::KQExpFloatSlider: a float slider whose position maps to the
/// value through a KQExpFloatRange. Its curvature k is bounded by the k
/// limit: a ruler factor f gives k = f x limit, which moves the thumb to
/// the value's place on the new curve and keeps the value; 11 ticks
/// (unless KQSL_NO_TICKS) mark 0 %, 10 % ... 100 % of the value range.
/// Dragging and the arrow keys both change the value (an arrow step
/// updates it from the thumb's new position).

#include "widgets/controls/KQExpFloatRange.h"
#include "widgets/controls/KQSlider.h"
#include "widgets/controls/KQSliderPanels.h"

namespace wxUtils {

class KQExpSlider : public KQSlider {
public:
    KQExpSlider(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQExpSlider");

    double getRulerFactor() const { return m_rulerFactor; }

protected:
    void handleMouse(wxMouseEvent& event) override;
    void handleChar(wxKeyEvent& event) override;

private:
    void setRulerFactor(double factor);

    double m_rulerFactor = 0;

    wxDECLARE_ABSTRACT_CLASS(KQExpSlider);
};

class KQExpFloatSlider : public KQFloatSlider {
public:
    KQExpFloatSlider() = default;
    KQExpFloatSlider(wxWindow* parent, wxWindowID id, float value, float minimum, float maximum, float k, float kLimit,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     unsigned long kqStyle = 0, const wxString& name = "KQExpFloatSlider");
    bool Create(wxWindow* parent, wxWindowID id, float value, float minimum, float maximum, float k, float kLimit,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                const wxString& name = "KQExpFloatSlider");

    float GetValue() const override { return m_value; }
    /// Clamped to the range; the thumb goes to its position.
    void SetValue(float value) override;
    /// Keeps k, the value and the thumb; the labels and ticks follow.
    void setRange(float minimum, float maximum) override;
    float GetKFactor() const { return m_range.getK(); }
    /// The thumb stays.
    void SetKFactor(float k);
    float getKLimit() const { return m_kLimit; }
    const KQExpFloatRange& getRange() const { return m_range; }

protected:
    void onSliderTrack(wxScrollEvent& event) override;
    void onSliderRelease(wxScrollEvent& event) override;

private:
    KQExpSlider* expSlider() const;
    void onRuler(wxScrollEvent& event);
    void updateRulerTicks();

    float m_value = 0;
    KQExpFloatRange m_range;
    float m_kLimit = 0;

    wxDECLARE_ABSTRACT_CLASS(KQExpFloatSlider);
};

} // namespace wxUtils
