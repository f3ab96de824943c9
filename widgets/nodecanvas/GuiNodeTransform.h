#pragma once
/// \file
/// wxUtils::GuiNodeTransform: the pan and zoom between window pixels and the
/// canvas of a node window. A canvas point g lies at the window pixel
/// (g + pan) × scale + pixel offset, per axis. Scale and pan are clamped to
/// their limits on every change.

#include "platform/kqutils/Point2DArithmetic.h"

#include <wx/gdicmn.h>

namespace wxUtils {

class GuiNodeTransform {
public:
    using KQPoint2D = KQutils::KQPoint2D;

    float getScaleX() const { return m_scale.x; }
    float getScaleY() const { return m_scale.y; }
    void setScaleX(float scale);
    void setScaleY(float scale);
    void getScaleExtentsX(float& minimum, float& maximum) const;
    void getScaleExtentsY(float& minimum, float& maximum) const;
    /// Sets an axis's limits and clamps that axis's scale to them again.
    void setScaleExtentsX(float minimum, float maximum);
    void setScaleExtentsY(float minimum, float maximum);

    float getPanX() const { return m_pan.x; }
    float getPanY() const { return m_pan.y; }
    void setPanX(float pan);
    void setPanY(float pan);
    void getPanExtentsX(float& minimum, float& maximum) const;
    void getPanExtentsY(float& minimum, float& maximum) const;
    void setPanExtentsX(float minimum, float maximum);
    void setPanExtentsY(float minimum, float maximum);

    /// The window pixel of the canvas point (-pan), at any scale.
    const wxPoint& getPixelOffset() const { return m_pixelOffset; }
    void setPixelOffset(const wxPoint& offset) { m_pixelOffset = offset; }

    /// (w - offset) / scale - pan.
    KQPoint2D convertScreenToGui(const wxPoint& window) const;
    /// (g + pan) × scale + 0.5 truncated toward zero, plus the offset.
    wxPoint convertGuiToScreen(const KQPoint2D& canvas) const;
    /// As convertScreenToGui, the pixel difference first truncated to whole pixels.
    KQPoint2D convertScreenToGuiFloat(const KQPoint2D& window) const;
    /// offset + (g + pan) × scale, in floats.
    KQPoint2D convertGuiToScreenFloat(const KQPoint2D& canvas) const;

private:
    KQPoint2D m_scale{1.0f, 1.0f};
    KQPoint2D m_minimumScale{0.001f, 0.001f};
    KQPoint2D m_maximumScale{1000.0f, 1000.0f};
    KQPoint2D m_pan{0.0f, 0.0f};
    KQPoint2D m_minimumPan{-1000000.0f, -1000000.0f};
    KQPoint2D m_maximumPan{1000000.0f, 1000000.0f};
    wxPoint m_pixelOffset{0, 0};
};

} // namespace wxUtils
