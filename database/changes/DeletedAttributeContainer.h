#pragma once
/// \file
/// db::DeletedAttributeContainer: where a database keeps removed attributes
/// while the change block that removed them can still be undone. Its
/// definition carries ATTRDEF_REMOVED_ITEMS, which is what makes an
/// attribute inside it count as removed. It is never saved or loaded, and
/// it owns (deletes) whatever it still holds when it is destroyed.

#include "database/attributes/CompositeAttribute.h"

namespace db {

class DeletedAttributeContainerDef : public CompositeAttributeDef {
public:
    /// "DeletedAttributeContainer", AttributeType -1, flags 1, units 0.
    DeletedAttributeContainerDef();

    /// Null: the container is made by its database, not by the definition.
    Attribute* makeAttribute(CompositeAttribute*, void*, bool) override { return nullptr; }
    unsigned getClassSize() const override;
    char getTypeCode() const override { return 'D'; }
    const wchar_t* getXMLTypeName() const override { return L"DeletedAttributeContainer"; }
};

class DeletedAttributeContainer final : public CompositeAttribute {
public:
    /// The one definition, built when the library loads.
    static DeletedAttributeContainerDef Def;

    /// An empty container whose attributes answer getOldDatabase() with `database`.
    explicit DeletedAttributeContainer(Database* database);
    /// Deletes the attributes it still holds.
    ~DeletedAttributeContainer() override;

    bool readValueXML(XMLElement&, LoaderXML&, const std::wstring&, int) override { return false; }
    bool writeValueXML(XMLWriter&, SaverXML&, Attribute&) override { return false; }
    bool readValueBinary(InputStream&, LoaderBinary&, const std::wstring&, int) override { return false; }
    bool writeValueBinary(OutputStream&, SaverBinary&, Attribute&) override { return false; }

private:
    void destruct() override { this->~DeletedAttributeContainer(); }
};

} // namespace db
