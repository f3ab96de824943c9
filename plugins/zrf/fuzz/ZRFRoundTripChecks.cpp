#include "plugins/zrf/fuzz/ZRFRoundTripChecks.h"

#include "plugins/zrf/ZRFSceneImport.h"
#include "plugins/zrf/export/ZRFFileExporter.h"
#include "plugins/zrf/export/ZRFSceneExport.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XAnimationLayers.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDeformers.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/objects/XModule.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTransformObjects.h"
#include "database/Library.h"
#include "database/fuzz/SnapshotComparer.h"
#include "platform/kqutils/BasicLogger.h"
#include "platform/kqutils/StringUtils.h"
#include "platform/luaplus/LuaState.h"
#include "platform/zrf/ZRFModel.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace zrfplugin::fuzz {

namespace {

/// Drops every line: a fuzz run logs an error for most inputs.
class SilentLogger : public KQutils::BasicLogger {
public:
    void log(Level, const wchar_t*) override {}
};

/// What an export of a skeleton is made of (see the header).
struct ExportShape {
    struct Bone {
        std::string name;
        std::string parent;
        bool operator==(const Bone&) const = default;
    };
    struct KeyCounts {
        std::size_t translations = 0;
        std::size_t rotations = 0;
        std::size_t scales = 0;
        bool operator==(const KeyCounts&) const = default;
    };
    struct Cycle {
        std::string name;
        float startFrame = 0.0f;
        float endFrame = 0.0f;
        std::uint32_t frameCount = 0;
        float frameRate = 0.0f;
        float timeStep = 0.0f;
        std::map<std::string, KeyCounts> keys; ///< by bone name
        bool operator==(const Cycle&) const = default;
    };
    std::uint32_t unit = 0;
    std::vector<Bone> bones;
    std::vector<Cycle> cycles;
    bool operator==(const ExportShape&) const = default;
};

std::string describeShape(const ExportShape& shape)
{
    std::ostringstream text;
    text << "unit " << shape.unit << "; bones";
    for (const ExportShape::Bone& bone : shape.bones)
        text << " '" << bone.name << "'<'" << bone.parent << "'";
    for (const ExportShape::Cycle& cycle : shape.cycles) {
        text << "; cycle '" << cycle.name << "' frames " << cycle.startFrame << ".." << cycle.endFrame << " count "
             << cycle.frameCount << " rate " << cycle.frameRate << " step " << cycle.timeStep << " keys";
        for (const auto& [name, counts] : cycle.keys)
            text << " '" << name << "' " << counts.translations << "/" << counts.rotations << "/" << counts.scales;
    }
    return text.str();
}

/// The shape of the ZRF file at `path`, or false when it does not load.
bool readShape(const std::wstring& path, ExportShape& shape, std::string& error)
{
    ZRF::XModel model;
    if (!model.Load(KQutils::wstringToString(path))) {
        error = model.LastError();
        return false;
    }
    shape.unit = static_cast<std::uint32_t>(model.GetLinearUnit());
    std::vector<ZRF::XBone*> bones;
    model.GetBones(bones);
    std::map<std::uint32_t, std::string> names;
    for (const ZRF::XBone* bone : bones) {
        names[bone->GetID()] = bone->GetName();
        shape.bones.push_back({bone->GetName(), bone->GetParent() ? bone->GetParent()->GetName() : std::string()});
    }
    for (int index = 0; index < model.NumAnimCycles(); ++index) {
        const ZRF::XAnimCycle* cycle = model.GetAnimCycle(index);
        ExportShape::Cycle entry{cycle->GetName(),       cycle->GetStartFrame(), cycle->GetEndFrame(),
                                 cycle->GetFrameCount(), cycle->GetFrameRate(),  cycle->GetTimeInc(),
                                 {}};
        for (const auto& [boneId, keys] : cycle->KeySets())
            entry.keys[names[boneId]] = {keys->Translations().size(), keys->Rotations().size(),
                                         keys->Scales().size()};
        shape.cycles.push_back(std::move(entry));
    }
    return true;
}

/// True when the scene's range is short enough to sample.
bool shortRange(KQX::XScene& scene)
{
    const KQX::XSceneSettings settings = scene.SceneSettings();
    const FrameRange range =
        FrameRange::Of(settings.StartTime().Float(), settings.EndTime().Float(), settings.FrameRate().Float());
    return static_cast<double>(range.count) <= MaximumRoundTripFrames;
}

/// Exports the scene to `path` and reads what it wrote; the finding or empty.
std::string exportAndRead(KQX::XScene& scene, const std::wstring& path, ExportShape& shape)
{
    std::filesystem::remove(KQutils::wstringToString(path));
    if (!exportFile(scene, path))
        return "the import of export A does not export";
    std::string error;
    if (!readShape(path, shape, error))
        return "export B does not load: " + error;
    return std::string();
}

/// Writes `bytes` as a new file at `path`. The previous input's file is
/// removed rather than cut to nothing: ext4 writes a file that was cut and
/// written again out to the disk as it is closed (so that a crash cannot
/// leave it empty), a flush for every input.
void writeFile(const std::wstring& path, std::string_view bytes)
{
    const std::string name = KQutils::wstringToString(path);
    std::filesystem::remove(name);
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// The scene graph that newScene() last made new, and its revision then.
struct NewSceneMark {
    const KQX::XSceneGraph* graph = nullptr;
    int revision = 0;
};
NewSceneMark newSceneMark;

/// The binary save of the scene graph as newScene() last left it, which
/// keeps every value bit for bit: what undoing an import must give back.
std::string newSceneSave;

/// Makes the scene new and clears its undo history, so that each import
/// starts where a user's File > New leaves them.
void newScene(KQX::XScene& scene)
{
    scene.New();
    KQX::XSceneGraph& graph = *scene.SceneGraph();
    graph.clearUndoHistory();
    newSceneMark = {&graph, graph.getRevision()};
    db::fuzz::takeSnapshot(graph, newSceneSave);
}

/// Gives the scene back as newScene() left it by undoing every step taken
/// since (an import's), as a user's Undo does: far cheaper than New, which
/// deletes and makes again the two dozen fixed objects, four cameras among
/// them (a quarter of the fuzz target's time when each imported input made
/// its scene new twice). The scene must then save as the new scene did;
/// anything else is a finding, and the scene is made new, so that the next
/// input still starts from a new scene. The empty string when it matched.
std::string undoToNewScene(KQX::XScene& scene)
{
    KQX::XSceneGraph& graph = *scene.SceneGraph();
    // No step is redone: the redo items are never written.
    while (graph.getUndoStackSize() > 0)
        if (!graph.undoDroppingRedo())
            break;
    graph.clearUndoHistory();
    if (graph.getUndoStackSize() == 0 && db::fuzz::hasSnapshot(graph, newSceneSave)) {
        newSceneMark = {&graph, graph.getRevision()};
        return std::string();
    }
    newScene(scene);
    return "undoing the import does not give back the new scene";
}

/// newScene(), unless the scene is still as the last newScene() left it:
/// an input the importer refuses never reaches the scene (the file is read
/// whole before the importer makes or changes an object), so most inputs
/// need no new scene, which costs far more than the refusal. The scene
/// graph must be the one made new, with no undo or redo step and the
/// revision it had then.
void newSceneUnlessNew(KQX::XScene& scene)
{
    const KQX::XSceneGraph& graph = *scene.SceneGraph();
    if (newSceneMark.graph == &graph && graph.getRevision() == newSceneMark.revision &&
        graph.getUndoStackSize() == 0 && graph.getRedoStackSize() == 0)
        return;
    newScene(scene);
}

/// A folder of its own for this process, on a memory file system when
/// there is one (/dev/shm): the target writes its input and two exports for
/// every input, and a file made and removed on the disk's file system costs
/// a journal entry each time. Removed with what it holds when the process
/// ends (a finding's abort leaves it, beside the finding).
class ProcessFolder {
public:
    explicit ProcessFolder(const std::string& prefix) : m_path(base() / (prefix + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~ProcessFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    static std::filesystem::path base()
    {
        const std::filesystem::path memory("/dev/shm");
        std::error_code error;
        if (std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK | X_OK) == 0)
            return memory;
        return std::filesystem::temp_directory_path();
    }

    std::filesystem::path m_path;
};

/// The folder of the fuzz target's input and exports, ending with "/".
const std::wstring& filesFolder()
{
    static const ProcessFolder files("kalvora-zrf-fuzz-files-");
    static const std::wstring folder = KQutils::stringToWstring(files.path().string()) + L"/";
    return folder;
}

} // namespace

void startApplication()
{
    // Owned for the process's life: the fuzz run ends with the application
    // running.
    static LuaPlus::LuaStateOwner lua;
    static SilentLogger logger;
    db::initLibrary(nullptr, L"Kalvora", L"1.0.0");
    // Made before the application, so removed after it when the process
    // exits.
    static const ProcessFolder settings("kalvora-zrf-fuzz-");
    ::setenv("KALVORA_SETTINGS_DIR", settings.path().c_str(), 1);
    KQX::XApplication& app = KQX::XApplication::Instance();
    app.Startup(&lua, &logger, L"");
    KQX::XScene& scene = app.ActiveScene();
    for (KQX::XObjectDef* definition : std::initializer_list<KQX::XObjectDef*>{
             new KQX::XRenderObjectDef, new KQX::XTransformDef, new KQX::XCameraDef, new KQX::XCharacterDef,
             new KQX::XJointDef, new KQX::XShapeDef, new KQX::XSceneSettingsDef, new KQX::XSelectionDef,
             new KQX::XAnimationLayersDef, new KQX::XDisplayGroupDef, new KQX::XSelectionGroupDef,
             new KQX::XCollisionGroupDef, new KQX::XViewportSettingsDef, new KQX::XObjectControllerDef,
             new KQX::XJointControllerDef, new KQX::XMeshInstanceControllerDef, new KQX::XAnimationDef,
             new KQX::XKinematicsCharacterDef, new KQX::XPhysicsCharacterDef, new KQX::XMeshDef,
             new KQX::XMeshInstanceDef, new KQX::XDeformerDef, new KQX::XSkinClusterDef, new KQX::XBlendShapeDef,
             new KQX::XMaterialDef})
        scene.CoreModule().Register(definition);
    KQX::RegisterCommandDefinitions(app.Settings());
    KQX::CreateCommandSettings(app.Settings());
    newScene(scene);
    filesFolder();
}

namespace {

/// The round trip of the scene that holds the import of an input: export
/// A, reimport it into a new scene, export B and compare; the outcome's
/// finding and whether the round trip ran.
void checkImportedScene(KQX::XScene& scene, const std::wstring& folder, RoundTripOutcome& outcome)
{
    const std::wstring first = folder + L"first.zrf";
    const std::wstring second = folder + L"second.zrf";
    if (!shortRange(scene))
        return;
    // A scene with no transform to write is refused (and logged): there
    // is no round trip to check.
    std::filesystem::remove(KQutils::wstringToString(first));
    if (!exportFile(scene, first))
        return;
    ExportShape firstShape;
    std::string error;
    if (!readShape(first, firstShape, error)) {
        outcome.finding = "export A does not load: " + error;
        return;
    }

    outcome.finding = undoToNewScene(scene);
    if (!outcome.finding.empty())
        return;
    const bool reimported = importFile(scene, first);
    newSceneMark = {};
    if (!reimported) {
        outcome.finding = "export A does not import";
        return;
    }
    ExportShape secondShape;
    outcome.finding = exportAndRead(scene, second, secondShape);
    if (!outcome.finding.empty())
        return;
    outcome.roundTripped = true;
    if (!(firstShape == secondShape))
        outcome.finding = "export A and the export B of its import differ:\n  A: " + describeShape(firstShape) +
                          "\n  B: " + describeShape(secondShape);
}

} // namespace

RoundTripOutcome checkRoundTrip(std::string_view bytes, const std::wstring& folder)
{
    RoundTripOutcome outcome;
    KQX::XScene& scene = KQX::XApplication::Instance().ActiveScene();
    const std::wstring input = folder + L"input.zrf";
    writeFile(input, bytes);

    newSceneUnlessNew(scene);
    outcome.imported = importFile(scene, input);
    if (!outcome.imported)
        return outcome;
    // The scene holds the import.
    newSceneMark = {};
    checkImportedScene(scene, folder, outcome);
    // The input leaves the scene new, as it found it: so an input frees
    // what its import made. Left to the next input, an imported scene made
    // every input that imported end with more blocks than it freed, and
    // libFuzzer then runs the input again and scans the heap for a leak
    // (a fifth of the fuzz target's time).
    const std::string undone = undoToNewScene(scene);
    if (outcome.finding.empty())
        outcome.finding = undone;
    return outcome;
}

void fuzzOneInput(const std::uint8_t* data, std::size_t size)
{
    const RoundTripOutcome outcome =
        checkRoundTrip(std::string_view(reinterpret_cast<const char*>(data), size), filesFolder());
    if (outcome.finding.empty())
        return;
    std::fprintf(stderr, "ZRF round trip: %s\n", outcome.finding.c_str());
    std::abort();
}

} // namespace zrfplugin::fuzz
