#pragma once
/// \file
/// A scene fixture that builds animation curves from lists of keys, for the
/// curve node's tests and those of its point lists and tangent handles.

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/nodetypes/AnimationNode.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <vector>

namespace sg::test {

/// One float key: time, value, interpolation of the segment it starts, and
/// its in and out handle offsets.
struct CurveKey {
    float x = 0;
    float y = 0;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    float inX = 0, inY = 0, outX = 0, outY = 0;
};

class AnimationCurveFixture : public SceneFixture {
protected:
    using A = AnimationNode;

    /// A top-level curve holding `keys` in the given (key index) order.
    AnimationNode* makeCurve(const std::vector<CurveKey>& keys, int preInfinity = 0, int postInfinity = 0)
    {
        auto* node = new AnimationNode(L"Curve");
        scene.getRootNodes().add(node);
        setKeys(*node, keys);
        node->option<A::PreInfinity>()->setValue(preInfinity);
        node->option<A::PostInfinity>()->setValue(postInfinity);
        return node;
    }

    /// The keys as the curve's arrays, one column per array.
    struct KeyColumns {
        std::vector<float> x, y, inX, inY, outX, outY;
        std::vector<int> interpolation;
    };
    static KeyColumns columnsOf(const std::vector<CurveKey>& keys)
    {
        KeyColumns c;
        for (const CurveKey& k : keys) {
            c.x.push_back(k.x);
            c.y.push_back(k.y);
            c.inX.push_back(k.inX);
            c.inY.push_back(k.inY);
            c.outX.push_back(k.outX);
            c.outY.push_back(k.outY);
            c.interpolation.push_back(int(k.interpolation));
        }
        return c;
    }

    static void setKeys(AnimationNode& node, const std::vector<CurveKey>& keys)
    {
        const KeyColumns c = columnsOf(keys);
        node.option<A::KeyframeYArray>()->setValue(c.y);
        node.option<A::KeyframeInTangentX>()->setValue(c.inX);
        node.option<A::KeyframeInTangentY>()->setValue(c.inY);
        node.option<A::KeyframeOutTangentX>()->setValue(c.outX);
        node.option<A::KeyframeOutTangentY>()->setValue(c.outY);
        node.option<A::KeyframeInterpolationArray>()->setValue(c.interpolation);
        node.option<A::KeyframeContinuityArray>()->setValue(std::vector<int>(keys.size(), 1));
        node.option<A::KeyframeXArray>()->setValue(c.x);
    }

    static float valueAt(AnimationNode& node, float x)
    {
        float out = -12345.0f;
        node.compute(x, out);
        return out;
    }
};

} // namespace sg::test
