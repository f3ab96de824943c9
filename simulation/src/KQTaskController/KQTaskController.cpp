#include "simulation/src/KQTaskController/KQTaskController.h"

#include "simulation/src/KQTaskController/KQAllocation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kqc {

/// The matrices of one reduction, allocated with the controller.
struct ReductionWorkspace {
    /// The drive frame's transposed rotation as a frame, and its inverse.
    MatrixD toDrive{4, 4};
    MatrixD fromDrive{4, 4};
    /// Current and desired frames in drive-frame coordinates.
    MatrixD current{4, 4};
    MatrixD desired{4, 4};
    /// Their rotations, the reduced rotation and 3 x 3 intermediates.
    MatrixD q{3, 3};
    MatrixD r{3, 3};
    MatrixD s{3, 3};
    MatrixD relative{3, 3};
    MatrixD swing{3, 3};
    MatrixD product{3, 3};
    VectorD swingVector{3};
};

namespace {

constexpr const char* kTaskControllerFile = ".\\src\\KQTaskController\\KQTaskController";

/// The other two axes of axis a in cyclic order (x: y, z; y: z, x; z: x, y).
constexpr uint32_t nextAxis(uint32_t a) { return (a + 1) % 3; }
constexpr uint32_t previousAxis(uint32_t a) { return (a + 2) % 3; }

/// Below this size of (N, D) the fit about one axis is flat: every angle
/// fits as well (a half turn about another axis), and the frames, rounded
/// from single precision, would only pick an angle from their rounding.
constexpr double kFlatFit = 1e-6;

/// s = Rot_a(theta) q with theta the least-squares angle about axis a that
/// turns q towards r: the fit is D cos + N sin, largest at atan2(N, D), so
/// turns beyond a quarter keep their side; a flat fit keeps q (theta 0).
void turnAboutOneAxis(uint32_t a, const MatrixD& q, const MatrixD& r, MatrixD& s)
{
    const uint32_t i = nextAxis(a), j = previousAxis(a);
    double n = 0.0, d = 0.0;
    for (uint32_t k = 0; k < 3; ++k) {
        n += q.element(i, k) * r.element(j, k) - q.element(j, k) * r.element(i, k);
        d += q.element(i, k) * r.element(i, k) + q.element(j, k) * r.element(j, k);
    }
    const double theta = std::hypot(n, d) < kFlatFit ? 0.0 : std::atan2(n, d);
    const double c = std::cos(theta), sn = std::sin(theta);
    for (uint32_t k = 0; k < 3; ++k) {
        s.element(a, k) = q.element(a, k);
        s.element(i, k) = c * q.element(i, k) - sn * q.element(j, k);
        s.element(j, k) = sn * q.element(i, k) + c * q.element(j, k);
    }
}

/// s = q r^T E r with E the swing that carries the free axis k onto where
/// the relative rotation r q^T takes it. A free axis turned half round has
/// no defined swing axis: any half turn about a perpendicular axis does.
void turnAboutTwoAxes(uint32_t k, ReductionWorkspace& w)
{
    w.relative.setProductTranspose(w.r, w.q);
    const double c[3] = {w.relative.element(0, k), w.relative.element(1, k), w.relative.element(2, k)};
    const double a = c[k];
    // e_k x c, of length sqrt(b^2 + d^2) for the other two components.
    double axis[3] = {0.0, 0.0, 0.0};
    axis[nextAxis(k)] = -c[previousAxis(k)];
    axis[previousAxis(k)] = c[nextAxis(k)];
    const double sideways = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
    VectorD& swing = w.swingVector;
    if (a < 1.0 - kAngleThreshold && sideways < 1e-24) {
        swing.set(0.0);
        swing[nextAxis(k)] = std::numbers::pi;
    } else {
        const double g = a < 1.0 - kAngleThreshold ? std::acos(std::max(a, -1.0)) / std::sqrt(sideways) : 1.0;
        for (uint32_t i = 0; i < 3; ++i)
            swing[i] = g * axis[i];
    }
    rotationExp(swing, 1.0, kAngleThreshold, w.swing);
    w.product.setProduct(w.swing, w.r);
    w.relative.setTransposeProduct(w.r, w.product);
    w.s.setProduct(w.q, w.relative);
}

} // namespace

