#include "editors/curves/XCurveEditorPoint.h"

#include "core/animation/XKeyframe.h"
#include "editors/curves/XCurveEditorAttribute.h"
#include "editors/curves/XCurveEditorCurve.h"
#include "widgets/nodecanvas/GuiNode.h"

#include <algorithm>
#include <string>

namespace KQXUI {

namespace {

std::wstring attributePathOf(const wxUtils::KQAnimationControlPoint& point)
{
    wxUtils::KQAnimationControlCurve* curve = point.GetCurve();
    return curve ? curve->GetName() : std::wstring();
}

} // namespace

KQutils::KQPoint2D XCurveEditorPoint::doGetPosition()
{
    updateCachedData();
    return m_cachedPosition;
}

void XCurveEditorPoint::updateCachedData()
{
    if (!m_cacheDirty)
        return;
    XCurveEditorAttribute attribute(attributePathOf(*this));
    if (!attribute.Counts())
        return;
    const KQX::XKeyframe key = attribute.Animation().Keyframe(m_keyframeIndex);
    if (!key.IsValid())
        return;
    m_cachedPosition = {attribute.TimeToDisplay(key.InputValue()), attribute.ValueToDisplay(attribute.KeyValue(key))};
    m_cacheDirty = false;
}

void XCurveEditorPoint::doSetPosition(const KQutils::KQPoint2D& position)
{
    XCurveEditorAttribute attribute(attributePathOf(*this));
    if (!attribute.Counts())
        return;
    // The handle names the key by its element in the key arrays, which a
    // new input does not move: both writes reach the same key.
    KQX::XKeyframe key = attribute.Animation().Keyframe(m_keyframeIndex);
    if (!key.IsValid())
        return;
    key.SetInputValue(attribute.TimeToInternal(position.x));
    attribute.SetKeyValue(key, attribute.ValueToInternal(position.y));
    m_cachedPosition = position;
    m_cacheDirty = false;
    reindex(attribute.Animation(), key);
    if (auto* curve = dynamic_cast<XCurveEditorCurve*>(GetCurve()))
        curve->Refresh();
}

void XCurveEditorPoint::reindex(KQX::XAnimation& animation, const KQX::XKeyframe& key)
{
    // The key's place: the number of keys with a smaller input (among equal
    // inputs the curve answers the first in array order at that place).
    const KQX::XAttribute inputs = animation.KeyframeInputValues();
    const float input = key.InputValue();
    const int count = inputs.ArraySize();
    int place = 0;
    for (int element = 0; element < count; ++element)
        if (element != key.AttributeIndex() && inputs.Float(element) < input)
            ++place;
    const int from = m_keyframeIndex;
    if (place == from)
        return;

    // The keys between the two places moved one place towards the old one.
    const int step = place > from ? -1 : 1;
    const int low = std::min(from, place);
    const int high = std::max(from, place);
    wxUtils::GuiNode* curveNode = GetCurve() ? GetCurve()->getNode() : nullptr;
    for (int child = 0; curveNode && child < curveNode->getNumChildren(); ++child) {
        auto* other = dynamic_cast<XCurveEditorPoint*>(curveNode->getChild(child)->getData());
        if (other && other != this && other->m_keyframeIndex >= low && other->m_keyframeIndex <= high)
            other->m_keyframeIndex += step;
    }
    m_keyframeIndex = place;
}

} // namespace KQXUI
