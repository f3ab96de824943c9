#include "database/ChangeGate.h"

// No database exists in this library yet (see the header): every attribute
// answers getDatabase() with null, so callers never reach these functions.
// They keep the attribute classes' call sites in their final form.

namespace db::changegate {

void preAttributeValueChanged(Database&, Attribute*) {}
void postAttributeValueChanged(Database&, Attribute*) {}
void processAdd(Database&, Attribute*) {}
void processRemove(Database&, Attribute*) {}
void parkRemoved(Database&, Attribute*) {}
void detachSubtree(Database&, Attribute*) {}
Attribute* lookupAttribute(Database&, int) { return nullptr; }
const Memento* getMemento(Database&, Attribute*) { return nullptr; }
void beginChangeBlock(Database&, int) {}
void endChangeBlock(Database&, const std::wstring&) {}
void cancelChangeBlock(Database&) {}
bool isRestoring(const Database&) { return false; }
void nodeRenamed(Database&, Node*) {}
void noteReparented(Database&, Node*) {}

} // namespace db::changegate
