// The scene change view's questions about the scene's own objects (its
// selection, settings, tools and time, and the selected objects), as a scene
// observer hears them after each commit.

#include "core/tests/CoreTestSupport.h"

#include "core/application/XScene.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/nodetypes/GroupNodes.h"
#include "scenegraph/nodetypes/SceneSettingsNode.h"
#include "scenegraph/nodetypes/ToolNodes.h"
#include "scenegraph/nodetypes/TransformNode.h"

#include <functional>

namespace KQX::test {
namespace scene_change_test {

/// The answers of the scene questions for the last change heard.
struct Answers {
    bool selection = false, settings = false, tool = false, time = false, selectedObject = false;
    bool operator==(const Answers&) const = default;
};

// Keeps just the answers of the latest change, each notification overwriting the one before, and
// counts the notifications so that a test can tell a fresh answer from a leftover one.
class AnswerRecorder : public XSceneObserver {
public:
    void OnSceneChanged(const XSceneChange& change, bool) override
    {
        // The braces fill Answers by position, so the calls must stay in the order of its fields;
        // two swapped calls would still compile and report one answer as another.
        last = {change.IsSelectionChange(), change.IsSceneSettingsChange(), change.IsToolChange(),
                change.IsTimeChange(), change.IsSelectedObjectChanged()};
        ++heard;
    }
    Answers last;
    int heard = 0;
};

class SceneChangeTest : public SceneFixture {
protected:
    // The base fixture goes first because scene() is used right after it. A dynamic_cast gives
    // null for a node of another type, which the assertion catches before any case dereferences
    // it. The recorder is added last, so creating the member node is not counted.
    void SetUp() override
    {
        SceneFixture::SetUp();
        settings = scene().SceneSettings().getNode();
        selection = dynamic_cast<sg::GroupNode*>(scene().Selection().getNode());
        rotateTool = dynamic_cast<sg::RotateToolNode*>(scene().RotateTool().getNode());
        member = dynamic_cast<sg::TransformNode*>(makeNode(scene(), L"member", nullptr, L"Transform"));
        ASSERT_TRUE(settings && selection && rotateTool && member);
        app().AddSceneObserver(&recorder);
    }
    void TearDown() override
    {
        // The observer was handed over as a plain pointer to a field of this fixture, so it is
        // taken out before the base fixture tears down the scene.
        app().RemoveSceneObserver(&recorder);
        SceneFixture::TearDown();
    }

    sg::Node* settings = nullptr;
    sg::GroupNode* selection = nullptr;
    sg::RotateToolNode* rotateTool = nullptr;
    sg::TransformNode* member = nullptr;
    AnswerRecorder recorder;
};

TEST_F(SceneChangeTest, EachQuestionAnswersForItsOwnObject)
{
    struct Case {
        const char* name;
        std::function<void()> edit;
        Answers expected;
    };
    // In order: the member is selected by the second case.
    const Case cases[] = {
        {"an object moved while nothing is selected",
         [&] { member->option<sg::TransformAttributes::TranslationX>()->setValue(1.0f); }, {}},
        {"the selection changed",
         [&] { selection->getEntities().setValue({member}); }, {true, false, false, false, false}},
        {"the scene time set",
         [&] { settings->getAttribute(sg::SceneSettingsAttributes::Time)->asFloat()->setValue(2.5f); },
         {false, true, false, true, false}},
        {"an option of the rotate tool",
         [&] { rotateTool->option<sg::RotateToolOptions::Orientation>()->setValue(1); },
         {false, false, true, false, false}},
        {"a selected object moved",
         [&] { member->option<sg::TransformAttributes::TranslationX>()->setValue(2.0f); },
         {false, false, false, false, true}},
    };
    // The first and last cases edit the same attribute of the same node; only the selection made
    // in between turns the last answer to selectedObject.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = recorder.heard;
        {
            // The edit is committed when the block goes out of scope, so the inner braces must
            // close before the recorder is looked at.
            XChangeBlock block(scene(), L"edit");
            c.edit();
        }
        // Exactly one notification per block is required before the answers are compared; without
        // one, the recorder would still hold those of the previous case.
        ASSERT_EQ(recorder.heard, before + 1);
        EXPECT_EQ(recorder.last, c.expected);
    }
}

} // namespace scene_change_test
} // namespace KQX::test
