// The "Connections" graph: where boxes go, which rows and wires they show,
// the context menu, selecting in the graph with auto tracking, and making
// and breaking connections with real input, one undo step each.
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XSelection.h"
#include "editors/connections/XAttributeConnectionsControl.h"
#include "editors/connections/XAttributeConnectionsData.h"
#include "editors/connections/XAttributeConnectionsEditor.h"
#include "editors/connections/XObjectConnectionsData.h"
#include "editors/tests/connections/ConnectionsEditorFixture.h"
#include "framework/layouts/LayoutManager.h"
#include "platform/kqutils/StringUtils.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/tests/GuiHarness.h"

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace AttributeConnectionsEditorTest {

using KQX::XAttribute;
using KQX::XObject;
using KQXUI::XAttributeConnectionsControl;
using Control = KQXUI::XAttributeConnectionsControl;
using KQutils::KQPoint2D;
using wxUtils::KQNetworkControl;
namespace gui = wxUtils::test;

// These tests build small scenes of transforms and joints, load them into the connections graph,
// and compare its boxes, rows, handles and wires with the attribute connections in the scene. Most
// go through show(), which selects objects and then issues the reload command, since a new pane
// does not follow the selection by itself. Tests with real mouse and keyboard input call
// showFrame() first, because it settles the window and the zoom from which screen points are
// computed. Undo steps are counted around each gesture, and two tests cover events that must leave
// the graph as it is.
class AttributeConnectionsEditorTest
    : public KQXUI::test::ConnectionsEditorFixture<KQXUI::XAttributeConnectionsEditor, Control> {
protected:
    // The size leaves room for boxes placed side by side, which the dragging test needs once the
    // view is zoomed to fit.
    AttributeConnectionsEditorTest() : ConnectionsEditorFixture("connections", wxSize(1000, 700)) {}
    /// Selects the objects and rebuilds the graph for them.
    void show(std::initializer_list<XObject> objects)
    {
        // The order matters: the reload command builds the graph from the selection it finds at
        // that moment.
        select(objects);
        runCommand(Control::ReloadSelectionCommand);
    }
    /// The texts of the object's rows, top to bottom.
    std::vector<std::string> rows(const XObject& object) const
    {
        // Child order in the box need not be the visual order, so each name is paired with its y
        // and the pairs are sorted. Rows at y 40 and 20 come out as 20, then 40; equal heights
        // would fall back to the name.
        std::vector<std::pair<float, std::string>> found;
        const wxUtils::GuiNode* box = control->FindObject(object.ObjectID());
        // An object that is not shown has no box and gives an empty list. The cast in the loop
        // skips children that are not rows, such as the separator.
        for (int i = 0; box && i < box->getNumChildren(); ++i)
            if (auto* row = dynamic_cast<wxUtils::KQNetworkControlAttributeData*>(box->getChild(i)->getData()))
                found.emplace_back(box->getChild(i)->getOrigin().y, row->doGetName().ToStdString());
        std::sort(found.begin(), found.end());
        std::vector<std::string> names;
        for (const auto& entry : found)
            names.push_back(entry.second);
        return names;
    }
    // The receiving side comes first: connect(a, RotationZ, b1, RotationY) lets b1's RotationY
    // drive a's RotationZ. A failed ASSERT leaves just this helper, so the calling test goes on.
    static void connect(const XObject& to, const wchar_t* input, const XObject& from, const wchar_t* output)
    {
        ASSERT_TRUE(XAttribute(to, input).ConnectInputTo(XAttribute(from, output)))
            << KQutils::wstringToString(input);
    }
    /// The wire into the attribute, or null.
    const wxUtils::KQNetworkControlAttributeConnectorData* wireInto(const XAttribute& attribute) const
    {
        // End 1 of a wire is the receiving end and end 0 the source. The control keeps ownership
        // of the wire, so callers look it up again after a change instead of holding on to the
        // pointer.
        for (const auto& wire : control->AttributeConnectors())
            if (wire->getAttribute(1) == attribute.AttributeID() && wire->getObject(1) == attribute.ObjectID())
                return wire.get();
        return nullptr;
    }
    // Goes from canvas to window to screen coordinates. The result depends on the current zoom and
    // frame position, so it has to be computed after showFrame().
    wxPoint screenOf(const KQPoint2D& canvas) const { return control->ClientToScreen(control->toWindow(canvas)); }
    wxPoint handle(int direction, const XAttribute& attribute) const
    {
        KQPoint2D point;
        // EXPECT is used because ASSERT cannot return from a function that yields a value. When no
        // handle is found the test is marked failed, but the point is still returned.
        EXPECT_TRUE(control->handlePoint(direction, attribute.ObjectID(), attribute.AttributeID(), point));
        return screenOf(point);
    }
    // Simulated input goes to whatever is on the screen, so the frame is shown, raised and given
    // time to settle. The zoom command comes after that, when the window has its final size, and
    // gets a pause of its own before points are taken.
    void showFrame()
    {
        frame->Show();
        frame->Raise();
        gui::settleFor(300);
        runCommand(Control::ZoomAllCommand);
        gui::settleFor(200);
    }
};

TEST_F(AttributeConnectionsEditorTest, ColumnsPutInputsLeftAndOutputsRightCentredOnTheAxis)
{
    // The distance between the left edges of neighbouring columns: one box width plus a gap of 75.
    const float column = control->ObjectWidth() + 75.0f;
    const XObject lone = make(L"Transform", L"lone");
    EXPECT_TRUE(control->Objects().empty()) << "empty until the first rebuild";
    show({lone});
    ASSERT_EQ(control->Objects().size(), 1u);
    EXPECT_EQ(at(lone).x, 0.0f);
    // The box is centred on y = 0, so its top lies half its height above: a box 60 high starts at
    // -30.
    EXPECT_EQ(at(lone).y, -0.5f * control->ObjectHeight(lone.ObjectID()));

    // a is fed by b1 and b2 and feeds c.
    const XObject a = make(L"Transform", L"a");
    const XObject b1 = make(L"Transform", L"b1");
    const XObject b2 = make(L"Transform", L"b2");
    const XObject c = make(L"Transform", L"c");
    connect(a, L"RotationZ", b1, L"RotationY");
    connect(a, L"RotationX", b2, L"RotationY");
    connect(c, L"TranslationX", a, L"TranslationY");
    // Selecting a alone is enough; b1, b2 and c appear because they are connected to it.
    show({a});
    EXPECT_EQ(at(a).x, 0.0f);
    EXPECT_EQ(at(b1).x, -column);
    EXPECT_EQ(at(b2).x, -column);
    EXPECT_EQ(at(c).x, column);
    const float h1 = control->ObjectHeight(b1.ObjectID()), h2 = control->ObjectHeight(b2.ObjectID());
    // With two boxes 60 high the column measures 60 + 60 + 20 = 140. It starts at -70, and b2
    // follows at -70 + 60 + 20 = 10.
    EXPECT_EQ(at(b1).y, -0.5f * (h1 + h2 + 20.0f)) << "b1 before b2 by name, the column centred";
    EXPECT_EQ(at(b2).y - at(b1).y, h1 + 20.0f) << "boxes 20 apart";
    // b1 hidden from the graph: a's input from it dangles.
    const XAttribute fed(a, L"RotationZ");
    EXPECT_FALSE(control->IsAttributeHandleDangling(KQNetworkControl::Input, fed.AttributeID()));
    // The hide command works on the scene selection, so b1 is selected first. Auto tracking is
    // off, so this selection does not rebuild the graph around b1.
    select({b1});
    runCommand(Control::HideSelectionCommand);
    EXPECT_EQ(control->FindObject(b1.ObjectID()), nullptr);
    EXPECT_TRUE(control->IsAttributeHandleDangling(KQNetworkControl::Input, fed.AttributeID()));
    EXPECT_EQ(wireInto(fed), nullptr);

    // An object both input and output of its neighbour: to the side of
    // more shown links, a tie to the inputs.
    const XObject d = make(L"Transform", L"d");
    const XObject e = make(L"Transform", L"e");
    // The first call makes e an input of d, the second makes it an output. That is one link each
    // way, and the tie puts e on the left.
    connect(d, L"RotationX", e, L"RotationX");
    connect(e, L"RotationY", d, L"RotationY");
    show({d});
    EXPECT_EQ(at(e).x, -column) << "one link each way";
    // Now e receives two links from d and sends one, so it moves to the output side.
    connect(e, L"RotationZ", d, L"RotationZ");
    show({d});
    EXPECT_EQ(at(e).x, column) << "two outputs, one input";
}

TEST_F(AttributeConnectionsEditorTest, RowsFollowTheExpansionState)
{
    const XObject parent = make(L"Transform", L"parent");
    const XObject t = make(L"Transform", L"t", parent);
    show({t});
    // State 1: only the hierarchy's ends, computed first; the first tinted.
    ASSERT_EQ(rows(t), (std::vector<std::string>{"World Matrix", "Parent World Matrix"}));
    // World Matrix is computed and offers just an output handle; Parent World Matrix is the
    // opposite and offers just an input handle.
    const XAttribute world(t, 19), parentWorld(t, 17);
    EXPECT_TRUE(control->IsAttributeTinted(world.AttributeID()));
    EXPECT_FALSE(control->IsAttributeTinted(parentWorld.AttributeID()));
    EXPECT_FALSE(control->IsAttributeHandleShown(KQNetworkControl::Input, world.AttributeID())) << "computed";
    EXPECT_TRUE(control->IsAttributeHandleShown(KQNetworkControl::Output, world.AttributeID()));
    EXPECT_TRUE(control->IsAttributeHandleShown(KQNetworkControl::Input, parentWorld.AttributeID()));
    EXPECT_FALSE(control->IsAttributeHandleShown(KQNetworkControl::Output, parentWorld.AttributeID()));
    const wxUtils::GuiNode* box = control->FindObject(t.ObjectID());
    // Both start values lie outside the expected range: -1 stays if no separator is found, and 1e6
    // gives way to the first real row. Children other than separators count as rows here.
    float separator = -1.0f, firstRow = 1e6f;
    for (int i = 0; i < box->getNumChildren(); ++i) {
        const wxUtils::GuiNode* child = box->getChild(i);
        if (dynamic_cast<wxUtils::KQNetworkControlAttributeSeparatorData*>(child->getData()))
            separator = child->getOrigin().y;
        else
            firstRow = std::min(firstRow, child->getOrigin().y);
    }
    // With a row height of 16 and a padding of 2 the first row would start at 16 + 8 = 24 and the
    // separator one padding above it, at 22.
    EXPECT_EQ(firstRow, KQNetworkControl::AttributeHeight + 4.0f * KQNetworkControl::VerticalPadding);
    EXPECT_EQ(firstRow - separator, float(KQNetworkControl::VerticalPadding));

    // The parent's world matrix feeds t's parent matrix: a hierarchy wire,
    // which cannot be selected.
    const auto* hierarchy = wireInto(parentWorld);
    ASSERT_NE(hierarchy, nullptr);
    EXPECT_FALSE(hierarchy->isSelectable());
    // End 0 names the source, which is attribute 19 of the parent, the same index that is World
    // Matrix on t.
    EXPECT_EQ(hierarchy->getAttribute(0), XAttribute(parent, 19).AttributeID());

    struct Case {
        Control::Command command;
        const char* shown;
        const char* hidden;
    };
    // The order of the cases matters: the last one brings the box back to its connected rows, and
    // the two-row check after the loop relies on that.
    const Case cases[] = {
        {Control::ShowAttributesCommand, "   Red", "Name"}, // a member three blanks in; index 0 never
        {Control::ShowInternalAttributesCommand, "Allow Compute", "Translation X"},
        {Control::ShowConnectedAttributesCommand, "World Matrix", "Translation X"},
    };
    for (const Case& row : cases) {
        runCommand(row.command);
        const std::vector<std::string> names = rows(t);
        EXPECT_NE(std::find(names.begin(), names.end(), row.shown), names.end()) << row.shown;
        EXPECT_EQ(std::find(names.begin(), names.end(), row.hidden), names.end()) << row.hidden;
        // Checked for each command, on top of the case's own hidden label, because the attribute
        // with index 0 gets no row in these states.
        EXPECT_EQ(std::find(names.begin(), names.end(), "Name"), names.end());
        // The first row starts at one row height plus four paddings, and each row adds one height
        // and one padding. Two rows therefore need three heights and six paddings.
        EXPECT_EQ(control->ObjectHeight(t.ObjectID()),
                  (names.size() + 1) * KQNetworkControl::AttributeHeight +
                      (names.size() + 4) * KQNetworkControl::VerticalPadding)
            << "the box holds its rows";
    }

    // The control: a second box for a shown object answers the shown box;
    // a dangling mark for an object it does not show is ignored.
    wxUtils::GuiNode* const shownBox = control->FindObject(t.ObjectID());
    EXPECT_EQ(control->AddObject(new KQXUI::XAttributeConnectionsEditorObjectData(control, t.ObjectID()), t.ObjectID(), -1),
              shownBox);
    EXPECT_EQ(rows(t).size(), 2u) << "its rows kept";
    // An id that no box in this graph is expected to have. The query after it shows that no mark
    // was stored for it.
    control->SetObjectHandleDangling(987654, true);
    EXPECT_FALSE(control->IsObjectHandleDangling(987654));

    // State 0: no rows, the wire stays and ends at the title.
    runCommand(Control::HideAttributesCommand);
    EXPECT_TRUE(rows(t).empty());
    EXPECT_FALSE(control->FindObject(t.ObjectID())->getData() == nullptr);
    EXPECT_FALSE(KQNetworkControl::objectData(control->FindObject(t.ObjectID()))->doSupportsAttributes());
    EXPECT_EQ(control->GetExpansionState(t), Control::HideAttributes);
    // Wires do not depend on visible rows: the rows are gone, yet the connector list still holds
    // the link from the parent.
    EXPECT_FALSE(control->AttributeConnectors().empty()) << "the hierarchy link is still drawn";
}

TEST_F(AttributeConnectionsEditorTest, NamesAndColoursOfRowsAndBoxes)
{
    const XObject t = make(L"Transform", L"t");
    // The row text: the part after the last '>', three blanks per level.
    EXPECT_EQ(KQXUI::XAttributeConnectionsEditorAttributeData::getName(XAttribute(t, 9).Attribute(0)), L"   Red");
    EXPECT_EQ(KQXUI::XAttributeConnectionsEditorAttributeData::getName(XAttribute(t, 21)), L"Translation X");
    struct Text {
        const wchar_t* displayName;
        int depth;
        const wchar_t* row;
    };
    // The second text is cut after its last '>', the blank that follows is dropped, and depth 2
    // puts six blanks in front of "Leaf". The last text has nothing after its '>', so just the
    // indent of depth 1 remains.
    const Text texts[] = {{L"pre> name", 0, L"name"},
                          {L"Outer > Inner > Leaf", 2, L"      Leaf"},
                          {L"Plain", 0, L"Plain"},
                          {L"Ends>", 1, L"   "}};
    for (const Text& row : texts)
        EXPECT_EQ(KQXUI::XAttributeConnectionsEditorAttributeData::rowText(row.displayName, row.depth), row.row)
            << KQutils::wstringToString(row.displayName);

    using Data = KQXUI::XAttributeConnectionsEditorAttributeData;
    const XObject joint = make(L"Joint", L"joint");
    struct Case {
        XAttribute attribute;
        wxColour colour;
    };
    // The last two cases have no value type to go by: an invalid attribute still gets a colour of
    // its own, and an unset object reference gets the connector colour.
    const Case cases[] = {
        {XAttribute(t, 21), wxColour(100, 150, 254)},              // float
        {XAttribute(t, 19), wxColour(247, 51, 222)},               // matrix
        {XAttribute(t, 8), wxColour(255, 140, 40)},                // bool
        {XAttribute(t, 9), wxColour(200, 50, 50)},                 // compound
        {XAttribute(t, 46), wxColour(70, 236, 100)},               // enumeration
        {XAttribute(joint, L"Tags"), wxColour(166, 130, 7)},       // string array
        {XAttribute(), wxColour(128, 128, 255)},                   // invalid
        {XAttribute(joint, L"JointLimit"), KQNetworkControl::wxConnectorColour}, // a reference to nothing
    };
    for (const Case& row : cases)
        EXPECT_EQ(Data::TypeColour(row.attribute).GetRGB(), row.colour.GetRGB())
            << KQutils::wstringToString(row.attribute.DisplayName());

    // The box: 40 % mid grey, 60 % the editor colour, here at a new joint's
    // own colour and at a set one.
    show({joint});
    // The same box data is read before and after the colour change, without a reload in between.
    // That is how the test sees whether a cached colour is dropped.
    const auto* box = KQNetworkControl::objectData(control->FindObject(joint.ObjectID()));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->doGetColour().GetRGB(), KQXUI::XObjectConnectionsEditorObjectData::nodeColour(joint).GetRGB());
    {
        KQX::XChangeBlock block(scene(), L"colour");
        KQX::XRenderObject(joint).SetColour(KQX::XColour(1.0f, 0.0f, 0.5f, 1.0f));
    }
    // Mid grey adds 0.4 * 0.5 = 0.2 to each channel. Red gives 0.2 + 0.6 = 0.8, or 204; green 0.2,
    // or 51; blue 0.2 + 0.3 = 0.5, or 127.5, cut to 127.
    EXPECT_EQ(box->doGetColour(), wxColour(204, 51, 127)) << "the cache was dropped by the change";
    EXPECT_EQ(box->doGetName(), "joint");
    EXPECT_EQ(box->doGetType(), "Joint");
}

