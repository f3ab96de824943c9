#pragma once
/// \file
/// The skeletons the core's benchmarks work on (60 joints unless given).

#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XJoint.h"
#include "scenegraph/scene/Node.h"

#include <string>
#include <vector>

namespace KQX::bench {

constexpr int kSkeletonJoints = 60;

/// A skeleton of `count` joints (60 unless given; a multiple of 3), made in
/// one change block: a spine of a third of them with two limbs of a third
/// each hanging from its middle joint; under `parent` when one is given,
/// else at top level. The handles in creation order.
inline std::vector<XJoint> buildSkeleton(XScene& scene, int count = kSkeletonJoints, sg::Node* parent = nullptr)
{
    XChangeBlock block(scene, L"skeleton");
    XSceneGraph& graph = *scene.SceneGraph();
    std::vector<XJoint> joints;
    const int limbLength = count / 3;
    sg::Node* branch = nullptr;
    for (int limb = 0; limb < 3; ++limb) {
        sg::Node* above = limb == 0 ? parent : branch;
        for (int j = 0; j < limbLength; ++j) {
            sg::Node* joint = graph.makeNode(L"Joint", L"joint" + std::to_wstring(limb) + L"_" + std::to_wstring(j));
            if (above)
                above->addChild(joint);
            if (limb == 0 && j == limbLength / 2 - 1)
                branch = joint;
            above = joint;
            joints.emplace_back(XObject(joint));
        }
    }
    return joints;
}

} // namespace KQX::bench
