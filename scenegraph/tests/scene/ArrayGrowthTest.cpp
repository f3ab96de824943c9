// Growing an attribute array by many elements at once (resize) against
// adding them one by one (add): the change reports, dirty marks, values,
// saved scene, undo, redo and cancel must all agree.

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/changes/ChangeSet.h"
#include "database/changes/DatabaseObserver.h"
#include "database/containers/TypedAttributeArray.h"
#include "scenegraph/attributes/QuaternionAttribute.h"
#include "scenegraph/scene/EvaluationState.h"
#include "scenegraph/tests/support/SceneTestSupport.h"
#include "scenegraph/tests/support/SceneXML.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sg::test {

class KeyArraysNode;

/// "KeyArrays": arrays of float, vector and quaternion elements, each
/// affecting "Sum", after the scene node's members.
class KeyArraysNodeDef : public NodeTypeDef<KeyArraysNode, NodeDef> {
public:
    enum : unsigned { FloatKeys = 8, VectorKeys, RotationKeys, Sum };

    KeyArraysNodeDef()
    {
        addArray<db::FloatAttribute>(L"FloatKeys", FloatKeys,
                                     std::make_unique<db::FloatAttributeDef>(std::wstring(), 0, 0, 1.5f, -1e9f, 1e9f));
        addArray<db::Vector3Attribute>(
            L"VectorKeys", VectorKeys,
            std::make_unique<db::Vector3AttributeDef>(std::wstring(), 0, 0, KQP::Vector3(1.0f, 2.0f, 3.0f)));
        addArray<QuaternionAttribute>(L"RotationKeys", RotationKeys,
                                      std::make_unique<QuaternionAttributeDef>(std::wstring(), 0));
        addFloat(L"Sum", Sum, 0, 0, 0.0f, -1e9f, 1e9f);
    }

private:
    template <typename Element>
    void addArray(const wchar_t* name, unsigned index, std::unique_ptr<db::AttributeDef> element)
    {
        auto array = std::make_unique<db::TypedAttributeArrayDef<Element>>(name, element.get(), 0, 0, false);
        element.release();
        addAttributeDef(array.release(), index);
    }
};

class KeyArraysNode : public Node {
    SG_NODE_TYPE_IDENTITY(KeyArraysNodeDef)

public:
    explicit KeyArraysNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false)
        : Node(name, def ? def : &Def, loading)
    {
    }

    db::AttributeArray& array(unsigned index) const { return *getAttribute(index)->asAttributeArray(); }
    db::FloatAttribute& sum() const { return *getAttribute(KeyArraysNodeDef::Sum)->asFloat(); }

    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override
    {
        Node::getAffectedAttributes(attribute, out);
        if (attribute == getAttribute(KeyArraysNodeDef::FloatKeys) ||
            attribute == getAttribute(KeyArraysNodeDef::VectorKeys) ||
            attribute == getAttribute(KeyArraysNodeDef::RotationKeys))
            out.push_back(&sum());
    }

protected:
    void compute(db::Attribute* attribute) override
    {
        Node::compute(attribute);
        if (attribute == &sum())
            sum().setValue(static_cast<float>(array(KeyArraysNodeDef::FloatKeys).size() +
                                              array(KeyArraysNodeDef::VectorKeys).size() +
                                              array(KeyArraysNodeDef::RotationKeys).size()));
    }

private:
    void destruct() override { this->~KeyArraysNode(); }
};

int KeyArraysNode::TypeID = db::Registry::getInstance().getNewTypeID();
const std::wstring KeyArraysNode::NamespaceID = L"sgtest";
const std::wstring KeyArraysNode::ClassID = L"KeyArrays";
KeyArraysNodeDef KeyArraysNode::Def;
static const db::NodeDefRegistrar s_registerKeyArrays(KeyArraysNode::Def, KeyArraysNode::NamespaceID,
                                                      KeyArraysNode::ClassID);
