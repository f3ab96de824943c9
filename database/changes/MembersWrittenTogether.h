#pragma once
/// \file
/// db::MembersWrittenTogether: the members of one composite written one
/// after another (a rotation key's X, Y, Z and W) told to their node once
/// where the node can tell that once is enough.
///
/// While a scope lives, the first written member of `holder` is told to its
/// node as any write is (Node::postAttributeValueChanged, then
/// onAttributeValueChanged). For each later member the node is asked first
/// (Node::coversMemberWrite): when it answers that the first member's hooks
/// did all that this member's would (the same dependants already dirty, the
/// same caches already dropped), the two hooks are left out for it. Every
/// other step of every write (its undo record, its place in the change
/// list, the database's own value hook, a commit) is taken as without the
/// scope, so the reports heard and undo and redo are the same.
///
/// Scopes nest (an inner one replaces the outer one's holder until it
/// ends); one lives on the stack of the thread that writes. An attribute
/// outside a database opens a scope that does nothing.

namespace db {

class Attribute;
class CompositeAttribute;
class Database;

class MembersWrittenTogether {
public:
    explicit MembersWrittenTogether(CompositeAttribute& holder);
    ~MembersWrittenTogether();
    MembersWrittenTogether(const MembersWrittenTogether&) = delete;
    MembersWrittenTogether& operator=(const MembersWrittenTogether&) = delete;

private:
    Database* m_database;
    const CompositeAttribute* m_outerHolder = nullptr;
    Attribute* m_outerTold = nullptr;
};

} // namespace db
