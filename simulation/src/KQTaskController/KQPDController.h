#pragma once
/// \file
/// kqc::KQPDController: the task controller (type 2) that pulls the
/// controller frame on the controlled part towards the desired frame with a
/// six-dimensional spring and damper, in one of three modes:
/// - 0 (at construction): every lifecycle step does nothing beyond the
///   base's; `activate` leaves the controller inactive.
/// - 1, physics drive: each lifecycle step calls one of nine hooks that an
///   engine-specific subclass implements with physics joints and drives.
/// - 2, explicit: the controller computes the wrench of a 6D stiffness and a
///   6D damping (KQLinear6DStiffness, KQLinear6DDamping) between its current
///   and desired frames and applies it to the part as a force and a torque,
///   optionally spreading the reaction over other parts. `create` refuses
///   (false) without an allocator, both workspaces or both sets of gains.
///
/// The mode and the reaction mode are set before `create`. Memory: the
/// reaction arrays at construction and the explicit state at `create`, each
/// once, through the allocator (or the numerics' heap); no step allocates.
/// Not copyable. Single-threaded (see KQRigid6D.h).

#include "simulation/src/KQTaskController/KQLinear6DDamping.h"
#include "simulation/src/KQTaskController/KQLinear6DStiffness.h"
#include "simulation/src/KQTaskController/KQTaskController.h"

namespace kqc {

struct ExplicitState;

class KQPDController : public KQTaskController {
public:
    enum Mode { None = 0, PhysicsDrive = 1, Explicit = 2 };

    /// A PD controller of the given type whose reaction may go to up to
    /// reactionCapacity force parts and as many torque parts.
    KQPDController(int type, int reactionCapacity, Allocator* allocator, MessageSink* sink);
    ~KQPDController() override;

    /// Mode 1: createDrive. Mode 2: builds the explicit state; false when
    /// the allocator, a workspace or a set of gains is missing.
    bool create() override;
    void attach() override;
    /// Only while inactive (a second call returns at once): the desired
    /// frame becomes the current world frame, then mode 1 runs
    /// activateDrive; modes 1 and 2 become active. Mode 0 stays inactive.
    void activate() override;
    /// Only while active: the base's update (following a target part), then
    /// updateDrive (mode 1) or the explicit step (mode 2).
    void update(float timeStep) override;
    void postUpdate() override;
    /// Only while active: deactivateDrive (mode 1), then inactive.
    void deactivate() override;
    /// `deactivate`, then detachDrive (mode 1).
    void detach() override;
    void release() override;
    /// The base's operation, then desiredFrameChanged (mode 1) or the
    /// explicit state's desired frame (mode 2).
    void setDesiredFrame(const KQP::Matrix34& frame) override;

    void setMode(int mode) { m_mode = mode; }
    int getMode() const { return m_mode; }
    /// 1: the controller acts between the part and another body.
    void setReactionMode(int mode) { m_reactionMode = mode; }
    int getReactionMode() const { return m_reactionMode; }
    /// The caller-owned scratch of the explicit mode's stiffness and damping.
    void setWorkspaces(KQLinear6DStiffness_tmp* stiffness, KQLinear6DDamping_tmp* damping)
    {
        m_stiffnessWorkspace = stiffness;
        m_dampingWorkspace = damping;
    }
    /// Rotational x, y, z, then translational x, y, z.
    void setStiffnessGains(double rx, double ry, double rz, double tx, double ty, double tz);
    void setDampingGains(double rx, double ry, double rz, double tx, double ty, double tz);
    /// Copies the parts and weights that take the reaction force and torque;
    /// false (nothing stored) when a count exceeds the reaction capacity.
    bool setReactionParts(int forceCount, const int* forceParts, const double* forceWeights, int torqueCount,
                          const int* torqueParts, const double* torqueWeights);
    /// The last force and torque applied (part coordinates), and in world.
    const KQP::Vector3& getForce() const { return m_force; }
    const KQP::Vector3& getTorque() const { return m_torque; }
    const KQP::Vector3& getWorldForce() const { return m_worldForce; }
    const KQP::Vector3& getWorldTorque() const { return m_worldTorque; }

protected:
    /// The physics-drive hooks, called in mode 1 by the lifecycle above.
    virtual void createDrive() = 0;
    virtual void attachDrive() = 0;
    virtual void activateDrive() = 0;
    virtual void desiredFrameChanged() = 0;
    virtual void updateDrive(float timeStep) = 0;
    virtual void postUpdateDrive() = 0;
    virtual void deactivateDrive() = 0;
    virtual void detachDrive() = 0;
    virtual void releaseDrive() = 0;

    int m_mode = None;
    int m_reactionMode = 0;

private:
    /// Builds and frees the explicit state (mode 2).
    bool initExplicit();
    void termExplicit();
    /// Gives the gains, frames and velocities to the stiffness and damping.
    void connectExplicit();
    /// One explicit step of timeStep seconds.
    void stepExplicit(float timeStep);
    /// Spreads the negated world force and torque over the reaction parts.
    void distributeReaction();

    KQLinear6DDamping_tmp* m_dampingWorkspace = nullptr;
    KQLinear6DStiffness_tmp* m_stiffnessWorkspace = nullptr;
    ExplicitState* m_explicit = nullptr;
    double m_stiffnessGains[6] = {};
    double m_dampingGains[6] = {};
    bool m_hasStiffnessGains = false;
    bool m_hasDampingGains = false;
    KQP::Vector3 m_force{0.0f, 0.0f, 0.0f};
    KQP::Vector3 m_torque{0.0f, 0.0f, 0.0f};
    int m_reactionCapacity;
    int m_forcePartCount = 0;
    int* m_forceParts = nullptr;
    double* m_forceWeights = nullptr;
    int m_torquePartCount = 0;
    int* m_torqueParts = nullptr;
    double* m_torqueWeights = nullptr;
    KQP::Vector3 m_applicationPoint{0.0f, 0.0f, 0.0f};
    KQP::Vector3 m_worldForce{0.0f, 0.0f, 0.0f};
    KQP::Vector3 m_worldTorque{0.0f, 0.0f, 0.0f};
    KQP::Vector3 m_reactionForce{0.0f, 0.0f, 0.0f};
    KQP::Vector3 m_reactionTorque{0.0f, 0.0f, 0.0f};
    KQP::Vector3 m_accumulatedTorque{0.0f, 0.0f, 0.0f};
};

} // namespace kqc
