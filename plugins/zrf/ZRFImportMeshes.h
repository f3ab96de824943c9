#pragma once
/// \file
/// The geometry: ZRFImportMeshes makes a mesh object per ZRF mesh (points
/// scaled into the scene's internal length unit, normals, UV sets, and
/// triangles with their winding reversed); ZRFImportMeshInstances makes a
/// mesh instance per placed instance and, in pass two, puts it under its
/// bone, gives it its materials, feeds it the mesh through the skin
/// clusters of the mesh's deformer queue, and fills its texture UV lookups.

#include "plugins/zrf/ZRFFileImporter.h"

#include "platform/zrf/ZRFGeometry.h"

#include <vector>

namespace KQX {
class XObject;
}

namespace zrfplugin {

class ZRFImportMeshes : public ZRFBaseImportObject {
public:
    using ZRFBaseImportObject::ZRFBaseImportObject;
    /// Triangulates each mesh of the model (the model is the importer's own).
    void createObjects(const ZRF::XModel& model) override;
    void connectObjects(const ZRF::XModel&) override {}
};

class ZRFImportMeshInstances : public ZRFBaseImportObject {
public:
    using ZRFBaseImportObject::ZRFBaseImportObject;
    void createObjects(const ZRF::XModel& model) override;
    void connectObjects(const ZRF::XModel& model) override;

private:
    void connectMaterials(KQX::XObject& instance, const ZRF::XShape& geometry);
    void connectDeformedMesh(const KQX::XObject& mesh, KQX::XObject& instance, const ZRF::XShape& geometry);
    void connectUvLookups(KQX::XObject& instance, const ZRF::XShape& geometry);

    std::vector<std::pair<int, const ZRF::XObjectInstance*>> m_instances;
};

} // namespace zrfplugin
