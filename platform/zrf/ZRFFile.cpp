// Reading and writing the ZRF file format of FORMAT.md: the header and the
// node records; each node kind reads and writes its own body.
#include "platform/zrf/ZRFBytes.h"
#include "platform/zrf/ZRFModel.h"

namespace ZRF {

namespace {

// Four raw bytes without a terminating null, so they are compared with `memcmp` and written with
// an explicit length.
constexpr char Magic[4] = {'Z', 'R', 'F', '\x1a'};
constexpr std::uint32_t FormatVersion = 1;
// Reading refuses unit codes above this one, so `Feet` has to stay the last enumerator: a unit
// added after it would be written but not read back.
constexpr std::uint32_t LastUnitCode = static_cast<std::uint32_t>(LinearUnit::Feet);
/// id, kind, name length, attribute count and body length.
constexpr std::size_t LeastRecordBytes = 5 * 4;

} // namespace

/// Reads a whole file into an empty model, then lets every node check what
/// it refers to; the caller empties the model again on failure.
class FileReader {
public:
    FileReader(XModel& model, std::string& error) : m_model(model), m_error(error) {}

    bool read(std::string_view bytes)
    {
        detail::ByteReader in(bytes, m_error);
        char magic[4];
        std::uint32_t version = 0, unit = 0, records = 0;
        // `fail` keeps the first message only, so a file of three bytes reports that it ends
        // inside a value, not that it is no ZRF file.
        if (!in.raw(magic, 4) || std::memcmp(magic, Magic, 4) != 0)
            return in.fail("not a ZRF file");
        if (!in.u32(version) || version != FormatVersion)
            return in.fail("a ZRF file of another version (" + std::to_string(version) + ")");
        if (!in.u32(unit) || unit > LastUnitCode)
            return in.fail("an unknown unit of length");
        m_model.SetLinearUnit(static_cast<LinearUnit>(unit));
        // Refuses an impossible count before the loop starts: 1000 records need at least 20000
        // bytes, so with 100 left the read stops here.
        if (!in.count(records, LeastRecordBytes))
            return false;
        for (std::uint32_t i = 0; i < records; ++i)
            if (!readRecord(in))
                return false;
        if (in.left() != 0)
            return in.fail("bytes follow the last record");
        // References wait until every record is in, since a node may name one that is stored after
        // it.
        for (const auto& node : m_model.Nodes())
            if (!node->resolveReferences(m_error))
                return false;
        std::vector<XBone*> bones;
        m_model.GetBones(bones);
        return XBone::checkAncestry(bones, m_error);
    }

private:
    // Builds the node completely before the model adopts it, so a record that fails halfway is
    // freed with its `unique_ptr` and never becomes findable by id.
    bool readRecord(detail::ByteReader& in)
    {
        std::uint32_t id = 0, kind = 0, attributes = 0;
        std::string name;
        if (!in.u32(id) || !in.u32(kind) || !in.text(name))
            return false;
        // Zero means "no node" in references, so no node may carry it. Earlier records are already
        // adopted, which is how a repeated id is found.
        if (id == 0 || m_model.FindNode(id))
            return in.fail("node id " + std::to_string(id) + " is zero or used twice");
        std::unique_ptr<XBase> node = XModel::makeNode(static_cast<int>(kind), id);
        if (!node)
            return in.fail("node kind " + std::to_string(kind) + " is unknown");
        node->SetName(std::move(name));
        // An attribute is at least its name's length and its count.
        if (!in.count(attributes, 8))
            return false;
        for (std::uint32_t a = 0; a < attributes; ++a) {
            std::string attributeName;
            std::vector<std::int32_t> values;
            if (!in.text(attributeName) ||
                !in.array(values, 4, [](detail::ByteReader& r, std::int32_t& value) { return r.i32(value); }))
                return false;
            node->SetAttribute(attributeName, std::move(values));
        }
        std::string_view bodyBytes;
        if (!in.block(bodyBytes))
            return false;
        // The body gets a reader limited to its own block, so a wrong count in it cannot run into
        // the next record. Both readers share `m_error`, so the first message survives.
        detail::ByteReader body(bodyBytes, m_error);
        if (!node->readBody(body))
            return false;
        if (body.left() != 0)
            return in.fail("node " + std::to_string(id) + "'s body is longer than its kind's values");
        m_model.adopt(std::move(node));
        return true;
    }

    XModel& m_model;
    std::string& m_error;
};

bool XModel::Read(std::string_view bytes)
{
    Reset();
    // Must be empty before reading starts, as a message left from an earlier read would hide the
    // new one.
    m_lastError.clear();
    if (FileReader(*this, m_lastError).read(bytes))
        return true;
    Reset();
    return false;
}

std::string XModel::Write() const
{
    detail::ByteWriter out;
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
            out.array(attribute.Values(), [](detail::ByteWriter& w, std::int32_t value) { w.i32(value); });
        }
        // The body goes into a writer of its own because its length has to precede its bytes.
        detail::ByteWriter body;
        node->writeBody(body);
        out.nested(body);
    }
    // The bytes are returned even when a value was not finite; this flag is what tells that `Read`
    // would refuse them.
    m_lastWriteFinite = out.allFinite();
    // `bytes` returns a reference, so without the move the whole file would be copied.
    return std::move(out.bytes());
}

} // namespace ZRF
