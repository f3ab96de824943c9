#pragma once
/// \file
/// kqc::KQLinear6DDamping: a symmetrised 6 x 6 damper between a current
/// frame A and a desired frame B (4 x 4 frames, see KQRigid6D.h) acting on
/// their relative twist; `compute` gives the wrench (torque; force).
///
/// The intermediate matrices live in a caller-owned
/// kqc::KQLinear6DDamping_tmp; the object's own matrices are allocated once
/// at construction through the allocator (or the numerics' heap).
/// Not copyable. Single-threaded (see KQRigid6D.h).

#include "simulation/src/KQTaskController/KQAllocation.h"
#include "simulation/src/KQTaskController/KQRigid6D.h"

namespace kqc {

/// Scratch of KQLinear6DDamping::compute.
class KQLinear6DDamping_tmp {
public:
    explicit KQLinear6DDamping_tmp(Allocator* allocator);
    ~KQLinear6DDamping_tmp();
    KQLinear6DDamping_tmp(const KQLinear6DDamping_tmp&) = delete;
    KQLinear6DDamping_tmp& operator=(const KQLinear6DDamping_tmp&) = delete;

    /// B^-1 and H = B^-1 A.
    MatrixD* inverseB = nullptr;
    MatrixD* H = nullptr;
    /// The 6 x 6 adjoint of H and two 6 x 6 intermediates.
    MatrixD* adjoint = nullptr;
    MatrixD* product = nullptr;
    MatrixD* sandwich = nullptr;
    /// The relative twist.
    VectorD* relative = nullptr;

private:
    Allocator* m_allocator;
};

class KQLinear6DDamping {
public:
    explicit KQLinear6DDamping(Allocator* allocator);
    ~KQLinear6DDamping();
    KQLinear6DDamping(const KQLinear6DDamping&) = delete;
    KQLinear6DDamping& operator=(const KQLinear6DDamping&) = delete;

    /// The scratch `compute` uses (required before it).
    void setWorkspace(KQLinear6DDamping_tmp* workspace) { m_workspace = workspace; }
    /// D = diag(d0 … d5), angular first.
    void setGains(double d0, double d1, double d2, double d3, double d4, double d5);
    /// The current frame A and the desired frame B, read at each `compute`.
    void setFrames(const MatrixD* A, const MatrixD* B)
    {
        m_frameA = A;
        m_frameB = B;
    }
    /// The twists of A (in A's axes) and of B, read at each `compute`.
    void setVelocities(const VectorD* velocityA, const VectorD* velocityB)
    {
        m_velocityA = velocityA;
        m_velocityB = velocityB;
    }
    /// Kd (R' vB - vA) with Kd = (D + Ad^T D Ad)/2, Ad the adjoint of
    /// H = B^-1 A and R' the rotation of H^-1.
    const VectorD& compute();
    const VectorD& wrench() const { return *m_wrench; }
    /// The symmetrised damping of the last `compute`.
    const MatrixD& symmetrisedDamping() const { return *m_Kd; }

private:
    Allocator* m_allocator;
    const MatrixD* m_frameA = nullptr;
    const MatrixD* m_frameB = nullptr;
    const VectorD* m_velocityA = nullptr;
    const VectorD* m_velocityB = nullptr;
    MatrixD* m_D = nullptr;
    MatrixD* m_Kd = nullptr;
    VectorD* m_wrench = nullptr;
    KQLinear6DDamping_tmp* m_workspace = nullptr;
};

} // namespace kqc
