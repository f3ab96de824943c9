#pragma once
/// \file
/// Test set-up for the scene graph: a logger that records the library's
/// lines, a node type "Probe" with value and compound members and a rule of
/// its own, a scene fixture, and helpers that connect attributes by hand
/// with connection nodes.

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/CompoundAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/nodes/Registry.h"
#include "platform/kqutils/BasicLogger.h"
#include "database/attributes/StringAttribute.h"
#include "scenegraph/base/Log.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/Connection.h"
#include "scenegraph/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sg::test {

/// Records every line of the scene graph's logger while it lives.
class SceneLogger : public KQutils::BasicLogger {
public:
    struct Line {
        Level level;
        std::wstring text;
    };

    SceneLogger() : m_previous(setLogger(this)) {}
    ~SceneLogger() override { setLogger(m_previous); }
    SceneLogger(const SceneLogger&) = delete;
    SceneLogger& operator=(const SceneLogger&) = delete;

    void log(Level level, const wchar_t* text) override { lines.push_back({level, text}); }
    /// Number of lines that contain `fragment`.
    int count(const std::wstring& fragment) const
    {
        int n = 0;
        for (const Line& line : lines)
            n += line.text.find(fragment) != std::wstring::npos ? 1 : 0;
        return n;
    }

    std::vector<Line> lines;

private:
    KQutils::BasicLogger* m_previous;
};

/// A compound whose members the test declares.
class ProbeCompound;
class ProbeCompoundDef : public db::CompoundAttributeDef {
public:
    explicit ProbeCompoundDef(const std::wstring& name) : CompoundAttributeDef(name, 0, 0) {}
    db::Attribute* makeAttribute(db::CompositeAttribute* parent, void* memory, bool loading) override;
    unsigned getClassSize() const override;
};

class ProbeCompound : public db::CompoundAttribute {
public:
    ProbeCompound(ProbeCompoundDef* def, db::CompositeAttribute* parent, bool loading)
        : CompoundAttribute(def, parent, loading)
    {
    }

private:
    void destruct() override { this->~ProbeCompound(); }
};

inline db::Attribute* ProbeCompoundDef::makeAttribute(db::CompositeAttribute* parent, void* memory, bool loading)
{
    return memory ? new (memory) ProbeCompound(this, parent, loading) : new ProbeCompound(this, parent, loading);
}
inline unsigned ProbeCompoundDef::getClassSize() const { return sizeof(ProbeCompound); }

class ProbeNode;

/// "Probe": Input, Output and Count (ints), Pair (compound of two ints),
/// Triple (compound of three ints), Locked (an int nothing may be
/// connected into), Prompt (an int updated as soon as a dirty walk ends) and
/// Shown (an int read by reference), after the scene node's members.
class ProbeNodeDef : public NodeTypeDef<ProbeNode, NodeDef> {
public:
    ProbeNodeDef()
    {
        addInt(L"Input", 8, 0, 0, 0, -1000, 1000);
        addInt(L"Output", 9, 0, 0, 0, -1000, 1000);
        addInt(L"Count", 10, 0, 0, 0, -1000, 1000);
        auto* pair = new ProbeCompoundDef(L"Pair");
        pair->addInt(L"First", 0, 0, 0, 0, -1000, 1000);
        pair->addInt(L"Second", 1, 0, 0, 0, -1000, 1000);
        addCompound(pair, 11);
        auto* triple = new ProbeCompoundDef(L"Triple");
        triple->addInt(L"First", 0, 0, 0, 0, -1000, 1000);
        triple->addInt(L"Second", 1, 0, 0, 0, -1000, 1000);
        triple->addInt(L"Third", 2, 0, 0, 0, -1000, 1000);
        addCompound(triple, 12);
        addInt(L"Locked", 13, DefinitionNoConnection, 0, 0, -1000, 1000);
        addInt(L"Prompt", 14, DefinitionUpdateImmediately, 0, 0, -1000, 1000);
        addInt(L"Shown", 15, DefinitionByReference, 0, 0, -1000, 1000);
    }
};

/// Input affects Output; computing Output doubles Input and counts the run
/// in Count (a write made while the node computes).
class ProbeNode : public Node {
    SG_NODE_TYPE_IDENTITY(ProbeNodeDef)

public:
    explicit ProbeNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false)
        : Node(name, def ? def : &Def, loading)
    {
    }

    db::IntAttribute& input() const { return *getAttribute(8)->asInt(); }
    db::IntAttribute& output() const { return *getAttribute(9)->asInt(); }
    db::IntAttribute& count() const { return *getAttribute(10)->asInt(); }
    db::CompositeAttribute& pair() const { return *getAttribute(11)->asComposite(); }
    db::CompositeAttribute& triple() const { return *getAttribute(12)->asComposite(); }
    db::IntAttribute& locked() const { return *getAttribute(13)->asInt(); }
    db::IntAttribute& prompt() const { return *getAttribute(14)->asInt(); }
    db::IntAttribute& shown() const { return *getAttribute(15)->asInt(); }

    /// When set, every compute of Output appends its node.
    inline static std::vector<const ProbeNode*>* computeLog = nullptr;
    db::BoolAttribute& baseA() const { return *getAttribute(BaseAIndex)->asBool(); }
    db::BoolAttribute& baseB() const { return *getAttribute(BaseBIndex)->asBool(); }

    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override
    {
        Node::getAffectedAttributes(attribute, out);
        if (attribute == &input())
            out.push_back(&output());
    }

protected:
    void compute(db::Attribute* attribute) override
    {
        Node::compute(attribute);
        if (attribute == &output()) {
            output().setValue(2 * input()());
            count().setValue(count()() + 1);
            if (computeLog)
                computeLog->push_back(this);
        }
    }

private:
    void destruct() override { this->~ProbeNode(); }
};

/// The base members of any scene node, by index.
inline db::Attribute& member(Node& node, unsigned index) { return *node.getAttribute(index); }

/// Connects `source` to `destination` by hand: a connection node in the
/// destination node's "InputConnections" whose pointers name both ends,
/// in force unless `enabled` is false.
inline Connection* connectByHand(db::Attribute& source, db::Attribute& destination, bool enabled = true)
{
    auto* connection = new Connection(source.getName() + L"_to_" + destination.getName());
    db::NodeContainer* inputs = destination.getParentNode()->getAttribute(Node::InputConnectionsIndex)->asNodeContainer();
    inputs->add(connection);
    connection->getEnable().setValue(enabled);
    connection->getSourcePointer() = source;
    connection->getDestPointer() = destination;
    return connection;
}

/// A scene that counts its commits.
class CommitCountingScene : public Scene {
public:
    using Scene::Scene;
    int commits = 0;

protected:
    void onDatabaseChangedPreCommit(const db::ChangeSet& changes, bool transient) override
    {
        ++commits;
        Scene::onDatabaseChangedPreCommit(changes, transient);
    }
};

/// A scene with a recording logger.
class SceneFixture : public ::testing::Test {
protected:
    /// A plain scene node made by class identifier.
    Node* make(const std::wstring& name) { return scene.makeNode(L"Node", name); }
    /// A probe node, placed top-level.
    ProbeNode* makeProbe(const std::wstring& name)
    {
        auto* probe = new ProbeNode(name);
        scene.getRootNodes().add(probe);
        return probe;
    }

    SceneLogger logger;
    Scene scene{L"TestScene"};
};

} // namespace sg::test
