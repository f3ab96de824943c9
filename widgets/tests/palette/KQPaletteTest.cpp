// The palette's model: the rectangles each view lays out, label measures,
// hit tests on edges, images by type, removal (which must leave nothing
// pointing at the removed item), view changes and text wrapping.
#include "widgets/palette/KQPalette.h"

#include "widgets/controls/KQScrollBar.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <vector>

namespace wxUtils {
namespace kq_palette_test {

using P = KQPalette;

// Checks the palette through its own calls, without simulated input: a helper creates a frame and
// a palette filled with plain items of one type, and the tests read rectangles, selection, images
// and return values. Fixed image sizes make the expected rectangles computable, and a subclass
// counts the layouts. Items that are added have no rectangle until a layout runs, so the helper
// ends with one. A test that takes an item out of the palette deletes it itself, while the rest
// goes with the frame.
wxImage* solid(int width, int height)
{
    auto* image = new wxImage(width, height);
    image->SetRGB(wxRect(0, 0, width, height), 90, 140, 60);
    return image;
}

/// Counts layouts and shows the label measures.
class ProbePalette : public KQPalette {
public:
    // Counts before forwarding, so layouts that the palette starts itself through the virtual call
    // are included along with direct ones.
    bool Layout() override
    {
        ++layouts;
        return KQPalette::Layout();
    }
    using KQPalette::getLongestLabelWidth;
    int layouts = 0;
};

class KQPaletteTest : public ::testing::Test {
protected:
    /// A palette of `width` by 200 with the style and `count` items of type
    /// 1 (thumbnail 40x30, large 24x24, small 12x10, no own image).
    ProbePalette* make(unsigned long style, int width = 300, int count = 4)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "palette", wxPoint(30, 30), wxSize(width + 40, 260));
        auto* palette = new ProbePalette;
        EXPECT_TRUE(palette->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(width, 200), style));
        // Sets the exact size once more after creation, because the wrapping of rows and the page
        // size in the tests depend on it.
        palette->SetSize(0, 0, width, 200);
        palette->setItemTypeImages(1, solid(40, 30), solid(24, 24), solid(12, 10), nullptr);
        // The items have neither an image nor a description, so their pictures come from the
        // images set for type 1 or from the defaults.
        for (int i = 0; i < count; ++i)
            palette->addPaletteItem(wxString::Format("item %d", i), nullptr, 1, wxString(), nullptr);
        palette->Layout();
        return palette;
    }
    void TearDown() override
    {
        // Null when the test opened no frame or has already destroyed its last one, as the view
        // test does.
        if (frame)
            frame->Destroy();
        test::yieldToToolkit();
    }
    wxFrame* frame = nullptr;
};

