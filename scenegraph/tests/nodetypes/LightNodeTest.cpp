/*
 * Checks the light node type: its attribute table, the values of a new light and its dispatch to a
 * scene visitor. The table test works on the type alone, while the other creates a node through
 * the fixture, switches its kind and then sends a visitor to it.
 */
#include "scenegraph/nodetypes/LightNode.h"

#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <gtest/gtest.h>

#include <array>

namespace sg {
namespace light_node_test {

// Gathers the four channels in the order red, green, blue, opacity, so one comparison covers the
// whole colour.
std::array<float, 4> rgba(const ColourAttribute& c)
{
    return {c.m_red->getValue(), c.m_green->getValue(), c.m_blue->getValue(), c.m_opacity->getValue()};
}

TEST(LightNodeType, GoldenTable)
{
    // The light's own attributes start at 51, directly after those inherited from TransformNode.
    const test::GoldenRow rows[] = {
        test::enumRow(51, L"LightType", 0, {L"DirectionalLight", L"PointLight"}),
        {52, L"AmbientColour", db::AT_COMPOUND, 1},
        {53, L"DiffuseColour", db::AT_COMPOUND, 1},
        {54, L"SpecularColour", db::AT_COMPOUND, 1},
    };
    const test::GoldenType types[] = {{LightNode::Def, L"Light", &TransformNode::Def, rows, 51}};
    test::expectGoldenTypes(types);
}

using LightNodes = test::OptionNodeFixture;

TEST_F(LightNodes, ANewLightIsDirectionalWithBlackAmbientAndWhiteDiffuseAndSpecular)
{
    auto* light = make<LightNode>(L"Light");
    EXPECT_EQ(light->option<LightNode::LightType>()->getValue(), LightNode::DirectionalLight);
    EXPECT_EQ(rgba(*light->option<LightNode::AmbientColour>()), (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(rgba(*light->option<LightNode::DiffuseColour>()), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(rgba(*light->option<LightNode::SpecularColour>()), (std::array<float, 4>{1, 1, 1, 1}));

    // Switching the kind must leave the colours as they are; the ambient one is checked as a
    // sample.
    light->option<LightNode::LightType>()->setValue(LightNode::PointLight);
    EXPECT_EQ(light->option<LightNode::LightType>()->getValue(), LightNode::PointLight);
    EXPECT_EQ(rgba(*light->option<LightNode::AmbientColour>()), (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_TRUE(light->isOfType(LightNode::Def));

    // Overrides just the light callback, so the count rises only if the node presents itself as a
    // light.
    struct Visits : SceneVisitor {
        bool preVisitLightNode(LightNode*) override { return ++lights, true; }
        int lights = 0;
    } visits;
    light->sgPreAccept(visits);
    EXPECT_EQ(visits.lights, 1);
}

} // namespace light_node_test
} // namespace sg