KQTaskController::KQTaskController(int type, Allocator* allocator, MessageSink* sink)
    : KQController(1, allocator, sink), TransformTarget(type), m_type(type)
{
    const AllocationSite site{kTaskControllerFile, "kqc::KQTaskController::KQTaskController", __LINE__};
    m_currentWork = createObject<MatrixD>(allocator, site, 4u, 4u);
    m_desiredWork = createObject<MatrixD>(allocator, site, 4u, 4u);
    m_driveRotationWork = createObject<MatrixD>(allocator, site, 3u, 3u);
    m_reducedWork = createObject<MatrixD>(allocator, site, 4u, 4u);
    m_reduction = createObject<ReductionWorkspace>(allocator, site);
    touchRigidInverseScratch();
}

KQTaskController::~KQTaskController()
{
    const AllocationSite site{kTaskControllerFile, "kqc::KQTaskController::~KQTaskController", __LINE__};
    destroyObject(m_allocator, m_currentWork, site);
    destroyObject(m_allocator, m_desiredWork, site);
    destroyObject(m_allocator, m_driveRotationWork, site);
    destroyObject(m_allocator, m_reducedWork, site);
    destroyObject(m_allocator, m_reduction, site);
}

void KQTaskController::getWorldFrame(KQP::Matrix34& out) const
{
    if (m_controlledCharacter == nullptr) {
        out.identity();
        return;
    }
    // No part (−1): the character's frame is the world's.
    KQP::Matrix34 part(1);
    if (m_controlledPart >= 0)
        m_controlledCharacter->getPartTM(part, m_controlledPart);
    out.multiply(m_offsetFrame, part);
}

void KQTaskController::setFreeAxes(std::uint8_t rotationX, std::uint8_t rotationY, std::uint8_t rotationZ,
                                   PhysicsInterface* rotationCharacter, int rotationPart,
                                   const KQP::Matrix34& rotationFrame, std::uint8_t translationX,
                                   std::uint8_t translationY, std::uint8_t translationZ,
                                   PhysicsInterface* translationCharacter, int translationPart,
                                   const KQP::Matrix34& translationFrame)
{
    m_rotationFree[0] = rotationX;
    m_rotationFree[1] = rotationY;
    m_rotationFree[2] = rotationZ;
    m_rotationReferenceCharacter = rotationCharacter;
    m_rotationReferencePart = rotationPart;
    m_rotationReferenceFrame = rotationFrame;
    m_translationFree[0] = translationX;
    m_translationFree[1] = translationY;
    m_translationFree[2] = translationZ;
    m_translationReferenceCharacter = translationCharacter;
    m_translationReferencePart = translationPart;
    m_translationReferenceFrame = translationFrame;
}

void KQTaskController::setDriveFrame(const KQP::Matrix34& frame, std::uint8_t rotationX, std::uint8_t rotationY,
                                     std::uint8_t rotationZ, std::uint8_t translationX, std::uint8_t translationY,
                                     std::uint8_t translationZ)
{
    m_driveFrame = frame;
    const std::uint8_t flags[6] = {rotationX, rotationY, rotationZ, translationX, translationY, translationZ};
    std::copy(flags, flags + 6, m_driven);
}

void KQTaskController::update(float)
{
    if (!isActive() || m_targetCharacter == nullptr || m_targetPart == -1)
        return;
    KQP::Matrix34 part, followed;
    m_targetCharacter->getPartTM(part, m_targetPart);
    followed.multiply(m_targetOffsetFrame, part);
    setDesiredFrame(followed);
}

void KQTaskController::applySource()
{
    if (isEnabled() && m_source != nullptr && m_source->frames != nullptr)
        setDesiredFrame(m_source->frames[m_frameIndex]);
}

void KQTaskController::setDesiredFrame(const KQP::Matrix34& frame)
{
    m_desiredFrame = frame;
    m_desiredFrame.orthonormalise();
    reduceDesiredFrame();
}

