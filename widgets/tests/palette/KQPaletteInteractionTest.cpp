// The palette driven with real X input: clicks, Shift ranges over hidden
// items, Ctrl toggles, a press on one of several selected items, releases
// over empty space, the right click and its menu, hover hooks, the tip,
// dragging the selection out (accepted, or refused by another palette),
// removed items, and the five views on screen.
#include "widgets/palette/KQPalette.h"

#include "widgets/menus/KQPopupMenu.h"
#include "widgets/palette/KQPaletteStates.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/tests/PointerScript.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/tipwin.h>

#include <functional>
#include <string>
#include <vector>

namespace wxUtils {
namespace kq_palette_interaction_test {

using P = KQPalette;
using Items = P::Items;

// Builds a palette of six items in a real window, sends it pointer and key input, and compares the
// selection, the controller state and the recorded callbacks. Items write their hooks into one log
// owned by the fixture, while the palette subclass and the drop target keep copies of what each
// drop or context menu saw. Every kind of image is filled with a different colour, so a single
// screen pixel tells which one was painted. Tests name places as content points of a palette and
// turn them into screen points just before the input, after the layout has given the items their
// rectangles.
wxImage* solid(int width, int height, const wxColour& colour)
{
    auto* image = new wxImage(width, height);
    image->SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    return image;
}

const wxColour ThumbnailColour(200, 40, 40), LargeColour(40, 160, 60), SmallColour(40, 60, 200),
    OwnColour(220, 200, 40);

/// An item that writes its hooks into a shared log.
class LoggingItem : public KQPaletteItem {
public:
    // The log is held by reference and has to outlive the item. The item's own picture has a
    // colour that no type image uses, which is how the custom view is told apart on screen.
    LoggingItem(KQPalette* palette, const wxString& label, unsigned type, std::vector<std::string>& log)
        : KQPaletteItem(palette, label, solid(36, 28, OwnColour), type, "About " + label, nullptr), m_log(log)
    {
    }
    void onHoverEnter() override { note("enter"); }
    void onHoverLeave() override { note("leave"); }
    void onMouseDown() override { note("down"); }
    void onMouseUp() override { note("up"); }

private:
    // Entries read like "enter item 0", hook first and label second; the tests compare these
    // strings literally.
    void note(const char* what) { m_log.push_back(std::string(what) + " " + getLabel().ToStdString()); }
    std::vector<std::string>& m_log;
};

/// Records drops and context menus; the menu is shown with `popupMenu`.
class RecordingPalette : public KQPalette {
public:
    wxDragResult DoOnDropDataObject(int, int, KQUserDataObject* object, wxDragResult) override
    {
        // A drop without an object or without palette items is still recorded, as an empty list,
        // so the number of entries equals the number of drops.
        const auto* items = object ? static_cast<const Items*>(object->getUserData(KQPaletteItemsFormat)) : nullptr;
        dropped.push_back(items ? *items : Items{});
        return wxDragCopy;
    }
    bool onContextMenu(wxMouseEvent& event) override
    {
        // The selection is noted before the menu opens, so it shows what the right click itself
        // did to it.
        contextSelections.push_back(getSelectedItems());
        KQMenu menu;
        menu.add(7301, "Rename");
        popupMenu(menu, event.GetPosition());
        return true;
    }
    std::vector<Items> dropped;
    std::vector<Items> contextSelections;
};

/// Takes "PaletteItems" drops as a viewport does, copying what it got.
class AcceptingTarget : public KQUserDataDropTarget {
public:
    AcceptingTarget() : KQUserDataDropTarget(KQPaletteItemsFormat) {}
    bool onDropUserData(wxCoord, wxCoord, void* pointer) override
    {
        // A copy by value keeps the comparison independent of the source, whose selection is
        // cleared after an accepted drop.
        dropped.push_back(*static_cast<const Items*>(pointer));
        return true;
    }
    std::vector<Items> dropped;
};

class KQPaletteInteractionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "palette input", wxPoint(20, 20), wxSize(760, 360), wxBORDER_NONE);
        // A frame stretches its only child over its client area, so without this panel the palette
        // would lose its fixed size.
        host = new wxPanel(frame); // fills the frame; the palettes keep their sizes
        palette = makePalette(host, wxPoint(0, 0));
        // Item 2 is the only one of type 2, so hiding that type takes away a single item from the
        // middle of the list.
        for (int i = 0; i < 6; ++i)
            palette->addPaletteItem(new LoggingItem(palette, wxString::Format("item %d", i), i == 2 ? 2 : 1, log));
        // Items get their rectangles from a layout, and every click position is computed from
        // those rectangles.
        palette->Layout();
        frame->Show();
        wxTheApp->SetTopWindow(frame);
        test::settleUntil([&] { return palette->IsShownOnScreen(); });
        // Asks for the keyboard focus so that the simulated Shift and Ctrl keys go to this frame.
        gdk_window_focus(gtk_widget_get_window(frame->GetHandle()), GDK_CURRENT_TIME);
        test::settleFor(200);
    }
    void TearDown() override
    {
        // Frees the left button in case a failed assertion ended the test in the middle of a
        // press; a held button would carry over into the next test.
        input.MouseUp();
        // Menus are children of the scrolled panel and may still be open, as after the second
        // right click of the menu test. They are dismissed before the frame that holds them goes.
        for (wxWindow* child : palette->getScrollablePanel()->GetChildren())
            if (auto* popup = dynamic_cast<KQPopupMenu*>(child))
                popup->Dismiss();
        frame->Destroy();
        test::settleFor(50);
        // Idle processing deletes the windows whose destruction was put off, so none is left when
        // the next fixture starts.
        wxTheApp->ProcessIdle();
    }
    RecordingPalette* makePalette(wxWindow* parent, const wxPoint& at)
    {
        auto* made = new RecordingPalette;
        EXPECT_TRUE(
            made->Create(parent, wxID_ANY, at, wxSize(360, 300),
                         P::KQPALETTE_STANDARD_VIEWS | P::KQPALETTE_SHOW_LABELS | P::KQPALETTE_MULTIPLE_SELECTION));
        made->SetSize(at.x, at.y, 360, 300);
        // Each type gets new images of its own. The null at the end leaves out the type's own
        // picture.
        for (unsigned type : {1u, 2u})
            made->setItemTypeImages(type, solid(40, 30, ThumbnailColour), solid(24, 24, LargeColour),
                                    solid(12, 10, SmallColour), nullptr);
        made->setView(KQPALETTE_VIEW_THUMBNAILS);
        return made;
    }
    // The index counts places in the palette's list, so it shifts when an earlier item is removed.
    KQPaletteItem* at(int index) const { return palette->getPaletteItem(index); }
    /// A content point of a palette on the screen.
    static wxPoint screen(const KQPalette& p, const wxPoint& content)
    {
        const KQScrollPanel* panel = p.getScrollablePanel();
        // Goes from content to client coordinates, where scrolling comes in, and only then to the
        // screen.
        return panel->ClientToScreen(panel->logicalToClient(content));
    }
    wxPoint centre(const KQPaletteItem* item) const
    {
        const wxRect r = palette->getItemRect(item);
        // Only the horizontal position is the middle. Vertically the point lies 12 pixels below
        // the top, inside the 30 pixel high thumbnail and clear of the item's edges.
        return screen(*palette, wxPoint(r.x + r.width / 2, r.y + 12));
    }
    // The pointer arrives before the modifiers go down, and they stay down for the whole click.
    // Both can be combined, as the bits are tested one by one.
    void click(const wxPoint& where, int modifiers = wxMOD_NONE, int button = wxMOUSE_BTN_LEFT)
    {
        input.MouseMove(where);
        test::settleFor(60);
        if (modifiers & wxMOD_SHIFT)
            input.KeyDown(WXK_SHIFT);
        if (modifiers & wxMOD_CONTROL)
            input.KeyDown(WXK_CONTROL);
        input.MouseClick(button);
        if (modifiers & wxMOD_CONTROL)
            input.KeyUp(WXK_CONTROL);
        if (modifiers & wxMOD_SHIFT)
            input.KeyUp(WXK_SHIFT);
        test::settleFor(120);
    }
    unsigned state() const { return palette->getGuiController()->getCurrentState(); }

    wxFrame* frame = nullptr;
    wxPanel* host = nullptr;
    RecordingPalette* palette = nullptr;
    std::vector<std::string> log;
    wxUIActionSimulator input;
};

