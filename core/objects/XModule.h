#pragma once
/// \file
/// KQX::XModule: the party that registered a set of definitions with one
/// database facade (the host program through the facade's core module, a
/// translator plug-in through its own).

namespace KQX {

class XDatabase;
class XObjectDef;

class XModule {
public:
    explicit XModule(XDatabase& database) : m_database(&database) {}
    XModule(const XModule&) = default;
    XModule& operator=(const XModule&) = default;

    /// Records this module as the definition's module and registers it with
    /// the database, which then owns it. Null is ignored.
    void Register(XObjectDef* definition);
    /// Unregisters and deletes every definition of this module; false, and
    /// nothing changed, when one of them refuses.
    bool Unregister();
    XDatabase& Database() const { return *m_database; }

private:
    XDatabase* m_database;
};

} // namespace KQX
