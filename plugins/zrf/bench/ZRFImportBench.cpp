// Importing a ZRF file into a scene beside reading the same file into a
// ZRF model alone (the reference: what the library's reader costs).
// - ImportAnimation / ReadAnimation: a chain of 60 joints with 10,000
//   frames of translation and rotation keys each.
// - ImportSkinnedMesh / ReadSkinnedMesh: a 100,000-triangle mesh placed
//   under the root of 60 joints, skinned by one skin cluster whose every
//   joint moves the points of its own strip of the mesh.
// Each import runs in a new scene; the scene is made new outside the timing.

#include "core/animation/XAnimation.h"
#include "core/animation/XAnimationLayers.h"
#include "core/application/XSettings.h"
#include "core/bench/BenchApplication.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDeformers.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/objects/XModule.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XShapes.h"
#include "platform/kqutils/StringUtils.h"
#include "platform/zrf/ZRFDeformers.h"
#include "platform/zrf/ZRFGeometry.h"
#include "platform/zrf/ZRFModel.h"
#include "plugins/zrf/ZRFSceneImport.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace ZRFImportBench {

// Joints sit 0.1 apart, the root included, so the chain runs from y = 0.1 to y = 6.0, and the mesh
// is made 6 high to match it.
constexpr int kJoints = 60;
constexpr int kFrames = 10000;
constexpr int kGrid = 224; ///< 224 x 224 quads: 100,352 triangles

/// A chain of joints "j0" > "j1" > ...; their ids in order.
std::vector<std::uint32_t> addChain(ZRF::XModel& model)
{
    std::vector<std::uint32_t> ids;
    ZRF::XJoint* parent = nullptr;
    for (int j = 0; j < kJoints; ++j) {
        auto* joint = dynamic_cast<ZRF::XJoint*>(model.CreateNode(ZRF::JointKind));
        joint->SetName("j" + std::to_string(j));
        joint->SetTranslation({0.0f, 0.1f, 0.0f});
        if (parent)
            parent->AddChild(joint);
        parent = joint;
        ids.push_back(joint->GetID());
    }
    // Bind poses are updated in a second pass, root first, so that each joint already has its
    // translation and its whole line of parents when its turn comes.
    for (std::uint32_t id : ids)
        dynamic_cast<ZRF::XBone*>(model.FindNode(id))->UpdateBindPose();
    return ids;
}

// Returns the file's bytes, not a path. The keys are dense: 60 joints with 10,000 translations and
// as many rotations each make 600,000 of either kind.
std::string writeAnimation()
{
    ZRF::XModel model;
    const std::vector<std::uint32_t> joints = addChain(model);
    auto* cycle = dynamic_cast<ZRF::XAnimCycle*>(model.CreateNode(ZRF::AnimCycleKind));
    cycle->SetName("untitled");
    cycle->SetFrameTimes(0.0f, static_cast<float>(kFrames), kFrames);
    cycle->SetFrameRate(25.0f);
    for (std::uint32_t id : joints) {
        ZRF::XSampledKeys* keys = cycle->AddSampledKeys(id);
        for (int f = 0; f < kFrames; ++f) {
            // The step of 0.04 is one frame at the cycle's rate of 25, so frame 25 has t = 1 and
            // the last frame, 9,999, has t = 399.96. Using the sine makes neighbouring keys
            // differ.
            const float t = static_cast<float>(f) * 0.04f;
            keys->Translations().push_back({std::sin(t), 0.1f, 0.0f});
            keys->Rotations().push_back(ZR::XEulerAngles{0.0f, 0.0f, std::sin(t)}.AsQuaternion());
        }
    }
    return model.Write();
}

// The mesh, its instance, the skin cluster and the joints refer to one another by node id, so each
// node is created before another one stores its id.
std::string writeSkinnedMesh()
{
    ZRF::XModel model;
    const std::vector<std::uint32_t> joints = addChain(model);
    auto* mesh = dynamic_cast<ZRF::XPolygonMesh*>(model.CreateNode(ZRF::PolygonMeshKind));
    mesh->SetName("body");
    // The points are laid out row by row, 225 to a row because 224 quads need one more point than
    // their number: 225 x 225 = 50,625 points. The face indices below depend on this order.
    for (int y = 0; y <= kGrid; ++y)
        for (int x = 0; x <= kGrid; ++x)
            mesh->Points().push_back({static_cast<float>(x) / kGrid, static_cast<float>(y) / kGrid * 6.0f, 0.0f});
    // One normal serves the whole flat mesh. Its index list still needs an entry for every face
    // corner, so each quad adds four zeros.
    ZRF::XVertexSet normals{ZRF::XPolygonMesh::NormalSemantic, {{0, 0, 1}}, {}};
    const int row = kGrid + 1;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            // Index of the quad's lower left point. For x = 0, y = 0 the corners are 0, 1, 226,
            // 225, which run counter-clockwise seen from +z and so agree with the normal (0, 0,
            // 1).
            const int corner = y * row + x;
            mesh->FaceSizes().push_back(4);
            for (int p : {corner, corner + 1, corner + row + 1, corner + row})
                mesh->PointIndices().push_back(p);
            normals.indices.insert(normals.indices.end(), 4, 0);
        }
    mesh->VertexSets().push_back(normals);

    auto* instance = dynamic_cast<ZRF::XObjectInstance*>(model.CreateNode(ZRF::ObjectInstanceKind));
    instance->SetGeometry(mesh->GetID());
    // The instance hangs under the root joint, which is the first id that addChain returned.
    instance->SetParentBone(joints.front());
    auto* skin = dynamic_cast<ZRF::XSkinCluster*>(model.CreateNode(ZRF::SkinClusterKind));
    skin->SetName("bodySkin");
    skin->SetAffected(mesh->GetID());
    // The link is stored on both sides: the skin names the mesh it affects, and the mesh lists the
    // skin among its deformers.
    mesh->DeformerQueue().push_back(skin->GetID());
    const int points = static_cast<int>(mesh->Points().size());
    for (int j = 0; j < kJoints; ++j) {
        ZRF::XSkinCluster::Influence influence{joints[static_cast<std::size_t>(j)], {}};
        // Multiplying before dividing spreads the remainder, and each strip starts where the one
        // before ended, so no point is skipped or weighted twice. Joint 0 takes points 0 to 842,
        // joint 1 takes 843 to 1686, and joint 59 ends at exactly 50,625. The largest product, 60
        // x 50,625, fits easily in an int.
        for (int p = j * points / kJoints; p < (j + 1) * points / kJoints; ++p)
            influence.weights.push_back({1.0f, p});
        skin->Influences().push_back(std::move(influence));
    }
    return model.Write();
}

