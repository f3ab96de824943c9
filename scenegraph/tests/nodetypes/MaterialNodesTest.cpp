/*
 * Checks the material node types, from their registered attributes to the "Shader" reference that
 * each material holds to itself. The table tests follow the attribute indices down the class
 * chain, and the node tests then cover default values, the inputs that refresh the reference, and
 * saving and reloading. The reference is evaluated lazily: a relevant change marks it dirty, and
 * reading it clears the mark. A reference set to null has to stay null through a reload, although
 * a new material points at itself.
 */
#include "scenegraph/nodetypes/MaterialNodes.h"

#include "database/containers/TypedAttributeArray.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/fuzz/SceneLoadChecks.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/SceneXML.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <typeinfo>
#include <vector>

namespace sg {
namespace material_nodes_test {

std::array<float, 4> rgba(const ColourAttribute& c)
{
    return {c.m_red->getValue(), c.m_green->getValue(), c.m_blue->getValue(), c.m_opacity->getValue()};
}

/// The compound members a golden table cannot check: name, flags, class.
template <typename Def>
void expectCompound(db::NodeDef& def, unsigned index, const wchar_t* name, int flags)
{
    SCOPED_TRACE(testing::Message() << def.getClassID() << " member " << index);
    const db::AttributeDef* member = def.getAttributeDef(index);
    // In a helper this leaves only the helper, so the calling test goes on to its next member.
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->getName(), name);
    EXPECT_NE(dynamic_cast<const Def*>(member), nullptr) << "of another type";
    // Only bit 8 is compared: passing 0 requires it to be absent and says nothing about other
    // flags.
    EXPECT_EQ(member->hasFlag(8), flags == 8);
}

TEST(MaterialNodeTypes, GoldenTables)
{
    const test::GoldenType identities[] = {
        {MaterialNode::Def, L"Material", &RenderableNode::Def, {}, 18},
        {LayeredShaderNode::Def, L"LayeredShader", &MaterialNode::Def, {}, 19},
        {TexturePlacement2DNode::Def, L"TexturePlacement2D", &Node::Def, {}, 9},
    };
    test::expectGoldenTypes(identities);
    expectCompound<MaterialAttributeDef>(MaterialNode::Def, 17, L"Material", 8);
    expectCompound<TexturePlacement2DAttributeDef>(TexturePlacement2DNode::Def, 8, L"TexturePlacement2D", 0);
    // Index 18 is the first after the members inherited from MaterialNode, whose last is
    // "Material" at 17.
    const db::AttributeDef* layers = LayeredShaderNode::Def.getAttributeDef(18);
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->getName(), L"Layers");
    ASSERT_NE(layers->asAttributeArray(), nullptr);
    // The layer class belongs to the element definition; the attribute itself is the array around
    // it.
    EXPECT_NE(dynamic_cast<const LayeredShaderLayerAttributeDef*>(&layers->asAttributeArray()->getElementDef()),
              nullptr);

    // Lambert: two colour rows, then three texture slots.
    EXPECT_EQ(LambertNode::Def.getSuperClass(), &MaterialNode::Def);
    // Indices run on from the base class. MaterialNode ends at 17, so the colours take 18 and 19
    // and the textures 20 to 22, which makes 23 in all and lets the rows of Specular start at 23.
    ASSERT_EQ(LambertNode::Def.getAttributeDefCount(), 23);
    const wchar_t* textures[] = {L"DiffuseTexture", L"AmbientTexture", L"NormalTexture"};
    for (unsigned i = 0; i < 3; ++i)
        expectCompound<TexturePlacement2DAttributeDef>(LambertNode::Def, 20 + i, textures[i], 0);

    // The float rows hold the default followed by the limits: Shininess starts at 2 and may not go
    // below 1.
    const test::GoldenRow specular[] = {
        {23, L"SpecularColour", db::AT_COMPOUND, 1},
        {24, L"FresnelColour", db::AT_COMPOUND, 1},
        {25, L"Shininess", db::AT_FLOAT, 2, 1, test::kLargestFloat},
        {26, L"FresnelFallOff", db::AT_FLOAT, 3, 0, test::kLargestFloat},
    };
    const test::GoldenType specularType[] = {{SpecularNode::Def, L"Specular", &LambertNode::Def, specular, 23}};
    test::expectGoldenTypes(specularType);
}

using MaterialNodes = test::OptionNodeFixture;

