// The "Hierarchy" graph: its three layouts, boxes placed as one change
// creates them, the context menu's entries, and re-parenting by dropping a
// box on another with real input, one undo step. Its fast paths against
// the general ones: a paint drawing what is in view against one drawing
// everything, boxes and wires following changes against a full rebuild,
// and repaints deferred to the main loop's redraw pass.
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XSelection.h"
#include "editors/connections/XObjectConnectionsControl.h"
#include "editors/connections/XObjectConnectionsData.h"
#include "editors/connections/XObjectConnectionsEditor.h"
#include "editors/tests/connections/ConnectionsEditorFixture.h"
#include "platform/kqutils/StringUtils.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/nodecanvas/GuiNodeManager.h"
#include "widgets/nodecanvas/GuiNodeTransform.h"
#include "widgets/tests/GuiHarness.h"

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ObjectConnectionsEditorTest {

using KQX::XObject;
using KQXUI::XObjectConnectionsControl;
using KQutils::KQPoint2D;
namespace gui = wxUtils::test;

// Binds the shared fixture to the hierarchy editor and its control. The tests build small scenes
// with make(), let the control lay them out, and compare box places as rounded text, since those
// places are sums and fractions of floats.
class ObjectConnectionsEditorTest
    : public KQXUI::test::ConnectionsEditorFixture<KQXUI::XObjectConnectionsEditor, XObjectConnectionsControl> {
protected:
    // The frame is 900 by 600. Client sizes that depend on it are read at run time, so the view
    // and mouse positions follow the real window.
    ObjectConnectionsEditorTest() : ConnectionsEditorFixture("hierarchy", wxSize(900, 600)) {}
    static std::string text(const KQPoint2D& p)
    {
        // Rounding to whole units hides float noise and lets thirds be written plainly: 36.67
        // becomes "37" and 63.33 becomes "63". A difference that rounds away is not noticed, so
        // exact checks compare the coordinates directly.
        return std::to_string(int(std::lround(p.x))) + "," + std::to_string(int(std::lround(p.y)));
    }
    /// The screen point of a box's title.
    wxPoint screenPoint(const XObject& object) const
    {
        const KQPoint2D world = at(object);
        // The offset of 20 and 10 is in canvas units, so the point stays on the same part of the
        // box at any zoom. The canvas point goes to client pixels and then to the screen pixels
        // that simulated input needs. Ask again after anything moves the box or the view.
        return control->ClientToScreen(control->toWindow({world.x + 20.0f, world.y + 10.0f}));
    }
};

// Two trees test different shapes: p has two leaves side by side, while q, r and s form a chain.
// Expected places are worked out from the box width, so they hold whatever that width is.
TEST_F(ObjectConnectionsEditorTest, TheTreeLayoutsPlaceParentsOverOrBeforeTheirChildren)
{
    const XObject p = make(L"Transform", L"p");
    const XObject a = make(L"Transform", L"a", p);
    const XObject b = make(L"Transform", L"b", p);
    const XObject q = make(L"Transform", L"q");
    const XObject r = make(L"Transform", L"r", q);
    const XObject s = make(L"Transform", L"s", r);
    const float w = control->ObjectWidth();
    control->OnReload();
    EXPECT_FALSE(control->IsUserDefinedLayout());
    // Horizontal: p centred over its two leaves; the next tree starts right
    // of the widest box plus the spacing. The scene's own objects (the
    // cameras) head the trees before p's.
    const float offset = at(a).x;
    // Rows are 60 units apart, so a child of a top-level box stands at y 60. The x is measured
    // from a's own place because the trees before it take up an amount of room the test does not
    // fix.
    EXPECT_EQ(text(at(a)), text({offset, 60.0f}));
    EXPECT_EQ(text(at(b)), text({offset + w + 5.0f, 60.0f}));
    EXPECT_EQ(text(at(p)), text({offset + (w + 5.0f) / 2.0f, 0.0f}));
    // The two leaves of p span 2w + 5, and another 5 separates the trees. With a width of 100 and
    // an offset of 0, a is at 0, b at 105, p at 52.5 and q at 210.
    const float second = offset + w + (w + 5.0f) + 5.0f;
    EXPECT_EQ(text(at(q)), text({second, 0.0f}));
    // A single child sits straight below its parent, so s shares q's x and lies two rows down: 2 *
    // 60 = 120.
    EXPECT_EQ(text(at(s)), text({second, 120.0f}));
    // Top-level boxes add no wire, so the count is the number of parent and child pairs among the
    // made objects.
    EXPECT_EQ(control->ObjectConnectors().size(), 4u) << "p-a, p-b, q-r, r-s";
    KQutils::Vector<XObject> tops;
    scene().Origin().ChildObjects(tops);
    // front() on an empty vector is undefined, so the test has to stop here if the scene reports
    // no top-level object.
    ASSERT_FALSE(tops.empty());
    EXPECT_EQ(text(at(tops.front())), text({0.0f, 0.0f})) << "the first tree of leaves starts at 0";

    runCommand(XObjectConnectionsControl::VerticalViewCommand);
    EXPECT_EQ(control->GetLayoutStyle(), XObjectConnectionsControl::VerticalLayout);
    EXPECT_EQ(text(at(tops.front())), "5,0") << "the first object";
    // Both the first object and p stand at y 0, so in this layout too the trees start at the top,
    // and the rows count down within a tree.
    EXPECT_EQ(at(p).y, 0.0f);
    EXPECT_EQ(text(at(a) - at(p)), "5,40") << "a child, indented one row down";
    // b is the second row below p, 2 * 40 = 80, with the same indent as a because both are direct
    // children.
    EXPECT_EQ(text(at(b) - at(p)), "5,80");
    EXPECT_EQ(control->GetConnectorStyle(), 1);
}

TEST_F(ObjectConnectionsEditorTest, TheTableGivesATypeAColumnAndLeavesNamelessAndRepeatedNamesAtTheOrigin)
{
    // The order of making matters: this object takes the name first, so the later one called
    // "same" is the repeat that stays at the origin. Giving that one a parent also shows that a
    // nested object is treated by name like any other.
    const XObject first = make(L"Transform", L"same");
    const XObject holder = make(L"Transform", L"holder");
    const XObject second = make(L"Transform", L"same", holder);
    runCommand(XObjectConnectionsControl::TableViewCommand);
    EXPECT_EQ(control->GetLayoutStyle(), XObjectConnectionsControl::TableLayout);
    EXPECT_TRUE(control->ObjectConnectors().empty()) << "no wires in a table";
    EXPECT_EQ(text(at(second)), "0,0") << "the second of two equal names";
    EXPECT_EQ(at(first).x, at(holder).x) << "one column per type";
    EXPECT_NE(at(first).y, at(holder).y);

    // Re-parenting in the scene moves nothing in the table.
    const KQPoint2D before = at(first);
    {
        // The block has its own scope so that the change is closed, and the graph has heard of it,
        // before the place is read again.
        KQX::XChangeBlock block(scene(), L"reparent");
        XObject(first).SetParent(holder);
    }
    EXPECT_EQ(text(at(first)), text(before));
}

// Covers placing boxes that arrive together: the second must take account of the first although
// both come in the same change.
TEST_F(ObjectConnectionsEditorTest, ObjectsMadeInOneChangeUnderOneParentDoNotOverlap)
{
    const XObject parent = make(L"Transform", L"parent");
    control->OnReload();
    for (const auto view : {XObjectConnectionsControl::HorizontalViewCommand, XObjectConnectionsControl::VerticalViewCommand}) {
        const bool horizontal = view == XObjectConnectionsControl::HorizontalViewCommand;
        runCommand(view);
        // Lays everything out afresh, so the second pass, with the vertical view, does not start
        // from where the first pass left its boxes.
        runCommand(XObjectConnectionsControl::ArrangeLayoutCommand);
        XObject one, two;
        {
            KQX::XChangeBlock block(scene(), L"two");
            one = scene().CreateObject(L"Transform", parent);
            two = scene().CreateObject(L"Transform", parent);
        }
        const KQPoint2D a = at(one), b = at(two);
        if (horizontal) {
            EXPECT_EQ(a.y, b.y) << "side by side";
            // The distance is taken without sign because the test does not fix which box comes
            // first. At least one box width between the left edges means that boxes on the same
            // row cannot overlap.
            EXPECT_GE(std::fabs(b.x - a.x), control->ObjectWidth());
        } else {
            EXPECT_EQ(a.x, b.x) << "one below the other";
            EXPECT_GE(std::fabs(b.y - a.y), control->ObjectHeight());
        }
        // Straight after a reload the first test expects this flag to be false; here, with boxes
        // added to a standing layout, it must be true.
        EXPECT_TRUE(control->IsUserDefinedLayout());
    }
}

TEST_F(ObjectConnectionsEditorTest, TheMenuEnablesWhatTheSelectionAllows)
{
    const XObject a = make(L"Transform", L"a");
    const XObject b = make(L"Transform", L"b");
    const XObject c = make(L"Transform", L"c");
    // An entry that cannot be found reads as disabled. The last row of the table expects all three
    // entries enabled, so there a missing one shows up as a failure.
    const auto enabled = [&](XObjectConnectionsControl::Command command) {
        const wxUtils::KQMenuItem* item = control->contextMenu().findItem(control->commandId(command), true);
        return item && item->isEnabled();
    };
    struct Row {
        std::vector<XObject> selected;
        bool zoom, align, space;
    };
    // Zooming needs one selected box, aligning needs two, and equal spacing needs three, since
    // with two ends there must be a box between them to move.
    const Row rows[] = {{{}, false, false, false}, {{a}, true, false, false}, {{a, b}, true, true, false},
                        {{a, b, c}, true, true, true}};
    for (const Row& row : rows) {
        {
            // Clearing and selecting are one change, so the graph is told of the finished
            // selection.
            KQX::XChangeBlock block(scene(), L"select");
            scene().Selection().Clear();
            for (const XObject& object : row.selected)
                KQX::XSceneObject(object).SelectAppend();
        }
        ASSERT_EQ(scene().Selection().Count(), int(row.selected.size()));
        // The entries take their state from the selection at this call, so it has to come after
        // the selection changes and before any entry is read.
        control->prepareContextMenu();
        EXPECT_TRUE(enabled(XObjectConnectionsControl::ArrangeLayoutCommand));
        EXPECT_EQ(enabled(XObjectConnectionsControl::ZoomToSelectionCommand), row.zoom) << row.selected.size();
        EXPECT_EQ(enabled(XObjectConnectionsControl::AlignHorizontalCommand), row.align) << row.selected.size();
        EXPECT_EQ(enabled(XObjectConnectionsControl::EqualSpaceVerticalCommand), row.space) << row.selected.size();
    }
    // No view command has run in this test, so the check mark also shows that the graph starts in
    // the horizontal layout.
    EXPECT_TRUE(control->contextMenu().findItem(control->commandId(XObjectConnectionsControl::HorizontalViewCommand), false)
                    ->isChecked());
}

TEST_F(ObjectConnectionsEditorTest, AlignAndEqualSpaceMoveTheSelectedBoxesAlongOneAxisOnly)
{
    std::vector<XObject> boxes;
    for (const wchar_t* name : {L"a", L"b", L"c", L"d"})
        boxes.push_back(make(L"Transform", name));
    control->OnReload();
    // Top-level boxes: their origin is their place on the canvas.
    const KQPoint2D places[] = {{0, 40}, {30, 70}, {60, 10}, {300, 90}};
    // Puts the boxes back at known places and selects them in the order a, b, c, d. A failed
    // ASSERT leaves just this lambda, and the comparison of places after the call then ends the
    // test.
    const auto placeBoxes = [&] {
        KQX::XChangeBlock block(scene(), L"select");
        scene().Selection().Clear();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            wxUtils::GuiNode* node = control->FindObject(boxes[i].ObjectID());
            ASSERT_NE(node, nullptr);
            // An origin is relative to the parent box, so the parent's canvas position is taken
            // off to make the box land exactly at the wanted place.
            node->setOrigin(places[i] - control->getWorldPosition(node->getParent()));
            KQX::XSceneObject(boxes[i]).SelectAppend();
        }
    };
    const auto placesNow = [&] {
        std::string out;
        for (const XObject& box : boxes)
            out += text(at(box)) + " ";
        return out;
    };
    const struct {
        XObjectConnectionsControl::Command command;
        const char* expected;
    } cases[] = {
        // Every box takes the first box's y (x) and keeps its other one.
        {XObjectConnectionsControl::AlignHorizontalCommand, "0,40 30,40 60,40 300,40 "},
        {XObjectConnectionsControl::AlignVerticalCommand, "0,40 0,70 0,10 0,90 "},
        // The ends stay; the boxes between them share the three gaps.
        {XObjectConnectionsControl::EqualSpaceHorizontalCommand, "0,40 100,70 200,10 300,90 "},
        // By y: c (10), a (40), b (70), d (90); a and b move to 36.67 and 63.33.
        {XObjectConnectionsControl::EqualSpaceVerticalCommand, "0,37 30,63 60,10 300,90 "},
    };
    for (const auto& c : cases) {
        // Each command moves the boxes, so they are set back before every case; otherwise one
        // case's result would be the next one's input.
        placeBoxes();
        ASSERT_EQ(placesNow(), "0,40 30,70 60,10 300,90 ");
        runCommand(c.command);
        EXPECT_EQ(placesNow(), c.expected) << int(c.command);
    }
}

