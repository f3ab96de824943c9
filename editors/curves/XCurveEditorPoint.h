#pragma once
/// \file
/// KQXUI::XCurveEditorPoint: one key of an animated attribute as a draggable
/// point of the curve editor's view. The point names its key by position in
/// the curve's input order; the attribute is the owning curve's (its name is
/// the attribute path), resolved afresh in the active scene.
///
/// Reading the position reads the key once (time in frames, value in the
/// attribute's display units) and keeps it until the point is moved; the
/// view recreates its points when the shown curves change. Moving the point
/// writes the key's input and output in internal units. A key moved past a
/// neighbour changes its place in input order: the point then takes the new
/// position, and the points it passed shift by one, so a drag keeps moving
/// the key under the pointer and every point still names its own key. The
/// curve's polyline follows each move.

#include "editorcontrols/KQAnimationControlNodes.h"

namespace KQX {
class XAnimation;
class XKeyframe;
} // namespace KQX

namespace KQXUI {

class XCurveEditorPoint : public wxUtils::KQAnimationControlPoint {
public:
    explicit XCurveEditorPoint(int keyframeIndex) : m_keyframeIndex(keyframeIndex) {}

    /// The key's position in the curve's input order.
    int KeyframeIndex() const { return m_keyframeIndex; }

protected:
    KQutils::KQPoint2D doGetPosition() override;
    /// Nothing changes when the attribute or the key no longer exists.
    void doSetPosition(const KQutils::KQPoint2D& position) override;

private:
    /// Reads the key when the cache is dirty; a missing key leaves it dirty
    /// and the old position kept.
    void updateCachedData();
    /// Gives this point the key's place in input order after its input
    /// changed, shifting the points between the old and the new place.
    void reindex(KQX::XAnimation& animation, const KQX::XKeyframe& key);

    int m_keyframeIndex;
    bool m_cacheDirty = true;
    KQutils::KQPoint2D m_cachedPosition;
};

} // namespace KQXUI
