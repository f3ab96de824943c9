/*
 * Solves a step's contacts and joints in groups of islands that can run on several threads, or
 * leaves the step to Bullet's own code when the solver or its settings rule that out.
 * solveConstraints sorts the constraints by island, lets the island manager's callback record
 * batches, joins batches that write a common body into groups and hands the groups out, costliest
 * first. The order matters: gathering searches the sorted constraints, and grouping reads the
 * finished batches. Batches and groups are kept between steps, so m_batchCount and m_groupCount,
 * not the vectors' sizes, tell how many entries belong to this step.
 */
#include "platform/physx/NxIslandWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <numeric>
#include <typeinfo>

namespace {

/// A constraint's island: its first body's, or its second's when the first
/// is in none (static or kinematic), as Bullet's step sorts them.
int islandOf(const btTypedConstraint* constraint)
{
    const int first = constraint->getRigidBodyA().getIslandTag();
    return first >= 0 ? first : constraint->getRigidBodyB().getIslandTag();
}

// Compares nothing but the island, the same key the gatherer's binary searches use; the two must
// stay in agreement.
struct ByIsland {
    bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const { return islandOf(a) < islandOf(b); }
};

/// Whether Bullet's solver writes the body when a batch takes it (a moving
/// or kinematic rigid body); the others it only reads.
bool writtenBySolver(const btCollisionObject* object)
{
    const btRigidBody* body = btRigidBody::upcast(object);
    // A kinematic body can have an inverse mass of zero, so the mass test alone would miss it and
    // two threads could then write it at once.
    return body && (body->getInvMass() != 0 || body->isKinematicObject());
}

// The body's push and turn velocity measured along the row: with normal (0, 1, 0), push (0, 2, 0)
// and no turn the result is 2.
btScalar alongRow(const btVector3& normal, const btVector3& push, const btVector3& arm, const btVector3& turn)
{
    // Term by term in the order of the solver's own row (no vector dot,
    // whose order a vectorised build may change).
    const btScalar linear = normal.x() * push.x() + normal.y() * push.y() + normal.z() * push.z();
    const btScalar angular = arm.x() * turn.x() + arm.y() * turn.y() + arm.z() * turn.z();
    return linear + angular;
}

/// Bullet's split-impulse contact row (projected Gauss–Seidel on the push
/// velocities), without its global count of recoveries.
btScalar resolvePenetration(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row)
{
    // A row without penetration to resolve keeps this zero and leaves both bodies and the applied
    // impulse untouched.
    btScalar impulse = 0;
    if (row.m_rhsPenetration) {
        const btScalar applied = row.m_appliedPushImpulse;
        impulse = row.m_rhsPenetration - applied * row.m_cfm;
        impulse -= alongRow(row.m_contactNormal1, a.internalGetPushVelocity(), row.m_relpos1CrossNormal,
                            a.internalGetTurnVelocity()) *
                   row.m_jacDiagABInv;
        impulse -= alongRow(row.m_contactNormal2, b.internalGetPushVelocity(), row.m_relpos2CrossNormal,
                            b.internalGetTurnVelocity()) *
                   row.m_jacDiagABInv;
        // The running total is clamped, not this step's share, so a later iteration may take back
        // what an earlier one gave. With a lower limit of 0, 2 applied and an impulse of -5 the
        // sum is -3: the impulse becomes -2 and the total 0.
        const btScalar sum = applied + impulse;
        if (sum < row.m_lowerLimit) {
            impulse = row.m_lowerLimit - applied;
            row.m_appliedPushImpulse = row.m_lowerLimit;
        } else {
            row.m_appliedPushImpulse = sum;
        }
        a.internalApplyPushImpulse(row.m_contactNormal1 * a.internalGetInvMass(), row.m_angularComponentA, impulse);
        b.internalApplyPushImpulse(row.m_contactNormal2 * b.internalGetInvMass(), row.m_angularComponentB, impulse);
    }
    return btScalar(impulse * (1.0 / row.m_jacDiagABInv));
}

} // namespace

btScalar NxIslandSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                      btPersistentManifold** manifolds, int numManifolds,
                                                      btTypedConstraint** constraints, int numConstraints,
                                                      const btContactSolverInfo& info, btIDebugDraw* debugDrawer)
{
    // The setup chooses the rows' functions when the solver mode changes;
    // the split-impulse row is ours from then on.
    const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    // Must follow the base call, which may set the pointer itself. Bullet's own function counts in
    // a global, which solvers on several threads would write at once.
    m_resolveSplitPenetrationImpulse = resolvePenetration;
    return result;
}

/// Records the islands Bullet's island manager hands out into the batches
/// Bullet's own step would solve.
class NxIslandWorld::Gatherer : public btSimulationIslandManager::IslandCallback {
public:
    Gatherer(NxIslandWorld& world, const btContactSolverInfo& info) : m_world(world), m_info(info) {}