TEST_F(AttributeConnectionsEditorTest, TheMenuAndAutoTrackingFollowTheSelection)
{
    const XObject a = make(L"Transform", L"a");
    const XObject b = make(L"Transform", L"b");
    // A command without a menu item counts as disabled, so an expected "enabled" also proves that
    // the item exists.
    const auto enabled = [&](Control::Command command) {
        const wxUtils::KQMenuItem* item = control->contextMenu().findItem(control->commandId(command), true);
        return item && item->isEnabled();
    };
    select({});
    // Item states are brought up to date here, so this call has to come before they are read, and
    // again after the selection or the graph changes.
    control->prepareContextMenu();
    for (int command = 0; command < Control::CommandCount; ++command) {
        const auto which = Control::Command(command);
        // With nothing selected and an empty graph, three commands still make sense: tracking,
        // reloading and zooming. A newly added command is expected to be disabled unless it is
        // listed here.
        const bool always = which == Control::AutoTrackSelectionCommand || which == Control::ReloadSelectionCommand ||
                            which == Control::ZoomAllCommand;
        EXPECT_EQ(enabled(which), always) << Control::CommandNames[command];
    }

    // Auto tracking, off in a new pane: a selection from elsewhere rebuilds
    // the graph, one made by clicking in it does not.
    EXPECT_FALSE(control->IsAutoTrack());
    // The command is a toggle; issuing it again further down turns tracking off.
    runCommand(Control::AutoTrackSelectionCommand);
    EXPECT_TRUE(control->IsAutoTrack());
    // There is no reload command here: the boxes have to appear through tracking alone.
    select({a, b});
    ASSERT_NE(control->FindObject(a.ObjectID()), nullptr);
    ASSERT_NE(control->FindObject(b.ObjectID()), nullptr);
    control->prepareContextMenu();
    EXPECT_TRUE(enabled(Control::HideSelectionCommand));
    EXPECT_TRUE(control->contextMenu().findItem(control->commandId(Control::ShowConnectedAttributesCommand), false)
                    ->isChecked());
    showFrame();
    // Kept to compare identity: a rebuild for b alone would leave no box for a, as the two are not
    // connected.
    const wxUtils::GuiNode* boxOfA = control->FindObject(a.ObjectID());
    gui::UserInput input;
    // 20 to the right of and 8 below the box's origin, so that the click lands inside the box of
    // b. The pause lets the move be handled before the button goes down.
    input.simulator().MouseMove(screenOf(at(b) + KQPoint2D{20.0f, 8.0f}));
    gui::settleFor(100);
    input.simulator().MouseClick();
    gui::settleFor(300);
    EXPECT_TRUE(KQX::XSceneObject(b).IsSelected());
    EXPECT_EQ(scene().Selection().Count(), 1);
    EXPECT_EQ(control->FindObject(a.ObjectID()), boxOfA) << "not rebuilt: a is still shown";
    // Ignoring the graph's own click must not outlast that click: the next selection made from
    // outside has to rebuild again.
    select({a});
    EXPECT_EQ(control->FindObject(b.ObjectID()), nullptr) << "rebuilt for the new selection";

    // Turned off, the graph keeps what it shows until "Reload Selection".
    runCommand(Control::AutoTrackSelectionCommand);
    EXPECT_FALSE(control->IsAutoTrack());
    select({b});
    EXPECT_NE(control->FindObject(a.ObjectID()), nullptr) << "kept";
    EXPECT_EQ(control->FindObject(b.ObjectID()), nullptr);
    runCommand(Control::ReloadSelectionCommand);
    EXPECT_NE(control->FindObject(b.ObjectID()), nullptr) << "reloaded";

    // After the reload b is both the selection and the one box shown, so hiding it empties the
    // graph.
    runCommand(Control::HideSelectionCommand);
    EXPECT_TRUE(control->Objects().empty());

    // A new scene empties the graph of the objects it replaced.
    runCommand(Control::AutoTrackSelectionCommand);
    // Tracking was just switched on again, so this selection fills the graph and the new scene has
    // something to clear.
    select({a, b});
    ASSERT_FALSE(control->Objects().empty());
    newScene();
    EXPECT_TRUE(control->Objects().empty());
}

