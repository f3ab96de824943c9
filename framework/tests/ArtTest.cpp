// The dock art and the tab art on real windows: panes without caption or
// gripper, sashes in the dialog edge colour, tab sizes, the buttons, and
// the notebook's close button repainted in a new scheme's colours (read
// back from screenshots).
#include "framework/layouts/DockArt.h"
#include "framework/layouts/TabArt.h"
#include "framework/tests/ColourFixture.h"
#include "widgets/GUIServices.h"
#include "widgets/tests/ScreenCapture.h"
#include "widgets/tests/SettleUntil.h"

#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/imagpng.h>

#include <filesystem>
#include <ostream>

// Colours print as (r, g, b) in failure messages.
inline void PrintTo(const wxColour& colour, std::ostream* out)
{
    *out << "(" << int(colour.Red()) << ", " << int(colour.Green()) << ", " << int(colour.Blue()) << ")";
}

namespace VEK::testing {
namespace art_test {

using wxUtils::test::captureXScreen;
using wxUtils::test::settleUntil;

wxColour pixel(const wxImage& image, const wxPoint& at)
{
    return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y));
}

void saveScreenshot(const wxImage& image, const char* name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::filesystem::create_directories(KALVORA_SCREENSHOT_DIR);
    image.SaveFile(wxString(KALVORA_SCREENSHOT_DIR) + "/" + name, wxBITMAP_TYPE_PNG);
}

const wxUtils::GUIServices& gui() { return *wxUtils::GUIServices::getInstance(); }

class ArtTest : public ColourTest {
protected:
    void SetUp() override
    {
        ColourTest::SetUp();
        colours->init();
        frame = new wxFrame(nullptr, wxID_ANY, "art", wxPoint(40, 40), wxSize(480, 320));
    }
    void TearDown() override
    {
        frame->Destroy();
        wxUtils::test::yieldToToolkit();
        ColourTest::TearDown();
    }
    /// Shows the frame and waits until it is drawn.
    void show()
    {
        frame->Show();
        settleUntil([this] { return frame->IsShownOnScreen(); });
        for (int i = 0; i < 20; ++i) {
            wxUtils::test::yieldToToolkit();
            wxMilliSleep(10);
        }
    }

    wxFrame* frame = nullptr;
};

TEST_F(ArtTest, DockArtSizesAndColours)
{
    KQAuiDockArt art;
    struct Case {
        int id;
        int size;
    };
    for (const Case& c : {Case{wxAUI_DOCKART_SASH_SIZE, 3}, Case{wxAUI_DOCKART_CAPTION_SIZE, 0},
                          Case{wxAUI_DOCKART_GRIPPER_SIZE, 0}, Case{wxAUI_DOCKART_PANE_BORDER_SIZE, 0},
                          Case{wxAUI_DOCKART_PANE_BUTTON_SIZE, 14}, Case{wxAUI_DOCKART_SASH_COLOUR, 0}, Case{99, 0}})
        EXPECT_EQ(art.GetMetric(c.id), c.size) << c.id;
    art.SetMetric(wxAUI_DOCKART_SASH_SIZE, 10); // fixed
    EXPECT_EQ(art.GetMetric(wxAUI_DOCKART_SASH_SIZE), 3);
    EXPECT_FALSE(art.GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR).IsOk());
    EXPECT_EQ(art.GetFont(wxAUI_DOCKART_CAPTION_FONT), gui().getLargeFont());

    // A border: filled in the darker tint, its edges in the background
    // colour, its corners left in the fill.
    wxBitmap bitmap(20, 20);
    wxMemoryDC dc(bitmap);
    wxAuiPaneInfo pane;
    art.DrawBorder(dc, nullptr, wxRect(2, 2, 10, 8), pane);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(pixel(image, {6, 6}), gui().getDialogDarkerTintColour());
    EXPECT_EQ(pixel(image, {6, 2}), gui().getDialogBackgroundColour());  // top
    EXPECT_EQ(pixel(image, {6, 9}), gui().getDialogBackgroundColour());  // bottom
    EXPECT_EQ(pixel(image, {2, 5}), gui().getDialogBackgroundColour());  // left
    EXPECT_EQ(pixel(image, {11, 5}), gui().getDialogBackgroundColour()); // right
    EXPECT_EQ(pixel(image, {2, 2}), gui().getDialogDarkerTintColour());  // a corner
}