    // Copies the pointers into the open batch, because the batches are solved after the island
    // manager has finished its walk. A negative island id stands for the whole world unsplit and
    // takes the full range of constraints.
    void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                       int islandId) override
    {
        btAlignedObjectArray<btTypedConstraint*>& sorted = m_world.m_sortedConstraints;
        btTypedConstraint** begin = sorted.size() ? &sorted[0] : nullptr;
        btTypedConstraint** end = begin + sorted.size();
        if (islandId >= 0) {
            // Sorted by island, the island's constraints lie together.
            begin =
                std::partition_point(begin, end, [&](const btTypedConstraint* c) { return islandOf(c) < islandId; });
            // Searches on from the first match, where the island's constraints come before the
            // rest. For islands 1, 1, 3, 3, 4 and id 3 the range is places 2 to 4, end excluded;
            // an island without constraints gets an empty range.
            end = std::partition_point(begin, end, [&](const btTypedConstraint* c) { return islandOf(c) == islandId; });
        }
        // May be a batch that earlier small islands already share. With a minimum of 128, 103
        // constraints and manifolds keep it open, and 30 more bring it to 133 and close it.
        Batch& batch = open();
        batch.bodies.insert(batch.bodies.end(), bodies, bodies + numBodies);
        batch.manifolds.insert(batch.manifolds.end(), manifolds, manifolds + numManifolds);
        batch.constraints.insert(batch.constraints.end(), begin, end);
        // Unsplit islands, and every island when batches hold one, are
        // solved at once; others wait until their batch is large enough.
        if (islandId < 0 || m_info.m_minimumSolverBatchSize <= 1 ||
            int(batch.constraints.size() + batch.manifolds.size()) > m_info.m_minimumSolverBatchSize)
            close();
    }
    /// The batch still open is solved after the last island.
    void finish()
    {
        // Without this, islands still waiting for the minimum size would never be solved.
        if (m_open)
            close();
    }

private:
    Batch& open()
    {
        // Takes over a slot left from an earlier step where there is one; clearing the vectors
        // keeps their memory.
        if (!m_open) {
            if (m_world.m_batches.size() == m_world.m_batchCount)
                m_world.m_batches.emplace_back();
            Batch& batch = m_world.m_batches[m_world.m_batchCount];
            batch.bodies.clear();
            batch.manifolds.clear();
            batch.constraints.clear();
            m_open = true;
        }
        return m_world.m_batches[m_world.m_batchCount];
    }
    void close()
    {
        // An empty batch is not counted, so the next open() takes the same slot again.
        m_open = false;
        if (!m_world.m_batches[m_world.m_batchCount].empty())
            ++m_world.m_batchCount;
    }

    NxIslandWorld& m_world;
    const btContactSolverInfo& m_info;
    bool m_open = false;
};

std::size_t NxIslandWorld::Batch::cost() const
{
    // A rough weight, used for ordering the groups and not for the result: 4 bodies, 2 constraints
    // and 10 contacts give 4 + 12 + 30 = 46.
    std::size_t contacts = 0;
    for (const btPersistentManifold* manifold : manifolds)
        contacts += std::size_t(manifold->getNumContacts());
    return bodies.size() + 6 * constraints.size() + 3 * contacts;
}

NxIslandWorld::NxIslandWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration),
      m_threads(std::min(NxSolverThreads::processors(), MostThreads))
{
}

NxIslandWorld::~NxIslandWorld() = default;

bool NxIslandWorld::islandsApply(const btContactSolverInfo& info) const
{
    // The exact type is compared because the batches go to NxIslandSolver objects, which would
    // bypass whatever a derived solver overrides. Random row order is excluded since each solver
    // draws from its own seed, and the result would depend on which thread took which group.
    return m_threads > 0 && m_constraintSolver &&
           typeid(*m_constraintSolver) == typeid(btSequentialImpulseConstraintSolver) &&
           !(info.m_solverMode & SOLVER_RANDMIZE_ORDER);
}

void NxIslandWorld::solveConstraints(btContactSolverInfo& info)
{
    if (!islandsApply(info)) {
        m_last = Solve();
        btDiscreteDynamicsWorld::solveConstraints(info);
        return;
    }
    sortConstraints();
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
    gatherBatches(info);
    groupBatches();
    // No more threads than groups. Without any group this is 0, the loop below does nothing, and
    // the record still says one thread.
    const std::size_t threads = std::min(m_threads, m_groupCount);
    m_last = Solve{m_batchCount, m_groupCount, std::max<std::size_t>(threads, 1)};
    if (threads <= 1) {
        for (std::size_t b = 0; b < m_batchCount; ++b)
            solveBatch(m_batches[b], solverOf(0), info);
    } else {
        if (!m_pool)
            m_pool = std::make_unique<NxSolverThreads>();
        m_pool->grow(threads);
        // Solvers are made before the run, one for each pool thread, so that the vector does not
        // change while threads index it.
        while (m_solvers.size() < m_pool->threads())
            m_solvers.push_back(std::make_unique<NxIslandSolver>());
        // A task number is a place in m_order, not a group. One thread solves a group's batches in
        // sequence, as they share bodies.
        m_pool->run(m_groupCount, threads, [&](std::size_t task, std::size_t thread) {
            for (const std::size_t b : m_groups[m_order[task]])
                solveBatch(m_batches[b], *m_solvers[thread], info);
        });
    }
    m_constraintSolver->allSolved(info, getDebugDrawer());
}

