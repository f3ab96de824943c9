/*
 * Ties the registry's runtime-ID generation to a loader's lifetime: off once the binary loader
 * base is built, on again at destruction.
 */
#include "database/formats/UndoSaver.h"

#include "database/nodes/Registry.h"

namespace db {

UndoLoader::UndoLoader(InputStream& stream, ReferenceResolver* resolver, Database* database)
    : LoaderBinary(stream, LoaderNoReferenceResolution, resolver)
{
    setRecordDatabase(database);
    Registry::getInstance().enableRuntimeIDGeneration(false);
}

UndoLoader::~UndoLoader() { Registry::getInstance().enableRuntimeIDGeneration(true); }

} // namespace db
