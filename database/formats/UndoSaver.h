#pragma once
/// \file
/// db::UndoSaver and db::UndoLoader: the binary saver and loader that undo
/// items are written and applied with.

#include "database/formats/LoaderBinary.h"
#include "database/formats/SaverBinary.h"

namespace db {

/// A binary saver with options 0 (no runtime IDs in the stream header); the
/// undo records write runtime IDs themselves, and removed attributes go
/// through writeAttribute().
class UndoSaver : public SaverBinary {
public:
    /// A saver over `stream` (a memory output stream in UCS2Encoding).
    explicit UndoSaver(OutputStream& stream) : SaverBinary(stream, 0) {}
};

/// A binary loader with LoaderNoReferenceResolution that switches the
/// registry's runtime-ID generation off while it exists, so that attributes
/// read back keep the runtime IDs stored for them. Records that go back into
/// a database must fit it: a record whose runtime IDs are not free there, or
/// that names an attribute the database holds already, does not (an item the
/// database wrote never holds one).
class UndoLoader : public LoaderBinary {
public:
    /// A loader over `stream` using `resolver` (not owned) for records that
    /// go back into `database` (null: records read outside any database).
    UndoLoader(InputStream& stream, ReferenceResolver* resolver, Database* database = nullptr);
    /// Switches runtime-ID generation on again.
    ~UndoLoader() override;
};

} // namespace db
