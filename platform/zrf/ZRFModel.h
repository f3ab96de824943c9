#pragma once
/// \file
/// ZRF::XModel: the nodes of one ZRF file (bones and joints, animation
/// cycles, shapes and their instances, shading and deformer nodes), made by `CreateNode` or read from a file, and written back.
/// The file format is described in FORMAT.md beside this header. Reading
/// is bounded by the bytes the file holds: a file that is cut, lies about
/// a count, refers to a node it lacks or makes a bone its own ancestor is
/// refused, and the model is left empty.

#include "platform/zrf/ZRFNodes.h"

#include <cstdint>
#include <unordered_map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ZRF {

class XObjectInstance;

/// The unit of the lengths a file stores.
enum class LinearUnit : std::uint32_t { Millimetres = 0, Centimetres = 1, Metres = 2, Inches = 3, Feet = 4 };

/// Library start-up and shut-down, paired. The library keeps no state
/// between them; they let callers say when they use it.
void ZRFInit();
void ZRFCleanup();

class XModel {
public:
    XModel() = default;
    virtual ~XModel();
    XModel(const XModel&) = delete;
    XModel& operator=(const XModel&) = delete;

    /// Empties the model; the unit goes back to centimetres.
    virtual void Reset();

    /// Replaces the model by the file's content; false (model empty, the
    /// reason in LastError) when the file cannot be read or is refused.
    bool Load(const std::string& path);
    /// Writes the model to a temporary file beside `path` and renames it
    /// over `path`; false (reason in LastError, `path` untouched) on failure
    /// and for a value that is infinite or not a number, which Load refuses.
    bool Save(const std::string& path) const;
    /// Load and Save on bytes in memory.
    bool Read(std::string_view bytes);
    std::string Write() const;
    const std::string& LastError() const { return m_lastError; }

    LinearUnit GetLinearUnit() const { return m_unit; }
    void SetLinearUnit(LinearUnit unit) { m_unit = unit; }

    /// A new node of a kind the model can hold (every kind code but the
    /// shape and deformer kinds, which only derived kinds answer), with the
    /// next free id; null for any other kind.
    XBase* CreateNode(int kind);
    XBase* FindNode(std::uint32_t id) const;
    /// Every node in creation order.
    const std::vector<std::unique_ptr<XBase>>& Nodes() const { return m_nodes; }
    /// Replaces `nodes` by the nodes answering `kind`, in creation order;
    /// with `exactKind` only those made as that kind (a joint answers the
    /// bone kind but is not made as one).
    void List(std::vector<XBase*>& nodes, int kind, bool exactKind) const;
    /// Replaces `bones` by every bone and joint.
    void GetBones(std::vector<XBone*>& bones) const;
    /// Every placed instance of a shape, in creation order.
    std::vector<XObjectInstance*> GetObjectInstances() const;
    int NumAnimCycles() const;
    /// Cycle `index` in creation order, or null.
    XAnimCycle* GetAnimCycle(int index) const;

private:
    /// A node of any kind the model can hold, or null for another kind.
    static std::unique_ptr<XBase> makeNode(int kind, std::uint32_t id);
    /// Adds a node made elsewhere (the reader); its id must be free.
    void adopt(std::unique_ptr<XBase> node);
    /// Every bone forgets its links, before the nodes are destroyed.
    void unlinkBones();
    friend class FileReader;

    std::vector<std::unique_ptr<XBase>> m_nodes;
    std::unordered_map<std::uint32_t, XBase*> m_byId;
    /// The largest id of the model's nodes; 0 for none.
    std::uint32_t m_lastId = 0;
    std::vector<XAnimCycle*> m_cycles;
    LinearUnit m_unit = LinearUnit::Centimetres;
    mutable std::string m_lastError;
    /// Whether every value the last Write() wrote was finite.
    mutable bool m_lastWriteFinite = true;
};

} // namespace ZRF
