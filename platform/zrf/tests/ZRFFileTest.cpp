// The file format: a model written and read back is the same model; a file
// that is cut, lies or refers to what it lacks is refused, leaving the
// model empty; saving replaces a file whole or not at all.
#include "platform/zrf/ZRFModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <unistd.h>

namespace ZRFFileTest {

using namespace ZRF;

/// A root bone, a joint under it with orients and an attribute, and a
/// cycle keying both with channels of different lengths.
std::string sampleFile()
{
    XModel model;
    model.SetLinearUnit(LinearUnit::Metres);
    auto* root = static_cast<XBone*>(model.CreateNode(BoneKind));
    root->SetName("hips");
    root->SetTranslation({0, 95, 0});
    root->UpdateBindPose();
    auto* knee = static_cast<XJoint*>(model.CreateNode(JointKind));
    knee->SetName("knee \xc3\xa9");
    root->AddChild(knee);
    knee->SetJointOrient(ZR::XEulerAngles{0.1f, 0.2f, 0.3f}.AsQuaternion());
    knee->SetRotationOrient(ZR::XEulerAngles{0, 0, 1}.AsQuaternion());
    knee->SetScale({1, 2, 3});
    knee->SetAttribute("uv_set_ids", {4, -5});
    knee->UpdateBindPose();
    auto* cycle = static_cast<XAnimCycle*>(model.CreateNode(AnimCycleKind));
    cycle->SetName("untitled");
    cycle->SetFrameTimes(0, 100, 100);
    cycle->SetFrameRate(25);
    XSampledKeys* keys = cycle->AddSampledKeys(knee->GetID());
    keys->SetSize(3);
    keys->Translations()[1] = {1, 2, 3};
    keys->Rotations().resize(2);
    cycle->AddSampledKeys(root->GetID())->Translations().push_back({7, 8, 9});
    return model.Write();
}

TEST(ZRFFileTest, AWrittenModelReadsBackTheSame)
{
    const std::string bytes = sampleFile();
    XModel model;
    ASSERT_TRUE(model.Read(bytes)) << model.LastError();
    EXPECT_EQ(model.GetLinearUnit(), LinearUnit::Metres);
    ASSERT_EQ(model.Nodes().size(), 3u);
    auto* root = dynamic_cast<XBone*>(model.FindNode(1));
    auto* knee = dynamic_cast<XJoint*>(model.FindNode(2));
    ASSERT_TRUE(root && knee);
    EXPECT_EQ(knee->GetName(), "knee \xc3\xa9");
    EXPECT_EQ(knee->GetParent(), root);
    EXPECT_FLOAT_EQ(knee->GetScale(false).z, 3.0f);
    const ZR::XEulerAngles turn{0, 0, 1};
    EXPECT_FLOAT_EQ(knee->GetRotationOrient().z, turn.AsQuaternion().z);
    EXPECT_FLOAT_EQ(knee->GetWorld(true)[13], 95.0f);
    ASSERT_NE(knee->GetAttribute("uv_set_ids"), nullptr);
    EXPECT_EQ(knee->GetAttribute("uv_set_ids")->Get(1), -5);
    EXPECT_EQ(knee->GetAttribute("uv_set_ids")->Get(2), 0);

    XAnimCycle* cycle = model.GetAnimCycle(0);
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(cycle->GetName(), "untitled");
    EXPECT_EQ(cycle->GetFrameCount(), 100u);
    EXPECT_FLOAT_EQ(cycle->GetTimeInc(), 0.04f);
    const XSampledKeys* keys = cycle->GetBoneKeys(2);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->Translations().size(), 3u);
    EXPECT_EQ(keys->Rotations().size(), 2u);
    EXPECT_FLOAT_EQ(keys->Translations()[1].y, 2.0f);
    std::vector<std::uint32_t> ids;
    cycle->GetSampledNodes(ids);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{2, 1}));

    // Written again, the same bytes.
    EXPECT_EQ(model.Write(), bytes);
}

