/*
 * Builds the node types and the populated database that fuzz inputs are loaded into. Constructing
 * FuzzTypes fills the scene and item definitions with members and then enters each in the
 * registry, and their destructors take them out again. FuzzDatabase makes its target from those
 * registered types, so a FuzzTypes has to exist first. Its constructor fills the target inside one
 * change block, then drops the undo history, so a later undo step can only come from a load. A
 * cancel is noted in a flag that the caller reads and clears.
 */
#include "database/fuzz/FuzzTypes.h"

#include "database/attributes/CompoundAttributeDef.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/QuaternionAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/containers/AttributeArray.h"
#include "database/containers/PointerArrayAttribute.h"
#include "database/nodes/NodeContainer.h"
#include "database/nodes/Registry.h"

#include <new>
#include <vector>

namespace db::fuzz {

namespace {

const std::wstring kNamespace = L"fuzz";

/// The compound of Settings and of the elements of Keys.
class FuzzCompound;

class FuzzCompoundDef : public CompoundAttributeDef {
public:
    explicit FuzzCompoundDef(const std::wstring& name) : CompoundAttributeDef(name, 0, 0)
    {
        addInt(L"Level", 0, 0, 0, 2, 0, 10);
        addString(L"Tag", 1, 0, 0, L"");
    }
    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    unsigned getClassSize() const override;
};

class FuzzCompound : public CompoundAttribute {
public:
    FuzzCompound(FuzzCompoundDef* def, CompositeAttribute* parent, bool loading)
        : CompoundAttribute(def, parent, loading)
    {
    }

private:
    // Runs the destructor without freeing memory, because the object may sit in memory that
    // makeAttribute() was handed.
    void destruct() override { this->~FuzzCompound(); }
};

Attribute* FuzzCompoundDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) FuzzCompound(this, parent, loading);
    // With no memory given the object comes from the heap, and a failed allocation gives null
    // instead of an exception.
    return new (std::nothrow) FuzzCompound(this, parent, loading);
}

unsigned FuzzCompoundDef::getClassSize() const { return sizeof(FuzzCompound); }

// Looks up a direct member by name. The attribute must be a composite that has this member, since
// neither lookup result is tested. Calls nest to go deeper, as for Level inside Settings.
Attribute& member(Attribute& composite, const std::wstring& name)
{
    return *composite.asComposite()->findAttribute(name);
}

/// The strings a FuzzDatabase's set-up passes, made once: a literal passed
/// where the library takes a std::wstring was a new string (and a heap block)
/// for each use, and the checker makes a database for nearly every input.
struct SetUpStrings {
    std::wstring database = L"FuzzDB";
    std::wstring block = L"Set up";
    std::wstring nodes = L"Nodes";
    std::wstring target = L"Target";
    std::wstring weight = L"Weight";
    std::wstring label = L"Label";
    std::wstring labelValue = L"before";
    std::wstring settings = L"Settings";
    std::wstring level = L"Level";
    std::wstring keys = L"Keys";
    std::wstring kept = L"Kept";
    std::wstring children = L"Children";
    std::wstring focus = L"Focus";
    std::wstring extra = L"Extra";
};

const SetUpStrings& setUpStrings()
{
    // Built on the first call and shared by every later database.
    static const SetUpStrings strings;
    return strings;
}

} // namespace

// The type ID is drawn here, before registration, so getTypeID() already answers while members are
// being added.
FuzzNodeDef::FuzzNodeDef(std::wstring classID)
    : m_classID(std::move(classID)), m_typeID(Registry::getInstance().getNewTypeID())
{
}

FuzzNodeDef::~FuzzNodeDef()
{
    // A definition that never reached registerDef() has no registry entry to remove.
    if (m_registered)
        Registry::getInstance().unregisterNodeDef(*this);
}

void FuzzNodeDef::registerDef()
{
    Registry::getInstance().registerNodeDef(*this, kNamespace, m_classID);
    // Set only after the registry call returns, so an exception there leaves nothing for the
    // destructor to undo.
    m_registered = true;
}

const std::wstring& FuzzNodeDef::getNamespaceID() const { return kNamespace; }

