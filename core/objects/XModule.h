#pragma once
/// \file
/// KQX::XModule: the party that registered a set of definitions with one
/// database facade (the host program through the facade's core module, a
/// translator plug-in through its own). The module stores nothing but its
/// facade: the facade records which module registered each definition, and
/// each definition records its module. A module's definitions are withdrawn
/// together, and only when none of them refuses (a class with more than one
/// live handle refuses), so a plug-in stays loaded while its objects are in
/// use.

namespace KQX {

class XDatabase;
class XObjectDef;

class XModule {
public:
    explicit XModule(XDatabase& database) : m_database(&database) {}
    XModule(const XModule&) = default;
    XModule& operator=(const XModule&) = default;

    /// Records this module as the definition's module, then registers the
    /// definition with the database, which owns it from then on (it must be
    /// a heap object). Null is ignored; registration errors are logged by
    /// the database.
    void Register(XObjectDef* definition);
    /// Withdraws one definition from the database's look-ups and from its
    /// module's list without asking CanUnregister; the caller owns it again.
    /// False when it is not registered under its object type or not in its
    /// module's list.
    bool Unregister(XObjectDef* definition);
    /// Unregisters and deletes every definition of this module; false, and
    /// nothing changed, when one of them refuses. True for an empty module.
    bool Unregister();
    XDatabase& Database() const { return *m_database; }

private:
    XDatabase* m_database;
};

} // namespace KQX