void KQTaskController::reduceDesiredFrame()
{
    if (std::all_of(m_driven, m_driven + 6, [](std::uint8_t f) { return f != 0; }))
        return;
    KQP::Matrix34 current;
    getWorldFrame(current);
    setFrame(*m_currentWork, current);
    setFrame(*m_desiredWork, m_desiredFrame);
    MatrixD& F = *m_driveRotationWork;
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j)
            F.element(i, j) = m_driveFrame.rows[static_cast<int>(j)][static_cast<int>(i)];

    // Into drive-frame coordinates: P = [F^T 0; 0 1].
    ReductionWorkspace& w = *m_reduction;
    w.toDrive.setIdentity();
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j)
            w.toDrive.element(i, j) = F.element(j, i);
    w.current.setProduct(w.toDrive, *m_currentWork);
    w.desired.setProduct(w.toDrive, *m_desiredWork);
    w.current.getSubMatrix(0, 0, w.q);
    w.desired.getSubMatrix(0, 0, w.r);

    const int drivenRotations = m_driven[RotationX] + m_driven[RotationY] + m_driven[RotationZ];
    if (drivenRotations == 0) {
        w.s = w.q;
    } else if (drivenRotations == 1) {
        const uint32_t axis = m_driven[RotationX] ? 0u : (m_driven[RotationY] ? 1u : 2u);
        turnAboutOneAxis(axis, w.q, w.r, w.s);
    } else if (drivenRotations == 2) {
        const uint32_t freeAxis = !m_driven[RotationX] ? 0u : (!m_driven[RotationY] ? 1u : 2u);
        turnAboutTwoAxes(freeAxis, w);
    } else {
        w.s = w.r;
    }

    // The reduced frame in drive coordinates, then back: P^-1 [s t; 0 1].
    MatrixD& reduced = *m_reducedWork;
    w.current.setSubMatrix(0, 0, w.s);
    for (uint32_t i = 0; i < 3; ++i)
        if (m_driven[TranslationX + i])
            w.current.element(i, 3) = w.desired.element(i, 3);
    setRigidInverse(w.fromDrive, w.toDrive);
    reduced.setProduct(w.fromDrive, w.current);
    getFrame(reduced, m_desiredFrame);
}

void KQTaskController::setDesiredPositionAndNormal(const KQP::Vector3& position, const KQP::Vector3& normal,
                                                   float tolerance)
{
    const int freeRotations = m_rotationFree[0] + m_rotationFree[1] + m_rotationFree[2];
    const bool freeTranslation = m_translationFree[0] || m_translationFree[1] || m_translationFree[2];
    if (freeRotations != 1 && !freeTranslation) {
        report(2, L"KQTaskController: try to set a desired position and normal with a wrongly reduced controller.");
        return;
    }
    KQP::Matrix34 current;
    getWorldFrame(current);
    // The rotation, in the current frame's axes, that lays the free axis
    // along the normal; none without a free rotation axis.
    KQP::Vector3 w(0.0f, 0.0f, 0.0f);
    if (freeRotations > 0) {
        KQP::Vector3 n = normal;
        n.normalise();
        const int axis = m_rotationFree[2] ? 2 : (m_rotationFree[1] ? 1 : 0);
        KQP::Vector3 a = m_rotationReferenceFrame.rows[axis];
        if (m_rotationReferenceCharacter != nullptr && m_rotationReferencePart != -1) {
            KQP::Matrix34 reference;
            m_rotationReferenceCharacter->getPartTM(reference, m_rotationReferencePart);
            reference.rotateVectorInPlace(a);
        }
        KQP::Vector3 u, v;
        current.inverseRotateVector(a, u);
        current.inverseRotateVector(n, v);
        const float phi = std::acos(std::clamp(u.dot(v), -1.0f, 1.0f));
        if (phi < tolerance) {
            w.cross(u, v);
        } else if (phi > 3.1415925f - tolerance) {
            report(1, L"KQTaskController: singular case.");
            w.set(u.y - u.z, -(u.x + u.z), u.x + u.y);
            // That vector vanishes for u along (-1, 1, 1); u x x is
            // perpendicular to u there.
            if (w.magnitudeSquared() < 1e-6f)
                w.cross(u, KQP::Vector3(1.0f, 0.0f, 0.0f));
            w.normalise();
            w *= phi;
        } else {
            w.cross(u, v);
            w.normalise();
            w *= phi;
        }
    }
    KQP::Quat turn;
    turn.fromRotationVector(w, false);
    KQP::Matrix34 desired(0);
    desired.fromQuat(turn);
    desired.multiply(desired, current);
    desired.translation().assign3(position);
    setDesiredFrame(desired);
}

} // namespace kqc