/// The file in the temporary folder, written once per process.
std::wstring fileOf(const char* name, const std::string& bytes)
{
    // The process id keeps benchmark processes running at the same time from writing over each
    // other's files.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("ZRFImportBench-" + std::to_string(getpid()) + "-" + name))
                                 .string();
    // The bytes go through a model because Save is what writes the file. An empty path tells the
    // caller that reading or saving failed.
    ZRF::XModel model;
    if (!model.Read(bytes) || !model.Save(path))
        return {};
    return KQutils::stringToWstring(path);
}

const std::wstring& animationFile()
{
    // The static is set on the first call only, so the import and read benchmarks share one file,
    // and repeated runs of a benchmark function do not write it again.
    static const std::wstring path = fileOf("animation.zrf", writeAnimation());
    return path;
}

const std::wstring& skinnedMeshFile()
{
    static const std::wstring path = fileOf("skinned.zrf", writeSkinnedMesh());
    return path;
}

/// The application with the commands' options and the definitions an
/// import makes.
void prepare(KQX::XApplication& app, KQX::XScene& scene)
{
    // importFile returns false without its settings object, so the command definitions and then
    // their settings are set up before any import.
    KQX::RegisterCommandDefinitions(app.Settings());
    KQX::CreateCommandSettings(app.Settings());
    KQX::XModule& module = scene.CoreModule();
    for (KQX::XObjectDef* definition : std::initializer_list<KQX::XObjectDef*>{
             new KQX::XRenderObjectDef, new KQX::XTransformDef, new KQX::XJointDef, new KQX::XCharacterDef,
             new KQX::XSceneSettingsDef, new KQX::XSelectionDef, new KQX::XAnimationLayersDef, new KQX::XAnimationDef,
             new KQX::XShapeDef, new KQX::XMeshDef, new KQX::XMeshInstanceDef, new KQX::XDeformerDef,
             new KQX::XSkinClusterDef, new KQX::XBlendShapeDef})
        module.Register(definition);
    // The scene is made new only after the definitions are registered, so that they are available
    // to it from the start.
    scene.New();
}

void timeImport(benchmark::State& state, const std::wstring& path)
{
    // The scene belongs to this scope, which must stay alive until the last iteration has
    // finished.
    KQX::bench::ApplicationScope scope;
    KQX::XScene& scene = scope.scene();
    prepare(KQX::XApplication::Instance(), scene);
    for (auto _ : state) {
        state.PauseTiming();
        // Without a new scene each iteration would add to the objects of the one before, and later
        // imports would be measured in an ever larger scene.
        scene.New();
        state.ResumeTiming();
        if (!zrfplugin::importFile(scene, path))
            state.SkipWithError("the import failed");
    }
}

void timeRead(benchmark::State& state, const std::wstring& path)
{
    // Load takes a narrow string; converting once here keeps that work out of the timing.
    const std::string file = KQutils::wstringToString(path);
    for (auto _ : state) {
        // The model is local to the iteration, so its construction and destruction are timed along
        // with the load.
        ZRF::XModel model;
        if (!model.Load(file))
            state.SkipWithError("the read failed");
        // Using the node count keeps the compiler from dropping the load as work without a result.
        benchmark::DoNotOptimize(model.Nodes().size());
    }
}

void ImportAnimation(benchmark::State& state) { timeImport(state, animationFile()); }
void ReadAnimation(benchmark::State& state) { timeRead(state, animationFile()); }
void ImportSkinnedMesh(benchmark::State& state) { timeImport(state, skinnedMeshFile()); }
void ReadSkinnedMesh(benchmark::State& state) { timeRead(state, skinnedMeshFile()); }

// Each import is followed by the read of the same file, so the difference between the two times is
// what the scene side of the import costs.
BENCHMARK(ImportAnimation)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAnimation)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportSkinnedMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSkinnedMesh)->Unit(benchmark::kMillisecond);

} // namespace ZRFImportBench
