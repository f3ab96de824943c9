// The texture and material views of attribute handles: writing an image's
// size and pixels, and what the material view reaches.

#include "core/tests/AttributeValuesFixture.h"

#include "core/objects/XMaterialAttributes.h"

namespace KQX::test {
namespace material_attribute_test {

class MaterialAttributeTest : public AttributeValuesFixture {
protected:
    XTextureAttribute image() const { return XTextureAttribute(probe, std::wstring(L"|values"), std::wstring(L"Image")); }
    KQutils::Vector<int> pixels() const
    {
        KQutils::Vector<int> values;
        image().Attribute(L"Pixels").Integers(values);
        return values;
    }
};

TEST_F(MaterialAttributeTest, SizeAndPixelsOfAnImageAttribute)
{
    XTextureAttribute texture = image();
    texture.SetWidthHeightDepth(64, 32, 1);
    EXPECT_EQ(texture.Attribute(L"Width").Integer(), 64);
    EXPECT_EQ(texture.Attribute(L"Height").Integer(), 32);
    EXPECT_EQ(texture.Attribute(L"Depth").Integer(), 1);

    const unsigned char bytes[] = {0, 128, 255, 7, 9};
    texture.Attribute(L"Pixels").SetArraySize(4);
    texture.SetPixels(bytes, 4);
    EXPECT_EQ(pixels(), (KQutils::Vector<int>{0, 128, 255, 7}));
    texture.SetPixels(bytes + 2, 2);
    EXPECT_EQ(pixels(), (KQutils::Vector<int>{255, 7, 255, 7})) << "the rest stays";

    // Pixels is never resized: more bytes than it holds, no bytes or a
    // count below 1 change nothing (more bytes were once written past it).
    const unsigned char zeros[5] = {};
    texture.SetPixels(zeros, 5).SetPixels(zeros, 0).SetPixels(zeros, -3).SetPixels(nullptr, 2);
    EXPECT_EQ(pixels(), (KQutils::Vector<int>{255, 7, 255, 7}));
}

TEST_F(MaterialAttributeTest, AttributesThatAreNoImageAreLeftAlone)
{
    member(L"Length").SetFloat(1.5f);
    const unsigned char bytes[] = {1};
    XTextureAttribute notImage(probe, std::wstring(L"|values.Length"));
    notImage.SetWidthHeightDepth(1, 1, 1).SetPixels(bytes, 1);
    EXPECT_EQ(member(L"Length").Float(), 1.5f);
    XTextureAttribute().SetWidthHeightDepth(1, 1, 1).SetPixels(bytes, 1);

    // The material view reaches the attribute it was made from.
    const XMaterialAttribute material(member(L"Group"));
    EXPECT_EQ(material, member(L"Group"));
    EXPECT_FALSE(material.GetDiffuseTexture().IsValid());
    EXPECT_FALSE(material.GetSpecularTexture().IsValid());
    EXPECT_FALSE(material.GetAmbientTexture().IsValid());
}

} // namespace material_attribute_test
} // namespace KQX::test