TEST_F(KQPaletteInteractionTest, ClicksShiftRangesAndControlToggles)
{
    palette->showItemsOfType(2, false); // item 2 is hidden
    test::settleFor(100);
    click(centre(at(1)));
    EXPECT_EQ(palette->getSelectedItems(), (Items{at(1)}));
    // Shift selects by position in the list between the anchor, item 1, and the clicked item 4, so
    // the hidden item 2 comes along.
    click(centre(at(4)), wxMOD_SHIFT);
    EXPECT_EQ(palette->getSelectedItems(), (Items{at(1), at(2), at(3), at(4)})) << "the hidden item is in the range";
    EXPECT_EQ(palette->getLastSelected(), at(1)) << "the anchor stays";
    // The range is taken from the anchor anew: items 2 to 4 drop out and 0 to 1 remain, instead of
    // the old range growing.
    click(centre(at(0)), wxMOD_SHIFT);
    EXPECT_EQ(palette->getSelectedItems(), (Items{at(0), at(1)}));

    click(centre(at(5)), wxMOD_CONTROL);
    EXPECT_EQ(palette->getSelectedItems(), (Items{at(0), at(1), at(5)}));
    click(centre(at(0)), wxMOD_CONTROL);
    EXPECT_EQ(palette->getSelectedItems(), (Items{at(1), at(5)}));

    // A release over empty space clears the selection and the anchor.
    click(screen(*palette, wxPoint(300, 280)));
    EXPECT_TRUE(palette->getSelectedItems().empty());
    EXPECT_EQ(palette->getLastSelected(), nullptr);
    // The click on empty space removed the anchor, so Shift has no start for a range.
    click(centre(at(3)), wxMOD_SHIFT);
    EXPECT_EQ(palette->getSelectedItems(), (Items{at(3)})) << "no anchor: the item alone";
    EXPECT_EQ(state(), KQPaletteStates::HoverStateId);
}

