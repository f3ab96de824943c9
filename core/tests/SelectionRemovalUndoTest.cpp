// Removing selections that hold a parent with its child: one undo step that
// undo takes back whole (every object at its path, its place and with its
// values) and redo makes again, whatever the order of the selection.

#include "core/tests/CommandFixture.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XJoint.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"

#include <cstdio>
#include <string>
#include <vector>

namespace KQX::test {
namespace selection_removal_undo_test {

/// A chain hip > knee > ankle, a toe under the ankle, and a shape beside
/// the chain, each joint moved and turned so that its world position
/// depends on every joint above it.
class SelectionRemovalUndoTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        hip = joint(L"hip", XObject(), XVector3(0.1f, 1.0f, 0.0f), 0.2f);
        knee = joint(L"knee", hip, XVector3(0.0f, -0.45f, 0.05f), 0.3f);
        ankle = joint(L"ankle", knee, XVector3(0.0f, -0.42f, -0.02f), -0.4f);
        toe = joint(L"toe", ankle, XVector3(0.0f, -0.05f, 0.12f), 0.0f);
        box = scene().CreateObject(XPrimitive::TypeID);
        ASSERT_TRUE(box.IsValid());
        XTransform(box.Parent()).SetTranslation(XVector3(1.0f, 0.0f, 0.0f));
        scene().SceneGraph()->clearUndoHistory();
    }

    XObject joint(const std::wstring& name, const XObject& parent, const XVector3& at, float turn)
    {
        XTransform made(scene().CreateObject(XJoint::TypeID, parent));
        made.SetName(name);
        made.SetTranslation(at);
        made.SetRotationEulerAngles(XVector3(turn, 0.0f, 0.5f * turn));
        return made;
    }

    /// Each object below the origin: its path, world position and local
    /// translation and rotation values, in order.
    std::vector<std::string> picture()
    {
        std::vector<std::string> lines;
        walk(scene().Origin(), lines);
        return lines;
    }

    XObject hip, knee, ankle, toe, box;

private:
    void walk(const XObject& object, std::vector<std::string>& lines)
    {
        for (int i = 0; i < object.ChildCount(); ++i) {
            const XObject child = object.Child(i);
            const std::wstring path = child.Path();
            std::string line(path.begin(), path.end());
            if (const XTransform transform(child); transform.IsValid()) {
                const XVector3 at = transform.WorldMatrix().Matrix().Translation();
                const XVector3 local = transform.LocalTranslation();
                char values[160];
                std::snprintf(values, sizeof values, " @ %.4f %.4f %.4f t %.4f %.4f %.4f r %.4f %.4f %.4f", at.X(),
                              at.Y(), at.Z(), local.X(), local.Y(), local.Z(), transform.RotationX().Float(),
                              transform.RotationY().Float(), transform.RotationZ().Float());
                line += values;
            }
            lines.push_back(line);
            walk(child, lines);
        }
    }
};

TEST_F(SelectionRemovalUndoTest, RemovingAParentWithItsChildUndoesAndRedoesWhole)
{
    // Undo brings back new objects at the old paths: the cases name them by path.
    const std::wstring hipPath = hip.Path(), kneePath = knee.Path(), anklePath = ankle.Path(), toePath = toe.Path(),
                       boxPath = box.Path();
    struct Case {
        const char* what;
        std::vector<const std::wstring*> selection;
        std::size_t objectsGone; // the shape takes its transform with it
    };
    const Case cases[] = {
        {"parent and child", {&kneePath, &anklePath}, 2},
        {"child and grandchild", {&anklePath, &toePath}, 2},
        {"whole chain", {&hipPath, &kneePath, &anklePath}, 3},
        {"whole chain and a shape", {&hipPath, &kneePath, &anklePath, &boxPath}, 5},
        {"whole chain, children first", {&anklePath, &kneePath, &hipPath}, 3},
        {"child before its parent", {&anklePath, &kneePath}, 2},
    };
    const std::vector<std::string> before = picture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KQutils::Vector<XObject> selection;
        for (const std::wstring* path : c.selection)
            selection.push_back(scene().Object(*path));
        scene().Selection().Select(selection);
        const int steps = undoSteps();
        scene().RemoveSelection();
        EXPECT_EQ(undoSteps(), steps + 1);
        for (const std::wstring* path : c.selection)
            EXPECT_FALSE(scene().Object(*path).IsValid());
        const std::vector<std::string> removed = picture();
        EXPECT_EQ(removed.size(), before.size() - c.objectsGone) << "only the selected objects go";
        EXPECT_EQ(scene().Selection().Count(), 0);

        scene().Undo();
        EXPECT_EQ(picture(), before) << "undo brings back every removed object as it was";
        EXPECT_EQ(scene().Selection().Count(), static_cast<int>(c.selection.size())) << "and their selection";
        scene().Redo();
        EXPECT_EQ(picture(), removed) << "redo removes them again";
        scene().Undo();
        ASSERT_EQ(picture(), before);
    }
}

} // namespace selection_removal_undo_test
} // namespace KQX::test
