/*
 * Turns removed attributes into undo records and back, using a saver or loader that lives for just
 * one call. While a read function runs, its loader keeps runtime-ID generation off, so IDs have to
 * come from the record; elements and nodes are searched for missing ones before they are accepted.
 */
#include "database/changes/UndoRecordGate.h"

#include "database/base/Log.h"
#include "database/formats/UndoSaver.h"
#include "database/nodes/Node.h"

#include <memory>

namespace db::undogate {

namespace {

/// True when `attribute` and everything below it carry a runtime ID: with
/// generation off, a member that its record leaves out has none.
bool carriesRuntimeIDs(Attribute& attribute)
{
    // A negative ID means none was assigned. The search is depth first and stops at the first
    // attribute without one.
    if (attribute.getRuntimeID() < 0) {
        logError(L"Attribute '%s' of an undo record has no runtime ID", attribute.getName().c_str());
        return false;
    }
    if (CompositeAttribute* composite = attribute.asComposite())
        for (unsigned i = 0; i < composite->size(); ++i)
            if (!carriesRuntimeIDs(*composite->getAttribute(i)))
                return false;
    return true;
}

} // namespace

bool writeRemovedAttribute(Attribute& attribute, OutputStream& stream)
{
    UndoSaver saver(stream);
    return saver.writeAttribute(attribute, stream);
}

bool readRemovedElement(Attribute& element, InputStream& stream, ReferenceResolver& resolver, Database& database)
{
    UndoLoader loader(stream, &resolver, &database);
    return loader.readElementAttribute(element, stream) && carriesRuntimeIDs(element);
}

bool readRemovedMember(CompositeAttribute& composite, InputStream& stream, ReferenceResolver& resolver,
                       Database& database)
{
    UndoLoader loader(stream, &resolver, &database);
    return loader.readMemberAttribute(composite, stream);
}

Node* readRemovedNode(InputStream& stream, ReferenceResolver& resolver, Database& database)
{
    UndoLoader loader(stream, &resolver, &database);
    // Owns the node until it passes the check; a rejected node is destroyed before the loader,
    // while ID generation is still off.
    std::unique_ptr<Node> node(loader.readNodeAttribute(stream));
    if (!node || !carriesRuntimeIDs(*node))
        return nullptr;
    // From here the caller owns the node.
    return node.release();
}

} // namespace db::undogate