TEST_F(ArtTest, PanesHaveNoCaptionOrGripperAndThinSashesInTheEdgeColour)
{
    wxAuiManager manager(frame);
    manager.SetArtProvider(new KQAuiDockArt);
    auto* left = new wxWindow(frame, wxID_ANY);
    auto* centre = new wxWindow(frame, wxID_ANY);
    left->SetBackgroundColour(*wxWHITE);
    centre->SetBackgroundColour(*wxWHITE);
    manager.AddPane(left, wxAuiPaneInfo().Name("left").Caption("Left").Left().Gripper(true).BestSize(150, -1));
    manager.AddPane(centre, wxAuiPaneInfo().Name("centre").Caption("Centre").CenterPane());
    manager.Update();
    show();

    // The windows start at the top (the docking manager leaves one pixel
    // above a docked pane): no caption bar, no gripper.
    EXPECT_EQ(left->GetPosition(), wxPoint(0, 1));
    EXPECT_EQ(centre->GetPosition().y, 0);
    // Between them: a sash of three pixels.
    const int sashStart = left->GetRect().GetRight() + 1;
    EXPECT_EQ(centre->GetPosition().x - sashStart, 3);

    const wxImage screen = captureXScreen();
    ASSERT_TRUE(screen.IsOk());
    saveScreenshot(screen, "art-dock-sash.png");
    for (int x = sashStart; x < sashStart + 3; ++x)
        EXPECT_EQ(pixel(screen, frame->ClientToScreen(wxPoint(x, 40))), wxColour(40, 40, 40)) << x;
    manager.UnInit();
}

TEST_F(ArtTest, TabsAreTheirCaptionPlusTwentyThreeWideAndOfferNoDropDown)
{
    KQAuiTabArt art;
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(gui().getLargeFont());
    const wxSize text = dc.GetTextExtent("Attributes");
    int extent = 0;
    EXPECT_EQ(art.GetTabSize(dc, nullptr, "Attributes", wxBitmapBundle(), true, 0, &extent),
              wxSize(text.x + 23, text.y));
    EXPECT_EQ(extent, text.x + 22);
    EXPECT_EQ(art.GetTabSize(dc, nullptr, "", wxBitmapBundle(), false, wxAUI_BUTTON_STATE_HIDDEN, &extent).x, 23);
    EXPECT_EQ(art.ShowDropDown(frame, wxAuiNotebookPageArray(), 0), -1);
    EXPECT_EQ(art.GetIndentSize(), 0);
    art.SetFlags(wxAUI_NB_TOP);
    EXPECT_EQ(art.GetFlags(), unsigned(wxAUI_NB_TOP));
}

