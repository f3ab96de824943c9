#pragma once
/// \file
/// syntrel::SyntrelExporter: writes the first character of a scene (the
/// subtree of its character root node) as a Syntrel rig file, the object
/// database's XML form of that subtree in UTF-8. The animation curves that
/// drive the character's joints from outside it (a transform's rotation
/// curve lies at the scene's top) are written with it, among the root's
/// children. Connections that link the character and its curves to
/// anything else are left out; so are connections into or out of the
/// character root's own attributes.

#include <string>
#include <vector>

namespace KQX {
class XScene;
}
namespace sg {
class Node;
class Scene;
} // namespace sg

namespace syntrel {

class SyntrelExporter {
public:
    /// Exports from `scene` (not owned).
    explicit SyntrelExporter(KQX::XScene& scene) : m_scene(scene) {}
    virtual ~SyntrelExporter() = default;
    SyntrelExporter(const SyntrelExporter&) = delete;
    SyntrelExporter& operator=(const SyntrelExporter&) = delete;

    /// Writes the rig to `path`; true when the file was written. Without a
    /// character it logs "Unable to save syntrel rig file. There are no
    /// character root nodes in the scene" and leaves `path` alone; a failed
    /// save logs "Unable to save syntrel rig file to "<path>"" and keeps the
    /// file that was there.
    bool writeRig(const std::wstring& path);
    /// Replaces `roots` by the character nodes of the graph, in listing order.
    static void listCharacterRoots(const sg::Scene& graph, std::vector<sg::Node*>& roots);

private:
    KQX::XScene& m_scene;
};

} // namespace syntrel
