#pragma once
/// \file
/// db::AttributeArrayDef and db::AttributeArray: an array of elements all
/// built from one element definition (often a compound). Elements are named
/// by the array: element i answers getName() with "<array>[i]" and writes
/// its XML element with the tag "elem".

#include "database/containers/AttributeContainer.h"

#include <span>

namespace db {

class AttributeArrayDef : public CompositeAttributeDef {
public:
    /// Stores `elementDef` and, unless `elementIsOwner`, adds it as member 0
    /// (this definition then owns it). `elementIsOwner` is true when the
    /// element definition is the compound definition that adds this array.
    AttributeArrayDef(const std::wstring& name, AttributeDef* elementDef, int flags, int units,
                      bool elementIsOwner);

    AttributeDef& getElementDef() const { return *m_elementDef; }

    const AttributeArrayDef* asAttributeArray() const override { return this; }
    AttributeArrayDef* asAttributeArray() override { return this; }
    bool isAttributeArray() const override { return true; }
    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    unsigned getClassSize() const override;
    char getTypeCode() const override { return 'A'; }
    const wchar_t* getXMLTypeName() const override { return L"attributeArray"; }

private:
    AttributeDef* m_elementDef;
};

class AttributeArray : public AttributeContainer {
public:
    AttributeArray(AttributeArrayDef* def, CompositeAttribute* parent, bool loading);

    AttributeDef& getElementDef() const;
    /// Makes a new element and appends it; null when the element definition
    /// makes no attributes.
    Attribute* add(bool loading);
    /// Makes a new element and inserts it at `index` (past the end appends).
    Attribute* insert(unsigned index, bool loading);
    /// Appends elements a load made and read, in no composite and no nodes,
    /// to an array outside any database, as addAttribute appends each in
    /// turn (CompositeAttribute::appendNewRun); the array owns them after.
    void appendReadElements(std::span<Attribute* const> elements);

    const AttributeArray* asAttributeArray() const override { return this; }
    AttributeArray* asAttributeArray() override { return this; }
    bool isAttributeArray() const override { return true; }
    /// For another attribute array: resize to its count, then assign element
    /// by element. Nothing for any other kind.
    void assign(Attribute& other) override;
    /// Grows with new default elements or removes the last elements
    /// (deleted outside a database); nothing when the count is unchanged.
    void resize(unsigned count) override;
    /// Writes the XML attribute "size".
    bool writeStartArrayXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override;
    bool readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                      int formatVersion) override;
    bool writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override;
    bool readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID,
                         int formatVersion) override;
    bool writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root) override;

protected:
    /// A new free element.
    Attribute* makeAttribute(bool loading);

private:
    /// resize's growth: new default elements appended up to `count`.
    void growTo(unsigned count);

    void destruct() override { this->~AttributeArray(); }
};

} // namespace db
