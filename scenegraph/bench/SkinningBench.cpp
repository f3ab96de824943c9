// A skinned character limb's mesh, per frame: a tube of 20,000 vertices
// (200 rings of 100) and 39,800 triangles, bound to a chain of 60 joints
// along its length with 4 influences per vertex. A frame moves the 60
// joints' matrices (one change block) and reads the skin cluster's deformed
// positions and normals and the normals recomputed from the deformed
// positions by a compute normals node fed through a connection. The figure
// to hold is under 1 ms per frame for skinning and normals together.
//
// Beside it: a plain loop of the same skinning and the same normals on
// vectors, without a scene, as the reference the node figure is set
// against.

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/changes/Database.h"
#include "scenegraph/attributes/DeformationTypes.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/nodetypes/ComputeNormalsNode.h"
#include "scenegraph/nodetypes/SkinClusterNode.h"
#include "scenegraph/nodetypes/VertexTriples.h"
#include "scenegraph/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace skinning_bench {

constexpr int Rings = 200;
constexpr int Segments = 100;
constexpr int JointCount = 60;
constexpr int InfluencesPerVertex = 4;
constexpr float Length = 10.0f;
constexpr float Radius = 0.5f;
constexpr int Iterations = 1000;

float jointHeight(int joint) { return Length * float(joint) / float(JointCount - 1); }

/// The mesh in its bind pose, its binding and two poses of the joints.
struct SkinnedTube {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<int> corners; ///< position and normal numbers alike
    /// Per joint, the vertices it moves and their weights.
    std::array<std::vector<int>, JointCount> vertices;
    std::array<std::vector<float>, JointCount> weights;
    std::array<KQP::Matrix34, JointCount> inverseBindPoses;
    /// Two poses of the joints' world matrices the frames alternate
    /// between, so that every frame is a change.
    std::array<std::array<KQP::Matrix34, JointCount>, 2> poses;

    SkinnedTube()
    {
        for (int ring = 0; ring < Rings; ++ring) {
            const float y = Length * float(ring) / float(Rings - 1);
            for (int s = 0; s < Segments; ++s) {
                const float angle = 2.0f * 3.14159265f * float(s) / float(Segments);
                const float c = std::cos(angle), n = std::sin(angle);
                positions.insert(positions.end(), {Radius * c, y, Radius * n});
                normals.insert(normals.end(), {c, 0.0f, n});
                bind(ring * Segments + s, y);
            }
        }
        for (int ring = 0; ring + 1 < Rings; ++ring)
            for (int s = 0; s < Segments; ++s) {
                const int a = ring * Segments + s, b = ring * Segments + (s + 1) % Segments;
                const int c = a + Segments, d = b + Segments;
                corners.insert(corners.end(), {a, b, d, a, d, c});
            }
        for (int j = 0; j < JointCount; ++j) {
            inverseBindPoses[j] = KQP::Matrix34(1);
            inverseBindPoses[j].translation().set(0.0f, -jointHeight(j), 0.0f);
        }
        for (int k = 0; k < 2; ++k)
            poses[k] = bentChain(0.01f + 0.01f * float(k));
    }

    /// Four consecutive joints around the vertex's height, weighted by
    /// nearness and summing to 1.
    void bind(int vertex, float y)
    {
        const float at = y / Length * float(JointCount - 1);
        const int first = std::clamp(int(at) - 1, 0, JointCount - InfluencesPerVertex);
        float w[InfluencesPerVertex];
        float sum = 0.0f;
        for (int i = 0; i < InfluencesPerVertex; ++i)
            sum += w[i] = 1.0f / (1.0f + std::fabs(at - float(first + i)));
        for (int i = 0; i < InfluencesPerVertex; ++i) {
            vertices[first + i].push_back(vertex);
            weights[first + i].push_back(w[i] / sum);
        }
    }

    /// World matrices of the chain with every joint bent by `angle` about z
    /// from its parent, one joint spacing apart.
    static std::array<KQP::Matrix34, JointCount> bentChain(float angle)
    {
        std::array<KQP::Matrix34, JointCount> worlds;
        KQP::Matrix34 local(1);
        local.rotationZ(angle);
        local.translation().set(0.0f, Length / float(JointCount - 1), 0.0f);
        worlds[0] = KQP::Matrix34(1);
        worlds[0].rotationZ(angle);
        worlds[0].translation().setToZero();
        for (int j = 1; j < JointCount; ++j)
            worlds[j] = local * worlds[j - 1];
        return worlds;
    }
};

const SkinnedTube& tube()
{
    static const SkinnedTube data;
    return data;
}

