// The colour database's schema: definitions, member binding, and the
// registration of the three node types under the namespace "ColourDB" when
// the library loads (in this one file, so the order is the order written).

#include "framework/colours/ColourDB.h"

#include "database/nodes/Registry.h"

#include <cassert>
#include <cfloat>
#include <climits>

namespace ColourManagerData {

namespace {

// Describes the colour database's types and ties each object's typed pointers to its members. A
// definition's constructor adds members at fixed indices, and the matching object's constructor
// fetches them by the same indices through a checked cast. Changing a member therefore means
// changing the definition, the index and the binding together; a mismatch trips the assertion, or
// leaves a null pointer where assertions are compiled out. The static definitions at the end are
// built and registered at load, before objects can be made from them.
template <typename T>
T* boundColourMember(db::CompositeAttribute& owner, unsigned index)
{
    T* member = dynamic_cast<T*>(owner.getAttribute(index));
    assert(member && "the definition lacks a member the class binds at a fixed index");
    return member;
}

// Has to stand above the registrations: statics of one file are initialised in the order written,
// and the registrations copy this string.
const std::wstring kColourDBNamespace = L"ColourDB";

} // namespace

// Channels are numbered from 0, whereas the node types start their own members at 1. The bounds
// span the whole double range, so a channel of 1.2 or -0.1 still lies within them.
ColourDef::ColourDef(const std::wstring& name, int flags, int units) : db::CompoundAttributeDef(name, flags, units)
{
    addDouble(L"Red", 0, 0, 0, 1.0, -DBL_MAX, DBL_MAX);
    addDouble(L"Green", 1, 0, 0, 1.0, -DBL_MAX, DBL_MAX);
    addDouble(L"Blue", 2, 0, 0, 1.0, -DBL_MAX, DBL_MAX);
}

db::Attribute* ColourDef::makeAttribute(db::CompositeAttribute* parent, void* memory, bool loading)
{
    // With storage given, the colour is constructed in place and nothing is allocated; otherwise a
    // failed allocation gives null instead of throwing.
    if (memory)
        return new (memory) Colour(this, parent, loading);
    return new (std::nothrow) Colour(this, parent, loading);
}

// Must name the same class that makeAttribute constructs, or storage sized by it would not fit the
// three channel pointers.
unsigned ColourDef::getClassSize() const { return sizeof(Colour); }

Colour::Colour(ColourDef* def, db::CompositeAttribute* parent, bool loading) : db::CompoundAttribute(def, parent, loading)
{
    red = boundColourMember<db::DoubleAttribute>(*this, 0);
    green = boundColourMember<db::DoubleAttribute>(*this, 1);
    blue = boundColourMember<db::DoubleAttribute>(*this, 2);
}

// Without a definition the class's own static one is used; makeNode passes itself instead, so a
// node keeps the definition that made it.
ColourScheme::ColourScheme(const std::wstring& name, db::NodeDef* def, bool loading)
    : db::Node(name, def ? def : &Def, loading)
{
}

DisplayItemDef::DisplayItemDef()
{
    addString(L"DisplayName", DisplayItem::DisplayNameIndex, 0, 0, L"");
    addString(L"Group", DisplayItem::GroupIndex, 0, 0, L"");
    // DefaultColour is a single compound held by the item, while Colours is an array whose
    // elements are described by a separate ColourDef of their own.
    addCompound(new ColourDef(L"DefaultColour", 0, 0), DisplayItem::DefaultColourIndex);
    addAttributeDef(new db::TypedAttributeArrayDef<Colour>(L"Colours", new ColourDef(L"", 0, 0), 0, 0, false),
                    DisplayItem::ColoursIndex);
}

DisplayItem::DisplayItem(const std::wstring& name, db::NodeDef* def, bool loading)
    : db::Node(name, def ? def : &Def, loading)
{
    displayName = boundColourMember<db::StringAttribute>(*this, DisplayNameIndex);
    group = boundColourMember<db::StringAttribute>(*this, GroupIndex);
    defaultColour = boundColourMember<Colour>(*this, DefaultColourIndex);
    colours = boundColourMember<ColourArray>(*this, ColoursIndex);
}

ColourDBDef::ColourDBDef()
{
    addAttributeDef(new db::TypedAttributeArrayDef<Colour>(L"CustomColours", new ColourDef(L"", 0, 0), 0, 0, false),
                    ColourDB::CustomColoursIndex);
    // Uses the static definitions of ColourScheme and DisplayItem, which therefore have to be
    // constructed before this one.
    addAttributeDef(new db::TypedNodeContainerDef<ColourScheme>(L"ColourSchemes", ColourScheme::Def, 0, 0),
                    ColourDB::ColourSchemesIndex);
    addAttributeDef(new db::TypedNodeContainerDef<DisplayItem>(L"DisplayItems", DisplayItem::Def, 0, 0),
                    ColourDB::DisplayItemsIndex);
    // A new database has no active scheme (-1). The bounds allow any int and don't follow the
    // number of schemes, so an index read from here needs checking against ColourSchemes. Gamma
    // starts at 1.0, within 0.7 to 2.0.
    addInt(L"ActiveScheme", ColourDB::ActiveSchemeIndex, 0, 0, -1, INT_MIN, INT_MAX);
    addFloat(L"GammaCorrection", ColourDB::GammaCorrectionIndex, 0, 0, 1.0f, 0.7f, 2.0f);
}

ColourDB::ColourDB(const std::wstring& name, db::DatabaseDef* def, bool loading)
    : db::Database(name, def ? def : &Def, loading)
{
    customColours = boundColourMember<ColourArray>(*this, CustomColoursIndex);
    colourSchemes = boundColourMember<db::TypedNodeContainer<ColourScheme>>(*this, ColourSchemesIndex);
    displayItems = boundColourMember<db::TypedNodeContainer<DisplayItem>>(*this, DisplayItemsIndex);
    // The bound type has to match the add call in the definition: addFloat pairs with
    // FloatAttribute, and asking for a DoubleAttribute here would fail the cast.
    activeScheme = boundColourMember<db::IntAttribute>(*this, ActiveSchemeIndex);
    gammaCorrection = boundColourMember<db::FloatAttribute>(*this, GammaCorrectionIndex);
}

// Registration, in this order: TypeID, identifiers, definition, registrar.
#define COLOURDB_REGISTER_TYPE(Class, classID, Base)                                                                 \
    int Class::TypeID = db::Registry::getInstance().getNewTypeID();                                         \
    const std::wstring Class::NamespaceID = kColourDBNamespace;                                                     \
    const std::wstring Class::ClassID = classID;                                                             \
    db::NodeDef* const Class::SuperDef = &Base::Def;                                                        \
    const bool Class::Abstract = false;                                                                     \
    Class##Def Class::Def;                                                                                  \
    static const db::NodeDefRegistrar s_register##Class(Class::Def, kColourDBNamespace, Class::ClassID);

// ColourDB comes last because its definition's constructor refers to the other two definitions;
// placed first, it would be handed objects not yet constructed. Within each expansion the type ID
// and identifiers precede the definition and its registrar, so they are ready when the type is
// registered.
COLOURDB_REGISTER_TYPE(ColourScheme, L"ColourScheme", db::Node)
COLOURDB_REGISTER_TYPE(DisplayItem, L"DisplayItem", db::Node)
COLOURDB_REGISTER_TYPE(ColourDB, L"ColourDB", db::Database)

#undef COLOURDB_REGISTER_TYPE

} // namespace ColourManagerData
