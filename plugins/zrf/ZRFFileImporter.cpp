/*
 * Drives one import from file to scene: importFile loads and checks the model, builds the list of
 * import objects and runs through it twice, first to create and then to connect. The objects share
 * what they make through m_registry, which maps a ZRF id to a scene object id, so the second pass
 * can find what was registered in the first. Both refusals return before the change block opens.
 * An importer can be used again, since a run replaces the options and the model and clears the
 * registry before its passes.
 */
#include "plugins/zrf/ZRFFileImporter.h"

#include "plugins/zrf/ZRFImportDeformers.h"
#include "plugins/zrf/ZRFImportMeshes.h"
#include "plugins/zrf/ZRFImportShading.h"
#include "plugins/zrf/ZRFImportSkeleton.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/commands/XFileCommands.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XSceneSettings.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "platform/kqutils/StringUtils.h"
#include "scenegraph/base/AttributeUnit.h"

#include <algorithm>
#include <unordered_map>

namespace zrfplugin {

namespace {

/// The scene's unit settings, set to the import's for the life of the
/// value and set back when it ends.
class ImportUnits {
public:
    // The initialisers must read the scene's units before the body overwrites them, or there would
    // be nothing to set back.
    ImportUnits(const KQX::XSceneSettings& settings, const KQX::XImportFile& options)
        : m_settings(settings), m_linear(settings.LinearUnits().Enumeration()),
          m_angular(settings.AngularUnits().Enumeration())
    {
        m_settings.LinearUnits().SetEnumeration(options.LinearUnits().Enumeration());
        m_settings.AngularUnits().SetEnumeration(options.AngularUnits().Enumeration());
    }
    ~ImportUnits()
    {
        m_settings.LinearUnits().SetEnumeration(m_linear);
        m_settings.AngularUnits().SetEnumeration(m_angular);
    }
    // A copy would set the units back a second time, possibly in the middle of the import.
    ImportUnits(const ImportUnits&) = delete;
    ImportUnits& operator=(const ImportUnits&) = delete;

private:
    KQX::XSceneSettings m_settings;
    int m_linear;
    int m_angular;
};

/// The number of bones on the longest path from a root bone down, in
/// time linear in the bones.
std::size_t hierarchyDepth(const ZRF::XModel& model)
{
    std::vector<ZRF::XBone*> bones;
    model.GetBones(bones);
    std::unordered_map<const ZRF::XBone*, std::size_t> depths;
    depths.reserve(bones.size());
    std::vector<const ZRF::XBone*> above;
    std::size_t deepest = 0;
    for (const ZRF::XBone* bone : bones) {
        // Up to the first bone whose depth is known, then down again.
        above.clear();
        const ZRF::XBone* at = bone;
        // With the bones listed as C, B, A and A the root, C climbs the whole chain and the way
        // down records A as 1, B as 2 and C as 3; B then stops at once with its known 2. Each bone
        // is recorded once, which keeps the work linear. A model without bones gives 0.
        for (; at && !depths.count(at); at = at->GetParent())
            above.push_back(at);
        std::size_t depth = at ? depths[at] : 0;
        for (auto b = above.rbegin(); b != above.rend(); ++b)
            depths[*b] = ++depth;
        deepest = std::max(deepest, depths[bone]);
    }
    return deepest;
}

} // namespace

// Starts the ZRF library for the importer's lifetime; the destructor makes the matching cleanup
// call.
ZRFFileImporter::ZRFFileImporter(KQX::XScene& scene) : m_scene(scene) { ZRF::ZRFInit(); }

ZRFFileImporter::~ZRFFileImporter() { ZRF::ZRFCleanup(); }

void ZRFFileImporter::createImportObjects()
{
    m_objects.clear();
    m_objects.push_back(std::make_unique<ZRFImportAnimations>(m_scene, *this));
    if (m_merge)
        return;
    m_objects.push_back(std::make_unique<ZRFImportTransforms>(m_scene, *this));
    m_objects.push_back(std::make_unique<ZRFImportLambert>(m_scene, *this));
    m_objects.push_back(std::make_unique<ZRFImportLayeredShader>(m_scene, *this));
    m_objects.push_back(std::make_unique<ZRFImportMeshes>(m_scene, *this));
    m_objects.push_back(std::make_unique<ZRFImportMeshInstances>(m_scene, *this));
    m_objects.push_back(std::make_unique<ZRFImportTexturePlacement2D>(m_scene, *this));
    m_objects.push_back(std::make_unique<ZRFImportBlendShapes>(m_scene, *this));
    m_objects.push_back(std::make_unique<ZRFImportSkinClusters>(m_scene, *this));
    m_objects.push_back(std::make_unique<ZRFImportSpecular>(m_scene, *this));
}

bool ZRFFileImporter::importFile(const KQX::XImportFile& options, const std::wstring& path)
{
    // Has to be set before createImportObjects, which reads m_merge to choose its list.
    m_merge = options.ImportMode().Enumeration() == 1;
    m_characterize = options.Characterize().Boolean();
    m_resetTimeline = options.ResetTimeline().Boolean();
    m_path = path;

    m_model.Reset();
    if (!m_model.Load(KQutils::wstringToString(path))) {
        KQX::XApplication::Instance().LogWarning(L"The ZRF file '%ls' could not be read: %ls", path.c_str(),
                                                 KQutils::stringToWstring(m_model.LastError()).c_str());
        return false;
    }
    // The scene keeps its hierarchies, and writes them for undo, by walks
    // that go as deep as they are: a chain far deeper than any rig would
    // end the program there.
    if (const std::size_t depth = hierarchyDepth(m_model); depth > MaxHierarchyDepth) {
        KQX::XApplication::Instance().LogWarning(
            L"The ZRF file '%ls' could not be read: its bones nest %zu deep, more than the %zu levels a scene holds",
            path.c_str(), depth, MaxHierarchyDepth);
        m_model.Reset();
        return false;
    }

    createImportObjects();
    KQX::XSceneSettings settings = m_scene.SceneSettings();
    {
        // Declared before the units so that it is destroyed after them: the switch to the import's
        // units and the switch back both fall inside the block.
        KQX::XChangeBlock block(m_scene, std::wstring());
        const ImportUnits units(settings, options);
        // The ids belong to one file. An entry left from an earlier import would win over the new
        // one, because registerObject keeps the first.
        m_registry.clear();
        if (!m_merge)
            for (const auto& object : m_objects)
                object->createObjects(m_model);
        // A separate loop, so that every object has been created and registered before the first
        // connection looks one up.
        for (const auto& object : m_objects)
            object->connectObjects(m_model);
    }
    // By now the scene's own units are back, and a start time set during the passes is already in
    // place.
    settings.Time().SetFloat(settings.StartTime().Float());
    m_objects.clear();
    return true;
}

bool ZRFFileImporter::registerObject(std::uint32_t id, int objectID, RegistryCategory category)
{
    // After 7 has been recorded with object 40, a call with 7 and 41 returns false and findObject
    // still gives 40. The same id in another category is a separate entry.
    return m_registry[category].emplace(id, objectID).second;
}

int ZRFFileImporter::findObject(std::uint32_t id, RegistryCategory category) const
{
    // Uses find because operator[] would insert an empty category, which a const method cannot do.
    const auto found = m_registry.find(category);
    if (found == m_registry.end())
        return -1;
    const auto entry = found->second.find(id);
    return entry == found->second.end() ? -1 : entry->second;
}

std::wstring ZRFFileImporter::nodeName(const ZRF::XBase& node) { return KQutils::stringToWstring(node.GetName()); }

ZR::XEulerAngles ZRFFileImporter::quaternionToEuler(const ZR::XQuaternion& rotation) const
{
    // Brought to unit length on a copy, so that the quaternion's scale does not reach the rotation
    // matrix.
    ZR::XQuaternion unit = rotation;
    unit.Normalise();
    KQX::XMatrix matrix;
    matrix.SetRotationQuaternion(KQX::XQuaternion(unit.x, unit.y, unit.z, unit.w));
    const KQX::XVector3 radians = matrix.RotationEulerAngles(0);
    float angles[3] = {radians.X(), radians.Y(), radians.Z()};
    // A quarter turn about X arrives as about 1.571 and leaves as 90 when the angular unit is
    // degrees. During the passes that unit is the import's, not the scene's own.
    for (float& angle : angles)
        m_scene.ConvertUnits(sg::UnitAngular, KQX::ToExternalUnits, angle);
    return ZR::XEulerAngles{angles[0], angles[1], angles[2], ZR::XRotationOrder::XYZ};
}

} // namespace zrfplugin