/// The tube in a scene: a skin cluster node with one cluster per joint, its
/// deformed positions connected into the positions of a compute normals
/// node that holds the tube's triangles and normal layout.
class SkinningScene {
public:
    SkinningScene()
    {
        // An editor's bounded history: every frame's pose is an undoable step.
        m_scene.setMaxUndoItems(64);
        m_skin = new sg::SkinClusterNode(L"Skin");
        m_normals = new sg::ComputeNormalsNode(L"Normals");
        m_scene.getRootNodes().add(m_skin);
        m_scene.getRootNodes().add(m_normals);
        const SkinnedTube& data = tube();
        {
            db::ChangeBlock block(&m_scene, L"Bind");
            sg::MeshAttribute& mesh = m_skin->getInputMesh();
            mesh.Vertices().m_vertices->setValue(data.positions);
            mesh.VertexIndices().m_indices->setValue(data.corners);
            mesh.Normals().m_vertices->setValue(data.normals);
            mesh.NormalIndices().m_indices->setValue(data.corners);
            for (int j = 0; j < JointCount; ++j) {
                sg::SkinClusterAttribute* cluster = m_skin->getSkinClusters().add(false);
                cluster->m_inverseBindPose->setValue(data.inverseBindPoses[j]);
                cluster->m_vertexIndices->setValue(data.vertices[j]);
                cluster->m_vertexWeights->setValue(data.weights[j]);
                m_clusters.push_back(cluster);
            }
            sg::MeshAttribute& deformed = m_normals->getInputMesh();
            deformed.Vertices();
            deformed.VertexIndices().m_indices->setValue(data.corners);
            deformed.Normals().m_vertices->setValue(data.normals);
            deformed.NormalIndices().m_indices->setValue(data.corners);
        }
        if (m_scene.connect(*m_skin->getOutputVertices().m_vertices,
                            *m_normals->getInputMesh().Vertices().m_vertices) != sg::ConnectionSuccess)
            throw std::logic_error("the deformed positions could not be connected to the normals");
        setPose(0);
        readSkin();
        readNormals();
    }
    ~SkinningScene() { m_scene.setMaxUndoItems(0); }
    SkinningScene(const SkinningScene&) = delete;
    SkinningScene& operator=(const SkinningScene&) = delete;

    /// Every joint's matrix from pose `k`, in one change block.
    void setPose(int k)
    {
        db::ChangeBlock block(&m_scene, L"Pose");
        for (int j = 0; j < JointCount; ++j)
            m_clusters[j]->m_transform->setValue(tube().poses[k][j]);
    }
    void readSkin() const
    {
        benchmark::DoNotOptimize(m_skin->getOutputVertices().m_vertices->getValue().data());
        benchmark::DoNotOptimize(m_skin->getOutputNormals().m_vertices->getValue().data());
    }
    void readNormals() const { benchmark::DoNotOptimize(m_normals->getOutputNormals().m_vertices->getValue().data()); }
    /// Pulls everything and checks that the frame really computed: the tip
    /// follows the bent chain, off the straight tube's axis.
    void expectDeformed() const
    {
        const std::vector<float>& out = m_skin->getOutputVertices().m_vertices->getValue();
        const std::vector<float>& normals = m_normals->getOutputNormals().m_vertices->getValue();
        if (out.size() != tube().positions.size() || normals.size() != tube().normals.size() ||
            std::fabs(out[out.size() - 2] - Length) < 0.01f)
            throw std::logic_error("the skinning benchmark's scene did not deform the tube");
    }

private:
    sg::Scene m_scene{L"SkinningBench"};
    sg::SkinClusterNode* m_skin = nullptr;
    sg::ComputeNormalsNode* m_normals = nullptr;
    std::vector<sg::SkinClusterAttribute*> m_clusters;
};

/// The same skinning and normals on vectors: the joints' skin matrices and
/// normal matrices, the weighted sums through the same position-to-normals
/// lists, then the unit face normals summed and normalised.
class SkinningReference {
public:
    SkinningReference() : m_positions(tube().positions.size()), m_turned(tube().normals.size()), m_normals(m_turned)
    {
        const SkinnedTube& data = tube();
        m_map.build({data.corners, data.corners, data.positions.size() / 3, data.normals.size() / 3});
    }

