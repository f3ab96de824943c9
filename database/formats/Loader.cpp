/*
 * Runs the steps common to loads of every format around the derived class's doLoad(). A load
 * checks the stream, reads it, then resolves path references; a load into an existing attribute
 * also wraps this in a change block and may call the versioning hook. Failures pass through
 * keepReason().
 */
#include "database/formats/Loader.h"

#include "database/attributes/ChangeGate.h"
#include "database/base/Log.h"
#include "database/attributes/ReferenceResolver.h"
#include "database/attributes/Attribute.h"
#include "database/streams/InputStream.h"
#include "database/nodes/Node.h"

namespace db {

Loader::Loader(InputStream& stream, int options, ReferenceResolver* resolver)
    : m_stream(stream), m_options(options),
      m_ownResolver(resolver ? nullptr : std::make_unique<ReferenceResolver>()),
      m_resolver(resolver ? resolver : m_ownResolver.get())
{
}

// Defined here, where ReferenceResolver is a complete type, as unique_ptr needs to delete it.
Loader::~Loader() = default;

bool Loader::invokeVersioningSystem() { return true; }

bool Loader::canLoadInto(Attribute&) { return true; }

bool Loader::resolveReferences(Attribute& root)
{
    if (hasOption(LoaderNoReferenceResolution))
        return true;
    return m_resolver->resolvePathReferences(&root) || !hasOption(LoaderStrictReferences);
}

void Loader::keepReason(const FirstErrorKept& errors)
{
    // A message already set by a derived class wins over the first logged error.
    if (m_errorMessage.empty())
        m_errorMessage = errors.first();
}

Node* Loader::load()
{
    // Constructed before any check, so that it is in place when the first error is logged.
    const FirstErrorKept errors;
    m_loadedNode = nullptr;
    if (!m_stream.isOK()) {
        logError(L"Stream is not OK to read from");
        keepReason(errors);
        return nullptr;
    }
    if (!doLoad() || (m_loadedNode && !resolveReferences(*m_loadedNode))) {
        // A node built before the read failed is not handed out.
        delete m_loadedNode;
        m_loadedNode = nullptr;
        keepReason(errors);
        return nullptr;
    }
    return m_loadedNode;
}

bool Loader::load(Attribute* target)
{
    if (!target)
        return false;
    return load(*target);
}

bool Loader::load(Attribute& target)
{
    const FirstErrorKept errors;
    if (!m_stream.isOK()) {
        logError(L"Stream is not OK to read from");
        keepReason(errors);
        return false;
    }
    if (Node* node = target.asNode())
        m_loadedNode = node;
    // Checks that need no change come first, so that a document that cannot
    // be loaded leaves the target as it was even outside a database.
    if (!canLoadInto(target)) {
        keepReason(errors);
        return false;
    }

    Database* database = hasOption(LoaderNoChangeBlock) ? nullptr : target.getDatabase();
    if (database)
        changegate::beginChangeBlock(*database, 1);
    // The reset comes after the block is opened, so cancelling the block covers it too.
    if (!hasOption(LoaderKeepValues))
        target.setToDefaultValue();

    // References are resolved only after a successful read, since the readers register them as
    // they go.
    bool ok = doLoad(target) && resolveReferences(target);
    if (ok && m_versioningNeeded) {
        m_versioningNeeded = false;
        ok = invokeVersioningSystem();
    }
    if (!ok) {
        if (database)
            changegate::cancelChangeBlock(*database);
        keepReason(errors);
        return false;
    }
    if (database)
        changegate::endChangeBlock(*database, L"Load");
    return true;
}

} // namespace db