TEST_F(ObjectConnectionsEditorTest, ABoxReparentedKeepsItsPlaceOnTheCanvas)
{
    const XObject first = make(L"Transform", L"first");
    const XObject second = make(L"Transform", L"second");
    control->OnReload();
    // A precondition: keeping a box where it stood is expected while automatic arranging is off.
    ASSERT_FALSE(control->IsAutoArrange());
    wxUtils::GuiNode* node = control->FindObject(second.ObjectID());
    ASSERT_NE(node, nullptr);
    node->setOrigin(KQPoint2D{250, 140} - control->getWorldPosition(node->getParent()));
    wxUtils::GuiNode* firstNode = control->FindObject(first.ObjectID());
    // The new parent is moved off the canvas origin so that the box's own origin has to change.
    // Under a parent at 40,30, a box that stays at 250,140 needs the origin 210,110; an origin
    // carried over unchanged would shift it.
    firstNode->setOrigin(KQPoint2D{40, 30} - control->getWorldPosition(firstNode->getParent()));
    const std::string before = text(at(second));
    // Under the other box, and back to the top: it stays where it stood.
    for (const XObject& parent : {first, XObject()}) {
        {
            KQX::XChangeBlock block(scene(), L"reparent");
            // An invalid object in the list stands for the top level, which in the scene means
            // being a child of its origin object.
            XObject(second).SetParent(parent.IsValid() ? parent : XObject(scene().Origin()));
        }
        EXPECT_EQ(text(at(second)), before) << (parent.IsValid() ? "under first" : "at the top");
    }
    // A top-level box hangs from the background node, so its parent is not null.
    EXPECT_EQ(control->FindObject(second.ObjectID())->getParent(), control->Background());
}

