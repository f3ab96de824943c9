// Reading and writing the ZRF file format of FORMAT.md.
#include "platform/zrf/ZRFModel.h"

#include <cmath>
#include <cstring>

namespace ZRF {

namespace {

constexpr char Magic[4] = {'Z', 'R', 'F', '\x1a'};
constexpr std::uint32_t FormatVersion = 1;
constexpr std::uint32_t LastUnitCode = static_cast<std::uint32_t>(LinearUnit::Feet);
/// id, kind, name length, attribute count and body length.
constexpr std::size_t LeastRecordBytes = 5 * 4;

/// Little-endian values from a byte range that never reads past its end;
/// every failed read says why in `error`.
class ByteReader {
public:
    ByteReader(std::string_view bytes, std::string& error) : m_bytes(bytes), m_error(error) {}

    std::size_t left() const { return m_bytes.size() - m_at; }
    std::size_t offset() const { return m_at; }

    bool fail(const std::string& why)
    {
        if (m_error.empty())
            m_error = why;
        return false;
    }
    bool raw(void* out, std::size_t size)
    {
        if (size > left())
            return fail("the file ends inside a value");
        std::memcpy(out, m_bytes.data() + m_at, size);
        m_at += size;
        return true;
    }
    bool u32(std::uint32_t& value)
    {
        unsigned char b[4];
        if (!raw(b, 4))
            return false;
        value = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
        return true;
    }
    bool i32(std::int32_t& value)
    {
        std::uint32_t bits;
        if (!u32(bits))
            return false;
        std::memcpy(&value, &bits, 4);
        return true;
    }
    /// Only finite values: a NaN or infinity would poison every pose built on it.
    bool f32(float& value)
    {
        std::uint32_t bits;
        if (!u32(bits))
            return false;
        std::memcpy(&value, &bits, 4);
        return std::isfinite(value) || fail("a value is not a finite number");
    }
    /// A count of items of at least `bytesEach` bytes that the rest can hold.
    bool count(std::uint32_t& n, std::size_t bytesEach)
    {
        if (!u32(n))
            return false;
        return std::uint64_t(n) * bytesEach <= left() || fail("a count is larger than the bytes left");
    }
    bool text(std::string& value)
    {
        std::uint32_t size;
        if (!count(size, 1))
            return false;
        value.assign(m_bytes.data() + m_at, size);
        m_at += size;
        return true;
    }
    /// The next `size` bytes as a reader of their own.
    bool block(std::string_view& out)
    {
        std::uint32_t size;
        if (!count(size, 1))
            return false;
        out = m_bytes.substr(m_at, size);
        m_at += size;
        return true;
    }
    bool vector3(ZR::XVector3& v) { return f32(v.x) && f32(v.y) && f32(v.z); }
    bool quaternion(ZR::XQuaternion& q) { return f32(q.x) && f32(q.y) && f32(q.z) && f32(q.w); }
    bool matrix(ZR::XMatrix& m)
    {
        for (int i = 0; i < 16; ++i)
            if (!f32(m[i]))
                return false;
        return true;
    }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
    std::string& m_error;
};

class ByteWriter {
public:
    void raw(const void* data, std::size_t size) { m_bytes.append(static_cast<const char*>(data), size); }
    void u32(std::uint32_t value)
    {
        const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
        raw(b, 4);
    }
    void i32(std::int32_t value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        u32(bits);
    }
    void f32(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        u32(bits);
    }
    void size(std::size_t value) { u32(static_cast<std::uint32_t>(value)); }
    void text(const std::string& value)
    {
        size(value.size());
        raw(value.data(), value.size());
    }
    void vector3(const ZR::XVector3& v) { f32(v.x), f32(v.y), f32(v.z); }
    void quaternion(const ZR::XQuaternion& q) { f32(q.x), f32(q.y), f32(q.z), f32(q.w); }
    void matrix(const ZR::XMatrix& m)
    {
        for (int i = 0; i < 16; ++i)
            f32(m[i]);
    }
    std::string& bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

void writeBone(ByteWriter& out, const XBone& bone)
{
    out.u32(bone.GetParent() ? bone.GetParent()->GetID() : 0);
    out.vector3(bone.GetTranslation(false));
    out.quaternion(bone.GetRotation(false));
    out.vector3(bone.GetScale(false));
    out.matrix(bone.GetWorld(true));
    if (const auto* joint = dynamic_cast<const XJoint*>(&bone)) {
        out.quaternion(joint->GetJointOrient());
        out.quaternion(joint->GetRotationOrient());
    }
}

void writeCycle(ByteWriter& out, const XAnimCycle& cycle)
{
    out.f32(cycle.GetStartFrame());
    out.f32(cycle.GetEndFrame());
    out.u32(cycle.GetFrameCount());
    out.f32(cycle.GetFrameRate());
    out.f32(cycle.GetTimeInc());
    out.size(cycle.KeySets().size());
    for (const auto& [boneId, keys] : cycle.KeySets()) {
        out.u32(boneId);
        out.size(keys->Translations().size());
        for (const auto& v : keys->Translations())
            out.vector3(v);
        out.size(keys->Rotations().size());
        for (const auto& q : keys->Rotations())
            out.quaternion(q);
        out.size(keys->Scales().size());
        for (const auto& v : keys->Scales())
            out.vector3(v);
    }
}

} // namespace

/// Reads a whole file into an empty model, then checks what the records
/// refer to; the caller empties the model again on failure.
class FileReader {
public:
    FileReader(XModel& model, std::string& error) : m_model(model), m_error(error) {}

