#pragma once
/// \file
/// The deformers: ZRFImportSkinClusters makes a skin cluster per ZRF skin
/// cluster and, in pass two, gives it one cluster per influence (weights,
/// the bone's bind pose and its inverse, the joint's world matrix
/// connected) and the world matrix of the bone its mesh is placed under;
/// ZRFImportBlendShapes makes an empty blend shape per ZRF blend shape
/// (targets and weights are not imported). The mesh instances chain the
/// skin clusters between their mesh and themselves.

#include "plugins/zrf/ZRFFileImporter.h"

#include <vector>

namespace KQX {
class XObject;
}

namespace ZRF {
class XSkinCluster;
}

namespace zrfplugin {

class ZRFImportSkinClusters : public ZRFBaseImportObject {
public:
    using ZRFBaseImportObject::ZRFBaseImportObject;
    void createObjects(const ZRF::XModel& model) override;
    void connectObjects(const ZRF::XModel& model) override;

private:
    void importInfluences(const KQX::XObject& skin, const ZRF::XSkinCluster& cluster);
    void importSkinTransform(const KQX::XObject& skin, const ZRF::XSkinCluster& cluster);

    std::vector<std::pair<int, const ZRF::XSkinCluster*>> m_clusters;
};

class ZRFImportBlendShapes : public ZRFBaseImportObject {
public:
    using ZRFBaseImportObject::ZRFBaseImportObject;
    void createObjects(const ZRF::XModel& model) override;
    void connectObjects(const ZRF::XModel&) override {}
};

} // namespace zrfplugin
