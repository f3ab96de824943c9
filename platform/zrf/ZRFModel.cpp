/*
 * Owns the nodes of one model and keeps two indexes of raw pointers beside the owning list, one by
 * id and one of the animation cycles. A node is built by makeNode and handed to adopt, which
 * brings the indexes and the largest id up to date. Lookups use an index or scan the owning list,
 * which keeps creation order. Load takes a whole file into memory and passes the bytes to Read;
 * Save puts the bytes of Write on disk through a temporary file.
 */
#include "platform/zrf/ZRFModel.h"

#include "platform/zrf/ZRFDeformers.h"
#include "platform/zrf/ZRFGeometry.h"
#include "platform/zrf/ZRFShading.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ZRF {

void ZRFInit() {}
void ZRFCleanup() {}

XModel::~XModel()
{
    unlinkBones();
}

void XModel::unlinkBones()
{
    // With its links gone, a bone's destructor finds neither a parent to leave nor children to
    // detach. Otherwise each of many siblings would search and shift the parent's child list in
    // turn.
    for (const auto& node : m_nodes)
        if (auto* bone = dynamic_cast<XBone*>(node.get()))
            bone->unlink();
}

void XModel::Reset()
{
    unlinkBones();
    // The indexes point into m_nodes without owning anything, so they are emptied along with it.
    // m_lastError is left alone, which lets Load reset first and set its message afterwards.
    m_byId.clear();
    m_lastId = 0;
    m_cycles.clear();
    m_nodes.clear();
    m_unit = LinearUnit::Centimetres;
}

void XModel::adopt(std::unique_ptr<XBase> node)
{
    node->m_model = this;
    // The raw pointers taken here stay valid when the owning pointer moves into m_nodes, and when
    // that vector grows, because the node itself never moves.
    m_byId.emplace(node->GetID(), node.get());
    m_lastId = std::max(m_lastId, node->GetID());
    if (auto* cycle = dynamic_cast<XAnimCycle*>(node.get()))
        m_cycles.push_back(cycle);
    m_nodes.push_back(std::move(node));
}

std::unique_ptr<XBase> XModel::makeNode(int kind, std::uint32_t id)
{
    switch (kind) {
    case BoneKind: return std::make_unique<XBone>(id);
    case JointKind: return std::make_unique<XJoint>(id);
    case AnimCycleKind: return std::make_unique<XAnimCycle>(id);
    case BlinnKind: return std::make_unique<XBlinn>(id);
    case LambertKind: return std::make_unique<XLambert>(id);
    case PhongKind: return std::make_unique<XPhong>(id);
    case SpecularKind: return std::make_unique<XSpecular>(id);
    case LayeredShaderKind: return std::make_unique<XLayeredShader>(id);
    case TexturePlacement2DKind: return std::make_unique<XTexturePlacement2D>(id);
    case FaceMeshKind: return std::make_unique<XFaceMesh>(id);
    case PolygonMeshKind: return std::make_unique<XPolygonMesh>(id);
    case ObjectInstanceKind: return std::make_unique<XObjectInstance>(id);
    case SkinClusterKind: return std::make_unique<XSkinCluster>(id);
    case BlendShapeKind: return std::make_unique<XBlendShape>(id);
    default: return nullptr;
    }
}

XBase* XModel::CreateNode(int kind)
{
    // Ids go up from the largest one present and gaps are not filled: a model holding 3 and 7
    // gives 8 next. Past the largest 32-bit value the sum wraps to 0, the id that stands for no
    // node.
    const std::uint32_t id = m_lastId + 1;
    if (id == 0) // every id is taken
        return nullptr;
    std::unique_ptr<XBase> node = makeNode(kind, id);
    if (!node)
        return nullptr;
    XBase* made = node.get();
    adopt(std::move(node));
    return made;
}

XBase* XModel::FindNode(std::uint32_t id) const
{
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : found->second;
}

void XModel::List(std::vector<XBase*>& nodes, int kind, bool exactKind) const
{
    nodes.clear();
    // For BoneKind, a joint is listed when exactKind is false and left out when it is true, since
    // its own kind is JointKind.
    for (const auto& node : m_nodes)
        if (exactKind ? node->Kind() == kind : node->IsKind(kind))
            nodes.push_back(node.get());
}

void XModel::GetBones(std::vector<XBone*>& bones) const
{
    bones.clear();
    for (const auto& node : m_nodes)
        if (auto* bone = dynamic_cast<XBone*>(node.get()))
            bones.push_back(bone);
}

std::vector<XObjectInstance*> XModel::GetObjectInstances() const
{
    std::vector<XObjectInstance*> instances;
    for (const auto& node : m_nodes)
        if (auto* instance = dynamic_cast<XObjectInstance*>(node.get()))
            instances.push_back(instance);
    return instances;
}

int XModel::NumAnimCycles() const
{
    return static_cast<int>(m_cycles.size());
}

XAnimCycle* XModel::GetAnimCycle(int index) const
{
    return index >= 0 && index < NumAnimCycles() ? m_cycles[static_cast<std::size_t>(index)] : nullptr;
}

bool XModel::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Reset();
        m_lastError = "cannot open \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    // Read in one piece: a stream iterator's byte-by-byte copy takes
    // seconds over the tens of megabytes of a large rig.
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string bytes = std::move(whole).str();
    if (in.bad() || whole.bad()) {
        Reset();
        m_lastError = "cannot read \"" + path + "\"";
        return false;
    }
    return Read(bytes);
}

bool XModel::Save(const std::string& path) const
{
    const std::string bytes = Write();
    // A file the reader would refuse is not written (nor the old one replaced).
    if (!m_lastWriteFinite) {
        m_lastError = "a value is not a finite number";
        return false;
    }
    const std::string temporary = path + ".saving";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        m_lastError = "cannot write \"" + temporary + "\": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Kept before fclose, which may change errno, so that a failed write is reported with its own
    // cause.
    const int writeError = errno;
    // Buffered bytes may reach the disk only at closing, so a full disk can show up here even
    // after fwrite took everything.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        m_lastError = "cannot write \"" + temporary + "\": " + std::strerror(written ? errno : writeError);
        std::remove(temporary.c_str());
        return false;
    }
    // Until this step the file at `path` has not been touched; a failure before it costs only the
    // temporary file.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        m_lastError = "cannot replace \"" + path + "\": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    m_lastError.clear();
    return true;
}

} // namespace ZRF
