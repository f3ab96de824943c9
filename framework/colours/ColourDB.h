#pragma once
/// \file
/// The colour database's schema, namespace "ColourDB": the root
/// ColourManagerData::ColourDB (custom colours of the colour picker, the
/// colour schemes, the display items, the active scheme's index and the
/// gamma value), the node types ColourScheme and DisplayItem, and the
/// compound Colour (three gamma-encoded channels in 0 to 1, unclamped).
///
/// A display item keeps one colour per scheme in "Colours", element i
/// belonging to the scheme at position i of "ColourSchemes"; the colour
/// manager keeps the two parallel. Every node and colour holds direct
/// references to its members after construction.

#include "database/attributes/CompoundAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/changes/Database.h"
#include "database/containers/TypedAttributeArray.h"
#include "database/nodes/NodeDef.h"
#include "database/nodes/TypedNodeContainer.h"

#include <new>
#include <string>

namespace ColourManagerData {

class Colour;

/// The definition of a Colour: "Red", "Green", "Blue", doubles 1.0.
class ColourDef : public db::CompoundAttributeDef {
public:
    ColourDef(const std::wstring& name, int flags, int units);
    db::Attribute* makeAttribute(db::CompositeAttribute* parent, void* memory, bool loading) override;
    unsigned getClassSize() const override;
};

class Colour : public db::CompoundAttribute {
public:
    Colour(ColourDef* def, db::CompositeAttribute* parent, bool loading);

    db::DoubleAttribute* red = nullptr;
    db::DoubleAttribute* green = nullptr;
    db::DoubleAttribute* blue = nullptr;

private:
    void destruct() override { this->~Colour(); }
};

using ColourArray = db::TypedAttributeArray<Colour>;

/// The identity statics every type of the schema carries.
#define COLOURDB_TYPE_IDENTITY(DefClass)                                                                    \
public:                                                                                                     \
    static int TypeID;                                                                                      \
    static const std::wstring NamespaceID;                                                                  \
    static const std::wstring ClassID;                                                                      \
    static DefClass Def;                                                                                    \
    static db::NodeDef* const SuperDef;                                                                     \
    static const bool Abstract;

/// The definition of node class `NodeClass` below `BaseDef`: identity from
/// the class's statics, nodes made in place when given storage.
template <typename NodeClass, typename BaseDef>
class TypeDef : public BaseDef {
public:
    db::Node* makeNode(const std::wstring& name, void* memory, bool loading) override
    {
        if (memory)
            return new (memory) NodeClass(name, this, loading);
        return new (std::nothrow) NodeClass(name, this, loading);
    }
    int getTypeID() const override { return NodeClass::TypeID; }
    const std::wstring& getNamespaceID() const override { return NodeClass::NamespaceID; }
    const std::wstring& getClassID() const override { return NodeClass::ClassID; }
    db::NodeDef* getSuperClass() const override { return NodeClass::SuperDef; }
    bool isAbstract() const override { return NodeClass::Abstract; }
    unsigned getClassSize() const override { return sizeof(NodeClass); }
};

class ColourScheme;
class DisplayItem;
class ColourDB;

/// A scheme has no members: its node name is its name.
class ColourSchemeDef : public TypeDef<ColourScheme, db::NodeDef> {};

class ColourScheme : public db::Node {
    COLOURDB_TYPE_IDENTITY(ColourSchemeDef)

public:
    explicit ColourScheme(const std::wstring& name = std::wstring(), db::NodeDef* def = nullptr,
                          bool loading = false);

private:
    void destruct() override { this->~ColourScheme(); }
};

class DisplayItemDef : public TypeDef<DisplayItem, db::NodeDef> {
public:
    /// "DisplayName", "Group", "DefaultColour", "Colours".
    DisplayItemDef();
};

class DisplayItem : public db::Node {
    COLOURDB_TYPE_IDENTITY(DisplayItemDef)

public:
    enum Member : unsigned { DisplayNameIndex = 1, GroupIndex = 2, DefaultColourIndex = 3, ColoursIndex = 4 };

    explicit DisplayItem(const std::wstring& name = std::wstring(), db::NodeDef* def = nullptr,
                         bool loading = false);

    db::StringAttribute* displayName = nullptr;
    db::StringAttribute* group = nullptr;
    Colour* defaultColour = nullptr;
    /// One colour per scheme, by scheme index.
    ColourArray* colours = nullptr;

private:
    void destruct() override { this->~DisplayItem(); }
};

class ColourDBDef : public TypeDef<ColourDB, db::DatabaseDef> {
public:
    /// "CustomColours", "ColourSchemes", "DisplayItems", "ActiveScheme",
    /// "GammaCorrection".
    ColourDBDef();
};

class ColourDB : public db::Database {
    COLOURDB_TYPE_IDENTITY(ColourDBDef)

public:
    enum Member : unsigned {
        CustomColoursIndex = 1,
        ColourSchemesIndex = 2,
        DisplayItemsIndex = 3,
        ActiveSchemeIndex = 4,
        GammaCorrectionIndex = 5,
    };

    explicit ColourDB(const std::wstring& name = std::wstring(), db::DatabaseDef* def = nullptr,
                      bool loading = false);

    /// The sixteen custom colours of the colour picker (fewer when never set).
    ColourArray* customColours = nullptr;
    db::TypedNodeContainer<ColourScheme>* colourSchemes = nullptr;
    db::TypedNodeContainer<DisplayItem>* displayItems = nullptr;
    /// The active scheme's index; -1 for none.
    db::IntAttribute* activeScheme = nullptr;
    db::FloatAttribute* gammaCorrection = nullptr;
};

#undef COLOURDB_TYPE_IDENTITY

} // namespace ColourManagerData
