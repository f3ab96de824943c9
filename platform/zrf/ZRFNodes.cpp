#include "platform/zrf/ZRFNodes.h"

#include <algorithm>
#include <cmath>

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
    for (const XBone* ancestor = this; ancestor; ancestor = ancestor->m_parent)
        if (ancestor == child)
            return false;
    if (!child)
        return false;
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
    return m_parent ? GetLocal() * m_parent->GetWorld(false) : GetLocal();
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
    const auto length = [&](int row) {
        const float x = m[row * 4], y = m[row * 4 + 1], z = m[row * 4 + 2];
        return std::sqrt(x * x + y * y + z * z);
    };
    return {length(0), length(1), length(2)};
}

ZR::XMatrix XJoint::GetLocal() const
{
    const ZR::XMatrix scaled = ZR::XMatrix::Compose({}, m_rotationOrient, GetScale(false));
    const ZR::XMatrix rotation = ZR::XMatrix::Rotation(m_jointOrient * GetRotation(false));
    ZR::XMatrix local = scaled * rotation;
    const ZR::XVector3 t = GetTranslation(false);
    local[12] = t.x, local[13] = t.y, local[14] = t.z;
    return local;
}

void XSampledKeys::SetSize(std::size_t count)
{
    m_translations.resize(count);
    m_rotations.resize(count);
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
    if (rate > 0.0f)
        m_timeInc = 1.0f / rate;
}

XSampledKeys* XAnimCycle::AddSampledKeys(std::uint32_t boneId)
{
    if (XSampledKeys* existing = GetBoneKeys(boneId))
        return existing;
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
    return const_cast<XAnimCycle*>(this)->GetBoneKeys(boneId);
}

void XAnimCycle::GetSampledNodes(std::vector<std::uint32_t>& ids) const
{
    ids.clear();
    for (const auto& [boneId, keys] : m_keys)
        ids.push_back(boneId);
}

} // namespace ZRF
