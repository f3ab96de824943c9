/*
 * Computes the damping wrench between two frames from their twists. setGains() fills a diagonal
 * matrix; compute() reads frames and velocities through the stored pointers, builds the adjoint of
 * A seen from B, averages the damping with its transformed copy and multiplies the relative twist
 * by the average. Workspace, frames and velocities must be set before compute(). Intermediates
 * stay in the workspace, while the wrench and the averaged matrix belong to the damper and hold
 * until the next compute().
 */
#include "simulation/src/KQTaskController/KQLinear6DDamping.h"

namespace kqc {

namespace {

constexpr const char* kDampingFile = ".\\src\\KQTaskController\\KQLinear6DDamping";

} // namespace

KQLinear6DDamping_tmp::KQLinear6DDamping_tmp(Allocator* allocator) : m_allocator(allocator)
{
    const AllocationSite site{kDampingFile, "kqc::KQLinear6DDamping_tmp::KQLinear6DDamping_tmp", __LINE__};
    inverseB = createObject<MatrixD>(allocator, site, 4u, 4u);
    H = createObject<MatrixD>(allocator, site, 4u, 4u);
    adjoint = createObject<MatrixD>(allocator, site, 6u, 6u, 0.0);
    product = createObject<MatrixD>(allocator, site, 6u, 6u, 0.0);
    sandwich = createObject<MatrixD>(allocator, site, 6u, 6u, 0.0);
    relative = createObject<VectorD>(allocator, site, 6u);
    touchRigidInverseScratch();
}

KQLinear6DDamping_tmp::~KQLinear6DDamping_tmp()
{
    const AllocationSite site{kDampingFile, "kqc::KQLinear6DDamping_tmp::~KQLinear6DDamping_tmp", __LINE__};
    // Iterating over the members' addresses lets destroyObject() null the members themselves
    // rather than copies.
    for (MatrixD** m : {&inverseB, &H, &adjoint, &product, &sandwich})
        destroyObject(m_allocator, *m, site);
    destroyObject(m_allocator, relative, site);
}

KQLinear6DDamping::KQLinear6DDamping(Allocator* allocator) : m_allocator(allocator)
{
    const AllocationSite site{kDampingFile, "kqc::KQLinear6DDamping::KQLinear6DDamping", __LINE__};
    m_D = createObject<MatrixD>(allocator, site, 6u, 6u, 0.0);
    m_Kd = createObject<MatrixD>(allocator, site, 6u, 6u, 0.0);
    m_wrench = createObject<VectorD>(allocator, site, 6u, 0.0);
    touchRigidInverseScratch();
}

KQLinear6DDamping::~KQLinear6DDamping()
{
    const AllocationSite site{kDampingFile, "kqc::KQLinear6DDamping::~KQLinear6DDamping", __LINE__};
    destroyObject(m_allocator, m_D, site);
    destroyObject(m_allocator, m_Kd, site);
    destroyObject(m_allocator, m_wrench, site);
}

void KQLinear6DDamping::setGains(double d0, double d1, double d2, double d3, double d4, double d5)
{
    // Only the diagonal is written; the other entries keep their zeros from construction, so no
    // older gain survives a second call.
    const double d[6] = {d0, d1, d2, d3, d4, d5};
    for (uint32_t i = 0; i < 6; ++i)
        m_D->element(i, i) = d[i];
}

const VectorD& KQLinear6DDamping::compute()
{
    KQLinear6DDamping_tmp& w = *m_workspace;
    MatrixD& H = *w.H;
    MatrixD& Ad = *w.adjoint;
    setRigidInverse(*w.inverseB, *m_frameB);
    H.setProduct(*w.inverseB, *m_frameA);

    // Ad = [R 0; [t]x R R]: rows 3..5 of the lower-left block are t x (column of R).
    for (uint32_t j = 0; j < 3; ++j) {
        const double r[3] = {H.element(0, j), H.element(1, j), H.element(2, j)};
        const double t[3] = {H.element(0, 3), H.element(1, 3), H.element(2, 3)};
        for (uint32_t i = 0; i < 3; ++i) {
            Ad.element(i, j) = r[i];
            Ad.element(i + 3, j + 3) = r[i];
            Ad.element(i, j + 3) = 0.0;
        }
        Ad.element(3, j) = t[1] * r[2] - t[2] * r[1];
        Ad.element(4, j) = t[2] * r[0] - t[0] * r[2];
        Ad.element(5, j) = t[0] * r[1] - t[1] * r[0];
    }
    // Kd = (D + Ad^T D Ad) / 2.
    w.product->setProduct(*m_D, Ad);
    // With that same t, Kd(1, 1) becomes (d1 + d1 + d5) / 2: the offset turns linear damping into
    // extra angular damping.
    w.sandwich->setTransposeProduct(Ad, *w.product);
    MatrixD& Kd = *m_Kd;
    for (uint32_t i = 0; i < 36; ++i)
        Kd.element(i) = 0.5 * (m_D->element(i) + w.sandwich->element(i));

    // The relative twist (R' wB - wA; R' vB - vA) with R' = R^T.
    const VectorD& a = *m_velocityA;
    const VectorD& b = *m_velocityB;
    VectorD& relative = *w.relative;
    // half is 0 for the angular and 3 for the linear components. Reading H down column i applies
    // R^T, which brings B's twist into A's axes before A's own is subtracted.
    for (uint32_t half = 0; half < 6; half += 3)
        for (uint32_t i = 0; i < 3; ++i)
            relative[half + i] =
                H.element(0, i) * b[half] + H.element(1, i) * b[half + 1] + H.element(2, i) * b[half + 2] - a[half + i];
    m_wrench->setProduct(Kd, relative);
    return *m_wrench;
}

} // namespace kqc