TEST_F(ObjectConnectionsEditorTest, DroppingABoxOnAnotherReparentsItInOneStepAndAClickSelects)
{
    const XObject first = make(L"Joint", L"first");
    const XObject second = make(L"Joint", L"second");
    const XObject third = make(L"Joint", L"third");
    control->OnReload();
    // Simulated input goes to whatever is on the screen, so the frame must be visible, in front
    // and settled, and the view must hold all three boxes, before any screen point is worked out.
    frame->Show();
    frame->Raise();
    gui::settleFor(300);
    control->ZoomToFit();
    gui::settleFor(300);
    gui::saveScreenshot("hierarchy-1-three-joints");

    // The undo count is taken after the set-up, so the difference belongs to the drop alone.
    const int steps = undoSteps();
    dragAndDrop(screenPoint(third), screenPoint(first));
    gui::saveScreenshot("hierarchy-2-reparented");
    EXPECT_EQ(third.Parent().ObjectID(), first.ObjectID());
    EXPECT_EQ(undoSteps(), steps + 1);
    // The scene and the graph are checked apart: the object has its new parent, and its box must
    // have moved under that parent's box as well.
    EXPECT_EQ(control->FindObject(third.ObjectID())->getParent(), control->FindObject(first.ObjectID()));

    // A click selects; a right click on empty space opens the menu, made
    // ready for the selection.
    gui::UserInput input;
    // The drop may have moved boxes, so the point is worked out anew rather than kept from before.
    input.simulator().MouseMove(screenPoint(second));
    gui::settleFor(100);
    input.simulator().MouseClick();
    gui::settleFor(200);
    EXPECT_TRUE(KQX::XSceneObject(second).IsSelected());
    // A plain click replaces the selection, which leaves exactly one object whatever the drag had
    // selected.
    EXPECT_EQ(scene().Selection().Count(), 1);
    // Shift+click adds a box to the selection, Ctrl+click takes one out.
    const struct {
        const XObject& box;
        int modifier;
        int count;
        bool selected;
    } clicks[] = {{first, WXK_SHIFT, 2, true}, {second, WXK_CONTROL, 1, false}};
    // The two clicks build on each other: second is already selected, Shift adds first to make
    // two, and Ctrl then takes second out and leaves first.
    for (const auto& c : clicks) {
        input.simulator().MouseMove(screenPoint(c.box));
        gui::settleFor(100);
        // The key goes down and settles before the click so that the click is seen with the
        // modifier held. It is released before the next turn, or that click would carry both
        // modifiers.
        input.simulator().KeyDown(c.modifier);
        gui::settleFor(50);
        input.simulator().MouseClick();
        gui::settleFor(200);
        input.simulator().KeyUp(c.modifier);
        gui::settleFor(100);
        EXPECT_EQ(KQX::XSceneObject(c.box).IsSelected(), c.selected) << KQutils::wstringToString(c.box.Name());
        EXPECT_EQ(scene().Selection().Count(), c.count) << KQutils::wstringToString(c.box.Name());
    }
    input.simulator().MouseMove(control->ClientToScreen(wxPoint(20, control->GetClientSize().y - 20)));
    gui::settleFor(100);
    input.simulator().MouseClick(wxMOUSE_BTN_RIGHT);
    gui::settleFor(400);
    gui::saveScreenshot("hierarchy-3-menu");
    const wxUtils::KQMenuItem* horizontal =
        control->contextMenu().findItem(control->commandId(XObjectConnectionsControl::HorizontalViewCommand), false);
    // Nothing here calls prepareContextMenu(), unlike the menu test, so the entry's state comes
    // from the right click itself.
    EXPECT_TRUE(horizontal->isChecked()) << "the menu was prepared for showing";
    EXPECT_TRUE(control->contextMenu().findItem(control->commandId(XObjectConnectionsControl::ZoomToSelectionCommand), false)
                    ->isEnabled());
    input.simulator().Char(WXK_ESCAPE);
    gui::settleFor(200);

    // The node colour: the editor colour 40 % toward mid grey.
    const KQX::XColour colour = KQXUI::XEditor::ObjectColour(second);
    const wxColour node = KQXUI::XObjectConnectionsEditorObjectData::nodeColour(second);
    // A full channel gives 51.2 + 153 = 204.2 and an empty one 51.2. The tolerance of 1 covers the
    // rounding to a whole colour value.
    EXPECT_NEAR(node.Red(), 0.4 * 128 + 0.6 * int(colour.Red * 255.0f), 1.0);
    EXPECT_NEAR(node.Blue(), 0.4 * 128 + 0.6 * int(colour.Blue * 255.0f), 1.0);
}