    bool read(std::string_view bytes)
    {
        ByteReader in(bytes, m_error);
        char magic[4];
        std::uint32_t version = 0, unit = 0, records = 0;
        if (!in.raw(magic, 4) || std::memcmp(magic, Magic, 4) != 0)
            return in.fail("not a ZRF file");
        if (!in.u32(version) || version != FormatVersion)
            return in.fail("a ZRF file of another version (" + std::to_string(version) + ")");
        if (!in.u32(unit) || unit > LastUnitCode)
            return in.fail("an unknown unit of length");
        m_model.SetLinearUnit(static_cast<LinearUnit>(unit));
        if (!in.count(records, LeastRecordBytes))
            return false;
        for (std::uint32_t i = 0; i < records; ++i)
            if (!readRecord(in))
                return in.fail("record " + std::to_string(i) + " is refused");
        if (in.left() != 0)
            return in.fail("bytes follow the last record");
        return resolveParents() && checkKeyedBones();
    }

private:
    bool readRecord(ByteReader& in)
    {
        std::uint32_t id = 0, kind = 0, attributes = 0;
        std::string name;
        if (!in.u32(id) || !in.u32(kind) || !in.text(name))
            return false;
        if (id == 0 || m_model.FindNode(id))
            return in.fail("node id " + std::to_string(id) + " is zero or used twice");
        std::unique_ptr<XBase> node;
        switch (kind) {
        case BoneKind: node = std::make_unique<XBone>(id); break;
        case JointKind: node = std::make_unique<XJoint>(id); break;
        case AnimCycleKind: node = std::make_unique<XAnimCycle>(id); break;
        default: return in.fail("node kind " + std::to_string(kind) + " is unknown");
        }
        node->SetName(std::move(name));
        // An attribute is at least its name's length and its count.
        if (!in.count(attributes, 8))
            return false;
        for (std::uint32_t a = 0; a < attributes; ++a) {
            std::string attributeName;
            std::uint32_t elements = 0;
            if (!in.text(attributeName) || !in.count(elements, 4))
                return false;
            std::vector<std::int32_t> values(elements);
            for (auto& value : values)
                if (!in.i32(value))
                    return false;
            node->SetAttribute(attributeName, std::move(values));
        }
        std::string_view bodyBytes;
        if (!in.block(bodyBytes))
            return false;
        ByteReader body(bodyBytes, m_error);
        const bool read = kind == AnimCycleKind ? readCycle(body, static_cast<XAnimCycle&>(*node))
                                                : readBone(body, static_cast<XBone&>(*node));
        if (!read)
            return false;
        if (body.left() != 0)
            return in.fail("a node's body is longer than its kind's values");
        m_model.adopt(std::move(node));
        return true;
    }

    bool readBone(ByteReader& in, XBone& bone)
    {
        std::uint32_t parent = 0;
        ZR::XVector3 translation, scale;
        ZR::XQuaternion rotation;
        ZR::XMatrix bind;
        if (!in.u32(parent) || !in.vector3(translation) || !in.quaternion(rotation) || !in.vector3(scale) ||
            !in.matrix(bind))
            return false;
        bone.SetTranslation(translation);
        bone.SetRotation(rotation);
        bone.SetScale(scale);
        bone.SetBindWorld(bind);
        if (auto* joint = dynamic_cast<XJoint*>(&bone)) {
            ZR::XQuaternion jointOrient, rotationOrient;
            if (!in.quaternion(jointOrient) || !in.quaternion(rotationOrient))
                return false;
            joint->SetJointOrient(jointOrient);
            joint->SetRotationOrient(rotationOrient);
        }
        if (parent != 0)
            m_parents.emplace_back(&bone, parent);
        return true;
    }

