/*
 * Checks a task controller by placing a stub character's part, configuring which axes are driven
 * or free, asking for a frame and reading back the frame the controller settled on. Matrices use
 * the row convention, so in a product the left factor acts first: an offset stands left of the
 * pose it belongs to, and a turn about a world axis stands right. Poses and axis settings go in
 * before the request, because what is kept of a request depends on both. Expected frames are built
 * from the same helper functions and compared with small tolerances, or with tolerance zero where
 * values must pass through unchanged.
 */
#include "simulation/src/KQTaskController/KQLinear6DDamping.h"
#include "simulation/src/KQTaskController/KQLinear6DStiffness.h"
#include "simulation/src/KQTaskController/KQTaskController.h"
#include "simulation/tests/TaskControlSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace KQXSimulation::test::TaskControllerTest {

using KQP::Matrix34;
using KQP::Vector3;

constexpr float Pi = std::numbers::pi_v<float>;

/// Records what the controller reports.
struct Messages : kqc::MessageSink {
    // Reports in order of arrival. The text is copied into a string, so a test can compare it
    // later whatever happens to the pointer that was passed.
    std::vector<std::pair<int, std::wstring>> received;
    void message(int severity, const wchar_t* text) override { received.emplace_back(severity, text); }
};

/// The task controller with the plainest lifecycle: activate and deactivate
/// only switch the active flag.
class PlainTaskController : public kqc::KQTaskController {
public:
    // The sink may be left out, in which case the base class gets a null one; the world frame test
    // builds its loose controller that way.
    explicit PlainTaskController(kqc::MessageSink* sink = nullptr) : KQTaskController(PD, nullptr, sink) {}
    bool create() override { return true; }
    void attach() override {}
    void activate() override { m_active = 1; }
    void postUpdate() override {}
    void deactivate() override { m_active = 0; }
    void detach() override {}
    void release() override {}
};

// Member order matters: the controller receives the address of `messages` and is bound to
// `character`, so both are declared first and are destroyed after it. No drive or free axes are
// set here, and a fresh fixture therefore shows the controller's default, which is to drive
// everything.
struct Fixture {
    TaskCharacter character{2};
    Messages messages;
    PlainTaskController controller{&messages};
    Fixture() { controller.setControlledPart(&character, 0); }

    Matrix34 desired() const
    {
        Matrix34 m;
        controller.getDesiredFrame(m);
        return m;
    }
};

/// The rotation that takes frame a's axes to frame b's (row convention:
/// a x turn = b), as angle and axis.
float turnAngle(const Matrix34& a, const Matrix34& b, Vector3* axis = nullptr)
{
    // Solving a x turn = b gives turn = inverse(a) x b. The second step writes into its own left
    // operand, so `multiply` has to allow its result to alias an input. The translation of `turn`
    // is not used, only its rotation.
    Matrix34 turn;
    turn.setInverseFast(a);
    turn.multiply(turn, b);
    KQP::Quat q;
    turn.toQuat(q);
    Vector3 v;
    q.toRotationVector(v, false);
    if (axis != nullptr)
        *axis = v;
    // The length of the rotation vector is the angle, so `axis` comes out scaled by it and a
    // caller must normalise it before comparing directions. The angle itself carries no sign; a
    // turn the other way shows as a reversed axis.
    return v.magnitude();
}

TEST(TaskControllerTest, AllDrivenKeepsTheOrthonormalisedFrame)
{
    Fixture f;
    // The rows have lengths 2, about 3.04 and 9, and the second is not perpendicular to the first.
    // Tolerance zero below means the controller has to reach exactly the floats that
    // `orthonormalise` gives.
    Matrix34 skewed(Vector3(2, 0, 0), Vector3(0.5f, 3, 0), Vector3(0, 0, 9), Vector3(1, 2, 3));
    f.controller.setDesiredFrame(skewed);
    skewed.orthonormalise();
    EXPECT_TRUE(f.desired().compare(skewed, 0.0f));
}

/// a, then b.
Matrix34 then(const Matrix34& a, const Matrix34& b)
{
    Matrix34 m;
    m.multiply(a, b);
    return m;
}