TEST_F(ObjectConnectionsEditorTest, TransientChangesLeaveTheGraphAlone)
{
    control->OnReload();
    const std::size_t shown = control->Objects().size();
    {
        // The third argument marks the change as transient, the kind made repeatedly during a
        // drag.
        KQX::XChangeBlock block(scene(), L"drag", true);
        scene().CreateObject(L"Transform");
    }
    EXPECT_EQ(control->Objects().size(), shown);
    make(L"Transform", L"kept");
    // The count grows by exactly one, so the later ordinary change does not bring in a box for the
    // transient object either.
    EXPECT_EQ(control->Objects().size(), shown + 1);
}

/// The wires a graph shows, as (parent, child) pairs in order.
std::vector<std::pair<long, long>> wiresOf(const XObjectConnectionsControl& graph)
{
    std::vector<std::pair<long, long>> wires;
    for (const auto& wire : graph.ObjectConnectors())
        wires.emplace_back(wire->getParentId(), wire->getChildId());
    // Sorting makes two graphs comparable however their wires came about. Repeated pairs are kept,
    // so a wire drawn twice still shows as a difference.
    std::sort(wires.begin(), wires.end());
    return wires;
}

/// Each box's parent box (-1: the background).
std::map<long, long> boxTreeOf(const XObjectConnectionsControl& graph)
{
    std::map<long, long> tree;
    for (const auto& [id, node] : graph.Objects()) {
        // The background node carries no object data, so the null pointer here is how a top-level
        // box is recognised.
        const auto* parent = wxUtils::KQNetworkControl::objectData(node->getParent());
        tree[id] = parent ? parent->getObjectId() : -1;
    }
    return tree;
}