db::NodeDef* const KeyArraysNode::SuperDef = &Node::Def;
const bool KeyArraysNode::Abstract = false;

namespace {

std::wstring pathOf(const db::Attribute& attribute)
{
    std::wstring path;
    attribute.toDatabasePath(path, nullptr, false);
    return path;
}

/// Each report's added and changed attributes, by path.
class ReportRecorder : public db::DatabaseObserver {
public:
    void onDatabaseChanged(db::Database*, const db::ChangeSet& changes, bool transient) override
    {
        std::vector<std::wstring> report{transient ? L"transient" : L"committed"};
        for (db::Attribute* attribute : changes.AddedAttributes())
            report.push_back(L"+" + pathOf(*attribute));
        for (db::Attribute* attribute : changes.ChangedAttributes())
            report.push_back(L"~" + pathOf(*attribute));
        reports.push_back(report);
    }
    std::vector<std::vector<std::wstring>> reports;
};

/// The path of every dirty attribute below `attribute`, in member order.
void listDirty(db::Attribute& attribute, std::vector<std::wstring>& out)
{
    if (isDirty(attribute))
        out.push_back(pathOf(attribute));
    if (const db::CompositeAttribute* composite = attribute.asComposite())
        for (unsigned i = 0; i < composite->size(); ++i)
            if (db::Attribute* member = composite->getAttribute(i))
                listDirty(*member, out);
}

/// How the array grows to its new size.
enum class Growth { OneByOne, AtOnce };

/// A scene with a "KeyArrays" node, "Keys", and optionally a second one,
/// "Fed", whose array of the same kind the first one's feeds.
struct ArrayScene {
    ArrayScene(unsigned arrayIndex, bool connected) : index(arrayIndex)
    {
        node = new KeyArraysNode(L"Keys");
        scene.getRootNodes().add(node);
        if (connected) {
            auto* fed = new KeyArraysNode(L"Fed");
            scene.getRootNodes().add(fed);
            connectByHand(node->array(index), fed->array(index));
        }
        scene.observers.add(&recorder);
        scene.clearUndoHistory();
    }
    ~ArrayScene() { scene.observers.remove(&recorder); }

    db::AttributeArray& array() const { return node->array(index); }

    void grow(Growth growth, unsigned count)
    {
        if (growth == Growth::AtOnce) {
            array().resize(count);
            return;
        }
        db::ChangeBlock block(&scene, L"Resize attribute array");
        // AttributeArray::add places one element, as insertAttribute does.
        while (array().size() < count)
            array().add(false);
    }

    /// What the scene shows now: dirty marks, the saved scene, and the
    /// sum read (which brings it up to date).
    std::vector<std::wstring> state()
    {
        std::vector<std::wstring> out;
        listDirty(scene, out);
        const std::string saved = saveSceneXML(scene);
        out.emplace_back(saved.begin(), saved.end());
        out.push_back(std::to_wstring(node->sum()()));
        return out;
    }