FuzzTypes::FuzzTypes()
{
    const std::vector<std::wstring> modes{L"Off", L"Slow", L"Fast"};
    // Each member takes the next ID in order: Weight gets 1, Label 2, and so on to Marks with 24.
    // Inserting a member in the middle renumbers all that follow.
    int index = 1;
    scene.addInt(L"Weight", index++, 0, 0, 5, -1000, 1000);
    scene.addString(L"Label", index++, 0, 0, L"none");
    scene.addFloat(L"Ratio", index++, 0, 0, 0.5f, -10.0f, 10.0f);
    scene.addDouble(L"Precise", index++, 0, 0, 0.25, -1e6, 1e6);
    scene.addBool(L"Enabled", index++, 0, 0, false);
    scene.addEnum(L"Mode", index++, 0, modes, 0, 0);
    scene.addVector3(L"Offset", index++, 0, 0, KQP::Vector3(0.0f, 0.0f, 0.0f));
    scene.addMatrix34(L"Frame", index++, 0, 0, KQP::Matrix34(1));
    scene.addQuaternion(L"Turn", index++, 0, 0, KQP::Quat(0.0f, 0.0f, 0.0f, 1.0f));
    scene.addIntArray(L"Values", index++, 0, 0, 0, -1000, 1000);
    scene.addStringArray(L"Names", index++, 0, 0, L"");
    scene.addFloatArray(L"Ratios", index++, 0, 0, 0.0f, -10.0f, 10.0f);
    scene.addDoubleArray(L"Precises", index++, 0, 0, 0.0, -1e6, 1e6);
    scene.addBoolArray(L"Flags", index++, 0, 0, false);
    scene.addEnumArray(L"Modes", index++, 0, modes, 0, 0);
    scene.addVector3Array(L"Points", index++, 0, 0, KQP::Vector3(0.0f, 0.0f, 0.0f));
    scene.addMatrix34Array(L"Frames", index++, 0, 0, KQP::Matrix34(1));
    scene.addAttributeDef(new QuaternionArrayAttributeDef(L"Turns", 0, 0, KQP::Quat(0.0f, 0.0f, 0.0f, 1.0f)),
                          index++);
    scene.addCompound(new FuzzCompoundDef(L"Settings"), index++);
    scene.addAttributeDef(new AttributeArrayDef(L"Keys", new FuzzCompoundDef(L"Key"), 0, 0, false), index++);
    // Pivot is a node type of its own, so it gets its member and its registration before it
    // becomes a member of the scene.
    auto* pivot = new FuzzNodeDef(L"Pivot");
    pivot->addInt(L"Count", 1, 0, 0, 1, 0, 1000);
    pivot->registerDef();
    scene.addAttributeDef(pivot, index++);
    scene.addAttributeDef(new NodeContainerDef(L"Children", Node::Def, 0, 0), index++);
    scene.addAttributeDef(new PointerAttributeDef(L"Focus", 0, 0), index++);
    scene.addAttributeDef(new PointerArrayAttributeDef(L"Marks", new PointerAttributeDef(L"Mark", 0, 0), 0, 0),
                          index++);
    scene.registerDef();

    item.addInt(L"Count", 1, 0, 0, 1, 0, 1000);
    item.addString(L"Title", 2, 0, 0, L"untitled");
    item.registerDef();
}

FuzzDatabaseDef::FuzzDatabaseDef() { addAttributeDef(new NodeContainerDef(L"Nodes", Node::Def, 0, 0), 1); }

FuzzDatabase::FuzzDatabase(FuzzDatabaseDef& def, FuzzTypes& types, SetUpUndo setUpUndo)
    : Database(setUpStrings().database, &def, false)
{
    // With no undo items kept, the set-up's commit writes none: the undo
    // item of the whole set-up was written for each database made, only to
    // be cleared with the history at once.
    if (setUpUndo == SetUpUndo::Skipped)
        setMaxUndoItems(0);
    {
        const SetUpStrings& names = setUpStrings();
        // The block ends with the enclosing braces, so the set-up is committed before the undo
        // limit and history are reset below.
        ChangeBlock block(this, names.block);
        m_target = types.scene.makeNode(names.target, nullptr, false);
        findAttribute(names.nodes)->asNodeContainer()->add(m_target);
        // The values written differ from the definitions' defaults (Weight 7 against 5, Level 4
        // against 2), so a member that falls back to its default shows up in a comparison.
        member(*m_target, names.weight).asInt()->setValue(7);
        member(*m_target, names.label).asString()->setValue(names.labelValue);
        member(member(*m_target, names.settings), names.level).asInt()->setValue(4);
        member(*m_target, names.keys).asAttributeArray()->add(false);
        Node* child = types.item.makeNode(names.kept, nullptr, false);
        member(*m_target, names.children).asNodeContainer()->add(child);
        // The child already belongs to Children here, so Focus points to a node inside the same
        // scene.
        member(*m_target, names.focus).asPointer()->setValue(child);
        // Extra is a dynamic member, present on this node but not in the scene definition: value
        // 3, range -5 to 50.
        m_target->addDynamicInt(names.extra, 3, -5, 50);
    }
    // Lifts the limit again, so that loads after the set-up do record undo items.
    setMaxUndoItems(-1);
    clearUndoHistory();
}

void FuzzDatabase::cancel()
{
    m_cancelled = true;
    Database::cancel();
}

} // namespace db::fuzz
