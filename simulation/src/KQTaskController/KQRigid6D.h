#pragma once
/// \file
/// Rigid motions in double precision for the task-control runtime.
///
/// - A frame is a 4 x 4 KQP::Matrix<double> [R t; 0 0 0 1] whose columns are
///   the frame's axes and origin (the transpose of a KQP::Matrix34's rows).
/// - A twist is a 6-vector (angular; linear), a wrench (torque; force).
/// - [a]x is the cross-product matrix of a 3-vector a.
///
/// Every operation writes into storage the caller gives (a result matrix or
/// a workspace allocated once) and allocates nothing.
///
/// Single-threaded: setRigidInverse() keeps function-local static scratch
/// matrices (built on first use; touchRigidInverseScratch() builds them
/// ahead), so no two computations of the runtime may run at the same time.

#include "numerics/Math3D.h"
#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

namespace kqc {

using MatrixD = KQP::Matrix<double>;
using VectorD = KQP::Vector<double>;

/// The threshold below which angles are treated as zero by the runtime.
inline constexpr double kAngleThreshold = 0.001;

/// out (4 x 4) = the rigid inverse of the frame m (4 x 4): [R^T -R^T t].
/// out must not be m.
void setRigidInverse(MatrixD& out, const MatrixD& m);
/// Builds setRigidInverse()'s scratch matrices, so that no later call
/// allocates. Every runtime object calls it when it is built.
void touchRigidInverseScratch();

/// The frame of a KQP::Matrix34 into a 4 x 4 (column j = row j).
inline void setFrame(MatrixD& out, const KQP::Matrix34& m) { out.set(m); }
/// A 4 x 4 frame back into a KQP::Matrix34 (each element rounded to float).
void getFrame(const MatrixD& m, KQP::Matrix34& out);

/// Scratch of the twist and wrench transforms.
struct TwistTransformWorkspace {
    VectorD result{6};
};

/// (R w; [t]x R w + R v): the twist (w; v) given in T's axes, seen from
/// the frame T is relative to. Returns ws.result.
const VectorD& adjointTransform(const MatrixD& T, const VectorD& twist, TwistTransformWorkspace& ws);
/// (R m + [t]x R f; R f): the wrench (m; f) moved from T's axes to the
/// frame T is relative to. Returns ws.result.
const VectorD& wrenchTransform(const MatrixD& T, const VectorD& wrench, TwistTransformWorkspace& ws);

/// The rotation vector of the rotation in R's top-left 3 x 3 into out (3).
/// Angles below threshold take the small-angle limit; angles above
/// pi - threshold are taken as pi - threshold (the axis of a half turn is
/// not defined by R - R^T). Returns out.
VectorD& rotationLog(const MatrixD& R, double threshold, VectorD& out);
/// out (3 x 3 or the top-left of a larger matrix) = exp(time [w]x), by
/// Rodrigues' formula, or its second-order series when |w| < threshold.
MatrixD& rotationExp(const VectorD& w, double time, double threshold, MatrixD& out);

/// Result of rigidExp().
struct RigidExpWorkspace {
    MatrixD result{4, 4};
};
/// The frame exp(time (w; v)) of a twist. Returns ws.result.
const MatrixD& rigidExp(const VectorD& twist, double time, double threshold, RigidExpWorkspace& ws);

/// Scratch of twistBetween().
struct TwistBetweenWorkspace {
    MatrixD relative{3, 3};
    VectorD log{3};
    VectorD result{6};
};
/// The twist that moves frame A to frame B in time step h: the angular part
/// in A's axes, the linear part (t_B - t_A) in B's axes, both over h.
/// Returns ws.result.
const VectorD& twistBetween(const MatrixD& A, const MatrixD& B, double h, TwistBetweenWorkspace& ws);

} // namespace kqc
