#pragma once
/// \file
/// The seam between undo items and the binary format above them.
///
/// A removal record of an undo item holds the removed attribute in the
/// binary format, written by an UndoSaver and read back by an UndoLoader
/// (formats/UndoSaver.h). The change machinery sits below the formats, so it
/// reaches them only through these functions (formats/UndoRecordGate.cpp).

#include "database/base/Forward.h"

namespace db::undogate {

/// Writes `attribute` whole (UndoSaver::writeAttribute) to `stream`; false
/// when a write fails.
bool writeRemovedAttribute(Attribute& attribute, OutputStream& stream);

/// The readers below bring a removed attribute back for `database` with
/// runtime-ID generation off: a record fits only when its runtime IDs are
/// free in the database, each used once, and every attribute it brings back
/// has one (UndoLoader).

/// Reads an array element's record into `element`, which is not placed yet
/// (readElementAttribute); false when the record does not fit.
bool readRemovedElement(Attribute& element, InputStream& stream, ReferenceResolver& resolver, Database& database);
/// Reads a member record into the node `composite` of `database`
/// (readMemberAttribute); false when the record does not fit.
bool readRemovedMember(CompositeAttribute& composite, InputStream& stream, ReferenceResolver& resolver,
                       Database& database);
/// Reads a whole node record (readNodeAttribute); the node belongs to the
/// caller, null when the record does not fit.
Node* readRemovedNode(InputStream& stream, ReferenceResolver& resolver, Database& database);

} // namespace db::undogate
