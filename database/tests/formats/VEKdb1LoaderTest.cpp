#include "database/attributes/PointerAttribute.h"
#include "database/formats/SaverXML.h"
#include "database/formats/VEKdb1BackwardsCompatibleLoader.h"
#include "database/xml/XMLElement.h"
#include "database/tests/support/TestLogger.h"
#include "database/tests/support/FormatTestTree.h"

#include <gtest/gtest.h>

namespace db {
namespace {

using test::BytesInputStream;
using test::BytesOutputStream;
using test::member;

/// An old-format loader as an application would derive one: it records the
/// elements it is handed, makes an item node for each "item" element, and
/// registers a pointer for each "ref" element.
class RecordingLoader : public VEKdb1BackwardsCompatibleLoader {
public:
    RecordingLoader(InputStream& stream, test::FormatTypes& types)
        : VEKdb1BackwardsCompatibleLoader(stream, 0, nullptr), m_types(types)
    {
    }

    std::vector<std::wstring> entered;
    std::vector<std::wstring> exited;
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<std::unique_ptr<PointerAttribute>> pointers;
    int successCalls = 0;

protected:
    void handleElementEnterVEKdb1(XMLElement& element) override { entered.emplace_back(element.getName()); }
    void handleElementExitVEKdb1(XMLElement& element) override
    {
        exited.emplace_back(element.getName());
        if (element.is(L"item")) {
            nodes.emplace_back(m_types.item.makeNode(element.getAttributeAsString(L"name"), nullptr, false));
            associateNodeWithVEKdb1GUID(nodes.back().get(), element.getAttributeAsString(L"guid"));
        } else if (element.is(L"ref")) {
            pointers.push_back(std::make_unique<PointerAttribute>(&m_pointerDef, nullptr, false));
            // Every pointer starts at a node, to see which ones are set.
            pointers.back()->setValue(nodes.front().get());
            addVEKdb1NodePointerToResolve(element.getAttributeAsString(L"guid"), *pointers.back());
        }
    }
    bool onParseSuccessVEKdb1() override
    {
        ++successCalls;
        return true;
    }

private:
    test::FormatTypes& m_types;
    PointerAttributeDef m_pointerDef{L"Ref", 0, 0};
};

class VEKdb1LoaderTest : public ::testing::Test {
protected:
    void SetUp() override { initLibrary(&logger, L"Kalvora", L"2.1.0"); }
    void TearDown() override { initLibrary(&logger, L"", L""); }

    test::TestLogger logger;
    test::FormatTypes types;
};

const char* const kOldFile = "<?xml version=\"1.0\"?>\n"
                             "<layout><before/>"
                             "<db master_version=\"1\" representation_version=\"2\" db_version=\"3\">"
                             "<item guid=\"G1\" name=\"A\"/><item guid=\"G1\" name=\"B\"/><item guid=\"G2\" name=\"C\"/>"
                             "<ref guid=\"G2\"/><ref guid=\"Gx\"/><ref guid=\"\"/>"
                             "</db><after/></layout>";

TEST_F(VEKdb1LoaderTest, OldFilesGoToTheHooksAndConnectPointers)
{
    BytesInputStream in(kOldFile);
    RecordingLoader loader(in, types);
    EXPECT_FALSE(loader.isInVEKdb1Mode());
    EXPECT_EQ(loader.getVEKdb1DatabaseVersion(), -1);
    EXPECT_EQ(loader.load(), nullptr); // this class makes no node
    EXPECT_TRUE(loader.isInVEKdb1Mode());
    EXPECT_EQ(loader.getVEKdb1DatabaseVersion(), 3);
    EXPECT_EQ(loader.successCalls, 1);
    // Elements before the marker are not handed over; the marker and all
    // that follows are.
    EXPECT_EQ(loader.entered, (std::vector<std::wstring>{L"db", L"item", L"item", L"item", L"ref", L"ref", L"ref",
                                                         L"after"}));
    EXPECT_EQ(loader.exited.back(), L"layout");
    // The first node associated with a GUID keeps it.
    ASSERT_EQ(loader.nodes.size(), 3u);
    EXPECT_EQ(loader.getNodeFromGUID(L"G1"), loader.nodes[0].get());
    EXPECT_EQ(loader.getNodeFromGUID(L"nope"), nullptr);
    // Known GUID: its node; unknown GUID: null; empty GUID: left as it was.
    EXPECT_EQ(loader.pointers[0]->getValue(), loader.nodes[2].get());
    EXPECT_EQ(loader.pointers[1]->getValue(), nullptr);
    EXPECT_EQ(loader.pointers[2]->getValue(), loader.nodes[0].get());
    // None of the current format's checks ran.
    EXPECT_FALSE(logger.contains(L"format version"));
}

TEST_F(VEKdb1LoaderTest, CurrentFilesLoadAsWithTheXMLLoader)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    BytesOutputStream out(UTF8Encoding);
    SaverXML saver(out, 0);
    ASSERT_TRUE(saver.save(*scene));
    BytesInputStream in(out.bytes);
    RecordingLoader loader(in, types);
    std::unique_ptr<Node> loaded(loader.load());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->compare(*scene));
    EXPECT_FALSE(loader.isInVEKdb1Mode());
    EXPECT_TRUE(loader.entered.empty());
    EXPECT_EQ(loader.successCalls, 0);

