#pragma once
/// \file
/// The nodes of a KQAnimationControl, as node data of its canvas: the
/// background (the root: it holds the curves and the slider), curves (each
/// holds its points), points (keys) and the slider (the current time).
///
/// The canvas keeps x as time and y as the value turned upside down
/// (canvas y = -value), so that the window's pan and zoom work with positive
/// scales; points and the slider convert their positions at that boundary.
/// A node's data knows its control once the control holds the node.

#include "platform/kqutils/Point2DArithmetic.h"
#include "platform/kqutils/Vector.h"
#include "widgets/nodecanvas/GuiNode.h"

#include <wx/colour.h>

#include <string>

namespace wxUtils {

class KQAnimationControl;
class KQAnimationControlCurve;

class KQAnimationControlNode : public GuiNodeData {
public:
    /// The control that shows the node, or null before it is handed over.
    KQAnimationControl* GetCurveEditor() const { return m_control; }
    /// The canvas node that holds this data, or null.
    GuiNode* getNode() const { return m_node; }
    void attach(KQAnimationControl* control, GuiNode* node)
    {
        m_control = control;
        m_node = node;
    }

private:
    KQAnimationControl* m_control = nullptr;
    GuiNode* m_node = nullptr;
};

/// How a curve goes on before its first and after its last point; the
/// values are those of the animation's pre- and post-extrapolation.
enum KQExtrapolationType : int {
    ExtrapolateConstant = 0,
    ExtrapolateLinear = 1,
    ExtrapolateCycle = 2,
    ExtrapolateReverseCycle = 3,
    ExtrapolateOffsetCycle = 4,
};

class KQAnimationControlPoint : public KQAnimationControlNode {
public:
    /// The curve whose node holds this point, or null.
    KQAnimationControlCurve* GetCurve() const;
    KQutils::KQPoint2D GetPosition() { return doGetPosition(); }
    void SetPosition(const KQutils::KQPoint2D& position) { doSetPosition(position); }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

    // Node placement: the position as a canvas point.
    void getOrigin(KQutils::KQPoint2D& origin) const override;
    void setOrigin(const KQutils::KQPoint2D& origin) override;

protected:
    /// (time, value); the base keeps a position of its own.
    virtual KQutils::KQPoint2D doGetPosition() { return m_position; }
    virtual void doSetPosition(const KQutils::KQPoint2D& position) { m_position = position; }

private:
    KQutils::KQPoint2D m_position;
    bool m_selected = false;
};

class KQAnimationControlCurve : public KQAnimationControlNode {
public:
    /// Takes ownership; the point's node joins the curve's. Null when the
    /// curve has no node yet or the point is null (then deleted).
    GuiNode* CreatePoint(KQAnimationControlPoint* point);
    void DeletePoints();
    std::wstring GetName() { return doGetName(); }
    const KQutils::Vector<KQutils::KQPoint2D>& GetInterpolationPoints() { return doGetInterpolationPoints(); }
    wxColour GetColour() { return doGetColour(); }
    int GetPreExtrapolation() { return doGetPreExtrapolation(); }
    int GetPostExtrapolation() { return doGetPostExtrapolation(); }
    float GetPreGradient() { return doGetPreGradient(); }
    float GetPostGradient() { return doGetPostGradient(); }

protected:
    virtual std::wstring doGetName() { return {}; }
    /// The polyline drawn for the curve, (time, value), in ascending time.
    virtual const KQutils::Vector<KQutils::KQPoint2D>& doGetInterpolationPoints();
    /// The base answers the control's curve colour.
    virtual wxColour doGetColour();
    /// A `KQExtrapolationType`.
    virtual int doGetPreExtrapolation() { return ExtrapolateConstant; }
    virtual int doGetPostExtrapolation() { return ExtrapolateConstant; }
    /// Slopes (value per time) of linear extrapolation.
    virtual float doGetPreGradient() { return 0.0f; }
    virtual float doGetPostGradient() { return 0.0f; }
};

class KQAnimationControlSlider : public KQAnimationControlNode {
public:
    float GetPosition() { return doGetPosition(); }
    void SetPosition(float time) { doSetPosition(time); }

    void getOrigin(KQutils::KQPoint2D& origin) const override;
    void setOrigin(const KQutils::KQPoint2D& origin) override;

protected:
    /// The base reads and writes the control's slider position.
    virtual float doGetPosition();
    virtual void doSetPosition(float time);
};

class KQAnimationControlBackground : public KQAnimationControlNode {
public:
    /// Take ownership and return the new node (null for null data, or
    /// before the background has a node). The slider stays on top.
    GuiNode* CreateCurveNode(KQAnimationControlCurve* curve);
    GuiNode* CreateSliderNode(KQAnimationControlSlider* slider);
    void DeleteCurveNodes();
    /// The slider's node, or null.
    GuiNode* getSliderNode() const { return m_sliderNode; }

private:
    GuiNode* m_sliderNode = nullptr;
};

} // namespace wxUtils