TEST_F(MaterialNodes, NewMaterialsHaveThePublishedColoursAndPointAtThemselves)
{
    auto* specular = make<SpecularNode>(L"Specular");
    EXPECT_EQ(rgba(*specular->option<SpecularNode::DiffuseColour>()), (std::array<float, 4>{0.7f, 0.7f, 0.7f, 1}));
    EXPECT_EQ(rgba(*specular->option<SpecularNode::AmbientColour>()), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(rgba(*specular->option<SpecularNode::SpecularColour>()), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(rgba(*specular->option<SpecularNode::FresnelColour>()), (std::array<float, 4>{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(specular->option<SpecularNode::Shininess>()->getValue(), 2.0f);
    EXPECT_EQ(specular->option<SpecularNode::FresnelFallOff>()->getValue(), 3.0f);
    // 0.5 lies below the lower limit of 1, so the value is clamped to 1. Had the call been
    // ignored, the earlier 2 would still be there.
    specular->option<SpecularNode::Shininess>()->setValue(0.5f);
    EXPECT_EQ(specular->option<SpecularNode::Shininess>()->getValue(), 1.0f);

    // The derived types must set up the reference to themselves just as the base type does.
    for (const wchar_t* type : {L"Material", L"Lambert", L"Specular", L"LayeredShader"}) {
        auto* material = make<MaterialNode>(type);
        ASSERT_NE(material, nullptr) << type;
        EXPECT_EQ((*material->getMaterial().m_shader)(), material) << type;
    }
    auto* layered = make<LayeredShaderNode>(L"LayeredShader");
    EXPECT_EQ(layered->getLayers().size(), 0u);
}

TEST_F(MaterialNodes, ColourMembersAndTexturesRefreshTheReferenceOtherSettingsDoNot)
{
    auto* specular = make<SpecularNode>(L"Specular");
    db::Attribute* shader = specular->getMaterial().m_shader;
    // Tells whether the node lists the reference exactly once among the attributes affected by an
    // input. The reference is read first so that each query starts from an evaluated state.
    const auto marksShader = [&](db::Attribute* input) {
        (*specular->getMaterial().m_shader)();
        std::vector<db::Attribute*> affected;
        specular->getAffectedAttributes(input, affected);
        return std::count(affected.begin(), affected.end(), shader) == 1;
    };
    // A single channel is passed, not the colour around it, so the node has to recognise the
    // members of its compound attributes.
    EXPECT_TRUE(marksShader(specular->option<SpecularNode::DiffuseColour>()->m_red));
    EXPECT_TRUE(marksShader(specular->option<SpecularNode::AmbientColour>()->m_opacity));
    EXPECT_TRUE(marksShader(specular->option<SpecularNode::SpecularColour>()->m_blue));
    EXPECT_TRUE(marksShader(&specular->getTexture(SpecularNode::NormalTexture)));
    // Being a colour is not enough: the Fresnel colour leaves the reference alone, unlike the
    // three colours above.
    EXPECT_FALSE(marksShader(specular->option<SpecularNode::FresnelColour>()->m_red));
    EXPECT_FALSE(marksShader(specular->option<SpecularNode::Shininess>()));

    // Through the scene: the change reaches the reference, which stays on the node.
    (*specular->getMaterial().m_shader)();
    specular->option<SpecularNode::DiffuseColour>()->m_red->setValue(0.1f);
    EXPECT_TRUE(shader->hasFlag(AttributeDirty));
    // Reading gives the same node as before and also clears the flag, which the Shininess check
    // below needs as its starting point.
    EXPECT_EQ((*specular->getMaterial().m_shader)(), specular);
    EXPECT_FALSE(shader->hasFlag(AttributeDirty));
    specular->option<SpecularNode::Shininess>()->setValue(5.0f);
    EXPECT_FALSE(shader->hasFlag(AttributeDirty));
}

// A material whose "Shader" was cleared (its target deleted, say) keeps the
// null through a save and a reload in either form: the file leaves the
// default null out, and reading it must not point it back at the material.
TEST_F(MaterialNodes, AClearedShaderStaysClearedThroughSaveAndReload)
{
    const wchar_t* types[] = {L"Material", L"Lambert", L"Specular", L"LayeredShader"};
    for (const wchar_t* type : types)
        make<MaterialNode>(type)->getMaterial().m_shader->setValue(nullptr);
    test::ProductIdentity identity(db::getLogger());
    for (const fuzz::SceneForm form : {fuzz::SceneForm::XML, fuzz::SceneForm::Binary}) {
        // Every pass loads into a separate scene and leaves the original as it was, so both forms
        // save the same nodes. The loaded scene is freed at the end of the pass, and the material
        // pointers found in it must not be kept longer.
        const std::unique_ptr<Scene> reloaded = fuzz::openScene(form, fuzz::saveScene(scene, form));
        ASSERT_NE(reloaded, nullptr);
        for (const wchar_t* type : types) {
            // The path works because each type is created once in this scene and its node is found
            // under the name of the type.
            auto* material = dynamic_cast<MaterialNode*>(reloaded->findNode(std::wstring(L"|") + type, true));
            ASSERT_NE(material, nullptr) << type;
            EXPECT_EQ((*material->getMaterial().m_shader)(), nullptr) << type;
        }
    }
}

} // namespace material_nodes_test
} // namespace sg
