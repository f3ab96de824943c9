// The curve editor panel in a real window: the explorer beside the view,
// and the curves that the selection in the scene and in the tree picks.
#include "editors/tests/curves/CurveEditorFixture.h"

#include "core/database/XChangeBlock.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XTransform.h"
#include "editors/curves/XCurveEditor.h"
#include "editors/curves/XCurveEditorControl.h"
#include "editors/curves/XCurveEditorCurve.h"
#include "editors/curves/XCurveEditorExplorer.h"
#include "framework/layouts/LayoutManager.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/tree/TreeItem.h"

#include <wx/frame.h>

namespace CurveEditorTest {

using KQXUI::XCurveEditor;
using wxUtils::TreeItem;
namespace gui = wxUtils::test;

class CurveEditorTest : public KQXUI::test::CurveEditorFixture {
protected:
    void SetUp() override
    {
        CurveEditorFixture::SetUp();
        runLua(L"AttributeEditor = { AttributeSets = { Transform = function() return "
               L"{ { 'Translate', { 'TranslationX', 'TranslationY' } } } end } }");
        frame = new wxFrame(nullptr, wxID_ANY, "Curves", wxPoint(30, 30), wxSize(700, 400));
        editor = new XCurveEditor(scene());
        ASSERT_TRUE(editor->Create(scene(), frame, nullptr));
        frame->Show();
        gui::settleUntil([&] { return editor->IsShownOnScreen(); });
        gui::settleFor(100);
        a = make(KQX::XTransform::TypeID, L"a");
        b = make(KQX::XTransform::TypeID, L"b");
        animate(a, L"TranslationX", {{0, 0}, {40, 10}});
        animate(a, L"TranslationY", {{0, 0}, {40, 30}});
        animate(b, L"TranslationX", {{20, -50}, {60, 5}});
    }
    void TearDown() override
    {
        frame->Destroy();
        gui::settleFor(50);
        CurveEditorFixture::TearDown();
    }

    /// The item under the root by labels, one per level.
    TreeItem* item(std::initializer_list<const wchar_t*> labels) const
    {
        TreeItem* at = editor->Explorer()->GetRoot();
        for (const wchar_t* label : labels) {
            TreeItem* next = nullptr;
            for (TreeItem* child : at->GetChildren())
                if (child->GetLabel() == label)
                    next = child;
            if (!next)
                return nullptr;
            at = next;
        }
        return at;
    }
    void pick(TreeItem* picked)
    {
        ASSERT_NE(picked, nullptr);
        editor->Explorer()->SelectExclusively(picked);
        gui::settleFor(50);
    }
    bool shows(const KQX::XObject& object, const std::wstring& attribute) const
    {
        return editor->Control()->lookupCurve(object.Attribute(attribute).Path()) != nullptr;
    }

