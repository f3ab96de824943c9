#pragma once
/// \file
/// Forward declarations of every class of the object database, so that the
/// virtual interfaces of the attribute and definition bases can name the
/// whole family (value kinds, streams, savers, loaders) without including it.

namespace KQP {
class Vector3;
class Matrix34;
class Quat;
} // namespace KQP

namespace db {

// Definitions.
class AttributeDef;
class CompositeAttributeDef;
class CompoundAttributeDef;
class NodeDef;
class DatabaseDef;
class DynamicNodeDef;
class AttributeArrayDef;
class NodeContainerDef;
class DeletedAttributeContainerDef;
class IntAttributeDef;
class BoolAttributeDef;
class EnumAttributeDef;
class FloatAttributeDef;
class DoubleAttributeDef;
class StringAttributeDef;
class Vector3AttributeDef;
class Matrix34AttributeDef;
class PointerAttributeDef;
class QuaternionAttributeDef;
class IntArrayAttributeDef;
class BoolArrayAttributeDef;
class EnumArrayAttributeDef;
class FloatArrayAttributeDef;
class DoubleArrayAttributeDef;
class StringArrayAttributeDef;
class Vector3ArrayAttributeDef;
class Matrix34ArrayAttributeDef;
class QuaternionArrayAttributeDef;

// Attributes.
class Attribute;
class SingleValueAttribute;
class ArrayAttribute;
class CompositeAttribute;
class CompoundAttribute;
class AttributeContainer;
class AttributeArray;
class NodeContainer;
class DeletedAttributeContainer;
class Node;
class Database;
class IntAttribute;
class BoolAttribute;
class EnumAttribute;
class FloatAttribute;
class DoubleAttribute;
class StringAttribute;
class Vector3Attribute;
class Matrix34Attribute;
class PointerAttribute;
class QuaternionAttribute;
class IntArrayAttribute;
class BoolArrayAttribute;
class EnumArrayAttribute;
class FloatArrayAttribute;
class DoubleArrayAttribute;
class StringArrayAttribute;
class Vector3ArrayAttribute;
class Matrix34ArrayAttribute;
class PointerArrayAttribute;
class QuaternionArrayAttribute;
class AssignedUserdata;
class AttributeComparer;

// Change machinery, visitors and references.
class Visitor;
class Memento;
class ChangeSet;
class UndoItem;
class ReferenceResolver;
class DatabaseObserver;
class UndoObserver;
class Registry;
class RegistryObserver;

// Streams, loaders and savers.
class InputStream;
class OutputStream;
class MemoryBlock;
class XMLWriter;
class XMLElement;
class Loader;
class Saver;
class LoaderXML;
class SaverXML;
class LoaderBinary;
class SaverBinary;
class UndoSaver;

} // namespace db
