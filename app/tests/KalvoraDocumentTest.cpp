// The program's scene document: object-database XML without the attributes
// the scene graph keeps out of files, "Load file" timing on success only.
#include "app/KalvoraDocument.h"
#include "app/tests/AppTestSupport.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "database/base/Log.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/streams/FileOutputStream.h"
#include "platform/kqutils/StringUtils.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kalvora_document_test {

using kalvora::test::CoreFixture;

class KalvoraDocumentTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        scene().New();
        KQX::XChangeBlock block(scene(), L"make");
        scene().SceneGraph()->makeNode(L"Transform", L"box");
        // An attribute files leave out, set away from its default (defaults are not written anyway).
        scene().Object(L"box").Attribute(L"Redraw").SetBoolean(true);
    }
    KQX::XScene& scene() { return KQX::XApplication::Instance().ActiveScene(); }
    std::wstring file(const char* name) const { return folder.wide() + KQutils::stringToWstring(name); }
    std::filesystem::path path(const char* name) const { return folder.path() / name; }
};

// Two saves write the same bytes; what a load reads saves to those bytes
// again, the transform included; the excluded attributes ("Redraw" of every
// renderable) never reach the file, while the plain saver writes them.
TEST_F(KalvoraDocumentTest, SavesRepeatAndLoadsRestoreAllButExcludedAttributes)
{
    kalvora::KalvoraDocument document(*scene().SceneGraph(), L"kvx");
    ASSERT_TRUE(document.saveFile(file("first.kvx")));
    ASSERT_TRUE(document.saveFile(file("second.kvx")));
    EXPECT_EQ(kalvora::test::readFile(path("first.kvx")), kalvora::test::readFile(path("second.kvx")));
    {
        db::FileOutputStream stream(file("plain.kvx"), db::TextMode, db::UTF8Encoding);
        db::SaverXML saver(stream, 0);
        ASSERT_TRUE(saver.save(scene().SceneGraph()) && stream.close());
    }
    EXPECT_NE(kalvora::test::readFile(path("plain.kvx")).find("<Redraw"), std::string::npos);
    EXPECT_EQ(kalvora::test::readFile(path("first.kvx")).find("<Redraw"), std::string::npos);

    // The load's time is one line of the log; standard output, a batch
    // script's own, stays empty.
    KQutils::BasicLogger* const previous = db::setLogger(&logger);
    logger.lines.clear();
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(document.open(file("first.kvx")), dbui::Document::Done);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    db::setLogger(previous);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].rfind(L"Load file took ", 0), 0u) << KQutils::wstringToString(logger.lines[0]);
    EXPECT_EQ(logger.lines[0].substr(logger.lines[0].size() - 3), L" ms");
    EXPECT_EQ(document.getTitle(), L"first");
    ASSERT_TRUE(document.saveFile(file("third.kvx")));
    EXPECT_EQ(kalvora::test::readFile(path("first.kvx")), kalvora::test::readFile(path("third.kvx")));
    scene().Open();
    EXPECT_TRUE(scene().Object(L"box").IsValid());
    EXPECT_FALSE(scene().Object(L"box").Attribute(L"Redraw").Boolean());
}

// A scene in the database's binary form (as the Database pane saves it)
// opens as its XML opens, under either extension, and saves back as XML.
TEST_F(KalvoraDocumentTest, ABinarySceneOpensAsItsXMLDoes)
{
    kalvora::KalvoraDocument document(*scene().SceneGraph(), L"kvx");
    for (const char* name : {"binary.dbb", "binary.kvx"}) {
        SCOPED_TRACE(name);
        {
            db::FileOutputStream stream(file(name), db::BinaryMode, db::UCS2Encoding);
            db::SaverBinary saver(stream, 0);
            ASSERT_TRUE(saver.save(scene().SceneGraph()) && stream.close());
        }
        ASSERT_EQ(document.open(file(name)), dbui::Document::Done);
        scene().Open();
        EXPECT_TRUE(scene().Object(L"box").IsValid());
        EXPECT_EQ(document.getFilename(), file(name));
        ASSERT_TRUE(document.saveFile(file("back.kvx")));
        EXPECT_NE(kalvora::test::readFile(path("back.kvx")).find("<Transform name=\"box\""), std::string::npos);
    }
}

// A file that cannot be read prints nothing and leaves the open scene as
// it was, its objects included.
TEST_F(KalvoraDocumentTest, FailedLoadPrintsNothingAndKeepsTheScene)
{
    kalvora::KalvoraDocument document(*scene().SceneGraph(), L"kvx");
    std::ofstream(path("broken.kvx")) << "<Scene><unclosed";
    const bool hadBox = scene().Object(L"box").IsValid();
    ASSERT_TRUE(hadBox);
    for (const char* name : {"broken.kvx", "missing.kvx"}) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(document.open(file(name)), dbui::Document::LoadFailed) << name;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << name;
        EXPECT_EQ(document.getTitle(), L"No file open");
        EXPECT_EQ(document.getFilename(), L"");
        EXPECT_EQ(scene().Object(L"box").IsValid(), hadBox);
    }
}

} // namespace kalvora_document_test