TEST_F(AttributeConnectionsEditorTest, DrawingAndPullingWiresConnectsAndDisconnectsInOneStep)
{
    const XObject source = make(L"Joint", L"source");
    const XObject target = make(L"Joint", L"target");
    show({source, target});
    runCommand(Control::ShowAttributesCommand);
    // Side by side, so that a wire between them crosses empty space.
    control->FindObject(target.ObjectID())->setOrigin({400.0f, 0.0f});
    // The boxes are placed before showFrame(), so that its zoom takes in their new positions and
    // both ends of the drag are on the screen.
    control->FindObject(source.ObjectID())->setOrigin({0.0f, 0.0f});
    showFrame();
    gui::saveScreenshot("connections-1-two-joints");

    // From source's Translation X output to target's Rotation Y input.
    const XAttribute out(source, L"TranslationX"), in(target, L"RotationY");
    // A drag needs a real handle at both ends, so the test stops here if either row is not shown.
    ASSERT_TRUE(control->IsDisplayed(out));
    ASSERT_TRUE(control->IsDisplayed(in));
    // Read again just before each gesture, so that the comparison counts the steps of that gesture
    // alone.
    int steps = undoSteps();
    dragAndDrop(handle(KQNetworkControl::Output, out), handle(KQNetworkControl::Input, in));
    gui::saveScreenshot("connections-2-connected");
    EXPECT_EQ(in.InputAttribute().AttributeID(), out.AttributeID());
    EXPECT_EQ(undoSteps(), steps + 1);
    ASSERT_NE(wireInto(in), nullptr) << "the wire is drawn";
    EXPECT_TRUE(wireInto(in)->isSelectable());

    // A click on the wire selects it, Delete disconnects.
    KQPoint2D from, to;
    control->handlePoint(KQNetworkControl::Output, source.ObjectID(), out.AttributeID(), from);
    control->handlePoint(KQNetworkControl::Input, target.ObjectID(), in.AttributeID(), to);
    gui::UserInput input;
    // Halfway between the two handles: from (100, 50) to (400, 90) that is (250, 70). The click
    // relies on the wire passing through this point.
    input.simulator().MouseMove(screenOf({(from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f}));
    gui::settleFor(100);
    input.simulator().MouseClick();
    gui::settleFor(200);
    EXPECT_EQ(control->SelectedConnector(), wireInto(in));
    // Taken after the click, so the step counted below belongs to the deletion and not to
    // selecting the wire.
    steps = undoSteps();
    input.simulator().Char(WXK_DELETE);
    gui::settleFor(200);
    EXPECT_FALSE(in.HasInput());
    EXPECT_EQ(undoSteps(), steps + 1);

    // Connected again, then its input's wire pulled off into empty space.
    connect(target, L"RotationY", source, L"TranslationX");
    // The connection was made from code without a reload, so the wire shows that the graph follows
    // scene changes. It must also exist before it can be pulled off.
    ASSERT_NE(wireInto(in), nullptr);
    steps = undoSteps();
    // The middle of the window, 10 pixels below its top edge, is taken as a spot without a box or
    // a handle to drop on.
    const wxPoint empty = control->ClientToScreen(wxPoint(control->GetClientSize().x / 2, 10));
    dragAndDrop(handle(KQNetworkControl::Input, in), empty);
    gui::saveScreenshot("connections-3-pulled-off");
    EXPECT_FALSE(in.HasInput());
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(wireInto(in), nullptr);

    // A drop on an output or in empty space from an output changes nothing.
    steps = undoSteps();
    dragAndDrop(handle(KQNetworkControl::Output, out), empty);
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(AttributeConnectionsEditorTest, TransientChangesLeaveTheWiresAlone)
{
    const XObject a = make(L"Transform", L"a");
    const XObject b = make(L"Transform", L"b");
    show({a, b});
    runCommand(Control::ShowAttributesCommand);
    XAttribute input(a, L"RotationZ");
    {
        // The third argument makes the block transient. The connection itself is made in the scene
        // all the same; it is the graph that holds back.
        KQX::XChangeBlock block(scene(), L"drag", true);
        ASSERT_TRUE(input.ConnectInputTo(XAttribute(b, L"RotationY")));
    }
    EXPECT_EQ(wireInto(input), nullptr) << "a transient change does not reach the graph";
    {
        KQX::XChangeBlock block(scene(), L"final");
        // This connects RotationX, while the check below looks for the RotationZ wire. The rebuild
        // therefore has to collect the earlier transient connection as well, not just the one that
        // triggered it.
        XAttribute(a, L"RotationX").ConnectInputTo(XAttribute(b, L"RotationX"));
    }
    EXPECT_NE(wireInto(input), nullptr) << "the next final change rebuilds the wires";
}

TEST_F(AttributeConnectionsEditorTest, AHiddenPaneIgnoresLoadsSelectionsAndChanges)
{
    const XObject a = make(L"Transform", L"a");
    const XObject b = make(L"Transform", L"b");
    VEK::LayoutManager layout;
    // The manager is bound to the fixture's frame here, so term() at the end releases it while the
    // frame still exists.
    layout.init(frame);
    auto* docked = new KQXUI::XAttributeConnectionsEditor(scene());
    ASSERT_TRUE(docked->Create(scene(), frame, &layout));
    ASSERT_TRUE(layout.addWindow(docked, "Connections"));
    ASSERT_TRUE(layout.showWindow("Connections", false));
    ASSERT_FALSE(docked->IsVisible());
    Control& graph = *docked->Control();
    // Auto tracking on, so that a selection would rebuild a shown graph.
    wxCommandEvent track(wxEVT_MENU, graph.commandId(Control::AutoTrackSelectionCommand));
    // The event goes straight to this graph, with the command id taken from it, because the
    // fixture has a control of its own. It is handled before the call returns.
    graph.ProcessWindowEvent(track);
    ASSERT_TRUE(graph.IsAutoTrack());
    select({a});
    // A selection and a scene load both reach the hidden pane, so the empty graph covers both
    // triggers at once.
    docked->OnSceneLoaded(&scene());
    EXPECT_TRUE(graph.Objects().empty()) << "hidden: no rebuild";

    ASSERT_TRUE(layout.showWindow("Connections", true));
    ASSERT_TRUE(docked->IsVisible());
    EXPECT_TRUE(graph.Objects().empty()) << "shown, up to date only after the next event";
    // Selects b and not a, so that the visible pane receives a real change of selection.
    select({b});
    EXPECT_NE(graph.FindObject(b.ObjectID()), nullptr) << "a selection from elsewhere, tracked";
    layout.term();
}

TEST_F(AttributeConnectionsEditorTest, AttributeSetsComeFromTheScriptOfTheObjectsType)
{
    const XObject joint = make(L"Joint", L"joint");
    const XObject t = make(L"Transform", L"t");
    // Transform gets a function that raises an error and Null gets none at all. Both must give
    // nil, so a caller can treat a broken script like a missing one.
    runLua(L"AttributeEditor = AttributeEditor or {}\n"
           L"AttributeEditor.AttributeSets = { Joint = function() return { 'Bones', 'Locator' } end,\n"
           L"  Transform = function() error('broken') end }");
    const LuaPlus::LuaObject sets = editor->GetAttributeSets(joint);
    ASSERT_TRUE(sets.IsTable());
    EXPECT_EQ(sets.GetTableCount(), 2u);
    EXPECT_TRUE(editor->GetAttributeSets(t).IsNil()) << "a failing function";
    EXPECT_TRUE(editor->GetAttributeSets(make(L"Null", L"n")).IsNil()) << "no function for the type";
}

TEST_F(AttributeConnectionsEditorTest, ObjectReferencesTakeOtherObjectsOnly)
{
    // An IK handle is a transform: its root could be the handle itself.
    const XObject joint = make(L"IKHandle", L"handle");
    const XObject other = make(L"Joint", L"other");
    show({joint});
    runCommand(Control::ShowAttributesCommand);
    const XAttribute limit(joint, L"IKRoot");
    ASSERT_TRUE(limit.IsObjectRef());
    // The row is a local object, separate from those the graph made, so its connect and disconnect
    // notifications can be called directly without a drag.
    KQXUI::XAttributeConnectionsEditorAttributeData row(control, limit.AttributeID());
    // Taken before both blocks. Just one step more is expected after them, so the refused attempt
    // must leave no undo step although it ran in a block of its own.
    const int steps = undoSteps();
    {
        KQX::XChangeBlock block(scene(), L"self");
        // The -1 in place of an attribute id offers the object itself as the source; the wire
        // checked below carries the same value at its source end.
        row.doNotifyConnectInput(joint.ObjectID(), -1);
    }
    EXPECT_FALSE(limit.InputObject().IsValid()) << "its own object is refused";
    {
        KQX::XChangeBlock block(scene(), L"other");
        row.doNotifyConnectInput(other.ObjectID(), -1);
    }
    EXPECT_EQ(limit.InputObject().ObjectID(), other.ObjectID());
    EXPECT_EQ(undoSteps(), steps + 1);
    // Shown now: a wire from the object itself, and its title's handle.
    show({joint, other});
    runCommand(Control::ShowAttributesCommand);
    const auto* wire = wireInto(limit);
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->getAttribute(0), -1);
    EXPECT_TRUE(control->IsReferenced(other));
    {
        KQX::XChangeBlock block(scene(), L"clear");
        row.doNotifyDisconnectInput();
    }
    EXPECT_FALSE(limit.InputObject().IsValid());
}

} // namespace AttributeConnectionsEditorTest
