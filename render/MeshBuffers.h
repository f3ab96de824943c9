#pragma once
/// \file
/// sg::MeshBuffers: the GL buffers of the mesh instances a renderer draws,
/// one vertex array per instance holding its positions and triangles in the
/// instance's own coordinates (the world matrix is applied when drawing, so
/// moving an instance uploads nothing).
///
/// A buffer is uploaded again only when the mesh's values changed: each
/// entry keeps a copy of the positions and corner indices it was made from
/// and compares them with what the mesh holds now. The positions read
/// through a connection (a skin cluster's output, say) are brought up to
/// date by the read itself, so a turned joint reaches its skinned mesh on
/// the next frame. Comparing costs one pass over memory the size of the
/// mesh; an upload costs a transfer to the GPU and a new buffer, and the
/// comparison holds whatever route the values came by (a connection whose
/// source changed tells this mesh nothing).
///
/// Indices come from scene data: a triangle with a corner that names no
/// position is left out (the mesh's own checks report it); an incomplete
/// last triple is ignored.

#include "render/GLObjects.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sg {

class MeshInstanceNode;

class MeshBuffers {
public:
    MeshBuffers();
    ~MeshBuffers();
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    /// The buffers of the instance's mesh, up to date; null when the mesh
    /// has no whole triangle. Needs the renderer's context current.
    const GLIndexedMesh* buffersOf(MeshInstanceNode& instance);
    /// Drops the buffers of every instance not in `kept` (deleted or gone
    /// from the scene).
    void keepOnly(const std::unordered_set<const MeshInstanceNode*>& kept);
    /// How many uploads there have been.
    int uploadCount() const { return m_uploads; }

private:
    struct Entry;
    std::unordered_map<const MeshInstanceNode*, std::unique_ptr<Entry>> m_entries;
    int m_uploads = 0;
};

} // namespace sg