    void skin(int k)
    {
        const SkinnedTube& data = tube();
        std::fill(m_positions.begin(), m_positions.end(), 0.0f);
        std::fill(m_turned.begin(), m_turned.end(), 0.0f);
        const float* bindPositions = data.positions.data();
        const float* bindNormals = data.normals.data();
        float* skinned = m_positions.data();
        float* turnedNormals = m_turned.data();
        for (int j = 0; j < JointCount; ++j) {
            const KQP::Matrix34 skin = data.inverseBindPoses[j] * data.poses[k][j];
            KQP::Matrix34 turn(skin);
            turn.translation().setToZero();
            turn.invert();
            turn.transpose3x3();
            const int* vertices = data.vertices[j].data();
            const float* weights = data.weights[j].data();
            const std::size_t entries = data.vertices[j].size();
            for (std::size_t e = 0; e < entries; ++e) {
                const std::size_t v = std::size_t(vertices[e]);
                const float w = weights[e];
                KQP::Vector3 moved;
                skin.transformPoint(sg::tripleAt(bindPositions, v), moved);
                sg::addToTriple(skinned, v, moved * w);
                for (const int n : m_map.normalsOf(v)) {
                    KQP::Vector3 turned;
                    turn.rotateVector(sg::tripleAt(bindNormals, std::size_t(n)), turned);
                    sg::addToTriple(turnedNormals, std::size_t(n), turned * w);
                }
            }
        }
        sg::normaliseTriples(m_turned);
        benchmark::DoNotOptimize(m_positions.data());
        benchmark::DoNotOptimize(m_turned.data());
        benchmark::ClobberMemory();
    }

    void recomputeNormals()
    {
        const std::vector<int>& corners = tube().corners;
        std::fill(m_normals.begin(), m_normals.end(), 0.0f);
        const float* points = m_positions.data();
        float* sums = m_normals.data();
        for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
            const int* corner = corners.data() + t;
            const KQP::Vector3 p0 = sg::tripleAt(points, std::size_t(corner[0]));
            const KQP::Vector3 e1 = sg::tripleAt(points, std::size_t(corner[1])) - p0;
            const KQP::Vector3 e2 = sg::tripleAt(points, std::size_t(corner[2])) - p0;
            KQP::Vector3 face;
            face.cross(e2, e1);
            face.normalise();
            for (int c = 0; c < 3; ++c)
                sg::addToTriple(sums, std::size_t(corner[c]), face);
        }
        sg::normaliseTriples(m_normals);
        benchmark::DoNotOptimize(m_normals.data());
        benchmark::ClobberMemory();
    }

private:
    sg::PositionNormalMap m_map;
    std::vector<float> m_positions;
    std::vector<float> m_turned;
    std::vector<float> m_normals;
};

using Clock = std::chrono::steady_clock;
double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

/// Microseconds per reference frame (skinning, normals), over `Iterations` frames.
std::array<double, 2> referenceMicroseconds()
{
    SkinningReference reference;
    Clock::duration skinning{}, normals{};
    for (int i = 0; i < Iterations; ++i) {
        const Clock::time_point start = Clock::now();
        reference.skin(i & 1);
        const Clock::time_point skinned = Clock::now();
        reference.recomputeNormals();
        normals += Clock::now() - skinned;
        skinning += skinned - start;
    }
    return {microseconds(skinning) / Iterations, microseconds(normals) / Iterations};
}

/// One frame through the nodes: the joints move, the skinned positions and
/// normals and the recomputed normals are read.
void SkinningFrameThroughNodes(benchmark::State& state)
{
    SkinningScene scene;
    scene.setPose(1);
    scene.expectDeformed();
    const std::array<double, 2> referenceUs = referenceMicroseconds();
    std::int64_t frame = 0;
    Clock::duration setting{}, skinning{}, normals{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        scene.setPose(int(++frame & 1));
        const Clock::time_point set = Clock::now();
        scene.readSkin();
        const Clock::time_point skinned = Clock::now();
        scene.readNormals();
        normals += Clock::now() - skinned;
        skinning += skinned - set;
        setting += set - start;
    }
    const double frames = double(state.iterations());
    const double frameUs = microseconds(setting + skinning + normals) / frames;
    state.counters["set_joints_us"] = microseconds(setting) / frames;
    state.counters["skin_us"] = microseconds(skinning) / frames;
    state.counters["normals_us"] = microseconds(normals) / frames;
    state.counters["reference_skin_us"] = referenceUs[0];
    state.counters["reference_normals_us"] = referenceUs[1];
    state.counters["x_reference"] = frameUs / (referenceUs[0] + referenceUs[1]);
}
BENCHMARK(SkinningFrameThroughNodes)->Iterations(Iterations)->Unit(benchmark::kMicrosecond);

/// The plain loop of the same skinning and normals.
void SkinningReferenceLoop(benchmark::State& state)
{
    SkinningReference reference;
    std::int64_t frame = 0;
    for (auto _ : state) {
        reference.skin(int(++frame & 1));
        reference.recomputeNormals();
    }
}
BENCHMARK(SkinningReferenceLoop)->Iterations(Iterations)->Unit(benchmark::kMicrosecond);

} // namespace skinning_bench