TEST_F(KQPaletteTest, EachViewPlacesItsItems)
{
    constexpr unsigned long Standard = P::KQPALETTE_STANDARD_VIEWS;
    struct Case {
        const char* what;
        unsigned long style;
        KQPaletteViews view;
        int width;
        std::vector<wxRect> rects;
        wxSize content;
    };
    // Each case lists three of the four items; the fourth shows in the content size. In the list,
    // rows are 12 apart, so the fourth starts at 38 and ends at 52, and a margin of 2 gives 54. At
    // width 100 the third icon would span 84 to 108 and so moves to the next row, at 12 + 24 + 12
    // = 48.
    const Case cases[] = {
        {"list: small images down a column", Standard, KQPALETTE_VIEW_LIST, 300,
         {{2, 2, 27, 14}, {2, 14, 27, 14}, {2, 26, 27, 14}}, {31, 54}},
        {"details: rows overlapping by a pixel", Standard, KQPALETTE_VIEW_DETAILS, 300,
         {{2, 2, 27, 13}, {2, 14, 27, 13}, {2, 26, 27, 13}}, {31, 53}},
        {"icons: a row of large images", Standard, KQPALETTE_VIEW_ICONS, 300,
         {{12, 12, 24, 24}, {48, 12, 24, 24}, {84, 12, 24, 24}}, {54, 48}},
        {"icons: the row wraps at the client width", Standard, KQPALETTE_VIEW_ICONS, 100,
         {{12, 12, 24, 24}, {48, 12, 24, 24}, {12, 48, 24, 24}}, {54, 84}},
        {"thumbnails", Standard, KQPALETTE_VIEW_THUMBNAILS, 300,
         {{24, 16, 40, 30}, {88, 16, 40, 30}, {152, 16, 40, 30}}, {94, 70}},
        {"thumbnails: the second row starts at the row bottom", Standard, KQPALETTE_VIEW_THUMBNAILS, 150,
         {{24, 16, 40, 30}, {88, 16, 40, 30}, {24, 70, 40, 30}}, {94, 124}},
        {"own pictures (the default own image)", Standard, KQPALETTE_VIEW_CUSTOM, 300,
         {{24, 16, 32, 32}, {80, 16, 32, 32}, {136, 16, 32, 32}}, {86, 72}},
        {"free layout without the standard views", 0, KQPALETTE_VIEW_LIST, 100,
         {{6, 6, 32, 32}, {44, 6, 32, 32}, {6, 44, 32, 32}}, {44, 82}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbePalette* palette = make(c.style, c.width);
        palette->setView(c.view);
        // Setting a view that is already current lays nothing out, so the list cases need this
        // explicit call.
        palette->Layout();
        for (size_t i = 0; i < c.rects.size(); ++i)
            EXPECT_EQ(palette->getItemRect(palette->getPaletteItem(static_cast<int>(i))), c.rects[i]) << i;
        EXPECT_EQ(palette->getContentSize(), c.content);
        frame->Destroy();
        // Cleared so that neither the next `make` nor `TearDown` deals with a destroyed frame.
        frame = nullptr;
        test::yieldToToolkit();
    }
}

TEST_F(KQPaletteTest, ListColumnsBreakAboveTheHorizontalBar)
{
    frame = new wxFrame(nullptr, wxID_ANY, "palette", wxPoint(30, 30), wxSize(300, 140));
    auto* palette = new KQPalette;
    ASSERT_TRUE(palette->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(260, 90), P::KQPALETTE_STANDARD_VIEWS));
    palette->SetSize(0, 0, 260, 90);
    palette->setItemTypeImages(1, nullptr, nullptr, solid(12, 10), nullptr);
    for (int i = 0; i < 20; ++i)
        palette->addPaletteItem("x", nullptr, 1, wxString(), nullptr);
    palette->Layout();
    // The usable height ends where the horizontal scroll bar starts, and the bar is as high as its
    // buttons.
    const int limit = 90 - palette->getHorizontalScrollBar()->getButtonSize().y;
    int columns = 0;
    for (const KQPaletteItem* item : palette->getItemsList()) {
        const wxRect r = palette->getItemRect(item);
        // The 2 added is the margin below an item, which also has to fit above the bar.
        EXPECT_LT(r.y + r.height + 2, limit) << "item reaches the bar";
        // Every column has one item at the top margin, so counting items with y 2 counts the
        // columns.
        columns += r.y == 2;
        // An item is 27 wide with this image and columns keep 2 between them, so the left edges
        // are 2, 31, 60 and so on.
        EXPECT_EQ((r.x - 2) % 29, 0) << "columns are W + m apart";
    }
    // Makes sure a break took place at all: twenty rows 12 apart need about 240 pixels, far more
    // than the 90 available.
    EXPECT_GT(columns, 1);
}

TEST_F(KQPaletteTest, ItemsAddedWithoutALayoutHaveNoPlaceAndHiddenOnesNone)
{
    ProbePalette* palette = make(P::KQPALETTE_STANDARD_VIEWS, 300, 2);
    KQPaletteItem* late = palette->addPaletteItem("late", nullptr, 2, wxString(), nullptr);
    // The item is in the palette but no layout has run since it was added.
    EXPECT_EQ(palette->getItemRect(late), P::NoRect);
    palette->showItemsOfType(1, false); // lays out
    EXPECT_EQ(palette->getItemRect(palette->getPaletteItem(0)), P::NoRect);
    // With type 1 hidden the late item takes the first place. A 12 by 10 image gives 27 by 14 in
    // this view, so the default 16 by 16 gives 31 by 20, the same 15 and 4 more.
    EXPECT_EQ(palette->getItemRect(late), wxRect(2, 2, 31, 20)) << "first, with the default small image";
}

