/*
 * Implements the nodes' shared services (attributes, lookups of other nodes through the model),
 * the bone hierarchy and the animation cycles. Reading has two phases: readBody takes in raw
 * values and ids, then resolveReferences checks those ids once all nodes exist, and for bones
 * turns them into links. Bone links are plain pointers held on both sides, parent and child, so
 * code that changes one side must change the other. World values are worked out from the chain of
 * local matrices on each call and are not cached, while the bind pose is a stored matrix.
 */
#include "platform/zrf/ZRFNodes.h"

#include "platform/zrf/ZRFBytes.h"
#include "platform/zrf/ZRFModel.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ZRF {

std::int32_t XAttribute::Get(int index) const
{
    return index >= 0 && index < NumElements() ? m_values[static_cast<std::size_t>(index)] : 0;
}

const XAttribute* XBase::GetAttribute(const std::string& name) const
{
    const auto found = m_attributes.find(name);
    return found == m_attributes.end() ? nullptr : &found->second;
}

void XBase::SetAttribute(const std::string& name, std::vector<std::int32_t> values)
{
    m_attributes.insert_or_assign(name, XAttribute(std::move(values)));
}

XBase* XBase::findNode(std::uint32_t id) const
{
    // Without a model, as before XModel::adopt has run, every lookup comes back null.
    return m_model && id != 0 ? m_model->FindNode(id) : nullptr;
}

bool XBase::checkReference(std::uint32_t id, int kind, bool optional, std::string& error) const
{
    // Id 0 passes only when the reference is optional. Otherwise findNode gives null for it, and
    // it is refused like an id that is absent.
    if (id == 0 && optional)
        return true;
    const XBase* node = findNode(id);
    if (node && (kind == AnyKind || node->IsKind(kind)))
        return true;
    return refuse(error, "node " + std::to_string(m_id) + " refers to node " + std::to_string(id) +
                             ", which is no node of kind " + std::to_string(kind) + " of the file");
}

bool XBase::refuse(std::string& error, const std::string& why)
{
    if (error.empty())
        error = why;
    return false;
}

std::vector<XBase*> XBase::nodesOf(int kind) const
{
    std::vector<XBase*> nodes;
    if (m_model)
        m_model->List(nodes, kind, false);
    return nodes;
}

XBone::~XBone()
{
    // The model destroys its nodes in any order: no bone keeps a link to
    // one that is gone.
    Unparent();
    for (XBone* child : m_children)
        child->m_parent = nullptr;
}

bool XBone::AddChild(XBone* child)
{
    // The walk starts at this bone itself, so it also rejects a bone as its own child. A null
    // child matches no ancestor and is caught after the loop.
    for (const XBone* ancestor = this; ancestor; ancestor = ancestor->m_parent)
        if (ancestor == child)
            return false;
    if (!child)
        return false;
    // Leaving the old parent first keeps the bone in one child list at most. Adding a child again
    // to its present parent therefore moves it to the end of the list. Its local values stay as
    // they are, so its world matrix follows the new parent.
    child->Unparent();
    child->m_parent = this;
    m_children.push_back(child);
    return true;
}

void XBone::Unparent()
{
    if (!m_parent)
        return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
}

ZR::XMatrix XBone::GetLocal() const
{
    return ZR::XMatrix::Compose(m_translation, m_rotation, m_scale);
}

ZR::XMatrix XBone::GetWorld(bool bindPose) const
{
    if (bindPose)
        return m_bindWorld;
    // From the root down, each local matrix applied before its parent's
    // world matrix; a loop, as a hierarchy may be far deeper than the stack.
    std::vector<const XBone*> chain;
    // The chain holds at least this bone, so back() below is valid. For a hand under an arm under
    // a root it is hand, arm, root, and the product becomes hand * arm * root. The loop ends only
    // because the hierarchy has no cycles, which AddChild and checkAncestry see to. GetLocal is
    // virtual, so joints on the way add their orients.
    for (const XBone* bone = this; bone; bone = bone->m_parent)
        chain.push_back(bone);
    ZR::XMatrix world = chain.back()->GetLocal();
    for (auto bone = chain.rbegin() + 1; bone != chain.rend(); ++bone)
        world = (*bone)->GetLocal() * world;
    return world;
}

ZR::XVector3 XBone::GetTranslation(bool world) const
{
    return world ? GetWorld(false).TranslationPart() : m_translation;
}

ZR::XQuaternion XBone::GetRotation(bool world) const
{
    return world ? GetWorld(false).RotationPart() : m_rotation;
}

