// The attribute editor's title bar: the fill colour from the object colour,
// where the name and the type labels go, and what it paints (pixels of an
// off-screen render).
#include "editors/attributes/XAttributeListTitle.h"

#include "widgets/GUIServices.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <memory>

namespace KQXUI::test {
namespace x_attribute_list_title_test {

class XAttributeListTitleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "title", wxDefaultPosition, wxSize(400, 100));
        title = new XAttributeListTitle(frame);
    }
    void TearDown() override { frame->Destroy(); }

    /// The bar as it paints at `width` pixels.
    wxImage render(int width)
    {
        wxBitmap bitmap(width, XAttributeListTitle::Height, 24);
        {
            wxMemoryDC dc(bitmap);
            title->paint(dc, wxSize(width, XAttributeListTitle::Height));
        }
        return bitmap.ConvertToImage();
    }
    XAttributeListTitle::TextLayout layout(int width)
    {
        wxBitmap bitmap(1, 1, 24);
        wxMemoryDC dc(bitmap);
        return title->layoutText(dc, wxSize(width, XAttributeListTitle::Height));
    }
    static bool isDark(const wxImage& image, int x, int y)
    {
        return image.GetRed(x, y) < 110 && image.GetGreen(x, y) < 110 && image.GetBlue(x, y) < 110;
    }
    /// The leftmost and rightmost columns with a dark (text) pixel inside
    /// the outline and clear of its corner arcs.
    static std::pair<int, int> inkColumns(const wxImage& image)
    {
        int first = -1;
        int last = -1;
        for (int x = XAttributeListTitle::Radius + 1; x < image.GetWidth() - XAttributeListTitle::Radius - 1; ++x)
            for (int y = 2; y < XAttributeListTitle::Height - 3; ++y)
                if (isDark(image, x, y)) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        return {first, last};
    }

    wxFrame* frame = nullptr;
    XAttributeListTitle* title = nullptr;
};

TEST_F(XAttributeListTitleTest, StartsWhiteEmptyAndTwentyTwoPixelsHigh)
{
    EXPECT_EQ(title->GetSize().GetHeight(), XAttributeListTitle::Height);
    const KQX::XColour& colour = title->GetColour();
    EXPECT_EQ(colour.Red + colour.Green + colour.Blue + colour.Alpha, 4.0f);
    EXPECT_TRUE(title->GetNameLabel().empty());
    EXPECT_TRUE(title->GetTypeLabel().empty());
}

// The fonts are measured once and shared by the titles made after: each is
// the theme's face found at 11 pixels, as a font measured afresh.
TEST_F(XAttributeListTitleTest, TitlesShareFontsMeasuredAsAFreshOne)
{
    const wxFont fresh(wxFontInfo(wxSize(0, 11))
                           .Family(wxFONTFAMILY_SWISS)
                           .FaceName(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName()));
    ASSERT_TRUE(fresh.IsOk());
    EXPECT_EQ(title->GetTypeFont(), fresh);
    EXPECT_EQ(title->GetNameFont(), fresh.Bold());
    EXPECT_EQ(title->GetNameFont().GetWeight(), wxFONTWEIGHT_BOLD);
    auto* next = new XAttributeListTitle(frame);
    EXPECT_TRUE(next->GetTypeFont().IsSameAs(title->GetTypeFont())) << "measured again";
    EXPECT_TRUE(next->GetNameFont().IsSameAs(title->GetNameFont())) << "measured again";
}

TEST_F(XAttributeListTitleTest, BarColourBlendsSixtyPercentOverMidGrey)
{
    struct Case {
        KQX::XColour colour;
        wxColour fill;
    };
    const Case cases[] = {
        {{1, 0, 0, 1}, wxColour(204, 51, 51)},
        {{1, 1, 1, 1}, wxColour(204, 204, 204)},
        {{0, 0, 0, 1}, wxColour(51, 51, 51)},
        {{0.5f, 0.25f, 1, 0}, wxColour(127, 89, 204)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XAttributeListTitle::barColour(c.colour), c.fill) << c.fill.GetAsString().ToStdString();
}

TEST_F(XAttributeListTitleTest, NameStartsAtEightAndTypeEndsAtWidthLessEight)
{
    title->SetNameLabel("joint1");
    title->SetTypeLabel("Joint");
    const XAttributeListTitle::TextLayout at300 = layout(300);
    EXPECT_EQ(at300.name, "joint1");
    EXPECT_EQ(at300.nameX, 8.0);
    EXPECT_EQ(at300.type, "Joint");
    EXPECT_EQ(at300.typeX + at300.typeWidth, 292.0);
    EXPECT_EQ(at300.top, 4.0);

    // The pixels agree: the text's ink lies just inside those edges.
    title->SetColour({1, 0, 0, 1});
    const wxImage image = render(300);
    const auto [first, last] = inkColumns(image);
    EXPECT_GE(first, 8);
    EXPECT_LE(first, 10);
    EXPECT_LE(last, 292);
    EXPECT_GE(last, 288);
}

class XAttributeListTitlePaintTest : public XAttributeListTitleTest,
                                     public ::testing::WithParamInterface<wxUtils::test::Scheme> {};

TEST_P(XAttributeListTitlePaintTest, PaintsTheBarInTheBlendedColourWithABlackOutline)
{
    const wxUtils::test::SchemeUnderTest scheme(GetParam());
    title->SetColour({1, 0, 0, 1});
    const wxImage image = render(300);
    EXPECT_EQ(wxColour(image.GetRed(3, 11), image.GetGreen(3, 11), image.GetBlue(3, 11)), wxColour(204, 51, 51));
    EXPECT_EQ(wxColour(image.GetRed(150, 11), image.GetGreen(150, 11), image.GetBlue(150, 11)), wxColour(204, 51, 51));
    // The top edge is the black pen; the corner outside the arc is the
    // dialog background.
    EXPECT_TRUE(isDark(image, 150, 0));
    const wxColour background = wxUtils::GUIServices::getInstance()->getDialogBackgroundColour();
    EXPECT_EQ(wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0)), background);
    EXPECT_FALSE(isDark(image, 0, 0)) << "the outline stands out from the background";
}

INSTANTIATE_TEST_SUITE_P(Schemes, XAttributeListTitlePaintTest, ::testing::ValuesIn(wxUtils::test::kSchemes),
                         wxUtils::test::schemeRowName);

TEST_F(XAttributeListTitleTest, LabelsShareTheBarAndAreCutWithAnEllipsis)
{
    // An empty type draws only the name.
    title->SetNameLabel("joint1");
    EXPECT_TRUE(layout(300).type.empty());

    // A long type is cut to what the name leaves, never overlapping it.
    title->SetTypeLabel("A type label far too long for the room that the name leaves it in this bar");
    const XAttributeListTitle::TextLayout cut = layout(200);
    EXPECT_TRUE(cut.type.EndsWith(wxString::FromUTF8("\u2026")) || cut.type.EndsWith("...")) << cut.type;
    EXPECT_LE(cut.typeX + cut.typeWidth, 192.0);
    EXPECT_GT(cut.nameWidth, 0.0);
    EXPECT_GE(cut.typeX, cut.nameX + cut.nameWidth + 8.0);

    // A long name is cut to the bar and leaves the type no room.
    title->SetNameLabel("a name much longer than the whole bar can show at once");
    const XAttributeListTitle::TextLayout narrow = layout(120);
    EXPECT_NE(narrow.name, title->GetNameLabel());
    EXPECT_TRUE(narrow.type.empty());
}

} // namespace x_attribute_list_title_test
} // namespace KQXUI::test