    wxFrame* frame = nullptr;
    XCurveEditor* editor = nullptr;
    KQX::XObject a, b;
};

TEST_F(CurveEditorTest, TheExplorerLiesLeftOfTheViewAndBothReadTheScenesSettings)
{
    const wxRect explorer = editor->Explorer()->GetScreenRect();
    const wxRect view = editor->Control()->GetScreenRect();
    EXPECT_NEAR(explorer.width, XCurveEditor::DefaultExplorerWidth, 4);
    EXPECT_LT(explorer.GetRight(), view.GetLeft());
    EXPECT_GT(view.width, 300);
    EXPECT_TRUE(editor->EditorSettings().Is(curveSettings));
    EXPECT_TRUE(editor->Explorer()->EditorSettings().Is(curveSettings));
    EXPECT_EQ(editor->Explorer()->GetRoot()->GetChild(0)->GetLabel(), L"No objects selected");
}

TEST_F(CurveEditorTest, AnAttributeItemShowsItsCurveForEverySelectedObjectOfTheType)
{
    select({a, b});
    pick(item({L"Transform: Multiple (2)", L"Translate", L"Translation X"}));
    EXPECT_TRUE(shows(a, L"TranslationX"));
    EXPECT_TRUE(shows(b, L"TranslationX"));
    EXPECT_FALSE(shows(a, L"TranslationY"));
    // The view fits the curves: frames 0 to 60, values -50 to 10.
    auto& view = *editor->Control();
    EXPECT_LE(curveSettings.HorizontalRangeStart().Float(), 0.0f);
    EXPECT_GE(curveSettings.HorizontalRangeEnd().Float(), 60.0f);
    EXPECT_LT(curveSettings.HorizontalRangeEnd().Float(), 77.0f);
    EXPECT_LE(curveSettings.VerticalRangeStart().Float(), -50.0f);
    EXPECT_GT(curveSettings.VerticalRangeStart().Float(), -100.0f);
    EXPECT_EQ(view.lookupCurve(b.Attribute(L"TranslationX").Path())->getNode()->getNumChildren(), 2);

    // The type item shows every attribute of its sets.
    pick(item({L"Transform: Multiple (2)"}));
    EXPECT_TRUE(shows(a, L"TranslationX"));
    EXPECT_TRUE(shows(a, L"TranslationY"));
    EXPECT_TRUE(shows(b, L"TranslationX"));

    // A scene selection change rebuilds the tree and the curves with it.
    select({b});
    pick(item({L"Transform: b", L"Translate"}));
    EXPECT_FALSE(shows(a, L"TranslationX"));
    EXPECT_TRUE(shows(b, L"TranslationX"));
}

// The type item names what the pane shows: it follows a rename, and a
// scene made new or opened shows that scene's selection and curves, never
// those of the scene it replaced.
TEST_F(CurveEditorTest, TheTitleAndCurvesFollowARenameANewSceneAndAnOpenedOne)
{
    const std::wstring pathOfA = a.Attribute(L"TranslationX").Path();
    const std::wstring pathOfB = b.Attribute(L"TranslationX").Path();
    const auto title = [&] { return editor->Explorer()->GetRoot()->GetChild(0)->GetLabel().ToStdWstring(); };
    const auto showsPath = [&](const std::wstring& path) { return editor->Control()->lookupCurve(path) != nullptr; };

    select({a});
    pick(item({L"Transform: a", L"Translate"}));
    ASSERT_TRUE(shows(a, L"TranslationX"));
    {
        KQX::XChangeBlock block(scene(), L"rename");
        a.SetName(L"alpha");
    }
    EXPECT_EQ(title(), L"Transform: alpha");
    EXPECT_TRUE(shows(a, L"TranslationX")) << "the curve stays under the new name";

    // Saved with b selected; a shown again, then the file opened: the
    // pane shows the opened scene's selection.
    select({b});
    const std::wstring file = saveScene(L"curve-editor-title.xml");
    const std::wstring renamedPathOfA = a.Attribute(L"TranslationX").Path();
    select({a});
    pick(item({L"Transform: alpha", L"Translate"}));
    ASSERT_TRUE(showsPath(renamedPathOfA));
    openScene(file);
    EXPECT_EQ(title(), L"Transform: b") << "the opened scene's selection";
    EXPECT_FALSE(showsPath(renamedPathOfA)) << "a curve of the closed scene";
    ASSERT_NE(item({L"Transform: b", L"Translate"}), nullptr);
    pick(item({L"Transform: b", L"Translate"}));
    EXPECT_TRUE(showsPath(pathOfB));

    newCurveScene();
    EXPECT_EQ(title(), L"No objects selected");
    EXPECT_FALSE(showsPath(pathOfA));
    EXPECT_FALSE(showsPath(pathOfB));
    EXPECT_FALSE(showsPath(renamedPathOfA));
}

// A hidden pane ignores the selection; shown, as the main window brings the
// pane up to date, it shows the selection made meanwhile.
TEST_F(CurveEditorTest, APaneShownLaterShowsTheSelectionMadeWhileItWasHidden)
{
    VEK::LayoutManager layout;
    layout.init(frame);
    auto* docked = new XCurveEditor(scene());
    // The editor keeps its sash in the layout: it goes first.
    struct Undock {
        VEK::LayoutManager& layout;
        XCurveEditor* editor;
        ~Undock()
        {
            layout.removeWindow(editor);
            delete editor;
            layout.term();
        }
    } undock{layout, docked};
    ASSERT_TRUE(docked->Create(scene(), frame, &layout));
    ASSERT_TRUE(layout.addWindow(docked, "Curves"));
    ASSERT_TRUE(layout.showWindow("Curves", false));
    const auto title = [&] { return docked->Explorer()->GetRoot()->GetChild(0)->GetLabel().ToStdWstring(); };
    select({a});
    EXPECT_EQ(title(), L"No objects selected") << "hidden: not rebuilt";
    ASSERT_TRUE(layout.showWindow("Curves", true));
    docked->OnSceneLoaded(&scene());
    EXPECT_EQ(title(), L"Transform: a");
}

TEST_F(CurveEditorTest, ATypeListedWithoutAttributeSetsShowsNoCurves)
{
    runLua(L"AttributeEditor = {}");
    select({a});
    TreeItem* type = item({L"Transform: a"});
    ASSERT_NE(type, nullptr);
    ASSERT_NE(item({L"Transform: a", L"Translation X"}), nullptr) << "listed flat";
    pick(type);
    pick(item({L"Transform: a", L"Translation X"}));
    EXPECT_FALSE(shows(a, L"TranslationX"));
}

TEST_F(CurveEditorTest, TheSliderFollowsTheScenesFrame)
{
    {
        KQX::XChangeBlock block(scene(), L"time");
        scene().SceneSettings().SetFrame(17.0f);
    }
    EXPECT_EQ(editor->Control()->doGetSliderPosition(), 17.0f);
}

} // namespace CurveEditorTest
