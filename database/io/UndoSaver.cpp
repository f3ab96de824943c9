/*
 * Keeps the registry's runtime ID generation switched off from an UndoLoader's construction until
 * its destruction turns it on.
 */
#include "database/io/UndoSaver.h"

#include "database/Registry.h"

namespace db {

UndoLoader::UndoLoader(InputStream& stream, ReferenceResolver* resolver)
    : LoaderBinary(stream, LoaderNoReferenceResolution, resolver)
{
    Registry::getInstance().enableRuntimeIDGeneration(false);
}

UndoLoader::~UndoLoader() { Registry::getInstance().enableRuntimeIDGeneration(true); }

} // namespace db