    SceneLogger logger;
    Scene scene{L"TestScene"};
    ReportRecorder recorder;
    KeyArraysNode* node = nullptr;
    unsigned index;
};

/// The leaves below the array's elements from `from` on that carry a
/// scene record.
int leavesWithRecords(db::AttributeArray& array, unsigned from)
{
    int count = 0;
    for (unsigned i = from; i < array.size(); ++i) {
        db::Attribute* element = array.getAttribute(i);
        const db::CompositeAttribute* composite = element->asComposite();
        if (!composite) {
            count += element->getAssignedUserdata() != nullptr;
            continue;
        }
        for (unsigned m = 0; m < composite->size(); ++m)
            count += composite->getAttribute(m)->getAssignedUserdata() != nullptr;
    }
    return count;
}

struct GrowthCase {
    const char* name;
    unsigned array;
    unsigned from;
    unsigned to;
    /// A connection from the array: every element gets an output, so the
    /// walks from the new leaves are all needed.
    bool connected;
};

const GrowthCase growthCases[] = {
    {"float 0 to 1", KeyArraysNodeDef::FloatKeys, 0, 1, false},
    {"float 0 to 6", KeyArraysNodeDef::FloatKeys, 0, 6, false},
    {"vector 2 to 7", KeyArraysNodeDef::VectorKeys, 2, 7, false},
    {"rotation 0 to 5", KeyArraysNodeDef::RotationKeys, 0, 5, false},
    {"rotation 3 to 9", KeyArraysNodeDef::RotationKeys, 3, 9, false},
    {"rotation 0 to 4, connected", KeyArraysNodeDef::RotationKeys, 0, 4, true},
    {"float 1 to 5, connected", KeyArraysNodeDef::FloatKeys, 1, 5, true},
};

/// What the growth's change block ends in.
enum class Ending { Committed, Cancelled, Transient };

/// The scene's state and reports after each step of a scenario, for one
/// way of growing: the growth, then undo and redo of a committed one; a
/// cancel; or a transient report, a second growth and the block's end.
std::vector<std::vector<std::wstring>> runScenario(const GrowthCase& c, Growth growth, Ending ending)
{
    ArrayScene s(c.array, c.connected);
    s.grow(Growth::OneByOne, c.from);
    s.scene.clearUndoHistory();
    (void)s.node->sum()();
    std::vector<std::vector<std::wstring>> steps;
    switch (ending) {
    case Ending::Committed:
        s.grow(growth, c.to);
        steps.push_back(s.state());
        EXPECT_TRUE(s.scene.undo());
        steps.push_back(s.state());
        EXPECT_TRUE(s.scene.redo());
        steps.push_back(s.state());
        break;
    case Ending::Cancelled: {
        db::ChangeBlock block(&s.scene, L"Grow and cancel");
        s.grow(growth, c.to);
        steps.push_back(s.state());
        block.cancel();
        steps.push_back(s.state());
        break;
    }
    case Ending::Transient:
        s.scene.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
        s.grow(growth, c.to);
        s.scene.commitTransient();
        steps.push_back(s.state());
        s.grow(growth, c.to + 3);
        s.scene.endChangeBlock(L"Grow twice");
        steps.push_back(s.state());
        break;
    }
    steps.insert(steps.end(), s.recorder.reports.begin(), s.recorder.reports.end());
    return steps;
}

} // namespace

TEST(ArrayGrowth, GrowingAtOnceAgreesWithAddingOneByOne)
{
    for (const GrowthCase& c : growthCases)
        for (const Ending ending : {Ending::Committed, Ending::Cancelled, Ending::Transient}) {
            SCOPED_TRACE(std::string(c.name) + ", ending " + std::to_string(static_cast<int>(ending)));
            const auto atOnce = runScenario(c, Growth::AtOnce, ending);
            EXPECT_EQ(atOnce, runScenario(c, Growth::OneByOne, ending));
            // The states, and the reports of the commit, undo and redo, or
            // of the transient report and the block's end.
            EXPECT_GE(atOnce.size(), ending == Ending::Committed ? 6u : ending == Ending::Transient ? 4u : 2u);
        }
}

// The growth's hooks leave the new leaves after the first element without
// walks, hence without scene records, where the array has no connection;
// with one, each is walked as when added by itself.
TEST(ArrayGrowth, LaterElementsAreWalkedOnlyWhenConnected)
{
    for (const GrowthCase& c : growthCases) {
        if (c.to - c.from < 2)
            continue;
        SCOPED_TRACE(c.name);
        ArrayScene s(c.array, c.connected);
        s.grow(Growth::OneByOne, c.from);
        s.scene.clearUndoHistory();
        (void)s.node->sum()();
        s.grow(Growth::AtOnce, c.to);
        EXPECT_TRUE(isDirty(s.node->sum()));
        const int records = leavesWithRecords(s.array(), c.from + 1);
        if (c.connected)
            EXPECT_GT(records, 0);
        else
            EXPECT_EQ(records, 0);
    }
}

} // namespace sg::test
