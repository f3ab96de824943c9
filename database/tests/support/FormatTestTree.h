#pragma once
/// \file
/// Test helper for the loaders and savers: registered node types that use
/// every kind of attribute the formats frame (int and string values and
/// lists, compounds, an embedded node, attribute arrays, node containers,
/// dynamic attributes), and a tree built from them.

#include "database/Library.h"
#include "database/nodes/Registry.h"
#include "database/attributes/BoolAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/QuaternionAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "numerics/Math3D.h"
#include "database/containers/AttributeArray.h"
#include "database/nodes/NodeContainer.h"
#include "database/streams/InputStream.h"
#include "database/streams/OutputStream.h"
#include "database/tests/support/TestTypes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace db::test {

/// A node type of the given namespace, registered for its lifetime.
class RegisteredNodeDef : public NodeDef {
public:
    RegisteredNodeDef(std::wstring namespaceID, std::wstring classID)
        : m_namespace(std::move(namespaceID)), m_classID(std::move(classID)),
          m_typeID(Registry::getInstance().getNewTypeID())
    {
    }
    ~RegisteredNodeDef() override { Registry::getInstance().unregisterNodeDef(*this); }
    RegisteredNodeDef(const RegisteredNodeDef&) = delete;
    RegisteredNodeDef& operator=(const RegisteredNodeDef&) = delete;

    /// Enters the definition in the registry (after its members are added).
    void registerDef() { Registry::getInstance().registerNodeDef(*this, m_namespace, m_classID); }

    int getTypeID() const override { return m_typeID; }
    const std::wstring& getNamespaceID() const override { return m_namespace; }
    const std::wstring& getClassID() const override { return m_classID; }
    NodeDef* getSuperClass() const override { return &Node::Def; }
    bool isAbstract() const override { return false; }
    using CompoundAttributeDef::addAttributeDef;

private:
    std::wstring m_namespace;
    std::wstring m_classID;
    int m_typeID;
};

/// The node types of the test documents:
/// - "fmt::Item": Count (int, default 1, range 0..1000), Title (string,
///   default "untitled");
/// - "other::Foreign": Code (int);
/// - "fmt::Scene": Weight (int, default 5), Label (string, default "none"),
///   Values (int list), Names (string list), Settings (compound of Level
///   int and Mode string), Keys (attribute array of compounds with Time int
///   and Tag string), Pivot (an embedded node with a Count int), Children
///   (node container), Focus (pointer);
/// - "fmt::Gauge": one member of each other value family, single and list
///   (float, double, bool, enum, Vector3, Matrix34, quaternion).
struct FormatTypes {
    FormatTypes()
        : item(L"fmt", L"Item"), foreign(L"other", L"Foreign"), scene(L"fmt", L"Scene"), gauge(L"fmt", L"Gauge")
    {
        const std::vector<std::wstring> modes{L"Off", L"Slow", L"Fast"};
        gauge.addFloat(L"Ratio", 1, 0, 0, 0.5f, -10.0f, 10.0f);
        gauge.addDouble(L"Precise", 2, 0, 0, 0.25, -1e6, 1e6);
        gauge.addBool(L"Enabled", 3, 0, 0, false);
        gauge.addEnum(L"Mode", 4, 0, modes, 0, 0);
        gauge.addVector3(L"Offset", 5, 0, 0, KQP::Vector3(0.0f, 0.0f, 0.0f));
        gauge.addMatrix34(L"Frame", 6, 0, 0, KQP::Matrix34(1));
        gauge.addQuaternion(L"Turn", 7, 0, 0, KQP::Quat(0.0f, 0.0f, 0.0f, 1.0f));
        gauge.addFloatArray(L"Ratios", 8, 0, 0, 0.0f, -10.0f, 10.0f);
        gauge.addDoubleArray(L"Precises", 9, 0, 0, 0.0, -1e6, 1e6);
        gauge.addBoolArray(L"Flags", 10, 0, 0, false);
        gauge.addEnumArray(L"Modes", 11, 0, modes, 0, 0);
        gauge.addVector3Array(L"Points", 12, 0, 0, KQP::Vector3(0.0f, 0.0f, 0.0f));
        gauge.addMatrix34Array(L"Frames", 13, 0, 0, KQP::Matrix34(1));
        gauge.registerDef();

        item.addInt(L"Count", 1, 0, 0, 1, 0, 1000);
        item.addString(L"Title", 2, 0, 0, L"untitled");
        item.registerDef();

        foreign.addInt(L"Code", 1, 0, 0, 0, -100, 100);
        foreign.registerDef();

        scene.addInt(L"Weight", 1, 0, 0, 5, 0, 100);
        scene.addString(L"Label", 2, 0, 0, L"none");
        scene.addIntArray(L"Values", 3, 0, 0, 0, -1000, 1000);
        scene.addStringArray(L"Names", 4, 0, 0, L"");
        auto* settings = new TestCompoundDef(L"Settings");
        settings->addInt(L"Level", 0, 0, 0, 2, 0, 10);
        settings->addString(L"Mode", 1, 0, 0, L"fast");
        scene.addCompound(settings, 5);
        auto* key = new TestCompoundDef(L"Key");
        key->addInt(L"Time", 0, 0, 0, 0, 0, 100000);
        key->addString(L"Tag", 1, 0, 0, L"");
        scene.addAttributeDef(new AttributeArrayDef(L"Keys", key, 0, 0, false), 6);
        // The embedded node's type is not registered: it is never made by name.
        auto* pivot = new RegisteredNodeDef(L"fmt", L"Pivot");
        pivot->addInt(L"Count", 1, 0, 0, 1, 0, 1000);
        scene.addAttributeDef(pivot, 7);
        scene.addAttributeDef(new NodeContainerDef(L"Children", Node::Def, 0, 0), 8);
        scene.addAttributeDef(new PointerAttributeDef(L"Focus", 0, 0), 9);
        scene.registerDef();
    }

