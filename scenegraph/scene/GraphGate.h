#pragma once
/// \file
/// The scene's seam to the machinery that is built on top of it: the dirty
/// walk of the lazy evaluation, the editing of connections and the path
/// resolver. The scene and its nodes reach them only through these
/// functions, declared here and implemented by those parts of the library.

#include <string>

namespace db {
class Attribute;
class NodeContainer;
} // namespace db

namespace sg {

class Scene;

namespace graphgate {

/// Marks `attribute`, the leaves below it and everything that depends on
/// them dirty.
void dirtyAttribute(db::Attribute* attribute);
/// Removes the connection from `source` into `destination` from `scene`;
/// false when they are not connected.
bool disconnect(Scene& scene, db::Attribute* source, db::Attribute* destination);
/// The attribute the path names, starting at `rootNodes`; null when the
/// path names none.
db::Attribute* findAttribute(const std::wstring& path, db::NodeContainer& rootNodes);

} // namespace graphgate
} // namespace sg
