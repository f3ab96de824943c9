/*
 * Builds the canvas tree behind the animation control and converts node positions to time and
 * value. The create methods of the background and the curves go through adopt, which wraps the
 * data in a GuiNode, attaches the control and hangs the node under the owner's. An owner therefore
 * needs its node first: background, then curves, then points. The slider stores no time itself but
 * reads and writes the control's.
 */
#include "editorcontrols/KQAnimationControlNodes.h"

#include "editorcontrols/KQAnimationControl.h"
#include "widgets/nodecanvas/GuiNodeManager.h"

namespace wxUtils {

namespace {

/// Gives the data its node and control and hangs the node under `parent`.
GuiNode* adopt(KQAnimationControlNode& owner, KQAnimationControlNode* data, const GuiNodeStateMachine* machine)
{
    GuiNode* parent = owner.getNode();
    if (!data)
        return nullptr;
    // The owner is not in a canvas yet. Ownership has already passed to this function, so the data
    // is deleted, and a caller must not touch its pointer after a null result.
    if (!parent) {
        delete data;
        return nullptr;
    }
    auto* node = new GuiNode(data, nullptr, machine);
    // Attached before the node joins the tree, so the data already knows its control and node by
    // then.
    data->attach(owner.GetCurveEditor(), node);
    parent->addChild(node);
    return node;
}

const GuiNodeStateMachine* machineFor(KQAnimationControl* control, int id)
{
    return control && control->getNodeManager() ? control->getNodeManager()->getStateMachine(id) : nullptr;
}

} // namespace

// ---- point --------------------------------------------------------------------

KQAnimationControlCurve* KQAnimationControlPoint::GetCurve() const
{
    GuiNode* node = getNode();
    GuiNode* parent = node ? node->getParent() : nullptr;
    return parent ? dynamic_cast<KQAnimationControlCurve*>(parent->getData()) : nullptr;
}

void KQAnimationControlPoint::getOrigin(KQutils::KQPoint2D& origin) const
{
    // Reading a position may refresh what the point caches.
    const KQutils::KQPoint2D position = const_cast<KQAnimationControlPoint*>(this)->doGetPosition();
    origin = {position.x, -position.y};
}

// The inverse of getOrigin: canvas (2, -5) becomes time 2, value 5.
void KQAnimationControlPoint::setOrigin(const KQutils::KQPoint2D& origin) { doSetPosition({origin.x, -origin.y}); }

// ---- curve --------------------------------------------------------------------

GuiNode* KQAnimationControlCurve::CreatePoint(KQAnimationControlPoint* point)
{
    return adopt(*this, point, machineFor(GetCurveEditor(), KQAnimationControl::PointMachineId));
}

void KQAnimationControlCurve::DeletePoints()
{
    if (GuiNode* node = getNode())
        node->clearChildren();
}

const KQutils::Vector<KQutils::KQPoint2D>& KQAnimationControlCurve::doGetInterpolationPoints()
{
    static const KQutils::Vector<KQutils::KQPoint2D> none;
    return none;
}

wxColour KQAnimationControlCurve::doGetColour()
{
    return KQAnimationControl::displayColour(KQAnimationControl::CurveColour);
}

// ---- slider -------------------------------------------------------------------

float KQAnimationControlSlider::doGetPosition()
{
    KQAnimationControl* control = GetCurveEditor();
    return control ? control->doGetSliderPosition() : 0.0f;
}

void KQAnimationControlSlider::doSetPosition(float time)
{
    if (KQAnimationControl* control = GetCurveEditor())
        control->doSetSliderPosition(time);
}

void KQAnimationControlSlider::getOrigin(KQutils::KQPoint2D& origin) const
{
    origin = {const_cast<KQAnimationControlSlider*>(this)->doGetPosition(), 0.0f};
}

void KQAnimationControlSlider::setOrigin(const KQutils::KQPoint2D& origin) { doSetPosition(origin.x); }

// ---- background ---------------------------------------------------------------

GuiNode* KQAnimationControlBackground::CreateCurveNode(KQAnimationControlCurve* curve)
{
    GuiNode* node = adopt(*this, curve, machineFor(GetCurveEditor(), KQAnimationControl::CurveMachineId));
    // The new curve was added after the slider, so the slider is moved behind it again to stay on
    // top.
    if (node && m_sliderNode)
        m_sliderNode->makeLastInList();
    return node;
}

GuiNode* KQAnimationControlBackground::CreateSliderNode(KQAnimationControlSlider* slider)
{
    GuiNode* node = adopt(*this, slider, machineFor(GetCurveEditor(), KQAnimationControl::SliderMachineId));
    // The old slider is removed only after the new one is adopted, so a failed call leaves the
    // existing slider in place.
    if (!node)
        return nullptr;
    if (m_sliderNode)
        getNode()->removeChild(m_sliderNode);
    m_sliderNode = node;
    return node;
}

void KQAnimationControlBackground::DeleteCurveNodes()
{
    GuiNode* node = getNode();
    if (!node)
        return;
    // Counts down because a removal shifts the children after it. With curve, slider, curve, k
    // runs 2, 1, 0 and child 1 is kept.
    for (int k = node->getNumChildren() - 1; k >= 0; --k)
        if (node->getChild(k) != m_sliderNode)
            node->removeChild(k);
}

} // namespace wxUtils