TEST_F(KQPaletteInteractionTest, APressOnOneOfSeveralSelectedKeepsThemUntilTheRelease)
{
    for (int i : {1, 3, 4})
        palette->selectItem(at(i));
    input.MouseMove(centre(at(3)));
    test::settleFor(60);
    input.MouseDown();
    test::settleFor(80);
    EXPECT_EQ(palette->getSelectedItems(), (Items{at(1), at(3), at(4)}));
    // The offset is exactly five pixels on each axis, the largest that still counts as a click;
    // the state must still be the select state, not a drag.
    input.MouseMove(centre(at(3)) + wxPoint(5, -5)); // 5 pixels: no drag yet
    test::settleFor(80);
    EXPECT_EQ(state(), KQPaletteStates::SelectStateId);
    input.MouseUp();
    test::settleFor(80);
    // The press had to leave the three items alone because a drag might have followed. The release
    // without a drag narrows the selection to the pressed item.
    EXPECT_EQ(palette->getSelectedItems(), (Items{at(3)}));
    EXPECT_EQ(state(), KQPaletteStates::HoverStateId);
    EXPECT_EQ(log.back(), "up item 3");
}

TEST_F(KQPaletteInteractionTest, RightClickSelectsTheItemAndItsMenuReportsTheChoice)
{
    palette->selectItem(at(0));
    palette->selectItem(at(1));
    std::vector<int> chosen;
    palette->Bind(wxEVT_COMMAND_MENU_SELECTED, [&](wxCommandEvent& event) { chosen.push_back(event.GetId()); });
    // Item 4 is not selected, so the right click replaces items 0 and 1 with it before the context
    // menu hook runs.
    click(centre(at(4)), wxMOD_NONE, wxMOUSE_BTN_RIGHT);
    ASSERT_EQ(palette->contextSelections.size(), 1u);
    EXPECT_EQ(palette->contextSelections[0], (Items{at(4)}));
    KQPopupMenu* popup = nullptr;
    // Looks for a menu that is showing, since a dismissed one may still be among the panel's
    // children.
    for (wxWindow* child : palette->getScrollablePanel()->GetChildren())
        if (auto* shown = dynamic_cast<KQPopupMenu*>(child); shown && shown->IsShown())
            popup = shown;
    ASSERT_NE(popup, nullptr) << "the palette's menu is open";
    const wxRect box = popup->getMenu()->findItem(7301, false)->getBBox();
    const wxPoint item = popup->GetScreenPosition() + wxPoint(box.x + 40, box.y + box.height / 2);
    // Moves to the menu entry in four steps, so the menu gets motion events along the way before
    // the click.
    for (int step = 1; step <= 4; ++step) {
        input.MouseMove(centre(at(4)) + (item - centre(at(4))) * step / 4);
        test::settleFor(30);
    }
    input.MouseClick();
    test::settleFor(150);
    EXPECT_EQ(chosen, (std::vector<int>{7301}));

    // A right click on a selected item keeps the selection.
    palette->selectItem(at(5));
    // Items 4 and 5 are both selected now, 4 still from the first right click, and the click on 5
    // must leave the pair as it is.
    click(centre(at(5)), wxMOD_NONE, wxMOUSE_BTN_RIGHT);
    ASSERT_EQ(palette->contextSelections.size(), 2u);
    EXPECT_EQ(palette->contextSelections[1], (Items{at(4), at(5)}));
}