ZR::XVector3 XBone::GetScale(bool world) const
{
    if (!world)
        return m_scale;
    const ZR::XMatrix m = GetWorld(false);
    // The world scale along each axis is the length of that row of the matrix; row 1 is elements
    // 4, 5 and 6. A length has no sign, so a mirroring scale of -2 on an unparented bone comes
    // back as 2.
    const auto length = [&](int row) {
        const float x = m[row * 4], y = m[row * 4 + 1], z = m[row * 4 + 2];
        return std::sqrt(x * x + y * y + z * z);
    };
    return {length(0), length(1), length(2)};
}

bool XBone::readBody(detail::ByteReader& in)
{
    // The fields must be read in the order writeBody writes them. The parent stays a bare id here,
    // since its record may not have been read yet.
    return in.u32(m_parentId) && in.vector3(m_translation) && in.quaternion(m_rotation) && in.vector3(m_scale) &&
           in.matrix(m_bindWorld);
}

void XBone::writeBody(detail::ByteWriter& out) const
{
    // Taken from the live link and not from m_parentId, which keeps the id from the file even
    // after the bone has been moved.
    out.u32(m_parent ? m_parent->GetID() : 0);
    out.vector3(m_translation);
    out.quaternion(m_rotation);
    out.vector3(m_scale);
    out.matrix(m_bindWorld);
}

bool XBone::resolveReferences(std::string& error)
{
    if (m_parentId == 0)
        return true;
    if (!checkReference(m_parentId, BoneKind, false, error))
        return false;
    // Linked without AddChild's walk up the ancestors, which would make a
    // long chain quadratic: checkAncestry finds the cycles afterwards.
    XBone* parent = nodeOf<XBone>(m_parentId);
    m_parent = parent;
    parent->m_children.push_back(this);
    return true;
}

bool XBone::checkAncestry(const std::vector<XBone*>& bones, std::string& error)
{
    // Each bone is walked up once: a walk stops at a bone seen before, and
    // has found a cycle when that bone is on the walk itself.
    enum class Seen : char { OnThisWalk, Checked };
    std::unordered_map<const XBone*, Seen> seen;
    seen.reserve(bones.size());
    std::vector<const XBone*> walk;
    for (const XBone* start : bones) {
        walk.clear();
        for (const XBone* bone = start; bone; bone = bone->m_parent) {
            // With A under B and B under A, the walk from A marks A, then B, then meets A still
            // marked OnThisWalk and refuses. With A under B under C, the walk from A checks all
            // three, and the one from B stops at once.
            const auto [at, isNew] = seen.emplace(bone, Seen::OnThisWalk);
            if (!isNew) {
                if (at->second == Seen::OnThisWalk)
                    return refuse(error, "bone " + std::to_string(bone->GetID()) + " is its own ancestor");
                break;
            }
            walk.push_back(bone);
        }
        // Marked only after the walk has ended: a later walk that joins this chain must not take
        // its bones for its own and report a cycle.
        for (const XBone* bone : walk)
            seen[bone] = Seen::Checked;
    }
    return true;
}

void XBone::unlink()
{
    m_parent = nullptr;
    m_children.clear();
}

ZR::XMatrix XJoint::GetLocal() const
{
    const ZR::XMatrix scaled = ZR::XMatrix::Compose({}, m_rotationOrient, GetScale(false));
    // The two products read in opposite directions: the matrix on the left is applied first, but
    // of the quaternions it is the right one, the bone's own rotation, that comes before the joint
    // orient.
    const ZR::XMatrix rotation = ZR::XMatrix::Rotation(m_jointOrient * GetRotation(false));
    ZR::XMatrix local = scaled * rotation;
    const ZR::XVector3 t = GetTranslation(false);
    // Elements 12 to 14 hold the translation. Setting them after the product keeps scale and
    // rotations from affecting it.
    local[12] = t.x, local[13] = t.y, local[14] = t.z;
    return local;
}

bool XJoint::readBody(detail::ByteReader& in)
{
    return XBone::readBody(in) && in.quaternion(m_jointOrient) && in.quaternion(m_rotationOrient);
}

void XJoint::writeBody(detail::ByteWriter& out) const
{
    XBone::writeBody(out);
    out.quaternion(m_jointOrient);
    out.quaternion(m_rotationOrient);
}

void XSampledKeys::SetSize(std::size_t count)
{
    m_translations.resize(count);
    m_rotations.resize(count);
    // Scales are filled with 1 explicitly, as an identity pose needs. Keys already there keep
    // their values, and a smaller count drops keys from the end.
    m_scales.resize(count, ZR::XVector3{1.0f, 1.0f, 1.0f});
}

