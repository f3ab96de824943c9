#include "platform/physx/tests/NxJointFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace NxDriveTest {

using namespace NxJointFixture;

constexpr float TwistLow = -0.3f, TwistHigh = 0.7f;

/// A turn by `angle` about the joint frame's twist axis, as a drive target.
NxQuat twistBy(float angle)
{
    NxQuat q;
    q.setWXYZ(std::cos(0.5f * angle), std::sin(0.5f * angle), 0.0f, 0.0f);
    return q;
}

float length(const NxVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

/// The closed form of a damped spring x'' = −(k·x + c·x') / m from x = 1 at
/// rest: position and rate at t.
struct Spring {
    double k, c, m;
    std::complex<double> r1, r2;
    Spring(double k_, double c_, double m_) : k(k_), c(c_), m(m_)
    {
        const std::complex<double> root = std::sqrt(std::complex<double>(c * c - 4.0 * k * m));
        r1 = (-c + root) / (2.0 * m);
        r2 = (-c - root) / (2.0 * m);
    }
    bool critical() const { return std::abs(r1 - r2) < 1e-9 * (std::abs(r1) + 1.0); }
    double x(double t) const
    {
        if (critical())
            return ((1.0 - r1 * t) * std::exp(r1 * t)).real();
        return ((r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1)).real();
    }
    double v(double t) const
    {
        if (critical())
            return (-r1 * r1 * t * std::exp(r1 * t)).real();
        return (r1 * r2 * (std::exp(r1 * t) - std::exp(r2 * t)) / (r2 - r1)).real();
    }
};

class NxDrives : public NxJoints {
protected:
    /// A kinematic post and a 1 m bar (0.04 kg) hinged at its end about −z
    /// (swings locked, or both limited to `swing` when it is > 0), its twist
    /// driven by an acceleration spring (the characters' kind) towards
    /// `target`, free or limited to [TwistLow, TwistHigh].
    NxD6Joint* hinge(float k, float c, bool limited, float target, float swing = 0.0f)
    {
        post = box(NxVec3(0.1f, 0.1f, 0.1f), at(0, 0, 0), true);
        bar = box(NxVec3(0.5f, 0.1f, 0.1f), at(0.5f, 0, 0));
        NxD6JointDesc desc =
            jointDesc(post, bar, NxVec3(0, 0, 0), NxVec3(-0.5f, 0, 0), NxVec3(0, 0, -1), NxVec3(1, 0, 0));
        desc.swing1Motion = desc.swing2Motion = swing > 0.0f ? NX_D6JOINT_MOTION_LIMITED : NX_D6JOINT_MOTION_LOCKED;
        desc.swing1Limit.value = desc.swing2Limit.value = swing;
        desc.twistMotion = limited ? NX_D6JOINT_MOTION_LIMITED : NX_D6JOINT_MOTION_FREE;
        desc.twistLimit.low.value = TwistLow;
        desc.twistLimit.high.value = TwistHigh;
        desc.twistDrive.driveType = desc.swingDrive.driveType = NX_D6JOINT_DRIVE_POSITION;
        desc.twistDrive.spring = desc.swingDrive.spring = k;
        desc.twistDrive.damping = desc.swingDrive.damping = c;
        desc.useAccelerationSpring = 1;
        NxD6Joint* joint = join(desc);
        if (joint)
            joint->setDriveOrientation(twistBy(target));
        return joint;
    }
    void clear(NxD6Joint* joint)
    {
        scene->releaseJoint(*joint);
        scene->releaseActor(*post);
        scene->releaseActor(*bar);
    }
    NxActor* post = nullptr;
    NxActor* bar = nullptr;
};

TEST_F(NxDrives, StiffDrivesSettleOnTheirTargetOrStopAtTheLimitNeverFasterThanTheirSpringOrOneStep)
{
    // From rest at 0 towards the target: the bound on the bar's turning rate
    // is 1.25·|target|·min(1/h, √k), the spring's own top speed or the speed
    // that covers the distance in one step. A limited twist never passes its
    // limit (0.7); after 12 s the bar is within 1e-2 rad of the target (or the
    // limit) and no faster than 0.1 rad/s.
    struct Case {
        float k, c;
        bool limited;
        float target;
        bool gravity = false;
        float swing = 0.0f;
    };
    std::vector<Case> cases;
    for (const float k : {1e2f, 1e4f, 1e6f})
        for (const float c : {0.0f, 2.0f * std::sqrt(k)})
            for (const auto& [limited, target] : {std::pair{false, 0.5f}, {true, 0.5f}, {true, 1.0f}})
                cases.push_back({k, c, limited, target});
    // A new scene's defaults: gravity, drive stiffness 1e6 without damping,
    // both swings limited to 45°, the twist limited; the target inside and
    // beyond the limit.
    cases.push_back({1e6f, 0.0f, true, 0.5f, true, 0.7853982f});
    cases.push_back({1e6f, 0.0f, true, 1.0f, true, 0.7853982f});
    std::printf("%8s %6s %8s %6s %4s %9s %9s %9s %9s\n", "k", "c", "twist", "target", "g", "final", "peak",
                "peak rate", "bound");
    for (const Case& c : cases) {
        if (c.gravity) {
            sdk->releaseScene(*scene);
            NxSceneDesc desc;
            desc.gravity = NxVec3(0, -9.81f, 0);
            scene = sdk->createScene(desc);
        } else {
            noGravity();
        }
        NxD6Joint* joint = hinge(c.k, c.c, c.limited, c.target, c.swing);
        ASSERT_NE(joint, nullptr);
        float peak = 0.0f, peakRate = 0.0f;
        for (int frame = 0; frame < 720; ++frame) {
            step(1);
            peak = std::max(peak, joint->angles().x);
            peakRate = std::max(peakRate, length(bar->getAngularVelocity()));
        }
        const float expected = c.limited ? std::min(c.target, TwistHigh) : c.target;
        const float bound = 1.25f * c.target * std::min(1.0f / Dt, std::sqrt(c.k));
        const float final = joint->angles().x;
        std::printf("%8.0e %6.0f %8s %6.2f %4s %9.4f %9.4f %9.3f %9.3f\n", c.k, c.c, c.limited ? "limited" : "free",
                    c.target, c.gravity ? "on" : "off", final, peak, peakRate, bound);
        const std::string what = "k " + std::to_string(c.k) + " c " + std::to_string(c.c) +
                                 (c.limited ? " limited" : " free") + " target " + std::to_string(c.target) +
                                 (c.gravity ? " defaults" : "");
        EXPECT_NEAR(final, expected, 1e-2f) << what;
        EXPECT_LT(length(bar->getAngularVelocity()), 0.1f) << what;
        EXPECT_LE(peakRate, bound) << what;
        if (c.limited) {
            EXPECT_LE(peak, TwistHigh + 1e-2f) << what;
        }
        clear(joint);
    }
}

TEST_F(NxDrives, SoftDrivesFollowTheClosedFormDampedSpring)
{
    // A 1 kg box pulled along x onto a kinematic post's anchor from 1 m by
    // a force spring and damper (the constraints' kind): its path and its
    // top speed within 5 % of the closed form over 2 s.
    noGravity();
    struct Case {
        float k, c;
    };
    for (const Case& c : {Case{1.0f, 200.0f}, Case{100.0f, 20.0f}, Case{10.0f, 2.0f}}) {
        NxActor* anchor = box(NxVec3(0.05f, 0.05f, 0.05f), at(0, 0, 0), true);
        NxActor* body = box(NxVec3(0.5f, 0.5f, 0.5f), at(1.0f, 0, 0));
        NxD6JointDesc desc = jointDesc(anchor, body, NxVec3(), NxVec3());
        desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_FREE;
        desc.xDrive.driveType = NX_D6JOINT_DRIVE_POSITION;
        desc.xDrive.spring = c.k;
        desc.xDrive.damping = c.c;
        NxD6Joint* joint = join(desc);
        ASSERT_NE(joint, nullptr);
        const Spring closed(c.k, c.c, body->getMass());
        double worst = 0.0, top = 0.0, closedTop = 0.0;
        for (int frame = 1; frame <= 120; ++frame) {
            step(1);
            const double t = frame * double(Dt);
            worst = std::max(worst, std::fabs(body->getGlobalPosition().x - closed.x(t)));
            top = std::max(top, double(std::fabs(body->getLinearVelocity().x)));
            closedTop = std::max(closedTop, std::fabs(closed.v(t)));
        }
        std::printf("soft drive k %5.0f c %5.0f: x(2 s) %.4f (closed %.4f), worst %.4f m, top speed %.4f (closed %.4f)\n",
                    c.k, c.c, body->getGlobalPosition().x, closed.x(2.0), worst, top, closedTop);
        EXPECT_LT(worst, 0.05) << c.k << "/" << c.c;
        EXPECT_NEAR(top, closedTop, 0.05 * closedTop) << c.k << "/" << c.c;
        scene->releaseJoint(*joint);
        scene->releaseActor(*anchor);
        scene->releaseActor(*body);
    }
}

TEST_F(NxDrives, ForceLimitedDrivesAtTheConstraintDefaultsStayStableOnLightAndHeavyBodies)
{
    // A constraint's defaults: translation stiffness 1e5 capped at 10 N,
    // rotation 5729.58 (a slerp drive) capped at 1 N·m, no damping, from a
    // body (a box of density 1) to a kinematic target 0.1 m and 0.3 rad
    // away. Where the cap does not bind the body settles on the target;
    // where it does, the undamped drive swings about it but never further
    // than it started nor faster than the cap's free acceleration over the
    // distance allows (nor, in any case, faster than the distance in one
    // step); never flip-flopping from step to step.
    noGravity();
    const float offset = 0.1f, turn = 0.3f;
    std::printf("%9s %10s %10s %10s %10s %8s\n", "mass", "end x", "end turn", "top speed", "top rate", "flips");
    for (const float mass : {0.0037f, 0.037f, 0.37f, 3.7f}) {
        const float half = 0.5f * std::cbrt(mass);
        NxActor* body = box(NxVec3(half, half, half), turned(at(offset, 0, 0), turn, 0, 1, 0));
        NxActor* target = box(NxVec3(0.05f, 0.05f, 0.05f), at(0, 0, 0), true);
        NxD6JointDesc desc = jointDesc(body, target, NxVec3(), NxVec3());
        desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_FREE;
        for (NxJointDriveDesc* drive : {&desc.xDrive, &desc.yDrive, &desc.zDrive}) {
            drive->driveType = NX_D6JOINT_DRIVE_POSITION;
            drive->spring = 1e5f;
            drive->forceLimit = 10.0f;
        }
        desc.flags = NX_D6JOINT_SLERP_DRIVE;
        desc.slerpDrive.driveType = NX_D6JOINT_DRIVE_POSITION;
        desc.slerpDrive.spring = 5729.5776f;
        desc.slerpDrive.forceLimit = 1.0f;
        NxD6Joint* joint = join(desc);
        ASSERT_NE(joint, nullptr);
        const float inertia = body->getMassSpaceInertiaTensor().y;
        const float speedBound = 1.25f * std::min(offset / Dt, std::sqrt(2.0f * 10.0f / mass * offset) + 10.0f / mass * Dt);
        const float rateBound = 1.25f * std::min(turn / Dt, std::sqrt(2.0f * 1.0f / inertia * turn) + 1.0f / inertia * Dt);
        float topSpeed = 0.0f, topRate = 0.0f, far = 0.0f, previous = 0.0f;
        int flips = 0;
        for (int frame = 0; frame < 240; ++frame) {
            step(1);
            const float rate = body->getAngularVelocity().y;
            topSpeed = std::max(topSpeed, length(body->getLinearVelocity()));
            topRate = std::max(topRate, length(body->getAngularVelocity()));
            far = std::max(far, std::fabs(body->getGlobalPosition().x));
            flips += frame > 0 && rate * previous < 0.0f && std::fabs(rate) > 1.0f ? 1 : 0;
            previous = rate;
        }
        const NxVec3 x = body->getGlobalPose().M.getColumn(0);
        const float endTurn = std::acos(std::clamp(x.x, -1.0f, 1.0f));
        const float endX = body->getGlobalPosition().x;
        std::printf("%9.4f %10.5f %10.5f %10.3f %10.3f %8d\n", mass, endX, endTurn, topSpeed, topRate, flips);
        EXPECT_LE(topSpeed, speedBound) << mass;
        EXPECT_LE(topRate, rateBound) << mass;
        EXPECT_LE(far, 1.05f * offset) << mass;
        EXPECT_LT(flips, 12) << mass;
        const bool capBinds = mass * offset / (Dt * Dt) > 10.0f || inertia * turn / (Dt * Dt) > 1.0f;
        if (!capBinds) {
            EXPECT_LT(std::fabs(endX), 1e-3f) << mass;
            EXPECT_LT(endTurn, 1e-2f) << mass;
        }
        scene->releaseJoint(*joint);
        scene->releaseActor(*body);
        scene->releaseActor(*target);
    }
}

TEST_F(NxDrives, ADrivenCantileverSagsByTheSolversConvergenceMoreAsItGrowsLessWithMoreIterations)
{
    // Bars of 0.15 m in a row out from a kinematic post, level, under
    // gravity, every joint driven at a new scene's defaults (acceleration
    // springs of 1e6 without damping, swings limited to 45°, the twist to
    // ±45°). An implicit drive holds any chain; the layer's drive rows are
    // solved iteratively with the joints' other rows, so a long chain sags
    // by what the iterations leave: the largest joint angle over 3 s
    // within the bounds documented in the architecture.
    struct Case {
        int bars;
        unsigned iterations;
        float bound;
    };
    const Case cases[] = {{1, 4, 0.02f}, {1, 100, 1e-3f}, {3, 4, 0.4f}, {3, 100, 0.01f}, {10, 100, 0.35f}};
    std::printf("%5s %10s %12s %12s\n", "bars", "iterations", "worst angle", "fastest");
    float z = 0.0f;
    for (const Case& c : cases) {
        z += 2.0f; // apart from the cases before
        NxActor* parent = box(NxVec3(0.1f, 0.1f, 0.1f), at(0, 1, z), true);
        std::vector<NxD6Joint*> joints;
        std::vector<NxActor*> bars;
        for (int i = 0; i < c.bars; ++i) {
            NxActor* beam = box(NxVec3(0.075f, 0.03f, 0.03f), at(0.075f + 0.15f * float(i), 1, z));
            beam->setSolverIterationCount(c.iterations);
            NxD6JointDesc desc = jointDesc(parent, beam, NxVec3(i == 0 ? 0.0f : 0.075f, 0, 0), NxVec3(-0.075f, 0, 0));
            desc.twistMotion = desc.swing1Motion = desc.swing2Motion = NX_D6JOINT_MOTION_LIMITED;
            desc.swing1Limit.value = desc.swing2Limit.value = 0.7853982f;
            desc.twistLimit.low.value = -0.7853982f;
            desc.twistLimit.high.value = 0.7853982f;
            desc.twistDrive.driveType = desc.swingDrive.driveType = NX_D6JOINT_DRIVE_POSITION;
            desc.twistDrive.spring = desc.swingDrive.spring = 1e6f;
            desc.useAccelerationSpring = 1;
            joints.push_back(join(desc));
            ASSERT_NE(joints.back(), nullptr);
            bars.push_back(beam);
            parent = beam;
        }
        float worst = 0.0f, fastest = 0.0f;
        for (int frame = 0; frame < 180; ++frame) {
            step(1);
            for (const NxD6Joint* joint : joints) {
                const NxVec3 a = joint->angles();
                worst = std::max(worst, length(a));
            }
            for (const NxActor* beam : bars)
                fastest = std::max(fastest, length(beam->getAngularVelocity()));
        }
        std::printf("%5d %10u %12.4f %12.3f\n", c.bars, c.iterations, worst, fastest);
        EXPECT_LT(worst, c.bound) << c.bars << " bars, " << c.iterations << " iterations";
        // Without the drives the bars would hang at their 45° limits.
        EXPECT_LT(worst, 0.5f) << c.bars << " bars, " << c.iterations << " iterations";
    }
}

TEST_F(NxDrives, AForceLimitedDriveHoldingALoadDeflectsByTheClosedFormAtRestAndLessOnTheWay)
{
    // A body hung from a kinematic anchor by linear drives whose force limit
    // holds its weight (the constraints' kind), released at the anchor under
    // gravity. At rest it deflects by the law's m·g / k; on the way its
    // first swing falls short of the closed form's peak m·g / k ·
    // (1 + e^(−ζπ/√(1−ζ²))) by the step's damping, more as ω·h = √(k/m)·h
    // grows (the bounds the architecture states), and never passes it.
    struct Case {
        float k, c, mass, limit, lowest;
    };
    const Case cases[] = {{100.0f, 5.0f, 1.0f, 20.0f, 0.94f},
                          {1e3f, 20.0f, 1.0f, 20.0f, 0.82f},
                          {1e4f, 50.0f, 1.0f, 20.0f, 0.70f},
                          {1e5f, 200.0f, 1.0f, 20.0f, 0.65f},
                          {1e5f, 0.0f, 1.0f, 10.0f, 0.60f}};
    std::printf("%8s %6s %6s %6s %10s %10s %7s %10s %10s\n", "k", "c", "w*h", "limit", "peak", "closed", "ratio",
                "at 3 s", "m*g/k");
    float z = 0.0f;
    for (const Case& c : cases) {
        z += 3.0f; // apart from the cases before
        NxActor* anchor = box(NxVec3(0.05f, 0.05f, 0.05f), at(0, 1, z), true);
        const float half = 0.5f * std::cbrt(c.mass);
        NxActor* body = box(NxVec3(half, half, half), at(0, 1, z));
        NxD6JointDesc desc = jointDesc(anchor, body, NxVec3(), NxVec3());
        desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_FREE;
        for (NxJointDriveDesc* drive : {&desc.xDrive, &desc.yDrive, &desc.zDrive}) {
            drive->driveType = NX_D6JOINT_DRIVE_POSITION;
            drive->spring = c.k;
            drive->damping = c.c;
            drive->forceLimit = c.limit;
        }
        ASSERT_NE(join(desc), nullptr);
        double peak = 0.0;
        for (int frame = 0; frame < 180; ++frame) {
            step(1);
            peak = std::max(peak, 1.0 - body->getGlobalPosition().y);
        }
        const double m = body->getMass(), rest = m * 9.81 / c.k, zeta = c.c / (2.0 * std::sqrt(c.k * m));
        const double closed = rest * (1.0 + std::exp(-zeta * 3.14159265358979 / std::sqrt(1.0 - zeta * zeta)));
        const double end = 1.0 - body->getGlobalPosition().y;
        std::printf("%8.0e %6.0f %6.2f %6.0f %10.6f %10.6f %7.3f %10.6f %10.6f\n", c.k, c.c, std::sqrt(c.k / m) * Dt,
                    c.limit, peak, closed, peak / closed, end, rest);
        const std::string what = "k " + std::to_string(c.k) + " c " + std::to_string(c.c);
        EXPECT_LE(peak, 1.02 * closed) << what;
        EXPECT_GE(peak, c.lowest * closed) << what;
        if (c.c > 0.0f) {
            EXPECT_NEAR(end, rest, 0.04 * rest) << what;
        }
    }
}

} // namespace NxDriveTest