TEST_F(KQPaletteInteractionTest, RemovedItemsAreNeitherHoveredNorTheAnchor)
{
    // The item under the pointer and the anchor leave the palette and are
    // deleted; later moves and Shift-clicks must not reach them.
    click(centre(at(1)));
    input.MouseMove(centre(at(5)));
    test::settleFor(80);
    EXPECT_EQ(log.back(), "enter item 5");
    // The higher index goes first; removing item 1 first would move item 5 to index 4.
    for (int i : {5, 1}) {
        KQPaletteItem* gone = at(i);
        ASSERT_TRUE(palette->removePaletteItem(gone));
        delete gone;
    }
    // Clears the earlier "enter item 5", so any entry found below comes from a hook called after
    // the removal.
    log.clear();
    input.MouseMove(screen(*palette, wxPoint(340, 290)));
    test::settleFor(80);
    // The streamed `log.front()` is evaluated only when the check fails, that is, when the log has
    // an entry.
    EXPECT_TRUE(log.empty()) << log.front();
    // Items 0, 2, 3 and 4 are left, so index 3 is item 4. Its selection alone shows that the
    // removed item 1 no longer serves as the anchor.
    click(centre(at(3)), wxMOD_SHIFT); // item 4 of the six
    EXPECT_EQ(palette->getSelectedItems(), (Items{at(3)}));
}

TEST_F(KQPaletteInteractionTest, HoverHooksAndTheTipFollowThePointer)
{
    input.MouseMove(centre(at(0)));
    test::settleFor(80);
    input.MouseMove(centre(at(0)) + wxPoint(2, 0));
    test::settleFor(80);
    input.MouseMove(screen(*palette, wxPoint(340, 290)));
    test::settleFor(80);
    // The enter hook runs again for the small move inside the item, so it is not a once-per-visit
    // event; the leave hook runs once.
    EXPECT_EQ(log, (std::vector<std::string>{"enter item 0", "enter item 0", "leave item 0"}));

    const auto tip = [&]() -> wxTipWindow* {
        for (wxWindow* child : palette->getScrollablePanel()->GetChildren())
            if (auto* found = dynamic_cast<wxTipWindow*>(child); found && found->IsShown())
                return found;
        return nullptr;
    };
    input.MouseMove(centre(at(1)));
    test::settleFor(80);
    // The tip is asked for directly instead of waiting for a hover delay. The pointer is put on
    // the item first because leaving the item's bounds closes the tip.
    palette->showTipWindow(at(1));
    test::settleUntil([&] { return tip() != nullptr; });
    ASSERT_NE(tip(), nullptr);
    test::saveScreenshot("palette-tip");
    input.MouseMove(screen(*palette, wxPoint(340, 290))); // out of the item's bounds
    test::settleUntil([&] { return tip() == nullptr; });
    EXPECT_EQ(tip(), nullptr) << "leaving the item closes its tip";
}

/// Presses on `from`, then lets a pointer script move past the threshold,
/// glide to `to` and release while the drag's loop runs on this thread.
void dragTo(wxUIActionSimulator& input, const wxPoint& from, const wxPoint& to, const std::function<bool()>& done)
{
    input.MouseMove(from);
    test::settleFor(80);
    // The press has to be handled before the script starts to move, or the palette would see
    // motion without a pressed item.
    input.MouseDown();
    test::settleFor(80);
    test::PointerScript script(from, to);
    // Waits for both the end of the script and the recorded drop, as either may come first.
    test::settleUntil([&] { return script.finished() && done(); });
    test::settleFor(200);
}

