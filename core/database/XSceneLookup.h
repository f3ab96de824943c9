#pragma once
/// \file
/// KQX::XSceneLookup: the id look-up of one database facade. It answers from
/// the scene graph's runtime-id table (constant time), so it keeps no cache
/// of its own. It joins the application's scene observers while it lives,
/// where the object model's caching will listen.

#include "core/application/XObservers.h"

namespace db {
class Attribute;
}
namespace sg {
class Node;
}

namespace KQX {

class XDatabase;

class XSceneLookup : public XSceneObserver {
public:
    /// Adds itself to the application's scene observers.
    explicit XSceneLookup(XDatabase& database);
    /// Removes itself from them.
    ~XSceneLookup() override;
    XSceneLookup(const XSceneLookup&) = delete;
    XSceneLookup& operator=(const XSceneLookup&) = delete;

    /// The scene node with the runtime id, or null.
    sg::Node* Node(int id) const;
    /// The attribute (or node) with the runtime id, or null.
    db::Attribute* Attribute(int id) const;

private:
    XDatabase& m_database;
};

} // namespace KQX
