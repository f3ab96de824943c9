#pragma once
/// \file
/// kqc::KQTaskController: the base of the runtime's task controllers (the
/// keyframe controller, type 1, and the PD controller, type 2). It drives
/// the controlled part's controller frame (offset frame x part transform)
/// towards a desired world frame and holds:
/// - the drive frame with six driven flags (rotation x, y, z, translation
///   x, y, z): every desired frame that is set is reduced to the driven
///   degrees of freedom (see setDesiredFrame), the others keeping their
///   current values;
/// - the free-axis flags with their reference frames, which configure the
///   physics drives of the PD controller and what setDesiredPositionAndNormal
///   rotates about;
/// - optionally another character's part that the desired frame follows at
///   each update.
///
/// Memory: the work matrices and the reduction's workspace are allocated
/// once at construction through the allocator (or the numerics' heap);
/// setting a desired frame allocates nothing. Not copyable. Single-threaded
/// (see KQRigid6D.h).

#include "simulation/src/KQTaskController/KQController.h"
#include "simulation/src/KQTaskController/KQRigid6D.h"
#include "simulation/src/KQTaskController/TransformTarget.h"

namespace kqc {

struct ReductionWorkspace;

class KQTaskController : public KQController, public TransformTarget {
public:
    enum Type { Keyframe = 1, PD = 2 };
    /// Indices of the driven flags.
    enum Axis { RotationX = 0, RotationY, RotationZ, TranslationX, TranslationY, TranslationZ };

    KQTaskController(int type, Allocator* allocator, MessageSink* sink);
    ~KQTaskController() override;

    /// Follows the part's target when active and a target part is set (not
    /// -1): target offset frame x target part transform to setDesiredFrame.
    void update(float timeStep) override;
    /// Passes the source's frame at the frame index to setDesiredFrame when
    /// enabled and the source has frames.
    void applySource() override;

    /// The desired frame: a copy of frame, orthonormalised, then reduced to
    /// the driven degrees of freedom against the current world frame.
    virtual void setDesiredFrame(const KQP::Matrix34& frame);
    /// Turns the current frame so that the free rotation axis lies along
    /// normal and puts it at position (see the source for the rules); the
    /// message sink hears about a controller without a free axis (severity
    /// 2, nothing changes) and about an opposite normal (severity 1).
    virtual void setDesiredPositionAndNormal(const KQP::Vector3& position, const KQP::Vector3& normal, float tolerance);

    void setControlledPart(PhysicsInterface* character, int part)
    {
        m_controlledCharacter = character;
        m_controlledPart = part;
    }
    void setTargetPart(PhysicsInterface* character, int part)
    {
        m_targetCharacter = character;
        m_targetPart = part;
    }
    void setOffsetFrame(const KQP::Matrix34& frame) { m_offsetFrame = frame; }
    void setTargetOffsetFrame(const KQP::Matrix34& frame) { m_targetOffsetFrame = frame; }
    /// Offset frame x the controlled part's transform; the identity without
    /// a controlled character.
    void getWorldFrame(KQP::Matrix34& out) const;
    void getDesiredFrame(KQP::Matrix34& out) const { out = m_desiredFrame; }
    const KQP::Matrix34& getOffsetFrame() const { return m_offsetFrame; }
    const KQP::Matrix34& getCurrentFrame() const { return m_currentFrame; }
    /// The free-axis flags (1 = not driven by the physics drives) and the
    /// frames they are meant in: relative to the reference part when a
    /// reference character and part are set, else world.
    void setFreeAxes(std::uint8_t rotationX, std::uint8_t rotationY, std::uint8_t rotationZ,
                     PhysicsInterface* rotationCharacter, int rotationPart, const KQP::Matrix34& rotationFrame,
                     std::uint8_t translationX, std::uint8_t translationY, std::uint8_t translationZ,
                     PhysicsInterface* translationCharacter, int translationPart,
                     const KQP::Matrix34& translationFrame);
    /// The frame whose axes the six driven flags refer to, and the flags
    /// (0 = that degree of freedom keeps its current value).
    void setDriveFrame(const KQP::Matrix34& frame, std::uint8_t rotationX, std::uint8_t rotationY,
                       std::uint8_t rotationZ, std::uint8_t translationX, std::uint8_t translationY,
                       std::uint8_t translationZ);
    int getType() const { return m_type; }
    PhysicsInterface* getControlledCharacter() const { return m_controlledCharacter; }
    int getControlledPart() const { return m_controlledPart; }
    PhysicsInterface* getTargetCharacter() const { return m_targetCharacter; }
    int getTargetPart() const { return m_targetPart; }

protected:
    /// Reduces m_desiredFrame to the driven degrees of freedom against the
    /// current world frame (nothing when all six are driven).
    void reduceDesiredFrame();

    int m_type;
    PhysicsInterface* m_controlledCharacter = nullptr;
    PhysicsInterface* m_targetCharacter = nullptr;
    int m_controlledPart = -1;
    int m_targetPart = -1;
    KQP::Matrix34 m_offsetFrame{1};
    /// World frame of the controller, refreshed by the concrete controllers.
    KQP::Matrix34 m_currentFrame{1};
    KQP::Matrix34 m_desiredFrame{1};
    KQP::Matrix34 m_targetOffsetFrame{1};

    std::uint8_t m_translationFree[3] = {0, 0, 0};
    int m_translationReferencePart = -1;
    PhysicsInterface* m_translationReferenceCharacter = nullptr;
    KQP::Matrix34 m_translationReferenceFrame{1};
    std::uint8_t m_rotationFree[3] = {0, 0, 0};
    int m_rotationReferencePart = -1;
    PhysicsInterface* m_rotationReferenceCharacter = nullptr;
    KQP::Matrix34 m_rotationReferenceFrame{1};

    KQP::Matrix34 m_driveFrame{1};
    std::uint8_t m_driven[6] = {1, 1, 1, 1, 1, 1};

private:
    /// Current frame, desired frame (4 x 4), drive rotation (3 x 3) and
    /// reduced frame (4 x 4) in double precision.
    MatrixD* m_currentWork = nullptr;
    MatrixD* m_desiredWork = nullptr;
    MatrixD* m_driveRotationWork = nullptr;
    MatrixD* m_reducedWork = nullptr;
    ReductionWorkspace* m_reduction = nullptr;
};

} // namespace kqc
