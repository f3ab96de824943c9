/*
 * Maps points between window pixels and canvas coordinates, one axis at a time, from a scale, a
 * pan and a whole-pixel offset. Scale and pan are changed through clamping setters, and a change
 * of limits passes the current value through its setter again. Going to the screen applies pan,
 * scale and offset in that order; going to the canvas undoes them in reverse and therefore divides
 * by the scale.
 */
#include "widgets/nodecanvas/GuiNodeTransform.h"

namespace wxUtils {

namespace {

// The lower limit is tested first, and a NaN passes through unchanged because both comparisons
// fail.
float clamped(float value, float minimum, float maximum)
{
    return value < minimum ? minimum : value > maximum ? maximum : value;
}

} // namespace

void GuiNodeTransform::setScaleX(float scale) { m_scale.x = clamped(scale, m_minimumScale.x, m_maximumScale.x); }
void GuiNodeTransform::setScaleY(float scale) { m_scale.y = clamped(scale, m_minimumScale.y, m_maximumScale.y); }
void GuiNodeTransform::setPanX(float pan) { m_pan.x = clamped(pan, m_minimumPan.x, m_maximumPan.x); }
void GuiNodeTransform::setPanY(float pan) { m_pan.y = clamped(pan, m_minimumPan.y, m_maximumPan.y); }

void GuiNodeTransform::getScaleExtentsX(float& minimum, float& maximum) const
{
    minimum = m_minimumScale.x;
    maximum = m_maximumScale.x;
}

void GuiNodeTransform::getScaleExtentsY(float& minimum, float& maximum) const
{
    minimum = m_minimumScale.y;
    maximum = m_maximumScale.y;
}

void GuiNodeTransform::setScaleExtentsX(float minimum, float maximum)
{
    m_minimumScale.x = minimum;
    m_maximumScale.x = maximum;
    // Clamps the stored scale again: 4 under new limits 0.5 to 2 becomes 2. Widening the limits
    // later does not bring the 4 back.
    setScaleX(m_scale.x);
}

void GuiNodeTransform::setScaleExtentsY(float minimum, float maximum)
{
    m_minimumScale.y = minimum;
    m_maximumScale.y = maximum;
    setScaleY(m_scale.y);
}

void GuiNodeTransform::getPanExtentsX(float& minimum, float& maximum) const
{
    minimum = m_minimumPan.x;
    maximum = m_maximumPan.x;
}

void GuiNodeTransform::getPanExtentsY(float& minimum, float& maximum) const
{
    minimum = m_minimumPan.y;
    maximum = m_maximumPan.y;
}

void GuiNodeTransform::setPanExtentsX(float minimum, float maximum)
{
    m_minimumPan.x = minimum;
    m_maximumPan.x = maximum;
    setPanX(m_pan.x);
}

void GuiNodeTransform::setPanExtentsY(float minimum, float maximum)
{
    m_minimumPan.y = minimum;
    m_maximumPan.y = maximum;
    setPanY(m_pan.y);
}

KQutils::KQPoint2D GuiNodeTransform::convertScreenToGui(const wxPoint& window) const
{
    // The scale is a divisor, so its limits must keep 0 out. Pixel 110 with offset 10, scale 2 and
    // pan 5 gives 100 / 2 - 5 = 45.
    return {static_cast<float>(window.x - m_pixelOffset.x) / m_scale.x - m_pan.x,
            static_cast<float>(window.y - m_pixelOffset.y) / m_scale.y - m_pan.y};
}

wxPoint GuiNodeTransform::convertGuiToScreen(const KQPoint2D& canvas) const
{
    // The offset joins after the cast, so it has no part in the rounding: canvas 45 with pan 5,
    // scale 2 and offset 10 gives 100.5, cut to 100, then 110.
    return {static_cast<int>((canvas.x + m_pan.x) * m_scale.x + 0.5f) + m_pixelOffset.x,
            static_cast<int>((canvas.y + m_pan.y) * m_scale.y + 0.5f) + m_pixelOffset.y};
}

KQutils::KQPoint2D GuiNodeTransform::convertScreenToGuiFloat(const KQPoint2D& window) const
{
    // With offset 0, a window position of 50.5 counts as pixel 50.
    const int dx = static_cast<int>(window.x - static_cast<float>(m_pixelOffset.x));
    const int dy = static_cast<int>(window.y - static_cast<float>(m_pixelOffset.y));
    return {static_cast<float>(dx) / m_scale.x - m_pan.x, static_cast<float>(dy) / m_scale.y - m_pan.y};
}

KQutils::KQPoint2D GuiNodeTransform::convertGuiToScreenFloat(const KQPoint2D& canvas) const
{
    return {static_cast<float>(m_pixelOffset.x) + (canvas.x + m_pan.x) * m_scale.x,
            static_cast<float>(m_pixelOffset.y) + (canvas.y + m_pan.y) * m_scale.y};
}

} // namespace wxUtils