// Compares two controls over one scene. The fixture's control follows each change as it comes, and
// the second is reloaded after every step, so any wire or box that the first one misses or leaves
// behind makes them differ.
TEST_F(ObjectConnectionsEditorTest, BoxesAndWiresFollowingChangesAgreeWithAFullRebuild)
{
    const XObject a = make(L"Joint", L"a");
    const XObject b = make(L"Joint", L"b", a);
    const XObject c = make(L"Joint", L"c", a);
    const XObject d = make(L"Transform", L"d", c);
    const XObject e = make(L"Transform", L"e");
    control->OnReload();
    // A graph of its own that is only ever rebuilt whole.
    auto* whole = new XObjectConnectionsControl(scene());
    // The frame is the parent window of the second control, so destroying the frame in TearDown()
    // also deletes it.
    ASSERT_TRUE(whole->Create(frame, nullptr));
    const auto edit = [&](const wchar_t* name, const std::function<void()>& change) {
        // The name and the function are captured by value because the returned step runs after
        // edit() has returned, when references to its parameters would dangle.
        return [&, name, change] {
            KQX::XChangeBlock block(scene(), name);
            change();
        };
    };
    // Declared outside the steps because the first one fills it in and the last check still needs
    // its id.
    XObject made;
    const struct {
        const char* step;
        std::function<void()> run;
    } steps[] = {
        {"a child made under a leaf", edit(L"make", [&] { made = scene().CreateObject(L"Joint", b); })},
        {"three made in one change, one under another",
         edit(L"three", [&] {
             const XObject top = scene().CreateObject(L"Transform");
             scene().CreateObject(L"Transform", top);
             scene().CreateObject(L"Joint", e);
         })},
        {"a subtree re-parented", edit(L"move", [&] { XObject(c).SetParent(e); })},
        {"a child un-parented", edit(L"unparent", [&] { XObject(d).Unparent(); })},
        {"a parent removed, its children handed on", edit(L"remove", [&] { XObject(b).Remove(); })},
        {"a subtree deleted", edit(L"delete", [&] { XObject(e).Delete(); })},
        {"undo", [&] { scene().Undo(); }},
        {"undo again", [&] { scene().Undo(); }},
        {"redo", [&] { scene().Redo(); }},
        {"redo again", [&] { scene().Redo(); }},
        {"undo back to the start", [&] {
             // Two undos and two redos leave all five edits in force, so six undos take back those
             // five and one step of the set-up before them.
             for (int i = 0; i < 6; ++i)
                 scene().Undo();
         }},
    };
    for (const auto& s : steps) {
        s.run();
        // Reload the comparison graph only. Reloading the fixture's control as well would rebuild
        // both and hide any error in following changes.
        whole->OnReload();
        // Two empty graphs would agree with each other, so the rebuilt one must show some wires.
        EXPECT_FALSE(wiresOf(*whole).empty()) << s.step;
        EXPECT_EQ(wiresOf(*control), wiresOf(*whole)) << s.step;
        EXPECT_EQ(boxTreeOf(*control), boxTreeOf(*whole)) << s.step;
    }
    EXPECT_EQ(control->FindObject(made.ObjectID()), nullptr) << "undone to the start";
}

