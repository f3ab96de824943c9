#pragma once
/// \file
/// Bullet's discrete world with its constraint solve shared out by island
/// (private to the layer).
///
/// Bodies that touch nothing in common form separate simulation islands, and
/// the solve of one island reads and writes only its own bodies, contacts
/// and constraints. Bullet's own step (`btDiscreteDynamicsWorld`) hands the
/// islands one after another to one solver, gathering consecutive small
/// islands into one call (a batch) until the batch holds more than
/// `m_minimumSolverBatchSize` constraints and contact manifolds. This world
/// gathers the same batches in the same order, each with the same bodies,
/// manifolds and constraints in the same order, and solves them side by
/// side within the step, one solver per thread: every body ends the step
/// bit for bit as Bullet's own step leaves it.
///
/// What two batches may share, and how it is kept safe:
/// - a static body: the solver only reads it (its solver body is a fixed one
///   of the solver's own);
/// - a kinematic body (or any other body the solver writes: it stores its
///   index among the solver's bodies in the body and writes its velocity
///   back): batches sharing one form one group, solved on one thread in
///   Bullet's order;
/// - Bullet's global count of split-impulse recoveries, which its contact
///   row adds to at every pass: the world's solvers use the same row
///   without the count (`NxIslandSolver`).
/// Bullet's profiler is compiled out of the installed library (its zones
/// are empty functions), and its allocator keeps no count.
///
/// Threads: the step runs on the calling thread; only the solve's batches
/// go to helper threads (made when a step first has work for them, joined
/// when the world goes), and the solve ends before the step goes on.
/// Callbacks of the step (the internal tick callbacks, contact callbacks)
/// all run on the calling thread.

#include "platform/physx/NxSolverThreads.h"

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

/// Bullet's sequential-impulse solver whose split-impulse contact row keeps
/// no global count (the only global Bullet's solve writes); everything else
/// is Bullet's, and it solves a batch exactly as Bullet's own does.
class NxIslandSolver : public btSequentialImpulseConstraintSolver {
protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                          int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
};

class NxIslandWorld : public btDiscreteDynamicsWorld {
public:
    /// Threads a solve uses at most by default.
    static constexpr std::size_t MostThreads = 16;

    /// As Bullet's world; the solve uses up to the processors the process
    /// may run on (at most MostThreads).
    NxIslandWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* configuration);
    ~NxIslandWorld() override;

    /// The threads a step's solve may use: 0 for Bullet's own solve on the
    /// world's solver (the reference the islands agree with), 1 for the
    /// islands' path on the calling thread alone, more to share the batches
    /// out. Bullet's own solve is also used whenever the world's solver is
    /// not a plain sequential-impulse solver or its rows are shuffled.
    void setSolveThreads(std::size_t threads) { m_threads = threads; }
    std::size_t solveThreads() const { return m_threads; }

    /// What the last step's solve did: the batches it solved, the groups
    /// they formed (batches sharing a body Bullet's solver writes are one
    /// group), the threads it used.
    struct Solve {
        std::size_t batches = 0, groups = 0, threads = 0;
    };
    const Solve& lastSolve() const { return m_last; }

protected:
    void solveConstraints(btContactSolverInfo& info) override;

private:
    /// One call of Bullet's solver.
    struct Batch {
        std::vector<btCollisionObject*> bodies;
        std::vector<btPersistentManifold*> manifolds;
        std::vector<btTypedConstraint*> constraints;
        bool empty() const { return bodies.empty() && manifolds.empty() && constraints.empty(); }
        /// A rough measure of its solve's work.
        std::size_t cost() const;
    };
    class Gatherer;

    bool islandsApply(const btContactSolverInfo& info) const;
    /// The constraints ordered by island as Bullet orders them.
    void sortConstraints();
    /// The batches Bullet's step would solve, in its order.
    void gatherBatches(const btContactSolverInfo& info);
    /// Groups of batches that share no body the solver writes, the costliest
    /// first.
    void groupBatches();
    void solveBatch(Batch& batch, btSequentialImpulseConstraintSolver& solver, const btContactSolverInfo& info);
    NxIslandSolver& solverOf(std::size_t thread);

    std::size_t m_threads = 1;
    Solve m_last;
    /// Batches in Bullet's order; the first m_batchCount are this step's
    /// (the others keep their storage for later steps).
    std::vector<Batch> m_batches;
    std::size_t m_batchCount = 0;
    /// Each group's batches in Bullet's order; the first m_groupCount are
    /// this step's, solved in the order of m_order (costliest first).
    std::vector<std::vector<std::size_t>> m_groups;
    std::size_t m_groupCount = 0;
    std::vector<std::size_t> m_order, m_costs;
    /// The batch that first took a body the solver writes (for grouping):
    /// the world's bodies by their place in it, others by their address.
    std::vector<std::size_t> m_takenInWorld;
    std::unordered_map<const btCollisionObject*, std::size_t> m_takenOutside;
    /// Union-find over this step's batches, and each root's group.
    std::vector<std::size_t> m_parent, m_groupOfRoot;
    std::vector<std::unique_ptr<NxIslandSolver>> m_solvers;
    std::unique_ptr<NxSolverThreads> m_pool;
};