void NxIslandWorld::sortConstraints()
{
    // Sorts a copy, leaving the world's own list in its order.
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i)
        m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort(ByIsland());
}

void NxIslandWorld::gatherBatches(const btContactSolverInfo& info)
{
    m_batchCount = 0;
    Gatherer gatherer(*this, info);
    m_islandManager->buildAndProcessIslands(getDispatcher(), this, &gatherer);
    gatherer.finish();
}

// Joins batches with a union-find: batches writing the same body end under one root. If batches 0
// and 2 share a body and 1 stands alone, the groups are {0, 2} and {1}.
void NxIslandWorld::groupBatches()
{
    m_parent.resize(m_batchCount);
    std::iota(m_parent.begin(), m_parent.end(), std::size_t(0));
    const auto root = [this](std::size_t b) {
        // Halves the path while climbing, which keeps later lookups short.
        while (m_parent[b] != b)
            b = m_parent[b] = m_parent[m_parent[b]];
        return b;
    };
    // Bodies of the world by their place in it; any other in a map.
    const std::size_t none = m_batchCount;
    m_takenInWorld.assign(std::size_t(m_collisionObjects.size()), none);
    m_takenOutside.clear();
    for (std::size_t b = 0; b < m_batchCount; ++b) {
        const auto take = [&](const btCollisionObject* body) {
            if (!writtenBySolver(body))
                return;
            // The index alone is no proof of membership, so the object at that place is compared
            // too.
            const int place = body->getWorldArrayIndex();
            std::size_t& taker = place >= 0 && place < m_collisionObjects.size() && m_collisionObjects[place] == body
                                     ? m_takenInWorld[std::size_t(place)]
                                     : m_takenOutside.emplace(body, none).first->second;
            if (taker == none) {
                taker = b;
                return;
            }
            const std::size_t x = root(taker), y = root(b);
            // The smaller root wins, so a group's root is its first batch. The body keeps its
            // first taker, which is enough, since later takers join that one's group.
            m_parent[std::max(x, y)] = std::min(x, y);
        };
        const Batch& batch = m_batches[b];
        for (const btCollisionObject* body : batch.bodies)
            take(body);
        // Kinematic bodies belong to no island and show up just here and in the constraints: a
        // moving platform touched by two separate stacks puts their batches in one group.
        for (const btPersistentManifold* manifold : batch.manifolds) {
            take(manifold->getBody0());
            take(manifold->getBody1());
        }
        for (const btTypedConstraint* constraint : batch.constraints) {
            take(&constraint->getRigidBodyA());
            take(&constraint->getRigidBodyB());
        }
    }
    // Each group's batches in Bullet's order; groups by their first batch.
    m_groupCount = 0;
    // m_batchCount marks a root that has no group yet; no batch has that index.
    m_groupOfRoot.assign(m_batchCount, m_batchCount);
    for (std::size_t b = 0; b < m_batchCount; ++b) {
        std::size_t& group = m_groupOfRoot[root(b)];
        if (group == m_batchCount) {
            group = m_groupCount++;
            if (m_groups.size() < m_groupCount)
                m_groups.emplace_back();
            m_groups[group].clear();
        }
        m_groups[group].push_back(b);
    }
    // The costliest first, so that the threads finish together.
    m_costs.assign(m_groupCount, 0);
    for (std::size_t g = 0; g < m_groupCount; ++g)
        for (const std::size_t b : m_groups[g])
            m_costs[g] += m_batches[b].cost();
    m_order.resize(m_groupCount);
    std::iota(m_order.begin(), m_order.end(), std::size_t(0));
    // Stable, so groups of equal cost keep their order: costs 10, 46, 10 give 1, 0, 2.
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this](std::size_t x, std::size_t y) { return m_costs[x] > m_costs[y]; });
}

void NxIslandWorld::solveBatch(Batch& batch, btSequentialImpulseConstraintSolver& solver,
                               const btContactSolverInfo& info)
{
    // The solver keeps its working rows between calls, so one solver must not serve two threads at
    // once.
    solver.solveGroup(batch.bodies.data(), int(batch.bodies.size()), batch.manifolds.data(),
                      int(batch.manifolds.size()), batch.constraints.data(), int(batch.constraints.size()), info,
                      getDebugDrawer(), getDispatcher());
}

NxIslandSolver& NxIslandWorld::solverOf(std::size_t thread)
{
    // May grow the vector, so it is called outside the threaded run; references stay valid because
    // the solvers are held by pointer.
    while (m_solvers.size() <= thread)
        m_solvers.push_back(std::make_unique<NxIslandSolver>());
    return *m_solvers[thread];
}