TEST_F(ObjectConnectionsEditorTest, ANewTopLevelBoxGoesRightOfTheFarthestBoxWhereverItIsNested)
{
    const XObject top = make(L"Transform", L"top");
    const XObject middle = make(L"Transform", L"middle", top);
    const XObject deep = make(L"Transform", L"deep", middle);
    const XObject other = make(L"Transform", L"other");
    // The farthest box is the nested one, then a top-level one; its place
    // adds up every origin above it.
    for (const XObject& farthest : {deep, other}) {
        // Each turn starts from a fresh layout, which clears away the places set by hand in the
        // turn before.
        control->OnReload();
        control->FindObject(top.ObjectID())->setOrigin({40.0f, 0.0f});
        control->FindObject(middle.ObjectID())->setOrigin({300.0f, 60.0f});
        wxUtils::GuiNode* moved = control->FindObject(farthest.ObjectID());
        // For the nested box the parent stands at 40 + 300 = 340 and 0 + 60 = 60, so its origin
        // becomes 1660,30 and its canvas place 2000,90. Its own origin is thus smaller than its
        // place, and comparing origins alone would give a wrong right edge.
        moved->setOrigin(KQPoint2D{2000.0f, 90.0f} - control->getWorldPosition(moved->getParent()));
        float right = -1e9f;
        for (const auto& [id, node] : control->Objects())
            right = std::max(right, control->getWorldPosition(node).x);
        // Makes sure the chosen box really is the farthest; otherwise the expected place below
        // would be measured from another one.
        ASSERT_EQ(right, 2000.0f);
        const XObject made = make(L"Transform", L"made");
        // The new box goes one box width plus the spacing beyond 2000, and at y 0, not at the y of
        // 90 that the farthest box has.
        EXPECT_EQ(text(at(made)),
                  text({right + control->ObjectWidth() + XObjectConnectionsControl::ObjectHorizontalSpacing, 0.0f}))
            << KQutils::wstringToString(farthest.Name());
    }
}

