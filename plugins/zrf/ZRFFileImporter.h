#pragma once
/// \file
/// zrfplugin::ZRFFileImporter: reads one ZRF file into a scene. The file is
/// loaded into a ZRF::XModel first; a file that does not load changes
/// nothing. Then a fixed list of import objects, one per family of ZRF
/// nodes, turns the model into scene objects in two passes: every object
/// creates (pass one), then every object connects (pass two). The whole
/// import is one change block of the scene, so one undo step.
///
/// While the passes run the scene's linear and angular units are those of
/// the import options, so every value that goes through the display-unit
/// conversions is read in the units chosen for the import; the scene's own
/// units are back afterwards, and the time is set to the start time.
///
/// With ResetTimeline the scene takes the file's frame rate and time range.
///
/// Merge mode (ImportMode 1) creates nothing: only the animation is keyed,
/// onto transforms of the scene found by the bones' names.

#include "platform/zrf/ZRFModel.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KQX {
class XImportFile;
class XScene;
} // namespace KQX

namespace zrfplugin {

class ZRFFileImporter;

/// Where the id registry files a created object.
enum class RegistryCategory : int {
    /// Transforms, joints, meshes, skin clusters, blend shapes, materials
    /// and texture placements.
    Objects = 0,
    MeshInstances = 24,
};

/// One family of ZRF nodes: creates its scene objects in pass one and
/// connects them in pass two.
class ZRFBaseImportObject {
public:
    ZRFBaseImportObject(KQX::XScene& scene, ZRFFileImporter& importer) : m_scene(scene), m_importer(importer) {}
    virtual ~ZRFBaseImportObject() = default;
    ZRFBaseImportObject(const ZRFBaseImportObject&) = delete;
    ZRFBaseImportObject& operator=(const ZRFBaseImportObject&) = delete;

    virtual void createObjects(const ZRF::XModel& model) = 0;
    virtual void connectObjects(const ZRF::XModel& model) = 0;

protected:
    KQX::XScene& m_scene;
    ZRFFileImporter& m_importer;
};

class ZRFFileImporter {
public:
    /// The deepest bone hierarchy a file may hold: far past any rig, and
    /// well inside what the scene's walks over a hierarchy can go down.
    static constexpr std::size_t MaxHierarchyDepth = 1000;

    explicit ZRFFileImporter(KQX::XScene& scene);
    ~ZRFFileImporter();
    ZRFFileImporter(const ZRFFileImporter&) = delete;
    ZRFFileImporter& operator=(const ZRFFileImporter&) = delete;

    /// The whole import with the options of the "ImportFile" settings
    /// object; false, with the scene untouched, when the file does not
    /// load (the library's reason is logged as a warning) or its bones
    /// nest deeper than MaxHierarchyDepth.
    bool importFile(const KQX::XImportFile& options, const std::wstring& path);

    /// Records ZRF node `id` -> scene object `objectID` in `category`
    /// unless the id is already there (the first registration wins);
    /// whether it recorded it.
    bool registerObject(std::uint32_t id, int objectID, RegistryCategory category);
    /// The object recorded for `id`, or -1.
    int findObject(std::uint32_t id, RegistryCategory category) const;

    /// The node's name as wide text (its UTF-8 bytes decoded).
    static std::wstring nodeName(const ZRF::XBase& node);
    /// The rotation as XYZ Euler angles in the scene's display angular unit.
    ZR::XEulerAngles quaternionToEuler(const ZR::XQuaternion& rotation) const;

    bool isCharacterizing() const { return m_characterize; }
    /// The ResetTimeline option: the scene takes the file's frame rate and
    /// time range instead of widening its own.
    bool isResettingTimeline() const { return m_resetTimeline; }
    /// The file being imported, for the warnings of the import's steps.
    const std::wstring& filePath() const { return m_path; }
    bool isMerging() const { return m_merge; }
    KQX::XScene& scene() const { return m_scene; }

private:
    /// The import objects in the order both passes visit them.
    void createImportObjects();

    ZRF::XModel m_model;
    KQX::XScene& m_scene;
    std::vector<std::unique_ptr<ZRFBaseImportObject>> m_objects;
    bool m_merge = false;
    bool m_characterize = false;
    bool m_resetTimeline = false;
    std::wstring m_path;
    std::map<RegistryCategory, std::map<std::uint32_t, int>> m_registry;
};

} // namespace zrfplugin
