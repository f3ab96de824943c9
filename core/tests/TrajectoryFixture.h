#pragma once
/// \file
/// A scene with the trajectory definition registered, and helpers that
/// build trajectories from key positions and read their keys by order index.

#include "core/tests/CoreTestSupport.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XTrajectory.h"

#include <functional>
#include <vector>

namespace KQX::test {

class TrajectoryFixture : public SceneFixture {
protected:
    void SetUp() override;

    /// A new trajectory made through the scene, in a change block of its own.
    XTrajectory makeTrajectory();
    /// A trajectory with one "linear" key at each position.
    XTrajectory makeLinear(const std::vector<XVector3>& positions);
    /// A trajectory with one "spline", "linearCoupled" key at each position,
    /// its output point `handle` further on.
    XTrajectory makeSpline(const std::vector<XVector3>& positions, const XVector3& handle);
    /// A sampled straight path of length 4 from the origin two units per
    /// key along the unit `direction`, seven timing handles one time unit
    /// apart over times 0 to 6 at arc lengths h / 6, and the timing curve
    /// that drives it (returned), a key every third of a time unit at arc
    /// length t / 6; made in one change block.
    XAnimation makeTimedStraightPath(XTrajectory& t, const XVector3& direction);
    /// Runs the change in one change block of the scene.
    void edit(const std::function<void()>& change);

    /// The key of that order index; fails the test when there is none.
    static sg::TranslationKeyframeAttribute& key(const XTrajectory& t, int orderIndex);
    static XVector3 position(const XTrajectory& t, int orderIndex);
    static XVector3 inputPoint(const XTrajectory& t, int orderIndex);
    static XVector3 outputPoint(const XTrajectory& t, int orderIndex);
    /// Every key's order index, by element.
    static std::vector<int> orderIndices(const XTrajectory& t);
    static sg::TrajectoryNode& node(const XTrajectory& t) { return *static_cast<sg::TrajectoryNode*>(t.getNode()); }
};

/// Each component within the tolerance.
void expectNear(const XVector3& actual, const XVector3& expected, float tolerance = 1e-5f);

/// Every translation key element's input point, position and output point
/// as stored, in element order: element k's at 3k, 3k + 1 and 3k + 2.
std::vector<XVector3> keyPoints(const XTrajectory& t);
/// The same number of points, each within the tolerance.
void expectSamePoints(const std::vector<XVector3>& actual, const std::vector<XVector3>& expected,
                      float tolerance = 1e-5f);

} // namespace KQX::test