/// The reduction: which degrees of freedom are driven decides what of the
/// desired frame is kept, the rest stays as the current frame has it.
TEST(TaskControllerTest, ReductionTable)
{
    // Two different positions, so that a result which wrongly took the desired translation would
    // stand out: the table drives rotations only, and every expected frame sits at `here`.
    const Vector3 here(1, 2, 3), there(-2, 0.5f, 4);
    const Matrix34 current = turnedFrame(0.3f, Vector3(0.0f, 0.6f, 0.8f), here);
    const Matrix34 tilted = turnedFrame(0.4f, Vector3(1, 0, 0));
    struct Case {
        const char* name;
        Matrix34 drive;
        // Flags for rx, ry, rz, tx, ty, tz, in the order `setDriveFrame` takes them.
        std::uint8_t driven[6];
        Matrix34 current;
        Matrix34 desired;
        Matrix34 expected;
    };
    const Matrix34 identity(1);
    // With rx and ry driven, what counts is where the free z axis goes. A turn of 0.5 about z
    // leaves z in place, so nothing of it is kept; 0.5 about x tilts z and is kept whole. After a
    // half turn z lands on -z, which by itself fits any perpendicular axis, yet the result must
    // still be the turn about x. The rows with a tilted drive frame show that it makes no
    // difference when no rotation or every rotation is driven.
    const Case cases[] = {
        {"nothing driven: the current frame",
         tilted,
         {0, 0, 0, 0, 0, 0},
         current,
         turnedFrame(1.0f, Vector3(1, 0, 0), there),
         current},
        {"only rx, 0.3 about x",
         identity,
         {1, 0, 0, 0, 0, 0},
         turnedFrame(0, Vector3(1, 0, 0), here),
         turnedFrame(0.3f, Vector3(1, 0, 0), there),
         turnedFrame(0.3f, Vector3(1, 0, 0), here)},
        // Beyond a quarter turn the angle keeps its side (2.5, not 2.5 - pi).
        {"only rx, 2.5 about x",
         identity,
         {1, 0, 0, 0, 0, 0},
         turnedFrame(0, Vector3(1, 0, 0), here),
         turnedFrame(2.5f, Vector3(1, 0, 0), there),
         turnedFrame(2.5f, Vector3(1, 0, 0), here)},
        {"only rz, -2.8 about z",
         identity,
         {0, 0, 1, 0, 0, 0},
         turnedFrame(0, Vector3(1, 0, 0), here),
         turnedFrame(-2.8f, Vector3(0, 0, 1), there),
         turnedFrame(-2.8f, Vector3(0, 0, 1), here)},
        // A half turn about y has no component about x: the angle is 0.
        {"only rx, a half turn about y",
         identity,
         {1, 0, 0, 0, 0, 0},
         current,
         then(current, turnedFrame(Pi, Vector3(0, 1, 0))),
         current},
        {"rx and ry, a turn about the free z dropped",
         identity,
         {1, 1, 0, 0, 0, 0},
         turnedFrame(0, Vector3(1, 0, 0), here),
         turnedFrame(0.5f, Vector3(0, 0, 1), here),
         turnedFrame(0, Vector3(1, 0, 0), here)},
        {"rx and ry, a turn about x kept",
         identity,
         {1, 1, 0, 0, 0, 0},
         turnedFrame(0, Vector3(1, 0, 0), here),
         turnedFrame(0.5f, Vector3(1, 0, 0), here),
         turnedFrame(0.5f, Vector3(1, 0, 0), here)},
        // The free axis reversed: a half turn about a perpendicular axis.
        {"rx and ry, the free z reversed",
         identity,
         {1, 1, 0, 0, 0, 0},
         turnedFrame(0, Vector3(1, 0, 0), here),
         turnedFrame(Pi, Vector3(1, 0, 0), here),
         turnedFrame(Pi, Vector3(1, 0, 0), here)},
        {"all rotations, no translation",
         tilted,
         {1, 1, 1, 0, 0, 0},
         current,
         turnedFrame(1.0f, Vector3(0, 1, 0), there),
         turnedFrame(1.0f, Vector3(0, 1, 0), here)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per row, so no drive setting or pose carries over from the row before.
        Fixture f;
        f.character.transforms[0] = c.current;
        f.controller.setDriveFrame(c.drive, c.driven[0], c.driven[1], c.driven[2], c.driven[3], c.driven[4],
                                   c.driven[5]);
        f.controller.setDesiredFrame(c.desired);
        const Matrix34 reduced = f.desired();
        // Rows 0 to 2 are the axes and row 3 is the translation. Checking them one by one reports
        // an unusable number as such, not merely as a large distance.
        for (int r = 0; r < 4; ++r)
            EXPECT_TRUE(reduced.rows[r].isValid());
        EXPECT_LT(frameDistance(reduced, c.expected), 2e-5f);
    }
}

TEST(TaskControllerTest, OnlyRyAndTyFollowTheDriveFramesYAxis)
{
    Fixture f;
    // Drive frame tilted about x: its y axis is not world y.
    const Matrix34 drive = turnedFrame(0.4f, Vector3(1, 0, 0));
    // The drive frame's y axis in world coordinates. Its world y component is cos 0.4, about 0.92,
    // so a controller that used world y by mistake would miss the tolerances below.
    const Vector3 y = drive.rows[1];
    Matrix34 current = turnedFrame(0.3f, Vector3(0.0f, 0.6f, 0.8f), Vector3(1, 2, 3));
    f.character.transforms[0] = current;
    // The offset moves the controller frame off the part.
    const Matrix34 offset = turnedFrame(0.2f, Vector3(0, 0, 1), Vector3(0, 0.5f, 0));
    f.controller.setOffsetFrame(offset);
    // From here on `current` is the controller frame, the offset applied in the part's own space
    // and then the part's pose. The character keeps the plain pose it was given above.
    current.multiply(offset, current);
    f.controller.setDriveFrame(drive, 0, 1, 0, 0, 1, 0);

    // Desired: turned 0.7 about y and moved by 1, 2, 3 along the drive axes.
    Matrix34 desired;
    // Multiplying from the right turns about a world axis through the world origin, which also
    // swings the translation. The next statement therefore writes the translation afresh instead
    // of adding to it.
    desired.multiply(current, turnedFrame(0.7f, y));
    desired.translation() = current.translation() + drive.rows[0] * 1.0f + drive.rows[1] * 2.0f + drive.rows[2] * 3.0f;
    f.controller.setDesiredFrame(desired);
    Matrix34 expected = desired;
    // The turn is purely about the driven y and survives whole; of the moves 1, 2 and 3 along the
    // drive axes only the 2 along y is left.
    expected.translation() = current.translation() + drive.rows[1] * 2.0f;
    EXPECT_LT(frameDistance(f.desired(), expected), 2e-5f);

    // With a tilt about another axis on top, only a turn about y remains,
    // by the least-squares angle (close to 0.7 for a small tilt).
    desired.multiply(desired, turnedFrame(0.1f, drive.rows[0]));
    f.controller.setDesiredFrame(desired);
    Vector3 axis;
    // The angle may stray from 0.7 by 0.01 because of the added tilt, but the axis is held to
    // 1e-4: no part of the tilt may leak through. Comparing with y, not -y, also fixes the sense
    // of the turn.
    const float angle = turnAngle(current, f.desired(), &axis);
    EXPECT_NEAR(angle, 0.7f, 0.01f);
    axis.normalise();
    EXPECT_TRUE(equals(axis, y, 1e-4f));
}

TEST(TaskControllerTest, SetDesiredPositionAndNormalLaysTheFreeAxisAlongTheNormal)
{
    const Vector3 position(4, 5, 6);
    struct Case {
        const char* name;
        Vector3 normal;
        // The severity of the single message expected, or 0 when none may arrive.
        int severity;
    } cases[] = {
        {"along the free axis", Vector3(0, 0, 2), 0},
        {"sixty degrees off", Vector3(std::sin(Pi / 3), 0, std::cos(Pi / 3)), 0},
        {"opposite", Vector3(0, 0, -1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const Matrix34 current = turnedFrame(0.6f, Vector3(0.0f, 0.6f, 0.8f), Vector3(1, 2, 3));
        f.character.transforms[0] = current;
        f.controller.setFreeAxes(0, 0, 1, nullptr, -1, Matrix34(1), 0, 0, 0, nullptr, -1, Matrix34(1));
        // The first normal has length 2, so the controller has to cope with normals that are not
        // unit vectors; the test normalises its own copy before comparing.
        f.controller.setDesiredPositionAndNormal(position, c.normal, 0.001f);
        const Matrix34 result = f.desired();
        EXPECT_TRUE(equals(result.translation(), position, 0.0f));
        // The free axis (world z), carried with the frame, ends on the normal.
        Vector3 local, moved, n = c.normal;
        n.normalise();
        current.inverseRotateVector(Vector3(0, 0, 1), local);
        result.rotateVector(local, moved);
        EXPECT_TRUE(equals(moved, n, 1e-5f));
        if (c.severity == 0) {
            EXPECT_TRUE(f.messages.received.empty());
        } else {
            ASSERT_EQ(f.messages.received.size(), 1u);
            EXPECT_EQ(f.messages.received[0], std::make_pair(1, std::wstring(L"KQTaskController: singular case.")));
            // Turning an axis onto its opposite can be done about any perpendicular axis, so only
            // the angle is checked and the choice of axis is left open.
            EXPECT_NEAR(turnAngle(current, result), Pi, 1e-3f);
        }
        // Selects the first case alone: the sixty degree normal has x of about 0.87 and the
        // opposite one has z = -1. The axis already lies on the normal there, so the frame must
        // not turn at all.
        if (c.normal.x == 0.0f && c.normal.z > 0.0f) {
            EXPECT_LT(turnAngle(current, result), 1e-5f);
        }
    }
}

TEST(TaskControllerTest, SetDesiredPositionAndNormalRefusesAControllerWithoutAFreeAxis)
{
    Fixture f;
    const Matrix34 before = turnedFrame(0.2f, Vector3(1, 0, 0), Vector3(7, 8, 9));
    // Stored while everything is still driven, so the whole frame is kept and any change by the
    // refused call below would show.
    f.controller.setDesiredFrame(before);
    // Two free rotation axes and no free translation: not permitted.
    f.controller.setFreeAxes(1, 1, 0, nullptr, -1, Matrix34(1), 0, 0, 0, nullptr, -1, Matrix34(1));
    f.controller.setDesiredPositionAndNormal(Vector3(1, 1, 1), Vector3(0, 1, 0), 0.001f);
    // ASSERT, not EXPECT, because the lines after it index the first message.
    ASSERT_EQ(f.messages.received.size(), 1u);
    EXPECT_EQ(f.messages.received[0].first, 2);
    EXPECT_EQ(f.messages.received[0].second,
              L"KQTaskController: try to set a desired position and normal with a wrongly reduced controller.");
    EXPECT_TRUE(f.desired().compare(before, 0.0f));

    // A free translation alone is permitted: the rotation stays, the
    // position is taken.
    Fixture g;
    // Here `before` goes in as the part's pose and not as a desired frame, since the rotation that
    // must survive is the current one. The normal passed below must have no effect.
    g.character.transforms[0] = before;
    g.controller.setFreeAxes(0, 0, 0, nullptr, -1, Matrix34(1), 1, 0, 0, nullptr, -1, Matrix34(1));
    g.controller.setDesiredPositionAndNormal(Vector3(1, 1, 1), Vector3(0, 1, 0), 0.001f);
    Matrix34 expected = before;
    expected.translation().set(1, 1, 1);
    EXPECT_LT(frameDistance(g.desired(), expected), 1e-6f);
    EXPECT_TRUE(g.messages.received.empty());
}

TEST(TaskControllerTest, UpdateFollowsATargetPartOnlyWhenActiveAndSet)
{
    Fixture f;
    TaskCharacter other(3);
    other.transforms[2] = turnedFrame(0.5f, Vector3(0, 1, 0), Vector3(3, 0, 0));
    const Matrix34 targetOffset = turnedFrame(0.0f, Vector3(1, 0, 0), Vector3(0, 1, 0));
    f.controller.setTargetOffsetFrame(targetOffset);
    // Taken before a target is set; the first two updates must leave exactly this frame.
    const Matrix34 start = f.desired();

    f.controller.setTargetPart(&other, -1);
    f.controller.activate();
    f.controller.update(0.1f);
    EXPECT_TRUE(f.desired().compare(start, 0.0f)) << "target part -1 never follows";

    f.controller.setTargetPart(&other, 2);
    f.controller.deactivate();
    f.controller.update(0.1f);
    EXPECT_TRUE(f.desired().compare(start, 0.0f)) << "an inactive controller does not follow";

    f.controller.activate();
    f.controller.update(0.1f);
    Matrix34 followed;
    // The offset acts in the target's own axes, then the target's pose. The shift (0, 1, 0) is
    // unchanged by a turn about y and then moved by (3, 0, 0), so the followed frame has its
    // origin at (3, 1, 0).
    followed.multiply(targetOffset, other.transforms[2]);
    EXPECT_LT(frameDistance(f.desired(), followed), 1e-6f);
}

TEST(TaskControllerTest, WorldFrameAndTransformSources)
{
    PlainTaskController loose;
    Matrix34 world;
    loose.getWorldFrame(world);
    EXPECT_TRUE(world.compare(Matrix34(1), 0.0f)) << "no controlled character: the identity";
    // A character without a controlled part (−1): the offset from the
    // identity, the character asked for no part.
    TaskCharacter partless{1};
    // Deliberately not the identity: if part -1 were read as part 0, this pose would show up in
    // the world frame.
    partless.transforms[0] = turnedFrame(0.4f, Vector3(0, 0, 1), Vector3(3, 0, 0));
    loose.setControlledPart(&partless, -1);
    const Matrix34 offset = turnedFrame(0.3f, Vector3(1, 0, 0), Vector3(0, 1, 0));
    loose.setOffsetFrame(offset);
    loose.getWorldFrame(world);
    EXPECT_LT(frameDistance(world, offset), 1e-6f);

    Fixture f;
    const Matrix34 frames[2] = {turnedFrame(0.1f, Vector3(1, 0, 0), Vector3(1, 0, 0)),
                                turnedFrame(0.2f, Vector3(0, 1, 0), Vector3(0, 2, 0))};
    // The sources and their frames are locals of the test, so the controller only borrows them and
    // must not free them.
    kqc::TransformSource first, second;
    first.kind = second.kind = kqc::TransformSource::EveryStep;
    first.frames = frames;
    second.frames = frames;
    kqc::TransformSource* sources[2] = {&first, &second};
    f.controller.setSources(sources, 2);
    // Both sources share the same frames, so the source pointer and the frame index are checked
    // separately.
    f.controller.selectSource(1, 1);
    EXPECT_EQ(f.controller.getSource(), &second);
    // With two sources, index 2 is one past the last. The whole call is dropped, including its
    // frame index 0, which is why the index is still 1 afterwards.
    f.controller.selectSource(2, 0);
    EXPECT_EQ(f.controller.getSource(), &second) << "an index beyond the count is ignored";
    EXPECT_EQ(f.controller.getFrameIndex(), 1);

    // A source is selected, but nothing has enabled the target yet, so the desired frame is still
    // the identity it started with.
    f.controller.applySource();
    EXPECT_TRUE(f.desired().compare(Matrix34(1), 0.0f)) << "a disabled target applies nothing";
    f.controller.setEnabled(1);
    f.controller.applySource();
    EXPECT_LT(frameDistance(f.desired(), frames[1]), 1e-6f);
}

// The controllers own workspaces that a member-wise copy would free twice.
static_assert(!std::is_copy_constructible_v<kqc::KQTaskController> &&
              !std::is_copy_assignable_v<kqc::KQTaskController>);
// Checked at compile time, so giving one of these classes a copy constructor stops the build of
// this test.
static_assert(!std::is_copy_constructible_v<kqc::KQLinear6DStiffness> &&
              !std::is_copy_constructible_v<kqc::KQLinear6DDamping>);

} // namespace KQXSimulation::test::TaskControllerTest