    // The current format's checks still apply.
    std::string other = out.bytes;
    other.replace(other.find("Kalvora"), 7, "Another");
    BytesInputStream otherIn(other);
    RecordingLoader otherLoader(otherIn, types);
    EXPECT_EQ(otherLoader.load(), nullptr);
    EXPECT_TRUE(logger.contains(L"This product cannot load this file. It is for a different product (Another)"));
    // A parse failure is reported the same way in both modes.
    BytesInputStream badIn(std::string(kOldFile).substr(0, 120));
    RecordingLoader badLoader(badIn, types);
    EXPECT_EQ(badLoader.load(), nullptr);
    EXPECT_EQ(badLoader.getErrorMessage().rfind(L"XML loading failed: ", 0), 0u);
}

TEST_F(VEKdb1LoaderTest, MalformedFilesAreRefusedBeforeTheTargetIsTouched)
{
    // Each document is well-formed up to the hooks' elements and breaks
    // after them: the hooks would have run, and the target been reset.
    const std::string old = kOldFile;
    const std::string cut = old.substr(0, old.find("</db>"));
    std::string mismatched = old;
    mismatched.replace(mismatched.find("</layout>"), 9, "</layuot>");
    std::string badToken = old;
    badToken.replace(badToken.find("<after/>"), 8, "<after/ >");
    for (const std::string& document : {cut, mismatched, badToken}) {
        SCOPED_TRACE(document);
        std::unique_ptr<Node> scene = test::buildScene(types);
        BytesInputStream in(document);
        RecordingLoader loader(in, types);
        EXPECT_FALSE(loader.load(*scene));
        EXPECT_TRUE(loader.entered.empty());
        std::unique_ptr<Node> built = test::buildScene(types);
        EXPECT_TRUE(scene->compare(*built));
        // The error and its place as the XML loader gives them.
        BytesInputStream xmlIn(document);
        LoaderXML xmlLoader(xmlIn, 0, nullptr);
        EXPECT_FALSE(xmlLoader.load(*built));
        EXPECT_EQ(loader.getErrorMessage(), xmlLoader.getErrorMessage());
    }

    // A well-formed document is then parsed once more, with the hooks.
    std::unique_ptr<Node> scene = test::buildScene(types);
    BytesInputStream in(kOldFile);
    RecordingLoader loader(in, types);
    EXPECT_TRUE(loader.load(*scene));
    EXPECT_EQ(loader.entered.size(), 8u);
    EXPECT_EQ(loader.exited.back(), L"layout");
    EXPECT_EQ(loader.successCalls, 1);
    EXPECT_EQ(loader.pointers[0]->getValue(), loader.nodes[2].get());
}

TEST_F(VEKdb1LoaderTest, OldValueForms)
{
    BytesInputStream in("<r>"
                        "<b1>true</b1><b2>1</b2><b3>True</b3>"
                        "<i>-42</i><f>000000003ff00000</f><d>0000000040000000</d>"
                        "<v x=\"000000003ff00000\" y=\"0000000040000000\" z=\"0000000000000000\"/>"
                        "<q x=\"0\" y=\"0\" z=\"0\" w=\"000000003ff00000\"/>"
                        "<m><r0 c0=\"000000003ff00000\"/><r1 c1=\"000000003ff00000\"/><r3 c2=\"0000000040000000\"/></m>"
                        "<s><e>a</e><e>b</e><x>a</x></s>"
                        "<n><e>1</e><e>2</e></n>"
                        "<bs><e>true</e><e>no</e></bs>"
                        "<c>\n    text\n  </c>"
                        "</r>");
    VEKdb1BackwardsCompatibleLoader loader(in, 0, nullptr);
    ASSERT_TRUE(loader.parse());
    XMLElement& r = *loader.getRootElement();
    EXPECT_TRUE(loader.readBoolVEKdb1(r.findChild(L"b1")));
    EXPECT_FALSE(loader.readBoolVEKdb1(r.findChild(L"b2")));
    EXPECT_FALSE(loader.readBoolVEKdb1(r.findChild(L"b3")));
    EXPECT_FALSE(loader.readBoolVEKdb1(nullptr));
    EXPECT_EQ(loader.readIntVEKdb1(r.findChild(L"i")), -42);
    EXPECT_EQ(loader.readFloatVEKdb1(r.findChild(L"f")), 1.0f);
    EXPECT_EQ(loader.readDoubleVEKdb1(r.findChild(L"d")), 2.0);
    const KQP::Vector3 v = loader.readVector3VEKdb1(r.findChild(L"v"));
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(loader.readQuaternionVEKdb1(r.findChild(L"q")).w, 1.0f);
    const KQP::Matrix34 m = loader.readMatrix34VEKdb1(r.findChild(L"m"));
    EXPECT_EQ(m.rows[0].x, 1.0f);
    EXPECT_EQ(m.rows[1].y, 1.0f);
    EXPECT_EQ(m.rows[2].z, 0.0f); // a missing row reads as 0
    EXPECT_EQ(m.rows[3].z, 2.0f);
    EXPECT_EQ(loader.readStringArrayVEKdb1(r.findChild(L"s"), false), (std::vector<std::wstring>{L"a", L"b", L"a"}));
    EXPECT_EQ(loader.readStringArrayVEKdb1(r.findChild(L"s"), true), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(loader.readIntArrayVEKdb1(r.findChild(L"n")), (std::vector<int>{1, 2}));
    EXPECT_EQ(loader.readBoolArrayVEKdb1(r.findChild(L"bs")), (std::vector<bool>{true, false}));
    EXPECT_TRUE(loader.readFloatArrayVEKdb1(nullptr).empty());
    EXPECT_EQ(loader.readStringVEKdb1(r.findChild(L"i")), L"-42");
    // One ancestor: five characters before the value and three after it.
    EXPECT_EQ(loader.readCDATAStringVEKdb1(r.findChild(L"c")), L"text");
    EXPECT_EQ(loader.readCDATAStringVEKdb1(r.findChild(L"i")), L""); // too short for the layout
}

} // namespace
} // namespace db
