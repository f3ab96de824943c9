// Files made to exhaust the reader: a face repeated in its material groups
// (which triangulation would multiply), chains of bones far longer and
// deeper than any rig, and a bone with a vast number of children. Each is
// refused or read in time linear in its size, without deep recursion.
#include "platform/zrf/ZRFGeometry.h"
#include "platform/zrf/ZRFModel.h"

#include <gtest/gtest.h>

namespace ZRFHostileFileTest {

using namespace ZRF;

/// One face of `corners` corners, listed `repeats` times by one material
/// group: about 4 x (corners + repeats) bytes, which would triangulate
/// into (corners - 2) x repeats triangles.
std::string repeatedFaceFile(int kind, std::int32_t corners, std::int32_t repeats)
{
    XModel model;
    std::vector<std::int32_t> vertices(std::size_t(corners), 0);
    for (std::size_t c = 0; c < vertices.size(); ++c)
        vertices[c] = std::int32_t(c % 3);
    auto* shape = static_cast<XShape*>(model.CreateNode(kind));
    shape->Points() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    shape->MaterialGroups().push_back({0, std::vector<std::int32_t>(std::size_t(repeats), 0)});
    if (auto* faces = dynamic_cast<XFaceMesh*>(shape))
        faces->Faces().push_back({vertices, {}, {}});
    else if (auto* polygons = dynamic_cast<XPolygonMesh*>(shape)) {
        polygons->FaceSizes() = {std::uint32_t(corners)};
        polygons->PointIndices() = vertices;
    }
    return model.Write();
}

TEST(ZRFHostileFileTest, AFaceListedMoreThanOnceInTheMaterialGroupsIsRefused)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"an 800 KB face-list mesh", repeatedFaceFile(FaceMeshKind, 100000, 100000)},
        {"an 800 KB polygon mesh", repeatedFaceFile(PolygonMeshKind, 100000, 100000)},
        {"a face twice in one group", repeatedFaceFile(FaceMeshKind, 3, 2)},
    };
    for (const Case& c : cases) {
        XModel model;
        EXPECT_FALSE(model.Read(c.bytes)) << c.what;
        EXPECT_NE(model.LastError().find("more than once"), std::string::npos) << c.what << ": " << model.LastError();
        EXPECT_TRUE(model.Nodes().empty()) << c.what;
    }

    // A face in two groups is the same multiplication.
    XModel model;
    ASSERT_TRUE(model.Read(repeatedFaceFile(FaceMeshKind, 4, 1)));
    auto* shape = dynamic_cast<XShape*>(model.Nodes().front().get());
    ASSERT_NE(shape, nullptr);
    shape->MaterialGroups().push_back({0, {0}});
    EXPECT_FALSE(model.Read(model.Write()));
    EXPECT_NE(model.LastError().find("more than once"), std::string::npos) << model.LastError();
}

/// `count` bones, each a child of the one before, bone i translated by
/// (0, 1, 0) under its parent; built from the tip up, so that no bone is
/// added below a long chain of ancestors.
std::string chainFile(std::size_t count)
{
    XModel model;
    std::vector<XBone*> bones(count);
    for (XBone*& bone : bones) {
        bone = static_cast<XBone*>(model.CreateNode(BoneKind));
        bone->SetTranslation({0, 1, 0});
    }
    for (std::size_t i = count - 1; i > 0; --i)
        EXPECT_TRUE(bones[i - 1]->AddChild(bones[i]));
    return model.Write();
}

/// `children` bones under one root that the file lists after them.
std::string fanFile(std::size_t children)
{
    XModel model;
    std::vector<XBone*> leaves(children);
    for (XBone*& leaf : leaves)
        leaf = static_cast<XBone*>(model.CreateNode(BoneKind));
    auto* root = static_cast<XBone*>(model.CreateNode(BoneKind));
    for (XBone* leaf : leaves)
        root->AddChild(leaf);
    return model.Write();
}

/// Bone 1's parent becomes bone `parent`: the first record (bone 1, with an
/// empty name and no attributes) has its body's first word after the
/// 16-byte header and 20 bytes of record fields.
void setFirstParent(std::string& bytes, std::uint32_t parent)
{
    ASSERT_EQ(bytes.substr(36, 4), std::string(4, '\0'));
    for (int i = 0; i < 4; ++i)
        bytes[36 + std::size_t(i)] = static_cast<char>(parent >> (8 * i));
}

TEST(ZRFHostileFileTest, LongDeepAndWideHierarchiesReadInLinearTime)
{
    {
        // 200,000 deep: far past the depth that overflowed a walk by recursion.
        const std::size_t count = 200000;
        XModel model;
        ASSERT_TRUE(model.Read(chainFile(count))) << model.LastError();
        std::vector<XBone*> bones;
        model.GetBones(bones);
        ASSERT_EQ(bones.size(), count);
        EXPECT_EQ(bones.front()->GetParent(), nullptr);
        EXPECT_EQ(bones.back()->GetParent(), bones[count - 2]);
        // The deepest bone's world matrix, through every ancestor.
        EXPECT_FLOAT_EQ(bones.back()->GetTranslation(true).y, float(count));
    }
    {
        // The root under the tip of an 80,000-bone chain: a cycle through
        // every bone, found in one walk.
        std::string bytes = chainFile(80000);
        setFirstParent(bytes, 80000);
        XModel model;
        EXPECT_FALSE(model.Read(bytes));
        EXPECT_NE(model.LastError().find("own ancestor"), std::string::npos) << model.LastError();
        EXPECT_TRUE(model.Nodes().empty());
    }
    XModel model;
    ASSERT_TRUE(model.Read(fanFile(100000))) << model.LastError();
    EXPECT_EQ(dynamic_cast<XBone*>(model.Nodes().back().get())->GetChildren().size(), 100000u);
    // Destroyed here, every child before its parent.
}

} // namespace ZRFHostileFileTest