void XAnimCycle::SetFrameTimes(float startFrame, float endFrame, std::uint32_t count)
{
    m_startFrame = startFrame;
    m_endFrame = endFrame;
    m_frameCount = count;
}

void XAnimCycle::SetFrameRate(float rate)
{
    m_frameRate = rate;
    // A rate of 25 gives 0.04 seconds. For zero or a negative rate the previous time step stays,
    // which avoids a division by zero.
    if (rate > 0.0f)
        m_timeInc = 1.0f / rate;
}

XSampledKeys* XAnimCycle::AddSampledKeys(std::uint32_t boneId)
{
    if (XSampledKeys* existing = GetBoneKeys(boneId))
        return existing;
    // The size before the append is the new set's position: adding bones 7 and 3 to an empty cycle
    // maps 7 to 0 and 3 to 1. Sets are held by pointer, so the one returned stays put when m_keys
    // grows.
    m_keyIndex.emplace(boneId, m_keys.size());
    m_keys.emplace_back(boneId, std::make_unique<XSampledKeys>());
    return m_keys.back().second.get();
}

XSampledKeys* XAnimCycle::GetBoneKeys(std::uint32_t boneId)
{
    const auto found = m_keyIndex.find(boneId);
    return found == m_keyIndex.end() ? nullptr : m_keys[found->second].second.get();
}

const XSampledKeys* XAnimCycle::GetBoneKeys(std::uint32_t boneId) const
{
    // The other overload only looks the set up, so nothing is modified through the cast.
    return const_cast<XAnimCycle*>(this)->GetBoneKeys(boneId);
}

void XAnimCycle::GetSampledNodes(std::vector<std::uint32_t>& ids) const
{
    ids.clear();
    for (const auto& [boneId, keys] : m_keys)
        ids.push_back(boneId);
}

} // namespace ZRF

namespace ZRF {

bool XAnimCycle::readBody(detail::ByteReader& in)
{
    std::uint32_t sets = 0;
    if (!in.f32(m_startFrame) || !in.f32(m_endFrame) || !in.u32(m_frameCount) || !in.f32(m_frameRate) ||
        !in.f32(m_timeInc))
        return false;
    // A key set is at least its bone id and three counts.
    if (!in.count(sets, 16))
        return false;
    const auto vector3 = [](detail::ByteReader& r, ZR::XVector3& v) { return r.vector3(v); };
    const auto quaternion = [](detail::ByteReader& r, ZR::XQuaternion& q) { return r.quaternion(q); };
    for (std::uint32_t s = 0; s < sets; ++s) {
        std::uint32_t boneId = 0;
        if (!in.u32(boneId))
            return false;
        // AddSampledKeys would hand back the existing set, and a second record for the same bone
        // would be read over the first.
        if (GetBoneKeys(boneId))
            return in.fail("a cycle keys bone " + std::to_string(boneId) + " twice");
        XSampledKeys& keys = *AddSampledKeys(boneId);
        // The sizes are the bytes of one key: three 4-byte floats make 12, a quaternion's four
        // make 16. Each channel carries its own count, so the three may differ in length.
        if (!in.array(keys.Translations(), 12, vector3) || !in.array(keys.Rotations(), 16, quaternion) ||
            !in.array(keys.Scales(), 12, vector3))
            return false;
    }
    return true;
}

void XAnimCycle::writeBody(detail::ByteWriter& out) const
{
    out.f32(m_startFrame);
    out.f32(m_endFrame);
    out.u32(m_frameCount);
    out.f32(m_frameRate);
    out.f32(m_timeInc);
    out.size(m_keys.size());
    const auto vector3 = [](detail::ByteWriter& w, const ZR::XVector3& v) { w.vector3(v); };
    const auto quaternion = [](detail::ByteWriter& w, const ZR::XQuaternion& q) { w.quaternion(q); };
    // Sets go out in the order they were added, so a cycle that is read back lists its bones in
    // the same order.
    for (const auto& [boneId, keys] : m_keys) {
        out.u32(boneId);
        out.array(keys->Translations(), vector3);
        out.array(keys->Rotations(), quaternion);
        out.array(keys->Scales(), vector3);
    }
}

bool XAnimCycle::resolveReferences(std::string& error)
{
    // Bones may follow the cycle in the file, so their ids are checked only now. Joints pass too,
    // as they answer BoneKind; id 0 is refused.
    for (const auto& [boneId, keys] : m_keys)
        if (!checkReference(boneId, BoneKind, false, error))
            return false;
    return true;
}

} // namespace ZRF