TEST_F(ArtTest, APressedButtonIsDrawnOnePixelOffAndReportedInPlace)
{
    KQAuiTabArt art;
    const wxRect in(0, 0, 40, 24);
    const auto draw = [&](int state, wxRect& out) {
        wxBitmap bitmap(40, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        art.DrawButton(dc, frame, in, wxAUI_BUTTON_RIGHT, state, wxRIGHT, &out);
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    };
    wxRect normal, pressed;
    const wxImage up = draw(wxAUI_BUTTON_STATE_NORMAL, normal);
    const wxImage down = draw(wxAUI_BUTTON_STATE_PRESSED, pressed);
    // Placed at the right, centred less two pixels.
    EXPECT_EQ(normal, wxRect(24, 12 - 8 - 2, 16, 16));
    EXPECT_EQ(pressed, normal);
    const wxColour edge = gui().getControlEdgeColour();
    EXPECT_EQ(pixel(up, normal.GetTopLeft()), edge);
    EXPECT_EQ(pixel(down, normal.GetTopLeft()), *wxWHITE);
    EXPECT_EQ(pixel(down, normal.GetTopLeft() + wxPoint(1, 1)), edge);

    // A button the art does not draw leaves the rectangle as it was.
    wxRect untouched(1, 2, 3, 4);
    wxBitmap bitmap(40, 24);
    wxMemoryDC dc(bitmap);
    art.DrawButton(dc, frame, in, wxAUI_BUTTON_PIN, 0, wxRIGHT, &untouched);
    EXPECT_EQ(untouched, wxRect(1, 2, 3, 4));
}

/// Remembers where the notebook's close button was last drawn.
class ProbeTabArt : public KQAuiTabArt {
public:
    explicit ProbeTabArt(wxWindow** window, wxRect* closeRect) : m_window(window), m_closeRect(closeRect) {}
    wxAuiTabArt* Clone() override { return new ProbeTabArt(m_window, m_closeRect); }
    void DrawButton(wxDC& dc, wxWindow* window, const wxRect& inRect, int bitmapId, int buttonState, int orientation,
                    wxRect* outRect) override
    {
        KQAuiTabArt::DrawButton(dc, window, inRect, bitmapId, buttonState, orientation, outRect);
        if (bitmapId == wxAUI_BUTTON_CLOSE && outRect) {
            *m_window = window;
            *m_closeRect = *outRect;
        }
    }

private:
    wxWindow** m_window;
    wxRect* m_closeRect;
};

TEST_F(ArtTest, AfterASchemeChangeTheCloseButtonIsDrawnInTheNewColours)
{
    wxWindow* tabs = nullptr;
    wxRect close;
    auto* notebook =
        new wxAuiNotebook(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_NB_TOP | wxAUI_NB_CLOSE_BUTTON);
    notebook->SetArtProvider(new ProbeTabArt(&tabs, &close));
    notebook->AddPage(new wxWindow(notebook, wxID_ANY), "Attributes");
    notebook->AddPage(new wxWindow(notebook, wxID_ANY), "Curves");
    frame->SendSizeEvent();
    show();
    settleUntil([&] { return tabs != nullptr; });
    ASSERT_NE(tabs, nullptr);

    // The pattern's stroke at (3, 4) of the 16 x 16 button, its background
    // at (1, 3), the edge fill at (0, 5). The button sticks out above the
    // tab row (it is centred two pixels high), so its top rows are not seen.
    const auto expectButton = [&](const wxImage& screen, const char* when) {
        const wxPoint origin = tabs->ClientToScreen(close.GetTopLeft());
        const wxColour stroke = wxUtils::GUIServices::alphaBlend(gui().getDialogBackgroundColour(),
                                                                 gui().getDialogSelectedTextColour(), 0.3f);
        EXPECT_EQ(pixel(screen, origin + wxPoint(3, 4)), stroke) << when;
        EXPECT_EQ(pixel(screen, origin + wxPoint(1, 3)), gui().getDialogDarkerTintColour()) << when;
        EXPECT_EQ(pixel(screen, origin + wxPoint(0, 5)), gui().getControlEdgeColour()) << when;
    };
    const wxImage before = captureXScreen();
    ASSERT_TRUE(before.IsOk());
    saveScreenshot(before, "art-close-button-standard.png");
    expectButton(before, "standard scheme");
    const wxColour oldStroke = pixel(before, tabs->ClientToScreen(close.GetTopLeft()) + wxPoint(3, 4));

    // A scheme of other colours, made active as a user would in the editor.
    colours->addColourScheme("Night");
    const int night = colours->getColourSchemeIndex("Night");
    colours->freeze();
    colours->setDisplayItemColour(night, APPLICATION_GROUP, "Window Background", wxColour(30, 40, 90));
    colours->setDisplayItemColour(night, APPLICATION_GROUP, "Window Selected Text", wxColour(250, 220, 40));
    colours->setDisplayItemColour(night, APPLICATION_GROUP, "Control Edges", wxColour(200, 30, 30));
    colours->thaw();
    colours->setActiveColourScheme("Night");
    for (int i = 0; i < 20; ++i) {
        wxUtils::test::yieldToToolkit();
        wxMilliSleep(10);
    }
    const wxImage after = captureXScreen();
    saveScreenshot(after, "art-close-button-night.png");
    expectButton(after, "night scheme");
    EXPECT_EQ(pixel(after, tabs->ClientToScreen(close.GetTopLeft()) + wxPoint(0, 5)), wxColour(200, 30, 30));
    EXPECT_NE(pixel(after, tabs->ClientToScreen(close.GetTopLeft()) + wxPoint(3, 4)), oldStroke);
}

} // namespace art_test
} // namespace VEK::testing
