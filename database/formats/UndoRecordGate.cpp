#include "database/changes/UndoRecordGate.h"

#include "database/formats/UndoSaver.h"

namespace db::undogate {

bool writeRemovedAttribute(Attribute& attribute, OutputStream& stream)
{
    UndoSaver saver(stream);
    return saver.writeAttribute(attribute, stream);
}

bool readRemovedElement(Attribute& element, InputStream& stream, ReferenceResolver& resolver)
{
    UndoLoader loader(stream, &resolver);
    return loader.readElementAttribute(element, stream);
}

bool readRemovedMember(CompositeAttribute& composite, InputStream& stream, ReferenceResolver& resolver)
{
    UndoLoader loader(stream, &resolver);
    return loader.readMemberAttribute(composite, stream);
}

Node* readRemovedNode(InputStream& stream, ReferenceResolver& resolver)
{
    UndoLoader loader(stream, &resolver);
    return loader.readNodeAttribute(stream);
}

} // namespace db::undogate