    RegisteredNodeDef item;
    RegisteredNodeDef foreign;
    RegisteredNodeDef scene;
    RegisteredNodeDef gauge;
};

/// Member `name` of `composite`, which the test knows exists.
inline Attribute& member(Attribute& composite, const std::wstring& name)
{
    Attribute* a = composite.asComposite()->findAttribute(name);
    if (!a)
        throw std::runtime_error("missing member");
    return *a;
}

/// A scene with a non-default value in every member, four children (an
/// item with two dynamic attributes, a node of another namespace, a nested
/// scene, and a gauge with every other family and a dynamic member of each
/// of the fourteen dynamic kinds), a pointer to a member of one child, and
/// text that needs escaping.
inline std::unique_ptr<Node> buildScene(FormatTypes& types)
{
    std::unique_ptr<Node> scene(types.scene.makeNode(L"Stage", nullptr, false));
    member(*scene, L"Weight").asInt()->setValue(42);
    member(*scene, L"Label").asString()->setValue(L"a<b & \"c\" 'd'\ttab\nline \x1b esc \U0001F600");
    member(*scene, L"Values").asIntArray()->setValue({3, -7, 0, 999});
    member(*scene, L"Names").asStringArray()->setValue({L"one", L"", L"thr>ee"});
    member(member(*scene, L"Settings"), L"Level").asInt()->setValue(9);
    AttributeArray& keys = *member(*scene, L"Keys").asAttributeArray();
    for (int i = 0; i < 3; ++i) {
        Attribute* key = keys.add(false);
        member(*key, L"Time").asInt()->setValue(10 * i);
        member(*key, L"Tag").asString()->setValue(L"k" + std::to_wstring(i));
    }
    member(member(*scene, L"Pivot"), L"Count").asInt()->setValue(17);

    NodeContainer& children = *member(*scene, L"Children").asNodeContainer();
    Node* item = types.item.makeNode(L"First", nullptr, false);
    member(*item, L"Count").asInt()->setValue(250);
    IntAttributeDef extraDef(L"Extra", 0, 0, 3, -5, 50);
    auto* extra = new DynamicIntAttribute(extraDef, nullptr, false);
    item->addAttribute(extra);
    extra->setValue(11);
    StringArrayAttributeDef tagsDef(L"Tags", 0, 0, L"");
    auto* tags = new DynamicStringArrayAttribute(tagsDef, nullptr, false);
    item->addAttribute(tags);
    tags->setValue({L"x", L"y"});
    children.add(item);
    Node* foreign = types.foreign.makeNode(L"Alien", nullptr, false);
    member(*foreign, L"Code").asInt()->setValue(-3);
    children.add(foreign);
    member(*scene, L"Focus").asPointer()->setValue(&member(*foreign, L"Code"));
    Node* nested = types.scene.makeNode(L"Inner", nullptr, false);
    member(*nested, L"Label").asString()->setValue(L"inner");
    member(*nested, L"Children").asNodeContainer()->add(types.item.makeNode(L"Leaf", nullptr, false));
    children.add(nested);

    Node* gauge = types.gauge.makeNode(L"Meter", nullptr, false);
    member(*gauge, L"Ratio").asFloat()->setValue(-0.0f);
    member(*gauge, L"Precise").asDouble()->setValue(1.0 / 3.0);
    member(*gauge, L"Enabled").asBool()->setValue(true);
    member(*gauge, L"Mode").asEnum()->setValue(2);
    member(*gauge, L"Offset").asVector3()->setValue(KQP::Vector3(1.5f, -2.0f, 3.25f));
    KQP::Matrix34 frame(1);
    frame.rows[3] = KQP::Vector3(4.0f, 5.0f, 6.0f);
    member(*gauge, L"Frame").asMatrix34()->setValue(frame);
    member(*gauge, L"Turn").asQuaternion()->setValue(KQP::Quat(0.0f, 0.6f, 0.0f, 0.8f));
    member(*gauge, L"Ratios").asFloatArray()->setValue({0.1f, 0.0f, -7.5f});
    member(*gauge, L"Precises").asDoubleArray()->setValue({1e-300, 0.0, 2.5});
    member(*gauge, L"Flags").asBoolArray()->setValue({true, false, true});
    member(*gauge, L"Modes").asEnumArray()->setValue({1, 0, 2});
    member(*gauge, L"Points").asVector3Array()->setValue({KQP::Vector3(1, 2, 3), KQP::Vector3(0, 0, 0)});
    member(*gauge, L"Frames").asMatrix34Array()->setValue({frame, KQP::Matrix34(1)});
    // A dynamic member of every kind that has one.
    gauge->addDynamicFloat(L"DynFloat", 1.0f, -2.0f, 2.0f)->setValue(1.5f);
    gauge->addDynamicFloatArray(L"DynFloats", 0.0f, -2.0f, 2.0f)->setValue({0.5f, 0.0f});
    gauge->addDynamicDouble(L"DynDouble", 0.0, -5.0, 5.0)->setValue(-4.5);
    gauge->addDynamicDoubleArray(L"DynDoubles", 1.0, -5.0, 5.0)->setValue({1.0, 2.0});
    gauge->addDynamicBool(L"DynBool", false)->setValue(true);
    gauge->addDynamicBoolArray(L"DynBools", true)->setValue({false, true});
    gauge->addDynamicString(L"DynString", L"d<e>f")->setValue(L"x&y");
    gauge->addDynamicInt(L"DynInt", 0, -9, 9)->setValue(-9);
    gauge->addDynamicIntArray(L"DynInts", 2, -9, 9)->setValue({2, 3});
    gauge->addDynamicVector3(L"DynVector", KQP::Vector3(1, 1, 1))->setValue(KQP::Vector3(0, 1, 0));
    gauge->addDynamicVector3Array(L"DynVectors", KQP::Vector3(0, 0, 0))->setValue({KQP::Vector3(9, 8, 7)});
    gauge->addDynamicMatrix34(L"DynFrame", KQP::Matrix34(1))->setValue(frame);
    gauge->addDynamicMatrix34Array(L"DynFrames", KQP::Matrix34(1))->setValue({KQP::Matrix34(1), frame});
    children.add(gauge);
    return scene;
}

