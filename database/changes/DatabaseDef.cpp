/*
 * Answers type queries about Database by forwarding to that class's own constants and statics,
 * keeping no data here.
 */
#include "database/changes/Database.h"

namespace db {

unsigned DatabaseDef::getClassSize() const { return sizeof(Database); }
// Creates nothing: whatever the arguments, the result is null, so callers must check it.
Node* DatabaseDef::makeNode(const std::wstring&, void*, bool) { return nullptr; }
int DatabaseDef::getTypeID() const { return Database::TypeID; }
const std::wstring& DatabaseDef::getNamespaceID() const { return Database::NamespaceID; }
const std::wstring& DatabaseDef::getClassID() const { return Database::ClassID; }
NodeDef* DatabaseDef::getSuperClass() const { return Database::SuperDef; }
bool DatabaseDef::isAbstract() const { return Database::Abstract; }

} // namespace db
