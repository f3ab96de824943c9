// ZRFPlugin.kdl loaded by the core's plug-in manager: what it logs, the
// translator it registers (extension, filter, directions), the live
// handles that keep it registered, and the core's report of an import
// that fails.

#include "plugins/zrf/tests/ZRFImportFixture.h"

#include "core/plugins/XPluginManager.h"
#include "platform/kqutils/StringUtils.h"

#include <filesystem>
#include <memory>

namespace zrfplugin::test {
namespace zrf_plugin_test {

namespace fs = std::filesystem;

/// Installs the plug-in in a folder of the test's own and starts the
/// application's plug-in manager on it.
void startPlugin(const std::wstring& testFolder)
{
    const fs::path install = fs::path(KQutils::wstringToString(testFolder)) / "kqx";
    fs::create_directories(install);
    fs::permissions(install, fs::perms(0755));
    const fs::path plugin = install / "ZRFPlugin.kdl";
    fs::copy_file(ZRF_PLUGIN_PATH, plugin);
    fs::permissions(plugin, fs::perms(0755));
    KQX::XApplication::Instance().PluginManager().Startup(KQutils::stringToWstring(fs::canonical(install).string()));
}

KQX::XTranslatorDef* zrfTranslator()
{
    const auto& translators = KQX::XApplication::Instance().Settings().Translators();
    const auto found = translators.find(L"ZRF");
    return found == translators.end() ? nullptr : found->second;
}

class ZRFPluginTest : public ZRFImportFixture {
protected:
    void SetUp() override
    {
        ZRFImportFixture::SetUp();
        startPlugin(folder());
    }
    void TearDown() override
    {
        app().PluginManager().Shutdown();
        ZRFImportFixture::TearDown();
    }
    KQX::XTranslatorDef* translator() { return zrfTranslator(); }
};

/// The plug-in in an application whose settings hold no command options.
class ZRFPluginWithoutOptionsTest : public KQX::test::SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        startPlugin(folder());
    }
    void TearDown() override
    {
        app().PluginManager().Shutdown();
        SceneFixture::TearDown();
    }
};

TEST_F(ZRFPluginTest, LoadingRegistersTheZRFTranslator)
{
    EXPECT_EQ(logger.count(L"ZRF Import Plug-in Successfully loaded"), 1);
    KQX::XTranslatorDef* zrf = translator();
    ASSERT_NE(zrf, nullptr);
    EXPECT_EQ(zrf->Extension(), L"ZRF");
    EXPECT_EQ(zrf->Filter(), L"ZRF Files (*.zrf)|*.zrf;*.ZRF") << "GTK matches patterns with their letter case";
    EXPECT_TRUE(zrf->SupportsImport());
    EXPECT_TRUE(zrf->SupportsExport());

    app().PluginManager().UnloadPlugin(L"ZRFPlugin.kdl");
    EXPECT_EQ(logger.count(L"ZRF Import Plug-in Successfully unloaded"), 1);
    EXPECT_EQ(translator(), nullptr);
}

TEST_F(ZRFPluginTest, TwoLiveHandlesKeepTheTranslatorRegistered)
{
    KQX::XTranslatorDef* zrf = translator();
    ASSERT_NE(zrf, nullptr);
    const int objectID = scene().Origin().ObjectID();
    EXPECT_TRUE(zrf->CanUnregister()) << "no handle";
    std::unique_ptr<KQX::XObject> one(zrf->CreateObject(scene(), objectID));
    EXPECT_TRUE(zrf->CanUnregister()) << "one handle";
    std::unique_ptr<KQX::XObject> two(zrf->CreateObject(scene(), objectID));
    EXPECT_TRUE(two->IsValid());
    EXPECT_FALSE(zrf->CanUnregister()) << "two handles";
    EXPECT_FALSE(app().PluginManager().UnloadPlugin(L"ZRFPlugin.kdl"));
    two.reset();
    EXPECT_TRUE(zrf->CanUnregister());
}

// Fault: Import answered true when the file did not load or the import
// options were missing, so the core never reported the failure.
TEST_F(ZRFPluginTest, AFailedImportIsReportedByTheCore)
{
    ZRF::XModel model;
    addNode<ZRF::XJoint>(model, ZRF::JointKind, "hip");
    const std::wstring good = save(model, L"good.zrf");
    const std::wstring missing = folder() + L"missing.zrf";

    EXPECT_TRUE(app().Settings().ImportFile(good, scene()));
    EXPECT_TRUE(named(L"hip").IsValid());

    EXPECT_FALSE(app().Settings().ImportFile(missing, scene()));
    EXPECT_EQ(logger.count(L"Unable to import the file at \"" + missing + L"\""), 1);
}

TEST_F(ZRFPluginWithoutOptionsTest, MissingImportOptionsAreAFailedImport)
{
    ZRF::XModel model;
    addNode<ZRF::XJoint>(model, ZRF::JointKind, "hip");
    const std::wstring good = folder() + L"good.zrf";
    ASSERT_TRUE(model.Save(KQutils::wstringToString(good)));
    ASSERT_NE(zrfTranslator(), nullptr);
    ASSERT_FALSE(app().Settings().Object(L"ImportFile").IsValid());

    const std::vector<std::wstring> before = allPaths(scene());
    EXPECT_FALSE(app().Settings().ImportFile(good, scene()));
    EXPECT_EQ(logger.count(L"Unable to import the file at \"" + good + L"\""), 1);
    EXPECT_EQ(allPaths(scene()), before);
}

// A name read from a file reaches the log as an argument, never as a format.
TEST_F(ZRFPluginTest, FileTextsAreNeverLogFormats)
{
    const std::wstring path = folder() + L"100%s%n.zrf";
    EXPECT_FALSE(app().Settings().ImportFile(path, scene()));
    EXPECT_EQ(logger.count(L"Unable to import the file at \"" + path + L"\""), 1);
    EXPECT_EQ(logger.countContaining(L"The ZRF file '" + path + L"' could not be read: "), 1);
}

} // namespace zrf_plugin_test
} // namespace zrfplugin::test
