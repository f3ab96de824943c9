/*
 * Computes the wrench of a spatial spring from the pose of frame A relative to frame B. setGains()
 * turns the stiffnesses into co-stiffness matrices, and compute() combines these with the relative
 * rotation and translation into two antisymmetric matrices, one for torque and one for force,
 * whose entries become the wrench. Workspace and frames must be set before compute(). Every
 * intermediate is rewritten on each call, so the workspace carries nothing from one call to the
 * next.
 */
#include "simulation/src/KQTaskController/KQLinear6DStiffness.h"

namespace kqc {

namespace {

constexpr const char* kStiffnessFile = ".\\src\\KQTaskController\\KQLinear6DStiffness";

/// Ko, Kt, Kc and their co-stiffnesses by index.
enum { Rotational = 0, Translational = 1, Coupling = 2 };

/// out += factor as(m), m's antisymmetric part written into scratch first.
void addAntisymmetric(MatrixD& out, double factor, const MatrixD& m, MatrixD& scratch)
{
    // scratch has to be a different matrix from both m and out, because it is overwritten before
    // out is read.
    scratch.assignAntisymmetricPart(m);
    for (uint32_t i = 0; i < 9; ++i)
        out.element(i) += factor * scratch.element(i);
}

} // namespace

KQLinear6DStiffness_tmp::KQLinear6DStiffness_tmp(Allocator* allocator) : m_allocator(allocator)
{
    const AllocationSite site{kStiffnessFile, "kqc::KQLinear6DStiffness_tmp::KQLinear6DStiffness_tmp", __LINE__};
    inverseB = createObject<MatrixD>(allocator, site, 4u, 4u);
    H = createObject<MatrixD>(allocator, site, 4u, 4u);
    R = createObject<MatrixD>(allocator, site, 3u, 3u);
    P = createObject<MatrixD>(allocator, site, 3u, 3u);
    for (MatrixD*& m : t)
        m = createObject<MatrixD>(allocator, site, 3u, 3u);
    Mo = createObject<MatrixD>(allocator, site, 3u, 3u);
    Mt = createObject<MatrixD>(allocator, site, 3u, 3u);
    touchRigidInverseScratch();
}

KQLinear6DStiffness_tmp::~KQLinear6DStiffness_tmp()
{
    const AllocationSite site{kStiffnessFile, "kqc::KQLinear6DStiffness_tmp::~KQLinear6DStiffness_tmp", __LINE__};
    for (MatrixD** m : {&inverseB, &H, &R, &P, &Mo, &Mt})
        destroyObject(m_allocator, *m, site);
    for (MatrixD*& m : t)
        destroyObject(m_allocator, m, site);
}

KQLinear6DStiffness::KQLinear6DStiffness(Allocator* allocator) : m_allocator(allocator)
{
    const AllocationSite site{kStiffnessFile, "kqc::KQLinear6DStiffness::KQLinear6DStiffness", __LINE__};
    for (int i = 0; i < 3; ++i) {
        m_K[i] = createObject<MatrixD>(allocator, site, 3u, 3u, 0.0);
        m_G[i] = createObject<MatrixD>(allocator, site, 3u, 3u, 0.0);
    }
    m_wrench = createObject<VectorD>(allocator, site, 6u, 0.0);
    touchRigidInverseScratch();
}

KQLinear6DStiffness::~KQLinear6DStiffness()
{
    const AllocationSite site{kStiffnessFile, "kqc::KQLinear6DStiffness::~KQLinear6DStiffness", __LINE__};
    for (int i = 0; i < 3; ++i) {
        destroyObject(m_allocator, m_K[i], site);
        destroyObject(m_allocator, m_G[i], site);
    }
    destroyObject(m_allocator, m_wrench, site);
}

void KQLinear6DStiffness::setGains(double ox, double oy, double oz, double tx, double ty, double tz)
{
    // The coupling row is zero, so the Gc terms in compute() add nothing with gains set here.
    const double diagonals[3][3] = {{ox, oy, oz}, {tx, ty, tz}, {0.0, 0.0, 0.0}};
    for (int k = 0; k < 3; ++k) {
        MatrixD& K = *m_K[k];
        for (uint32_t i = 0; i < 3; ++i)
            K.element(i, i) = diagonals[k][i];
        // G = tr(K)/2 I - K.
        const double halfTrace = K.trace() / 2.0;
        for (uint32_t i = 0; i < 9; ++i)
            m_G[k]->element(i) = -K.element(i);
        for (uint32_t i = 0; i < 3; ++i)
            m_G[k]->element(i, i) += halfTrace;
    }
}

const VectorD& KQLinear6DStiffness::compute()
{
    KQLinear6DStiffness_tmp& w = *m_workspace;
    const MatrixD& Go = *m_G[Rotational];
    const MatrixD& Gt = *m_G[Translational];
    const MatrixD& Gc = *m_G[Coupling];
    MatrixD &R = *w.R, &P = *w.P, &Mo = *w.Mo, &Mt = *w.Mt;
    MatrixD &PR = *w.t[0], &a = *w.t[1], &b = *w.t[2], &c = *w.t[3], &scratch = *w.t[4];

    // H = B^-1 A: the current frame in the desired one.
    setRigidInverse(*w.inverseB, *m_frameB);
    w.H->setProduct(*w.inverseB, *m_frameA);
    w.H->getSubMatrix(0, 0, R);
    const double p[3] = {w.H->element(0, 3), w.H->element(1, 3), w.H->element(2, 3)};
    // The assignments below skip the diagonal, so it has to be cleared here.
    P.set(0.0);
    P.element(0, 1) = -p[2];
    P.element(0, 2) = p[1];
    P.element(1, 0) = p[2];
    P.element(1, 2) = -p[0];
    P.element(2, 0) = -p[1];
    P.element(2, 1) = p[0];
    PR.setProduct(P, R);

    // Mo = 2 as(Go R) + as(Gt R^T P P R) + 2 as(Gc P R).
    Mo.set(0.0);
    // For a turn by angle q about x alone, entry (1, 2) of this term is -(G1 + G2) sin q = -ox sin
    // q, a torque against the turn.
    addAntisymmetric(Mo, 2.0, a.setProduct(Go, R), scratch);
    // PR is left intact here because the coupling term and the force sum below still need it; b
    // and c are free for reuse after each term.
    b.setProduct(P, PR);
    c.setTransposeProduct(R, b);
    addAntisymmetric(Mo, 1.0, a.setProduct(Gt, c), scratch);
    addAntisymmetric(Mo, 2.0, a.setProduct(Gc, PR), scratch);

    // Mt = R^T as(Gt P) R + as(Gt R^T P R) + 2 as(Gc R).
    a.setProduct(Gt, P);
    b.assignAntisymmetricPart(a);
    c.setTransposeProduct(R, b);
    // This product overwrites Mt, so unlike Mo it needs no clearing before terms are added.
    Mt.setProduct(c, R);
    c.setTransposeProduct(R, PR);
    addAntisymmetric(Mt, 1.0, a.setProduct(Gt, c), scratch);
    addAntisymmetric(Mt, 2.0, a.setProduct(Gc, R), scratch);

    VectorD& out = *m_wrench;
    out[0] = Mo.element(1, 2);
    out[1] = -Mo.element(0, 2);
    out[2] = Mo.element(0, 1);
    out[3] = Mt.element(1, 2);
    out[4] = -Mt.element(0, 2);
    out[5] = Mt.element(0, 1);
    return out;
}

} // namespace kqc
