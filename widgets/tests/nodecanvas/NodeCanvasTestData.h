#pragma once
/// \file
/// Node data for the node canvas tests: origin and scale kept in the node.

#include "widgets/nodecanvas/GuiNode.h"

namespace wxUtils::test {

class PlacedNodeData : public GuiNodeData {
public:
    PlacedNodeData(float x, float y, float scaleX = 1.0f, float scaleY = 1.0f) : origin{x, y}, scale{scaleX, scaleY}
    {
    }
    void getOrigin(KQutils::KQPoint2D& out) const override { out = origin; }
    void setOrigin(const KQutils::KQPoint2D& in) override { origin = in; }
    void getScale(KQutils::KQPoint2D& out) const override { out = scale; }
    void setScale(const KQutils::KQPoint2D& in) override { scale = in; }
    KQutils::KQPoint2D origin;
    KQutils::KQPoint2D scale;
};

} // namespace wxUtils::test
