// A scene with connections and compound values saved as XML: loading it into
// a fresh scene and saving again gives the same bytes, the compounds' typed
// children name the loaded values, and the connections are live again.

#include "scenegraph/tests/support/SceneTestSupport.h"
#include "scenegraph/tests/support/SceneXML.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/attributes/QuaternionAttribute.h"
#include "scenegraph/attributes/SceneSettingsAttributes.h"
#include "scenegraph/scene/MemberBinding.h"

#include <memory>
#include <string>

namespace sg::test {

class StyledNode;

/// "Styled": Tint (colour), Bounds (bounding box), Spin (quaternion) and
/// Plugins (an array of plug-in entries) after the scene node's members.
class StyledNodeDef : public NodeTypeDef<StyledNode, NodeDef> {
public:
    StyledNodeDef()
    {
        addCompound(new ColourAttributeDef(L"Tint", 0, 0), 8);
        addCompound(new BoundingBoxAttributeDef(L"Bounds", 0), 9);
        addCompound(new QuaternionAttributeDef(L"Spin", 0), 10);
        addAttributeDef(new db::TypedAttributeArrayDef<PluginAttribute>(
                            L"Plugins", new PluginAttributeDef(std::wstring(), 0), 0, 0, false),
                        11);
    }
};

class StyledNode : public Node {
    SG_NODE_TYPE_IDENTITY(StyledNodeDef)

public:
    explicit StyledNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false)
        : Node(name, def ? def : &Def, loading)
    {
        m_tint = boundMember<ColourAttribute>(*this, 8);
        m_bounds = boundMember<BoundingBoxAttribute>(*this, 9);
        m_spin = boundMember<QuaternionAttribute>(*this, 10);
        m_plugins = boundMember<db::TypedAttributeArray<PluginAttribute>>(*this, 11);
    }

    ColourAttribute* m_tint;
    BoundingBoxAttribute* m_bounds;
    QuaternionAttribute* m_spin;
    db::TypedAttributeArray<PluginAttribute>* m_plugins;

private:
    void destruct() override { this->~StyledNode(); }
};

int StyledNode::TypeID = db::Registry::getInstance().getNewTypeID();
const std::wstring StyledNode::NamespaceID = L"sgtest";
const std::wstring StyledNode::ClassID = L"Styled";
StyledNodeDef StyledNode::Def;
static const db::NodeDefRegistrar s_registerStyled(StyledNode::Def, StyledNode::NamespaceID, StyledNode::ClassID);
db::NodeDef* const StyledNode::SuperDef = &Node::Def;
const bool StyledNode::Abstract = false;

namespace scene_xml_test {

/// The probes' Count tallies the computes this process ran (loading leaves
/// outputs dirty, so saving a loaded scene computes them again): it is no
/// part of the document and stays out of the comparison.
bool isComputeTally(db::Attribute* attribute) { return attribute->getName() == L"Count"; }

std::string saveXML(Scene& scene) { return saveSceneXML(scene, isComputeTally); }
std::unique_ptr<Scene> loadXML(const std::string& text) { return loadSceneXML(text); }

template <typename T>
T* findAs(Scene& scene, const std::wstring& path)
{
    return dynamic_cast<T*>(scene.findNode(path, true));
}

/// Documents carry the product's identity, as the program sets it at start.
class SceneXML : public ::testing::Test {
protected:
    void SetUp() override { db::initLibrary(&dbLog, L"Kalvora", L"2.1.0"); }
    void TearDown() override { db::initLibrary(previous, L"", L""); }
    std::string dbLines() const
    {
        std::wstring all;
        for (const SceneLogger::Line& line : dbLog.lines)
            all += line.text + L"\n";
        return std::string(all.begin(), all.end());
    }

    SceneLogger logger;
    SceneLogger dbLog;
    KQutils::BasicLogger* previous = db::getLogger();
};

TEST_F(SceneXML, ConnectionsAndCompoundValuesRoundTripAndStayLive)
{
    std::string saved;
    {
        Scene scene(L"Original");
        auto* source = new ProbeNode(L"Source");
        auto* sink = new ProbeNode(L"Sink");
        auto* lit = new StyledNode(L"Lit");
        auto* mirror = new StyledNode(L"Mirror");
        for (Node* node : {static_cast<Node*>(source), static_cast<Node*>(sink), static_cast<Node*>(lit),
                           static_cast<Node*>(mirror)})
            scene.getRootNodes().add(node);
        source->input().setValue(21);
        ASSERT_EQ(scene.connect(&source->output(), &sink->input()), ConnectionSuccess);
        ASSERT_EQ(scene.connect(lit->m_tint, mirror->m_tint), ConnectionSuccess);
        lit->m_tint->setColour(0.25f, 0.5f, 0.75f, 1.0f);
        lit->m_bounds->set(KQP::Vector3(-1, -2, -3));
        lit->m_bounds->expand(KQP::Vector3(4, 5, 6));
        lit->m_spin->setValue(0.0f, 0.0f, 0.6f, 0.8f);
        lit->m_plugins->add(false)->m_filename->setValue(L"skin & <bones>.so");
        lit->m_plugins->add(false)->m_loadOnStartup->setValue(true);
        EXPECT_EQ(sink->output()(), 84);
        saved = saveXML(scene);
    }
    ASSERT_NE(saved.find("Styled"), std::string::npos);

    std::unique_ptr<Scene> opened = loadXML(saved);
    ASSERT_NE(opened, nullptr) << dbLines();
    Scene& loaded = *opened;
    EXPECT_EQ(saveXML(loaded), saved);

    auto* lit = findAs<StyledNode>(loaded, L"|Lit");
    auto* mirror = findAs<StyledNode>(loaded, L"|Mirror");
    auto* source = findAs<ProbeNode>(loaded, L"|Source");
    auto* sink = findAs<ProbeNode>(loaded, L"|Sink");
    ASSERT_TRUE(lit && mirror && source && sink);
    // The cached children name the loaded values, array elements included.
    float r = 0, g = 0, b = 0, a = 0;
    lit->m_tint->getColour(r, g, b, a);
    EXPECT_EQ(g, 0.5f);
    EXPECT_TRUE(lit->m_bounds->isValid());
    EXPECT_EQ(lit->m_bounds->getMaximum().y, 5.0f);
    EXPECT_EQ((*lit->m_spin)().w, 0.8f);
    ASSERT_EQ(lit->m_plugins->size(), 2u);
    EXPECT_EQ((*lit->m_plugins->getElement(0)->m_filename)(), L"skin & <bones>.so");
    EXPECT_TRUE((*lit->m_plugins->getElement(1)->m_loadOnStartup)());

    // Both connections feed their destinations again.
    source->input().setValue(5);
    EXPECT_EQ(sink->input()(), 10);
    EXPECT_EQ(sink->output()(), 20);
    lit->m_tint->m_blue->setValue(0.125f);
    mirror->m_tint->getColour(r, g, b, a);
    EXPECT_EQ(b, 0.125f);
    EXPECT_EQ(g, 0.5f);
}

} // namespace scene_xml_test
} // namespace sg::test
