/*
 * Checks the colour XEditor picks for an object and the visibility of an editor that has no
 * layout. The colour test runs one table over objects made or looked up in the fixture's scene and
 * compares all four channels of each. The visibility test uses CachesProbe as its concrete editor.
 */
#include "editors/tests/EditorFixture.h"

#include "core/animation/XAnimation.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XTool.h"

namespace EditorTest {

using KQX::XColour;
using KQX::XObject;
using KQXUI::XEditor;

class EditorTest : public KQXUI::test::EditorFixture {};

/// A render object's title takes its own colour; other kinds take the
/// colour of their kind.
TEST_F(EditorTest, ObjectColourFollowsTheKindOfObject)
{
    const XObject joint = make(KQX::XJoint::TypeID, L"joint");
    {
        KQX::XChangeBlock block(scene(), L"colour");
        const KQX::XAttribute colour = KQX::XRenderObject(joint).Colour();
        // Three different values, so that swapped channels would be noticed. Alpha is not set, and
        // the table expects 1 for it.
        colour.Attribute(0).SetFloat(0.2f);
        colour.Attribute(1).SetFloat(0.4f);
        colour.Attribute(2).SetFloat(0.6f);
    }
    const XObject conversion = make(KQX::XMatrixConversion::TypeID, L"conversion");
    const XObject animation = make(KQX::XAnimation::TypeID, L"animation");
    const struct {
        const char* what;
        XObject object;
        XColour colour;
    } cases[] = {
        {"render object", joint, {0.2f, 0.4f, 0.6f, 1.0f}},
        {"command", options(L"CreateJoint"), XEditor::CommandColour},
        {"tool", scene().MoveTool(), XEditor::ToolColour},
        {"object controller", *scene().FindObjectController(joint), XEditor::ToolColour},
        {"animation", animation, XEditor::AnimationColour},
        {"matrix conversion", conversion, XEditor::OperationColour},
        {"scene settings", scene().SceneSettings(), XEditor::SettingsColour},
        {"editor settings", settings, XEditor::DefaultColour},
        {"empty handle", XObject(), XEditor::DefaultColour},
    };
    for (const auto& c : cases) {
        // Only the row meant to be empty may hold an invalid object. An empty handle gets the
        // default colour, which the editor settings row expects as well, so a failed lookup there
        // would otherwise pass. compare gives 0 for equal text, hence the negation.
        ASSERT_TRUE(c.object.IsValid() || !std::string(c.what).compare("empty handle")) << c.what;
        const XColour colour = XEditor::ObjectColour(c.object);
        EXPECT_FLOAT_EQ(colour.Red, c.colour.Red) << c.what;
        EXPECT_FLOAT_EQ(colour.Green, c.colour.Green) << c.what;
        EXPECT_FLOAT_EQ(colour.Blue, c.colour.Blue) << c.what;
        EXPECT_FLOAT_EQ(colour.Alpha, c.colour.Alpha) << c.what;
    }
    // The table compares with the named constants and would not notice a change in them; this ties
    // two of them together by their red channel.
    EXPECT_FLOAT_EQ(XEditor::ToolColour.Red, XEditor::CommandColour.Red);
}

TEST_F(EditorTest, AnEditorWithoutALayoutIsVisible)
{
    KQXUI::test::CachesProbe editor(scene());
    // Compares addresses, so the editor has to refer to the scene itself and not to a copy.
    EXPECT_TRUE(&editor.Scene() == &scene());
    EXPECT_TRUE(editor.IsVisible());
    // Null for both arguments must leave the editor as visible as it was before the call.
    editor.Create(nullptr, nullptr);
    EXPECT_TRUE(editor.IsVisible());
    EXPECT_EQ(XEditor::PanelBuilderBorder, 0);
}

} // namespace EditorTest
