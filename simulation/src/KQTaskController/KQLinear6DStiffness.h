#pragma once
/// \file
/// kqc::KQLinear6DStiffness: a geometric spatial spring between a current
/// frame A and a desired frame B (4 x 4 frames, see KQRigid6D.h) with
/// rotational, translational and coupling stiffness; `compute` gives the
/// wrench (torque; force) that pulls A towards B.
///
/// The intermediate matrices live in a caller-owned
/// kqc::KQLinear6DStiffness_tmp; the object's own matrices are allocated
/// once at construction through the allocator (or the numerics' heap).
/// Not copyable. Single-threaded (see KQRigid6D.h).

#include "simulation/src/KQTaskController/KQAllocation.h"
#include "simulation/src/KQTaskController/KQRigid6D.h"

namespace kqc {

/// Scratch of KQLinear6DStiffness::compute.
class KQLinear6DStiffness_tmp {
public:
    explicit KQLinear6DStiffness_tmp(Allocator* allocator);
    ~KQLinear6DStiffness_tmp();
    KQLinear6DStiffness_tmp(const KQLinear6DStiffness_tmp&) = delete;
    KQLinear6DStiffness_tmp& operator=(const KQLinear6DStiffness_tmp&) = delete;

    /// B^-1 and H = B^-1 A.
    MatrixD* inverseB = nullptr;
    MatrixD* H = nullptr;
    /// H's rotation R and the cross-product matrix P of its translation.
    MatrixD* R = nullptr;
    MatrixD* P = nullptr;
    /// 3 x 3 intermediates.
    MatrixD* t[5] = {};
    /// The two 3 x 3 sums of the torque and the force.
    MatrixD* Mo = nullptr;
    MatrixD* Mt = nullptr;

private:
    Allocator* m_allocator;
};

class KQLinear6DStiffness {
public:
    explicit KQLinear6DStiffness(Allocator* allocator);
    ~KQLinear6DStiffness();
    KQLinear6DStiffness(const KQLinear6DStiffness&) = delete;
    KQLinear6DStiffness& operator=(const KQLinear6DStiffness&) = delete;

    /// The scratch `compute` uses (required before it).
    void setWorkspace(KQLinear6DStiffness_tmp* workspace) { m_workspace = workspace; }
    /// Ko = diag(ox, oy, oz), Kt = diag(tx, ty, tz), Kc = 0, and their
    /// co-stiffnesses G = tr(K)/2 I - K.
    void setGains(double ox, double oy, double oz, double tx, double ty, double tz);
    /// The current frame A and the desired frame B, read at each `compute`.
    void setFrames(const MatrixD* A, const MatrixD* B)
    {
        m_frameA = A;
        m_frameB = B;
    }
    /// The wrench (torque; force) in A's axes pulling A to B.
    const VectorD& compute();
    const VectorD& wrench() const { return *m_wrench; }

private:
    Allocator* m_allocator;
    const MatrixD* m_frameA = nullptr;
    const MatrixD* m_frameB = nullptr;
    MatrixD* m_K[3] = {};
    MatrixD* m_G[3] = {};
    VectorD* m_wrench = nullptr;
    KQLinear6DStiffness_tmp* m_workspace = nullptr;
};

} // namespace kqc