TEST_F(KQPaletteInteractionTest, DraggingPastFivePixelsTakesTheWholeSelection)
{
    auto* viewport = new wxPanel(host, wxID_ANY, wxPoint(400, 0), wxSize(340, 300));
    auto* accepting = new AcceptingTarget;
    // The panel takes ownership of the target. The raw pointer stays usable because the panel is
    // only hidden later, not destroyed.
    viewport->SetDropTarget(accepting);
    RecordingPalette* other = makePalette(host, wxPoint(400, 0));
    // The second palette covers the same area as the viewport, so just one of them is shown at a
    // time to receive the drop.
    other->Hide();
    test::settleFor(100);

    // Accepted as a copy: the source's selection is cleared.
    for (int i : {0, 3, 4})
        palette->selectItem(at(i));
    dragTo(input, centre(at(3)), test::screenPoint(*viewport, wxPoint(170, 150)),
           [&] { return !accepting->dropped.empty(); });
    ASSERT_EQ(accepting->dropped.size(), 1u);
    EXPECT_EQ(accepting->dropped[0], (Items{at(0), at(3), at(4)})) << "every selected item travels";
    EXPECT_TRUE(palette->getSelectedItems().empty());
    EXPECT_EQ(state(), KQPaletteStates::HoverStateId);

    // Onto another palette: it sees the items, the source hears "none" and
    // keeps its selection. A Ctrl-drag unselects the pressed item first.
    viewport->Hide();
    other->setDropTarget(new KQPaletteDropTarget(other, {KQPaletteItemsFormat}));
    other->Show();
    test::settleFor(150);
    for (int i : {1, 2, 5})
        palette->selectItem(at(i));
    // Ctrl is held through the press, which toggles item 2 off; that is why only items 1 and 5
    // travel.
    input.KeyDown(WXK_CONTROL);
    dragTo(input, centre(at(2)), screen(*other, wxPoint(200, 200)), [&] { return !other->dropped.empty(); });
    input.KeyUp(WXK_CONTROL);
    ASSERT_EQ(other->dropped.size(), 1u);
    EXPECT_EQ(other->dropped[0], (Items{at(1), at(5)}));
    // The recording palette returns a copy result from its drop hook, yet the source keeps its
    // selection, unlike after the drop on the viewport.
    EXPECT_EQ(palette->getSelectedItems(), (Items{at(1), at(5)})) << "refused to the source: kept";
}

class KQPalettePaintTest : public KQPaletteInteractionTest, public ::testing::WithParamInterface<test::Scheme> {};

TEST_P(KQPalettePaintTest, TheFiveViewsOnScreen)
{
    // A named object, so that it lives until the end of the test and covers every view.
    const test::SchemeUnderTest scheme(GetParam());
    palette->selectItem(at(1));
    palette->getScrollablePanel()->SetFocus();
    struct Case {
        const char* name;
        KQPaletteViews view;
        wxColour picture;
    };
    const Case cases[] = {{"palette-list", KQPALETTE_VIEW_LIST, SmallColour},
                          {"palette-icons", KQPALETTE_VIEW_ICONS, LargeColour},
                          {"palette-thumbnails", KQPALETTE_VIEW_THUMBNAILS, ThumbnailColour},
                          {"palette-details", KQPALETTE_VIEW_DETAILS, SmallColour},
                          {"palette-own-pictures", KQPALETTE_VIEW_CUSTOM, OwnColour}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        palette->setView(c.view);
        palette->Refresh();
        test::settleFor(200);
        const wxImage shot = test::saveScreenshot(std::string(c.name) + "-" + test::schemeName(GetParam()));
        // Item 1 is selected and the other two are not, so the picture has to keep its colour in
        // both conditions. Two pixels in from the rectangle's corner lies inside the picture in
        // all five views.
        for (int i : {0, 1, 5}) {
            const wxPoint p = screen(*palette, palette->getItemRect(at(i)).GetTopLeft() + wxPoint(2, 2));
            EXPECT_EQ(test::pixelAt(shot, p.x, p.y), c.picture) << "picture of item " << i;
        }
        // Two pixels short of the palette's far corner, where no item reaches. The colour is
        // compared with a scheme slot, since it differs from one scheme to the next.
        const wxPoint hidden = screen(*palette, wxPoint(358, 298));
        EXPECT_TRUE(test::hasSlotColour(test::pixelAt(shot, hidden.x, hidden.y), GUIServices::ControlBackground))
            << "the background";
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, KQPalettePaintTest, ::testing::ValuesIn(test::kSchemes), test::schemeRowName);

} // namespace kq_palette_interaction_test
} // namespace wxUtils
