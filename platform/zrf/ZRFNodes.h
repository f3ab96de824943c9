#pragma once
/// \file
/// The nodes of a ZRF model: every node has an id unique in its model, a
/// name, named integer attributes, and answers the kind codes it is.
/// Bones form hierarchies; a joint is a bone with two orients. An
/// animation cycle holds, per bone, sampled translation, rotation and
/// scale keys, one per frame of the cycle.

#include "platform/zrf/ZRMath.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZRF {

class XModel;
namespace detail {
class ByteReader;
class ByteWriter;
} // namespace detail

/// The kind codes nodes answer. Shape and deformer are answered by the
/// node kinds derived from them.
enum Kind : int {
    BlinnKind = 9,
    LambertKind = 10,
    PhongKind = 11,
    LayeredShaderKind = 14,
    ShapeKind = 26,
    FaceMeshKind = 28,
    BoneKind = 86,
    JointKind = 87,
    TexturePlacement2DKind = 89,
    DeformerKind = 114,
    BlendShapeKind = 116,
    SkinClusterKind = 119,
    AnimCycleKind = 133,
    PolygonMeshKind = 166,
    SpecularKind = 169,
    /// The library's own code: a placed instance of a shape.
    ObjectInstanceKind = 200,
    /// For reference checks: a node of any kind.
    AnyKind = -1,
};

/// A named array of integers carried by a node.
class XAttribute {
public:
    explicit XAttribute(std::vector<std::int32_t> values = {}) : m_values(std::move(values)) {}
    int NumElements() const { return static_cast<int>(m_values.size()); }
    /// Element `index`; 0 outside the array.
    std::int32_t Get(int index) const;
    const std::vector<std::int32_t>& Values() const { return m_values; }

private:
    std::vector<std::int32_t> m_values;
};

class XBase {
public:
    virtual ~XBase() = default;
    XBase(const XBase&) = delete;
    XBase& operator=(const XBase&) = delete;

    std::uint32_t GetID() const { return m_id; }
    /// The name as UTF-8 bytes.
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    /// The kind the node was made as.
    int Kind() const { return m_kind; }
    /// This node when it is of `kind` (its own or one it derives from), else null.
    XBase* AsKind(int kind) { return IsKind(kind) ? this : nullptr; }
    const XBase* AsKind(int kind) const { return IsKind(kind) ? this : nullptr; }
    virtual bool IsKind(int kind) const { return kind == m_kind; }

    /// The named integer attribute, or null.
    const XAttribute* GetAttribute(const std::string& name) const;
    void SetAttribute(const std::string& name, std::vector<std::int32_t> values);
    const std::map<std::string, XAttribute>& Attributes() const { return m_attributes; }

protected:
    XBase(std::uint32_t id, int kind) : m_id(id), m_kind(kind) {}

    /// The node of the same model with that id, when it is a `Node`; null
    /// for id 0, an absent id or another type.
    template <class Node>
    Node* nodeOf(std::uint32_t id) const
    {
        return dynamic_cast<Node*>(findNode(id));
    }
    /// False, with the reason in `error`, unless `id` is 0 (when `optional`)
    /// or names a node of the model answering `kind` (any node: AnyKind).
    bool checkReference(std::uint32_t id, int kind, bool optional, std::string& error) const;
    /// Keeps the first reason given in `error`; false.
    static bool refuse(std::string& error, const std::string& why);
    /// The model's nodes answering `kind`, in model order.
    std::vector<XBase*> nodesOf(int kind) const;

    // The file format's record body of the kind (FORMAT.md); none here.
    friend class FileReader;
    friend class XModel;
    virtual bool readBody(detail::ByteReader&) { return true; }
    virtual void writeBody(detail::ByteWriter&) const {}
    /// Once every record of a file is read: checks (and links) what the
    /// body refers to; false with the reason in `error`.
    virtual bool resolveReferences(std::string&) { return true; }

private:
    XBase* findNode(std::uint32_t id) const;

    const XModel* m_model = nullptr;
    std::uint32_t m_id;
    int m_kind;
    std::string m_name;
    std::map<std::string, XAttribute> m_attributes;
};

/// A transform of a skeleton: local translation, rotation and scale under
/// its parent bone, and the world matrix of its bind pose.
class XBone : public XBase {
public:
    XBone(std::uint32_t id, int kind = BoneKind) : XBase(id, kind) {}
    ~XBone() override;
    bool IsKind(int kind) const override { return kind == BoneKind || XBase::IsKind(kind); }

    XBone* GetParent() const { return m_parent; }
    const std::vector<XBone*>& GetChildren() const { return m_children; }
    /// Makes `child` a child of this bone, taking it from its old parent.
    /// False (nothing changed) for null, this bone or one of its ancestors.
    bool AddChild(XBone* child);
    /// Takes the bone from its parent's children.
    void Unparent();

    /// Local (false) or world (true) values.
    ZR::XVector3 GetTranslation(bool world) const;
    ZR::XQuaternion GetRotation(bool world) const;
    ZR::XVector3 GetScale(bool world) const;
    void SetTranslation(const ZR::XVector3& value) { m_translation = value; }
    void SetRotation(const ZR::XQuaternion& value) { m_rotation = value; }
    void SetScale(const ZR::XVector3& value) { m_scale = value; }

