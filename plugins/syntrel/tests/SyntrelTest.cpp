// The Syntrel rig export: which character and which connections are
// written, the file read back by the database's XML loader, a scene
// without a character, and the plug-in loaded by the core's plug-in manager.

#include "core/tests/CommandFixture.h"

#include "core/animation/XAnimation.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XJoint.h"
#include "core/plugins/XPluginManager.h"
#include "database/attributes/Visitor.h"
#include "database/formats/LoaderXML.h"
#include "database/streams/FileInputStream.h"
#include "database/streams/StreamModes.h"
#include "platform/kqutils/StringUtils.h"
#include "plugins/syntrel/SyntrelTranslator.h"
#include "scenegraph/scene/Connection.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace KQX::test {
namespace syntrel_test {

/// The names of the connection nodes below a node.
class ConnectionNames : public db::Visitor {
public:
    bool visitNodeEnter(db::Node* node) override
    {
        if (node->isOfType(sg::Connection::Def))
            names.insert(node->getName());
        else
            nodes.insert(node->getName());
        return true;
    }
    std::set<std::wstring> names;
    std::set<std::wstring> nodes;
};

std::string contentOf(const std::wstring& path)
{
    std::ifstream in(KQutils::wstringToString(path), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class SyntrelTest : public CommandFixture {
protected:
    XCharacter character(XScene& in, const std::wstring& name)
    {
        XCharacter c(in.CreateObject(XCharacter::TypeID));
        c.SetName(name);
        return c;
    }
    XJoint joint(XScene& in, const std::wstring& name, const XObject& parent)
    {
        XJoint j(in.CreateObject(XJoint::TypeID, parent));
        j.SetName(name);
        return j;
    }
    /// Connects the attributes in one change block; the connection's name.
    static void connect(XScene& in, const XAttribute& source, const XAttribute& destination)
    {
        XChangeBlock block(in, L"connect");
        ASSERT_EQ(in.SceneGraph()->connect(source.getAttribute(), destination.getAttribute()), sg::ConnectionSuccess);
    }
    /// The rig file read back: its root node's name, and the names of the
    /// nodes and connections below it.
    static std::wstring readBack(const std::wstring& path, ConnectionNames& below)
    {
        db::FileInputStream stream(path, db::TextMode);
        db::LoaderXML loader(stream, 0, nullptr);
        std::unique_ptr<db::Node> root(loader.load());
        if (!root)
            return L"<not loaded: " + loader.getErrorMessage() + L">";
        root->accept(below);
        return root->getName();
    }
};

TEST_F(SyntrelTest, TheFirstCharacterIsWrittenWithTheConnectionsInsideIt)
{
    // Fault: the rig of the active scene was written, not of the scene
    // handed to the export: the rig is built in a second scene.
    SecondScene second;
    XScene& other = second.scene();
    character(scene(), L"activeHero");
    XCharacter hero = character(other, L"hero");
    XJoint hip = joint(other, L"hip", hero);
    XJoint knee = joint(other, L"knee", hip);
    XCharacter villain = character(other, L"villain");
    XJoint claw = joint(other, L"claw", villain);
    connect(other, hip.TranslationX(), knee.TranslationY());  // inside
    connect(other, claw.TranslationX(), knee.TranslationZ()); // from outside in
    connect(other, hero.TranslationX(), hip.RotationX());     // the root's own attribute
    connect(other, knee.ScaleX(), hip.ScaleY());              // inside
    connect(other, knee.ScaleZ(), claw.ScaleY());             // from inside out (lives outside)
    const std::wstring path = folder() + L"hero.rig.xml";

    syntrel::SyntrelTranslatorDef definition;
    ASSERT_TRUE(definition.Export(other, path));

    ConnectionNames below;
    EXPECT_EQ(readBack(path, below), L"hero");
    EXPECT_TRUE(below.nodes.count(L"hip") && below.nodes.count(L"knee"));
    EXPECT_FALSE(below.nodes.count(L"villain") || below.nodes.count(L"claw")) << "the first character only";
    EXPECT_FALSE(below.nodes.count(L"activeHero"));
    // The two connections inside; not the one from the claw, nor the one
    // from the root's own translation.
    EXPECT_EQ(below.names.size(), 2u);
    for (const std::wstring& name : below.names)
        EXPECT_EQ(name.find(L"claw"), std::wstring::npos) << KQutils::wstringToString(name);
    EXPECT_EQ(logger.countContaining(L"Unable to save syntrel rig file"), 0);
}

/// The connections below a loaded node: each one's source and destination
/// as "owner.attribute", or "-" for an end that did not resolve.
class LoadedConnections : public db::Visitor {
public:
    bool visitNodeEnter(db::Node* node) override
    {
        if (node->isOfType(sg::Connection::Def)) {
            const auto* connection = static_cast<sg::Connection*>(node);
            ends.insert(end(connection->getSource()) + L" > " + end(connection->getDest()));
        } else {
            nodes.insert(node->getName());
        }
        return true;
    }
    static std::wstring end(const db::Attribute* attribute)
    {
        return attribute && attribute->getParentNode()
                   ? attribute->getParentNode()->getName() + L"." + attribute->getName()
                   : L"-";
    }
    std::set<std::wstring> ends;
    std::set<std::wstring> nodes;
};

TEST_F(SyntrelTest, TheCurvesAnimatingTheCharactersJointsGoWithIt)
{
    // Fault: a joint's rotation curve lies at the scene's top, outside the
    // character, and the rig was written without it or its connections.
    XCharacter hero = character(scene(), L"hero");
    XJoint hip = joint(scene(), L"hip", hero);
    XJoint claw = joint(scene(), L"claw", XObject());
    XAnimation rotation, translation, outside;
    {
        XChangeBlock block(scene(), L"keys");
        rotation = hip.CreateRotationAnimation();
        rotation.SetName(L"hipTurn");
        translation = hip.TranslationX().CreateAnimation();
        translation.SetName(L"hipSlide");
        outside = claw.TranslationX().CreateAnimation();
        outside.SetName(L"clawSlide");
    }
    ASSERT_TRUE(rotation.IsValid() && translation.IsValid());
    ASSERT_EQ(hip.RotationX().Animation(), rotation);
    ASSERT_NE(KQX::XObject(rotation).Parent(), hip) << "the rotation curve lies outside the character";
    const std::wstring path = folder() + L"hero.rig.xml";
    syntrel::SyntrelTranslatorDef definition;
    ASSERT_TRUE(definition.Export(scene(), path));
    EXPECT_EQ(logger.countContaining(L"Unable to save syntrel rig file"), 0);

    db::FileInputStream stream(path, db::TextMode);
    db::LoaderXML loader(stream, 0, nullptr);
    std::unique_ptr<db::Node> root(loader.load());
    ASSERT_TRUE(root) << KQutils::wstringToString(loader.getErrorMessage());
    LoadedConnections below;
    root->accept(below);
    EXPECT_EQ(root->getName(), L"hero");
    EXPECT_TRUE(below.nodes.count(L"hipTurn") && below.nodes.count(L"hipSlide"));
    EXPECT_FALSE(below.nodes.count(L"clawSlide")) << "a curve of a joint outside the character stays out";
    // The rotation curve drives the hip's three rotation channels in the
    // file; its input from the scene's time is left out, as is every end
    // that would not resolve.
    for (const wchar_t* channel : {L"RotationX", L"RotationY", L"RotationZ"}) {
        bool found = false;
        for (const std::wstring& end : below.ends)
            found = found || (end.rfind(L"hipTurn.", 0) == 0 && end.ends_with(L" > hip." + std::wstring(channel)));
        EXPECT_TRUE(found) << KQutils::wstringToString(channel);
    }
    for (const std::wstring& end : below.ends) {
        EXPECT_EQ(end.find(L"-"), std::wstring::npos) << KQutils::wstringToString(end);
        EXPECT_EQ(end.find(L"Time"), std::wstring::npos) << KQutils::wstringToString(end);
    }
    // The scene is as it was: the curve still lies outside the character.
    EXPECT_EQ(hip.RotationX().Animation(), rotation);
    EXPECT_NE(KQX::XObject(rotation).Parent(), hip);
}

TEST_F(SyntrelTest, WithoutACharacterNothingIsWrittenAndTheFileStaysWhole)
{
    // Fault: the file was opened (and emptied) before the character was
    // looked for, and the export answered true.
    joint(scene(), L"loose", XObject());
    const std::wstring path = folder() + L"kept.rig.xml";
    std::ofstream(KQutils::wstringToString(path)) << "<kept/>";
    syntrel::SyntrelTranslatorDef definition;
    EXPECT_FALSE(definition.Export(scene(), path));
    EXPECT_EQ(logger.count(L"Unable to save syntrel rig file. There are no character root nodes in the scene"), 1);
    EXPECT_EQ(contentOf(path), "<kept/>");
    EXPECT_FALSE(std::filesystem::exists(KQutils::wstringToString(folder() + L"new.rig.xml")));
    EXPECT_FALSE(definition.Export(scene(), folder() + L"new.rig.xml"));
    EXPECT_FALSE(std::filesystem::exists(KQutils::wstringToString(folder() + L"new.rig.xml")));

    character(scene(), L"hero");
    logger.lines.clear();
    EXPECT_FALSE(definition.Export(scene(), folder() + L"missing/hero.rig.xml"));
    EXPECT_EQ(logger.countContaining(L"Unable to save syntrel rig file to \"" + folder() + L"missing/hero.rig.xml\""), 1);
}

TEST_F(SyntrelTest, TheDefinitionExportsRigFilesOnlyAndCountsItsHandles)
{
    const syntrel::SyntrelTranslatorDef& definition = syntrel::SyntrelTranslator::Definition;
    EXPECT_EQ(definition.Extension(), L"RIG.XML");
    EXPECT_EQ(definition.Filter(), L"Syntrel Files (*.rig.xml)|*.rig.xml;*.RIG.XML");
    EXPECT_TRUE(definition.IsTranslator());
    EXPECT_TRUE(definition.SupportsExport());
    EXPECT_FALSE(definition.SupportsImport());
    EXPECT_EQ(definition.ObjectTypes(), (std::vector<std::wstring>{L"Object", L"Translator", L"SyntrelTranslator"}));
    EXPECT_TRUE(definition.NodeTypes().empty());
    EXPECT_TRUE(definition.CanUnregister());
    {
        syntrel::SyntrelTranslator one(scene().Origin());
        EXPECT_TRUE(one.IsValid()) << "any live node";
        EXPECT_TRUE(definition.CanUnregister());
        const std::unique_ptr<XObject> two(definition.CreateObject(scene(), scene().Origin().ObjectID()));
        EXPECT_FALSE(definition.CanUnregister()) << "two handles live";
    }
    EXPECT_TRUE(definition.CanUnregister());
}

TEST_F(SyntrelTest, ThePlugInRegistersItsTranslatorWithTheCore)
{
    namespace fs = std::filesystem;
    const fs::path install = fs::path(KQutils::wstringToString(folder())) / "install";
    fs::create_directories(install);
    fs::copy_file(SYNTREL_PLUGIN_PATH, install / "SyntrelPlugin.kdl");
    XPluginManager& manager = app().PluginManager();
    manager.Startup(KQutils::stringToWstring(fs::canonical(install).string()));
    ASSERT_EQ(manager.PluginCount(), 1u);
    EXPECT_TRUE(manager.IsLoaded(0));
    EXPECT_EQ(logger.count(L"Syntrel Plug-in Successfully loaded"), 1);
    ASSERT_EQ(app().Settings().Translators().count(L"RIG.XML"), 1u);

    XCharacter hero = character(scene(), L"hero");
    joint(scene(), L"hip", hero);
    const std::wstring path = folder() + L"walk.v2.rig.xml";
    EXPECT_TRUE(app().Settings().ExportFile(path, scene()));
    ConnectionNames below;
    EXPECT_EQ(readBack(path, below), L"hero");
    EXPECT_TRUE(below.nodes.count(L"hip"));

    manager.Shutdown();
    EXPECT_EQ(logger.count(L"Syntrel Plug-in Successfully unloaded"), 1);
    EXPECT_EQ(app().Settings().Translators().count(L"RIG.XML"), 0u);
}

} // namespace syntrel_test
} // namespace KQX::test