TEST(ZRFFileTest, AFileCutAtAnyByteIsRefusedAndLeavesTheModelEmpty)
{
    const std::string bytes = sampleFile();
    XModel model;
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        ASSERT_TRUE(model.Read(bytes)) << model.LastError();
        EXPECT_FALSE(model.Read(std::string_view(bytes).substr(0, size))) << size;
        EXPECT_TRUE(model.Nodes().empty()) << size;
        EXPECT_FALSE(model.LastError().empty()) << size;
    }
}

/// The sample's bytes with a little-endian word replaced at `offset`.
std::string patched(std::size_t offset, std::uint32_t value)
{
    std::string bytes = sampleFile();
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

TEST(ZRFFileTest, FilesThatLieOrReferToWhatTheyLackAreRefused)
{
    // Layout of the sample: header 16 bytes; the first record's id at 16,
    // its kind at 20, its name length at 24, the name "hips" at 28, its
    // attribute count at 32, its body length at 36 and its body at 40,
    // beginning with the parent id. The second record starts after the
    // first's 108-byte body, at 148; its body's parent id is at 148 + 4 +
    // 4 + 4 + 7 (name) + 4 + (4 + 10 + 4 + 8: one attribute) + 4.
    const std::size_t secondRecord = 40 + 108;
    const std::size_t secondParent = secondRecord + 4 + 4 + 4 + 7 + 4 + 4 + 10 + 4 + 8 + 4;
    ASSERT_EQ(patched(secondParent, 1), sampleFile()) << "the second record's parent is bone 1";
    struct Case {
        const char* what;
        std::string bytes;
        /// Part of the reason given, where several would refuse the file.
        const char* reason = nullptr;
    };
    // A count no larger than the bytes after it, whose items, each more
    // than one byte, those bytes cannot hold: refused at the count, before
    // anything is made for the items.
    const auto countOfBytesLeft = [](std::size_t offset) {
        return patched(offset, static_cast<std::uint32_t>(sampleFile().size() - offset - 4));
    };
    const std::size_t kneeValues = secondRecord + 4 + 4 + 4 + 7 + 4 + 4 + 10;
    ASSERT_EQ(patched(kneeValues, 2), sampleFile()) << "the knee's attribute holds two values";
    std::string nan = sampleFile();
    const float notANumber = NAN;
    std::memcpy(&nan[40 + 4], &notANumber, 4);
    const Case cases[] = {
        {"another magic", patched(0, 0x46525a00)},
        {"another version", patched(4, 2)},
        {"an unknown unit", patched(8, 9)},
        {"a count of 2^31 records", patched(12, 0x80000000u)},
        {"a name of 2^31 bytes", patched(24, 0x80000000u)},
        {"an attribute count of 2^31", patched(32, 0x80000000u)},
        {"a body longer than the file", patched(36, 0x7fffffffu)},
        {"a body shorter than its kind", patched(36, 100)},
        {"node id 0", patched(16, 0)},
        {"an id used twice", patched(secondRecord, 1)},
        {"an unknown kind", patched(20, 12345)},
        {"a parent that is absent", patched(secondParent, 77)},
        {"a parent that is a cycle", patched(secondParent, 3)},
        {"a bone that is its own parent", patched(secondParent, 2)},
        {"a non-finite value", nan},
        {"bytes after the last record", sampleFile() + "x"},
        {"as many records as bytes left", countOfBytesLeft(12), "count is larger than the bytes left"},
        {"as many attribute values as bytes left", countOfBytesLeft(kneeValues), "count is larger than the bytes left"},
    };
    XModel model;
    for (const Case& c : cases) {
        ASSERT_TRUE(model.Read(sampleFile()));
        EXPECT_FALSE(model.Read(c.bytes)) << c.what;
        EXPECT_TRUE(model.Nodes().empty()) << c.what;
        EXPECT_EQ(model.NumAnimCycles(), 0) << c.what;
        if (c.reason) {
            EXPECT_NE(model.LastError().find(c.reason), std::string::npos) << c.what << ": " << model.LastError();
        }
    }
}

TEST(ZRFFileTest, AParentCycleAcrossTwoBonesIsRefused)
{
    XModel model;
    auto* a = static_cast<XBone*>(model.CreateNode(BoneKind));
    auto* b = static_cast<XBone*>(model.CreateNode(BoneKind));
    a->AddChild(b);
    std::string bytes = model.Write();
    // The first record's body starts at 16 + 20 (empty name): its parent id.
    ASSERT_EQ(bytes[36], 0);
    bytes[36] = 2;
    EXPECT_FALSE(model.Read(bytes));
    EXPECT_NE(model.LastError().find("ancestor"), std::string::npos) << model.LastError();
}

TEST(ZRFFileTest, ACycleKeyingANodeThatIsNoBoneIsRefused)
{
    XModel model;
    auto* cycle = static_cast<XAnimCycle*>(model.CreateNode(AnimCycleKind));
    cycle->AddSampledKeys(cycle->GetID());
    EXPECT_FALSE(model.Read(model.Write()));
    cycle = static_cast<XAnimCycle*>(model.CreateNode(AnimCycleKind));
    cycle->AddSampledKeys(5);
    EXPECT_FALSE(model.Read(model.Write()));
}

class ZRFSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zrf-save-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(ZRFSaveTest, SavingReplacesTheFileWholeAndAFailedSaveLeavesItAsItWas)
{
    XModel model;
    ASSERT_TRUE(model.Read(sampleFile()));
    const std::string path = (folder / "walk.zrf").string();
    ASSERT_TRUE(model.Save(path)) << model.LastError();
    XModel loaded;
    ASSERT_TRUE(loaded.Load(path)) << loaded.LastError();
    EXPECT_EQ(loaded.Write(), sampleFile());

    EXPECT_FALSE(model.Save((folder / "missing" / "walk.zrf").string()));
    EXPECT_NE(model.LastError().find("No such file"), std::string::npos) << model.LastError();

    // A folder in the file's place cannot be replaced; nothing is left beside it.
    std::filesystem::create_directory(folder / "taken.zrf");
    EXPECT_FALSE(model.Save((folder / "taken.zrf").string()));
    EXPECT_FALSE(std::filesystem::exists(folder / "taken.zrf.saving"));

    EXPECT_FALSE(loaded.Load((folder / "absent.zrf").string()));
    EXPECT_TRUE(loaded.Nodes().empty());

    // A value Load would refuse is not saved, and the file stays as it was.
    auto* bone = static_cast<XBone*>(model.CreateNode(BoneKind));
    bone->SetTranslation({0.0f, std::numeric_limits<float>::infinity(), 0.0f});
    EXPECT_FALSE(model.Save(path));
    EXPECT_NE(model.LastError().find("not a finite number"), std::string::npos) << model.LastError();
    ASSERT_TRUE(loaded.Load(path)) << loaded.LastError();
    EXPECT_EQ(loaded.Write(), sampleFile());
    EXPECT_FALSE(std::filesystem::exists(path + ".saving"));
}

} // namespace ZRFFileTest

namespace ZRFFileTest {

// The fuzz target's kept corpus: every input reads and writes back the
// same bytes, or is refused with the model left empty.
TEST(ZRFFileTest, TheKeptFuzzInputsReadAndRoundTripOrAreRefused)
{
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZRF_FUZZ_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        XModel model;
        if (model.Read(bytes)) {
            const std::string written = model.Write();
            XModel again;
            EXPECT_TRUE(again.Read(written)) << entry.path();
            EXPECT_EQ(again.Write(), written) << entry.path();
        } else {
            EXPECT_TRUE(model.Nodes().empty()) << entry.path();
        }
        ++inputs;
    }
    EXPECT_GE(inputs, 3);
}

} // namespace ZRFFileTest