    bool readCycle(ByteReader& in, XAnimCycle& cycle)
    {
        float start = 0, end = 0, rate = 0, timeInc = 0;
        std::uint32_t frames = 0, sets = 0;
        if (!in.f32(start) || !in.f32(end) || !in.u32(frames) || !in.f32(rate) || !in.f32(timeInc))
            return false;
        cycle.SetFrameTimes(start, end, frames);
        cycle.SetFrameRate(rate);
        cycle.SetTimeInc(timeInc);
        // A key set is at least its bone id and three counts.
        if (!in.count(sets, 16))
            return false;
        for (std::uint32_t s = 0; s < sets; ++s) {
            std::uint32_t boneId = 0;
            if (!in.u32(boneId))
                return false;
            if (cycle.GetBoneKeys(boneId))
                return in.fail("a cycle keys bone " + std::to_string(boneId) + " twice");
            XSampledKeys& keys = *cycle.AddSampledKeys(boneId);
            if (!readKeys(in, keys.Translations(), &ByteReader::vector3, 12) ||
                !readKeys(in, keys.Rotations(), &ByteReader::quaternion, 16) ||
                !readKeys(in, keys.Scales(), &ByteReader::vector3, 12))
                return false;
            m_keyedBones.push_back(boneId);
        }
        return true;
    }

    template <class Value>
    static bool readKeys(ByteReader& in, std::vector<Value>& keys, bool (ByteReader::*readOne)(Value&),
                         std::size_t bytesEach)
    {
        std::uint32_t n = 0;
        if (!in.count(n, bytesEach))
            return false;
        keys.resize(n);
        for (auto& key : keys)
            if (!(in.*readOne)(key))
                return false;
        return true;
    }

    bool resolveParents()
    {
        for (const auto& [bone, parentId] : m_parents) {
            auto* parent = dynamic_cast<XBone*>(m_model.FindNode(parentId));
            if (!parent)
                return fail("bone " + std::to_string(bone->GetID()) + " names a parent that is not a bone of the file");
            if (!parent->AddChild(bone))
                return fail("bone " + std::to_string(bone->GetID()) + " is its own ancestor");
        }
        return true;
    }

    bool checkKeyedBones()
    {
        for (std::uint32_t id : m_keyedBones)
            if (!dynamic_cast<XBone*>(m_model.FindNode(id)))
                return fail("a cycle keys node " + std::to_string(id) + ", which is not a bone of the file");
        return true;
    }

    bool fail(const std::string& why)
    {
        if (m_error.empty())
            m_error = why;
        return false;
    }

    XModel& m_model;
    std::string& m_error;
    std::vector<std::pair<XBone*, std::uint32_t>> m_parents;
    std::vector<std::uint32_t> m_keyedBones;
};

bool XModel::Read(std::string_view bytes)
{
    Reset();
    m_lastError.clear();
    if (FileReader(*this, m_lastError).read(bytes))
        return true;
    Reset();
    return false;
}

std::string XModel::Write() const
{
    ByteWriter out;
    out.raw(Magic, 4);
    out.u32(FormatVersion);
    out.u32(static_cast<std::uint32_t>(m_unit));
    out.size(m_nodes.size());
    for (const auto& node : m_nodes) {
        out.u32(node->GetID());
        out.u32(static_cast<std::uint32_t>(node->Kind()));
        out.text(node->GetName());
        out.size(node->Attributes().size());
        for (const auto& [name, attribute] : node->Attributes()) {
            out.text(name);
            out.size(attribute.Values().size());
            for (std::int32_t value : attribute.Values())
                out.i32(value);
        }
        ByteWriter body;
        if (const auto* cycle = dynamic_cast<const XAnimCycle*>(node.get()))
            writeCycle(body, *cycle);
        else if (const auto* bone = dynamic_cast<const XBone*>(node.get()))
            writeBone(body, *bone);
        out.text(body.bytes());
    }
    return std::move(out.bytes());
}

} // namespace ZRF