TEST_F(KQPaletteTest, SettingTheCurrentViewDoesNothing)
{
    ProbePalette* palette = make(P::KQPALETTE_STANDARD_VIEWS);
    // `make` has already laid the palette out, so only the difference from this count matters. The
    // list is the view a new palette starts with.
    const int before = palette->layouts;
    palette->setView(KQPALETTE_VIEW_LIST);
    EXPECT_EQ(palette->layouts, before);
    palette->setView(KQPALETTE_VIEW_ICONS);
    EXPECT_EQ(palette->layouts, before + 1);
    EXPECT_EQ(palette->getCurrentView(), KQPALETTE_VIEW_ICONS);
}

TEST_F(KQPaletteTest, HitTestsMissEveryEdge)
{
    ProbePalette* palette = make(P::KQPALETTE_STANDARD_VIEWS);
    palette->setView(KQPALETTE_VIEW_THUMBNAILS); // first item at (24, 16, 40, 30)
    KQPaletteItem* first = palette->getPaletteItem(0);
    // Hits need a point strictly inside: x from 25 to 63 and y from 17 to 45. The edge values 24
    // and 16 miss, and so do 64 and 46, where the size ends.
    const struct {
        wxPoint at;
        KQPaletteItem* expected;
    } cases[] = {{{25, 17}, first}, {{63, 45}, first}, {{24, 20}, nullptr}, {{30, 16}, nullptr},
                 {{64, 20}, nullptr}, {{30, 46}, nullptr}, {{5, 5}, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(palette->doHitTest(c.at), c.expected) << c.at.x << "," << c.at.y;
}

TEST_F(KQPaletteTest, LongLabelsCountAsTheAlphabetOnlyAfterARemoval)
{
    ProbePalette* palette = make(P::KQPALETTE_STANDARD_VIEWS | P::KQPALETTE_SHOW_LABELS, 300, 0);
    const wxString longLabel(L'W', 43);
    KQPaletteItem* longItem = palette->addPaletteItem(longLabel, nullptr, 1, wxString(), nullptr);
    EXPECT_EQ(palette->getLongestLabelWidth(), 0) << "43 characters never become the longest label when added";
    KQPaletteItem* shortItem = palette->addPaletteItem("abc", nullptr, 1, wxString(), nullptr);
    EXPECT_EQ(palette->getLongestLabelWidth(), shortItem->getTextWidth());
    // Confirms that the long label really is the wider one, so the width above was not chosen for
    // being the largest.
    EXPECT_GT(longItem->getTextWidth(), shortItem->getTextWidth());

    ASSERT_TRUE(palette->removePaletteItem(shortItem));
    delete shortItem;
    int alphabet = 0, height = 0;
    palette->GetTextExtent(P::LabelAlphabet, &alphabet, &height, nullptr, nullptr, &palette->getFont());
    // Removal measures the remaining labels anew, and there the 43 character label counts with the
    // width of the alphabet string instead of its own.
    EXPECT_EQ(palette->getLongestLabelWidth(), alphabet);
    // The list view's columns are as wide as the longest label allows.
    EXPECT_EQ(palette->getScrollLineColumn(), 12 + alphabet + 4 + 2);
}

TEST_F(KQPaletteTest, ARemovedItemLeavesTheSelectionAndTheAnchor)
{
    // The caller deletes a removed item: the selection and the anchor must
    // not keep pointing at it.
    ProbePalette* palette = make(P::KQPALETTE_STANDARD_VIEWS | P::KQPALETTE_MULTIPLE_SELECTION);
    // Both pointers are taken before the removal, since an index may name another item afterwards.
    KQPaletteItem* a = palette->getPaletteItem(0);
    KQPaletteItem* b = palette->getPaletteItem(1);
    palette->selectItem(a);
    palette->selectItem(b);
    // The item selected last is the anchor, so removing `b` touches both the selection and the
    // anchor.
    ASSERT_EQ(palette->getLastSelected(), b);
    ASSERT_TRUE(palette->removePaletteItem(b));
    delete b;
    EXPECT_EQ(palette->getSelectedItems(), (P::Items{a}));
    EXPECT_EQ(palette->getLastSelected(), nullptr);
    EXPECT_EQ(palette->getPaletteItemCount(), 3);
    EXPECT_FALSE(palette->removePaletteItem(b)) << "not in the palette any more";
}

TEST_F(KQPaletteTest, ClearingThePaletteForgetsItemsSelectionAndTypeImages)
{
    ProbePalette* palette = make(P::KQPALETTE_STANDARD_VIEWS);
    // Type 9 was given no images, so this is the palette's default. Getting the same pointer for
    // type 1 after the clear shows that its own images are gone.
    const wxImage* defaultLarge = palette->getItemTypeImage(9, KQPALETTE_ICON_LARGE);
    palette->selectItem(palette->getPaletteItem(1));
    palette->clearPalette();
    EXPECT_EQ(palette->getPaletteItemCount(), 0);
    EXPECT_EQ(palette->getPaletteItem(0), nullptr);
    EXPECT_TRUE(palette->getSelectedItems().empty());
    EXPECT_EQ(palette->getLastSelected(), nullptr);
    EXPECT_EQ(palette->getItemTypeImage(1, KQPALETTE_ICON_LARGE), defaultLarge);
}

TEST_F(KQPaletteTest, SelectionKeepsOrderAndTheAnchor)
{
    ProbePalette* palette = make(P::KQPALETTE_STANDARD_VIEWS);
    KQPaletteItem* a = palette->getPaletteItem(0);
    KQPaletteItem* c = palette->getPaletteItem(2);
    EXPECT_EQ(palette->getSelectedItem(), nullptr);
    // `selectItem` adds to the selection even without the multiple selection style. Item `c` was
    // selected first and is the one `getSelectedItem` returns, while `a`, selected last, is the
    // anchor.
    palette->selectItem(c);
    palette->selectItem(a);
    EXPECT_EQ(palette->getSelectedItem(), c);
    EXPECT_EQ(palette->getLastSelected(), a);
    EXPECT_TRUE(palette->unselectItem(c));
    // The second call finds the item no longer selected and reports that nothing changed.
    EXPECT_FALSE(palette->unselectItem(c));
    palette->clearSelectedItems();
    EXPECT_TRUE(palette->getSelectedItems().empty());
    EXPECT_EQ(palette->getLastSelected(), nullptr);
}

TEST_F(KQPaletteTest, ImagesComeFromTheItemTheTypeOrTheDefaults)
{
    ProbePalette* palette = make(P::KQPALETTE_STANDARD_VIEWS, 300, 0);
    wxImage* typeLarge = palette->getItemTypeImage(1, KQPALETTE_ICON_LARGE);
    ASSERT_NE(typeLarge, nullptr);
    EXPECT_EQ(typeLarge->GetSize(), wxSize(24, 24));
    // A type that has images keeps them.
    palette->setItemTypeImages(1, nullptr, solid(5, 5), nullptr, nullptr);
    // The second set for type 1 is not taken over: the pointer is still the one from `make`, not
    // the 5 by 5 image.
    EXPECT_EQ(palette->getItemTypeImage(1, KQPALETTE_ICON_LARGE), typeLarge);
    // Null entries and unknown types fall back to the defaults.
    const wxImage* defaultOwn = palette->getItemTypeImage(7, KQPALETTE_ICON_OWN);
    ASSERT_NE(defaultOwn, nullptr);
    // `make` passed null for the own picture of type 1, so the lookup gives the same default as
    // for the unknown type 7.
    EXPECT_EQ(palette->getItemTypeImage(1, KQPALETTE_ICON_OWN), defaultOwn);
    const struct {
        KQPaletteIconType kind;
        int side;
    } defaults[] = {{KQPALETTE_ICON_THUMBNAIL, 64}, {KQPALETTE_ICON_LARGE, 32}, {KQPALETTE_ICON_SMALL, 16},
                    {KQPALETTE_ICON_OWN, 32}};
    for (const auto& d : defaults)
        EXPECT_EQ(palette->getItemTypeImage(9, d.kind)->GetSize(), wxSize(d.side, d.side)) << d.kind;
    palette->setDefaultImages(nullptr, nullptr, solid(8, 8), nullptr);
    EXPECT_EQ(palette->getItemTypeImage(9, KQPALETTE_ICON_SMALL)->GetSize(), wxSize(8, 8));

    KQPaletteItem* own = palette->addPaletteItem("own", solid(10, 11), 1, wxString(), nullptr);
    EXPECT_EQ(palette->getItemImage(own, KQPALETTE_ICON_OWN), own->getImage());
    // An item's own picture answers only for the own kind; a large icon still comes from the
    // item's type.
    EXPECT_EQ(palette->getItemImage(own, KQPALETTE_ICON_LARGE), typeLarge);
}

TEST_F(KQPaletteTest, RenderListTakesTheItemsInViewAndRefusesUnknownViews)
{
    ProbePalette* palette = make(P::KQPALETTE_STANDARD_VIEWS, 300, 40);
    palette->setView(KQPALETTE_VIEW_THUMBNAILS);
    // Starts with an entry so that the check below shows the list being emptied even when the view
    // is refused.
    P::Items out{palette->getPaletteItem(0)};
    EXPECT_FALSE(palette->formatRenderList(5, &out));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(palette->formatRenderList(KQPALETTE_VIEW_THUMBNAILS, &out));
    const wxSize page = palette->getScrollablePanel()->GetClientSize();
    ASSERT_FALSE(out.empty());
    EXPECT_LT(out.size(), palette->getItemsList().size()) << "only the page's items are painted";
    for (const KQPaletteItem* item : palette->getItemsList()) {
        const wxRect r = palette->getItemRect(item);
        // The palette is not scrolled, so only the right and bottom limits matter. An item that is
        // partly cut off there still belongs to the page.
        const bool onPage = r.y < page.y && r.x < page.x;
        // Requires exactly one entry for an item on the page, which catches a missing item as well
        // as a repeated one.
        EXPECT_EQ(std::count(out.begin(), out.end(), item) == 1, onPage) << r.x << "," << r.y;
    }
}

TEST_F(KQPaletteTest, WrappedLabelsFitTheBox)
{
    ProbePalette* palette = make(P::KQPALETTE_STANDARD_VIEWS, 300, 0);
    wxClientDC dc(palette);
    dc.SetFont(palette->getFont());
    // The label is passed by reference and may be rewritten with breaks; one that fits comes back
    // unchanged.
    wxString fits = "short";
    const wxRect whole = P::wrapTextInMultiLineRect(dc, fits, 200, 100);
    EXPECT_EQ(fits, "short");
    EXPECT_EQ(whole.GetSize(), dc.GetTextExtent("short"));

    const int lineHeight = dc.GetTextExtent("Mg").y;
    // There is no space to break at, so the wrapping has to cut inside the word, and it marks each
    // cut with a space.
    wxString label = "averyveryverylonglabelthatcannotfit";
    const wxRect box = P::wrapTextInMultiLineRect(dc, label, 60, 3 * lineHeight);
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.width, 60);
    EXPECT_LE(box.height, 3 * lineHeight);
    EXPECT_TRUE(label.EndsWith(" "));
    // This tokenizer mode skips empty tokens, so the space at the end of the label does not count
    // as another line.
    wxStringTokenizer lines(label, " ", wxTOKEN_STRTOK);
    int count = 0;
    wxString joined;
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken();
        EXPECT_LE(dc.GetTextExtent(line).x, 60) << line;
        joined += line;
        ++count;
    }
    EXPECT_GE(count, 2);
    // Only a prefix is asked for, because text beyond the three lines may be dropped. No character
    // may be lost or changed before that point.
    EXPECT_TRUE(wxString("averyveryverylonglabelthatcannotfit").StartsWith(joined)) << joined;
}

} // namespace kq_palette_test
} // namespace wxUtils
