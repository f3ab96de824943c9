#pragma once
/// \file
/// The 60-joint skeleton the core's handle benchmarks work on.

#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XJoint.h"
#include "scenegraph/scene/Node.h"

#include <string>
#include <vector>

namespace KQX::bench {

constexpr int kSkeletonJoints = 60;

/// A skeleton of 60 joints, made in one change block: a spine of 20 with two
/// limbs of 20 hanging from its tenth joint; the handles in creation order.
inline std::vector<XJoint> buildSkeleton(XScene& scene)
{
    XChangeBlock block(scene, L"skeleton");
    XSceneGraph& graph = *scene.SceneGraph();
    std::vector<XJoint> joints;
    sg::Node* branch = nullptr;
    for (int limb = 0; limb < 3; ++limb) {
        sg::Node* parent = limb == 0 ? nullptr : branch;
        for (int j = 0; j < kSkeletonJoints / 3; ++j) {
            sg::Node* joint = graph.makeNode(L"Joint", L"joint" + std::to_wstring(limb) + L"_" + std::to_wstring(j));
            if (parent)
                parent->addChild(joint);
            if (limb == 0 && j == 9)
                branch = joint;
            parent = joint;
            joints.emplace_back(XObject(joint));
        }
    }
    return joints;
}

} // namespace KQX::bench
