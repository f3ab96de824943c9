#pragma once
/// \file
/// The out-of-line members of the typed class pattern (XTypedObject.h):
/// the statics and the factory. Included only where the classes are
/// instantiated (XTypedClasses.cpp), so that each class's counter, type name
/// and definition exist once per process.

#include "core/database/XDatabase.h"
#include "core/objects/XTypedObject.h"

namespace KQX {

template <class Table>
const std::wstring XTypedObject<Table>::TypeID = Table::ObjectType;

template <class Table>
const typename XTypedObject<Table>::DefinitionClass XTypedObject<Table>::Definition{};

template <class Table>
unsigned& XTypedObject<Table>::ObjectRefCount()
{
    static unsigned count = 0;
    return count;
}

template <class Table>
XObject* XTypedDef<Table>::CreateObject(XDatabase& database, int objectID) const
{
    return new typename Table::Handle(database.Object(objectID));
}

} // namespace KQX