TEST_F(ObjectConnectionsEditorTest, DrawingWhatIsInViewPaintsWhatDrawingEverythingPaints)
{
    // Four trees of two levels, one of three, placed as they were made; the
    // first top's wires to its five children spread wide; two boxes
    // selected.
    std::vector<XObject> tops, children;
    // The first tree gets five children and the others two, so children[0] to children[4] belong
    // to tops[0]; the views below rely on these indices.
    for (int i = 0; i < 4; ++i) {
        tops.push_back(make(L"Joint", L"top" + std::to_wstring(i)));
        for (int j = 0; j < (i == 0 ? 5 : 2); ++j)
            children.push_back(make(L"Joint", L"child" + std::to_wstring(i) + std::to_wstring(j), tops.back()));
    }
    make(L"Joint", L"grandchild", children.front());
    KQX::XSceneObject(tops[1]).Select();
    KQX::XSceneObject(children[2]).SelectAppend();
    const wxSize window = control->GetClientSize();
    wxUtils::GuiNodeTransform& transform = *control->getNodeManager()->getTransform();
    // Views placed from the boxes' places: `pan` puts canvas point `at` at
    // window point `where` for the scale.
    const auto view = [&](float scale, const KQPoint2D& at, const KQPoint2D& where) {
        transform.setScaleX(scale);
        transform.setScaleY(scale);
        transform.setPanX(where.x / scale - at.x);
        transform.setPanY(where.y / scale - at.y);
    };
    const float w = control->ObjectWidth();
    const float h = control->ObjectHeight();
    const float bottom = static_cast<float>(window.y);
    // The places are functions, not values, because they read box positions that are right only
    // once the case's layout command has run.
    const struct {
        const char* name;
        XObjectConnectionsControl::Command layout;
        std::function<void()> place;
    } cases[] = {
        {"the left edge through a box", XObjectConnectionsControl::HorizontalViewCommand,
         [&] { view(1.0f, at(tops[1]) + KQPoint2D{w / 2, -20.0f}, {0.0f, 0.0f}); }},
        {"a row just below the bottom edge, its handles reaching in", XObjectConnectionsControl::HorizontalViewCommand,
         [&] { view(1.0f, at(children[0]) + KQPoint2D{-10.0f, -2.0f}, {0.0f, bottom}); }},
        {"zoomed in between two rows, far from a wire's ends: wires only", XObjectConnectionsControl::HorizontalViewCommand,
         [&] {
             // The wire runs from the middle of the parent's lower edge to the middle of the
             // child's upper edge. Its midpoint goes to the centre of the window, so at 20 times
             // the size both end boxes fall outside while the wire crosses the view.
             const KQPoint2D from = at(tops[0]) + KQPoint2D{w / 2, h};
             const KQPoint2D to = at(children[4]) + KQPoint2D{w / 2, 0.0f};
             view(20.0f, {(from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f}, {window.x * 0.5f, window.y * 0.5f});
         }},
        {"zoomed out, half the graph above the top edge", XObjectConnectionsControl::HorizontalViewCommand,
         [&] { view(0.3f, at(children[0]) + KQPoint2D{-30.0f, 5.0f}, {0.0f, 0.0f}); }},
        {"the indented list, the right edge through its rows", XObjectConnectionsControl::VerticalViewCommand,
         [&] { view(2.0f, at(children[0]) + KQPoint2D{w / 2, 0.0f}, {static_cast<float>(window.x), 40.0f}); }},
        {"the indented list, zoomed in on the elbow of a wire", XObjectConnectionsControl::VerticalViewCommand,
         [&] { view(10.0f, at(children[1]) + KQPoint2D{-2.0f, h / 2}, {window.x * 0.5f, window.y * 0.5f}); }},
    };
    for (const auto& c : cases) {
        runCommand(c.layout);
        c.place();
        // The full drawing is the reference. Both pictures are painted with the same view and
        // selection, so they can differ only through what was left out.
        const wxImage everything = drawnGraph(false);
        const wxImage inView = drawnGraph(true);
        int boxesOut = 0;
        for (const auto& [id, node] : control->Objects()) {
            const wxPoint low = control->toWindow(control->getWorldPosition(node));
            const wxPoint high = control->toWindow(control->getWorldPosition(node) + KQPoint2D{w, h});
            // A box counts as out when its whole rectangle lies past one edge; one that merely
            // touches an edge counts as in view.
            boxesOut += high.x < 0 || high.y < 0 || low.x > window.x || low.y > window.y ? 1 : 0;
        }
        // Without a box out of view there would be nothing to skip, and the comparison would prove
        // nothing.
        EXPECT_GT(boxesOut, 0) << c.name << ": some boxes lie out of view";
        wxImage blank = everything.Copy();
        blank.SetRGB(wxRect(blank.GetSize()), wxUtils::KQNetworkControl::BackgroundColour.Red(),
                     wxUtils::KQNetworkControl::BackgroundColour.Green(),
                     wxUtils::KQNetworkControl::BackgroundColour.Blue());
        // Two blank pictures would also match, so the reference must differ from plain background
        // in more than 50 pixels.
        EXPECT_GT(differingPixels(everything, blank), 50) << c.name << ": something is drawn";
        EXPECT_EQ(differingPixels(inView, everything), 0) << c.name;
    }
}

TEST_F(ObjectConnectionsEditorTest, DeferredRepaintsWaitForTheRedrawPassAndComeOnce)
{
    make(L"Joint", L"first");
    control->OnReload();
    frame->Show();
    // Lets the paints caused by showing the frame finish before counting starts.
    gui::settleFor(300);
    control->SetRedrawDeferred(true);
    int paints = 0;
    // Skip() passes the event on to the control's own paint handler, so counting does not replace
    // the painting.
    control->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    // Changes, selections and a pan only mark the graph.
    for (int i = 0; i < 10; ++i)
        KQX::XSceneObject(make(L"Joint", L"joint" + std::to_wstring(i))).Select();
    control->ZoomToFit();
    // Gives the event loop time to deliver a paint that was wrongly requested; checking at once
    // would pass even then.
    gui::settleFor(300);
    EXPECT_EQ(paints, 0) << "nothing painted before the redraw pass";
    EXPECT_TRUE(control->IsRedrawPending());
    // The test calls the redraw pass itself, so it decides when the pending repaint is released.
    editor->onAppMainLoopRedraw();
    gui::settleFor(300);
    EXPECT_EQ(paints, 1) << "one paint for every change before";
    EXPECT_FALSE(control->IsRedrawPending());
    // A second pass with nothing changed shows that the first one cleared the pending mark;
    // otherwise every pass would repaint.
    editor->onAppMainLoopRedraw();
    gui::settleFor(300);
    EXPECT_EQ(paints, 1) << "nothing pending, nothing painted";
}

} // namespace ObjectConnectionsEditorTest