    /// The matrix from the bone's space to its parent's.
    virtual ZR::XMatrix GetLocal() const;
    /// The bind pose's world matrix (true) or the current one (false).
    ZR::XMatrix GetWorld(bool bindPose) const;
    /// The bind pose becomes the current world matrix.
    void UpdateBindPose() { m_bindWorld = GetWorld(false); }
    void SetBindWorld(const ZR::XMatrix& world) { m_bindWorld = world; }

protected:
    bool readBody(detail::ByteReader& in) override;
    void writeBody(detail::ByteWriter& out) const override;
    /// Links the bone under the parent its record names, unchecked for
    /// cycles: the reader runs checkAncestry once every bone is linked.
    bool resolveReferences(std::string& error) override;

private:
    friend class FileReader;
    friend class XModel;
    /// False, with the reason in `error`, when a bone is its own ancestor;
    /// time linear in the bones.
    static bool checkAncestry(const std::vector<XBone*>& bones, std::string& error);
    /// Forgets parent and children without touching them: the model calls
    /// it on every bone before destroying them all, so that no bone takes
    /// itself out of a long list of siblings one by one.
    void unlink();

    XBone* m_parent = nullptr;
    /// The parent id a file named, until its references are resolved.
    std::uint32_t m_parentId = 0;
    std::vector<XBone*> m_children;
    ZR::XVector3 m_translation;
    ZR::XQuaternion m_rotation;
    ZR::XVector3 m_scale{1.0f, 1.0f, 1.0f};
    ZR::XMatrix m_bindWorld;
};

/// A bone whose rotation sits between two orients: the local matrix is
/// scale, rotation orient, rotation, joint orient, then translation.
class XJoint : public XBone {
public:
    explicit XJoint(std::uint32_t id) : XBone(id, JointKind) {}
    bool IsKind(int kind) const override { return kind == JointKind || XBone::IsKind(kind); }

    ZR::XQuaternion GetJointOrient() const { return m_jointOrient; }
    ZR::XQuaternion GetRotationOrient() const { return m_rotationOrient; }
    void SetJointOrient(const ZR::XQuaternion& value) { m_jointOrient = value; }
    void SetRotationOrient(const ZR::XQuaternion& value) { m_rotationOrient = value; }
    ZR::XMatrix GetLocal() const override;

protected:
    bool readBody(detail::ByteReader& in) override;
    void writeBody(detail::ByteWriter& out) const override;

private:
    ZR::XQuaternion m_jointOrient;
    ZR::XQuaternion m_rotationOrient;
};

/// One bone's sampled keys in a cycle; each channel has its own count.
class XSampledKeys {
public:
    /// Every channel `count` keys long; new keys are the identity pose.
    void SetSize(std::size_t count);
    std::vector<ZR::XVector3>& Translations() { return m_translations; }
    std::vector<ZR::XQuaternion>& Rotations() { return m_rotations; }
    std::vector<ZR::XVector3>& Scales() { return m_scales; }
    const std::vector<ZR::XVector3>& Translations() const { return m_translations; }
    const std::vector<ZR::XQuaternion>& Rotations() const { return m_rotations; }
    const std::vector<ZR::XVector3>& Scales() const { return m_scales; }
    bool Empty() const { return m_translations.empty() && m_rotations.empty() && m_scales.empty(); }

private:
    std::vector<ZR::XVector3> m_translations;
    std::vector<ZR::XQuaternion> m_rotations;
    std::vector<ZR::XVector3> m_scales;
};

/// An animation cycle: its frame range and rate, and the sampled keys of
/// the bones it moves, in the order they were added.
class XAnimCycle : public XBase {
public:
    explicit XAnimCycle(std::uint32_t id) : XBase(id, AnimCycleKind) {}

    void SetFrameTimes(float startFrame, float endFrame, std::uint32_t count);
    float GetStartFrame() const { return m_startFrame; }
    float GetEndFrame() const { return m_endFrame; }
    std::uint32_t GetFrameCount() const { return m_frameCount; }
    /// Frames a second; also sets the time between two samples to its
    /// inverse when it is positive.
    void SetFrameRate(float rate);
    float GetFrameRate() const { return m_frameRate; }
    /// The time between two samples, in seconds.
    float GetTimeInc() const { return m_timeInc; }
    void SetTimeInc(float seconds) { m_timeInc = seconds; }

    /// The bone's key set, made empty on first use.
    XSampledKeys* AddSampledKeys(std::uint32_t boneId);
    /// The bone's key set, or null.
    XSampledKeys* GetBoneKeys(std::uint32_t boneId);
    const XSampledKeys* GetBoneKeys(std::uint32_t boneId) const;
    /// The ids of bones animated by curves: none, the format keeps samples
    /// only. The list is replaced.
    void GetAnimatedNodes(std::vector<std::uint32_t>& ids) const { ids.clear(); }
    /// The ids of the bones with sampled keys, in the order they were
    /// added. The list is replaced.
    void GetSampledNodes(std::vector<std::uint32_t>& ids) const;
    /// Key sets stay where they are while others are added.
    const std::vector<std::pair<std::uint32_t, std::unique_ptr<XSampledKeys>>>& KeySets() const { return m_keys; }

protected:
    bool readBody(detail::ByteReader& in) override;
    void writeBody(detail::ByteWriter& out) const override;
    bool resolveReferences(std::string& error) override;

private:
    float m_startFrame = 0.0f;
    float m_endFrame = 0.0f;
    std::uint32_t m_frameCount = 0;
    float m_frameRate = 0.0f;
    float m_timeInc = 0.0f;
    std::vector<std::pair<std::uint32_t, std::unique_ptr<XSampledKeys>>> m_keys;
    /// Bone id -> position in m_keys.
    std::map<std::uint32_t, std::size_t> m_keyIndex;
};

} // namespace ZRF