/// Collects the bytes written; refuses every write once `limit` bytes are
/// taken (a full disk).
class BytesOutputStream : public OutputStream {
public:
    explicit BytesOutputStream(OutputStreamEncoding encoding, std::size_t limit = std::string::npos)
        : OutputStream(encoding), m_limit(limit)
    {
    }
    bool isOK() const override { return true; }
    using OutputStream::write;
    bool write(const char* data, unsigned count) override
    {
        if (!data || bytes.size() + count > m_limit)
            return false;
        bytes.append(data, count);
        return true;
    }
    std::string bytes;

private:
    std::size_t m_limit;
};

/// Reads a byte string.
class BytesInputStream : public InputStream {
public:
    explicit BytesInputStream(std::string data) : m_data(std::move(data)) {}
    using InputStream::read;
    unsigned read(char* buffer, unsigned count) override
    {
        if (!buffer)
            return 0;
        const std::size_t n = std::min<std::size_t>(count, m_data.size() - m_position);
        std::memcpy(buffer, m_data.data() + m_position, n);
        m_position += n;
        return static_cast<unsigned>(n);
    }
    const char* getData(unsigned& size) const override
    {
        size = static_cast<unsigned>(m_data.size());
        return m_data.empty() ? nullptr : m_data.data();
    }
    bool isOK() const override { return true; }

private:
    std::string m_data;
    std::size_t m_position = 0;
};

} // namespace db::test
