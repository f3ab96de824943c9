// The built-in icons as a program's tool bars show them: every registered
// name looked up into a toolkit icon, put on tool bar buttons in a shown
// window, and read back from the screen pixel for pixel (screenshot
// builtin-icons-toolbars.png).
#include "framework/tests/WindowManagerFixture.h"
#include "framework/windows/BuiltinIcons.h"
#include "framework/windows/XPMData.h"
#include "widgets/GUIServices.h"
#include "widgets/controls/KQButton.h"
#include "widgets/shell/KQToolBar.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/tests/ScreenCapture.h"
#include "widgets/tests/SettleUntil.h"

#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/imagpng.h>
#include <wx/sizer.h>

#include <filesystem>
#include <string>
#include <vector>

namespace VEK::testing {
namespace builtin_icons_tool_bar_test {

class BuiltinIconsToolBarTest : public WindowManagerFixture,
                                public ::testing::WithParamInterface<wxUtils::test::Scheme> {
protected:
    /// The registered names, in the registry's order.
    std::vector<std::wstring> registeredNames()
    {
        run("names = table.concat(app.getXPMnames(), ',')");
        std::vector<std::wstring> names(1);
        for (const char c : global("names")) {
            if (c == ',')
                names.emplace_back();
            else
                names.back().push_back(static_cast<wchar_t>(c));
        }
        return names;
    }
};

void saveScreenshot(const wxImage& image, const char* name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::filesystem::create_directories(KALVORA_SCREENSHOT_DIR);
    image.SaveFile(wxString(KALVORA_SCREENSHOT_DIR) + "/" + name, wxBITMAP_TYPE_PNG);
}

TEST_P(BuiltinIconsToolBarTest, EveryRegisteredIconShowsOnAToolBarAsDrawn)
{
    const wxUtils::test::SchemeUnderTest scheme(GetParam());
    Icons::registerXPMsWithWindowManager();
    const std::vector<std::wstring> names = registeredNames();
    ASSERT_EQ(names.size(), 100u);

    // Four bars of 25 buttons, the 32-pixel logo on a large button.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "icons", wxPoint(20, 20), wxDefaultSize);
    auto* column = new wxBoxSizer(wxVERTICAL);
    std::vector<wxUtils::KQToolBar*> bars;
    struct Tool {
        std::wstring name;
        wxUtils::KQButton* button;
        wxImage picture;
    };
    std::vector<Tool> tools;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i % 25 == 0) {
            bars.push_back(new wxUtils::KQToolBar(frame, wxID_ANY));
            column->Add(bars.back(), 0, wxEXPAND);
        }
        wxIcon icon;
        ASSERT_TRUE(windows->lookupXPM(names[i], &icon)) << names[i];
        ASSERT_TRUE(icon.IsOk()) << names[i];
        wxBitmap bitmap;
        bitmap.CopyFromIcon(icon);
        const int id = 1000 + static_cast<int>(i);
        wxUtils::KQButton* button =
            icon.GetWidth() > 22 ? bars.back()->addLargeButton(id, bitmap) : bars.back()->addButton(id, bitmap);
        tools.push_back({names[i], button, bitmap.ConvertToImage()});
    }
    frame->SetSizerAndFit(column);
    frame->Show();
    wxUtils::test::settleUntil([&] { return frame->IsShownOnScreen() && tools.back().button->GetSize().x > 0; });
    wxMilliSleep(200);
    wxUtils::test::yieldToToolkit();

    const wxImage screen = wxUtils::test::captureXScreen();
    ASSERT_TRUE(screen.IsOk());
    const wxRect area(frame->GetScreenPosition(), frame->GetClientSize());
    saveScreenshot(screen.GetSubImage(area.Intersect(wxRect(0, 0, screen.GetWidth(), screen.GetHeight()))),
                   ("builtin-icons-toolbars-" + wxUtils::test::schemeName(GetParam()) + ".png").c_str());

    // Each opaque pixel of a picture is on the screen at its place in the
    // button, in the colour of the button's normal image (the widgets soften
    // a picture's outer corners against the background): that image is
    // centred in the client area less a one-pixel border, with the picture
    // three pixels inside it.
    const wxUtils::GUIServices& gui = *wxUtils::GUIServices::getInstance();
    for (const Tool& tool : tools) {
        const wxImage shown = gui.generateNormalBitmap(wxBitmap(tool.picture)).ConvertToImage();
        const wxRect content = wxRect(tool.button->GetClientSize()).Deflate(1);
        const wxPoint origin =
            tool.button->GetScreenPosition() + wxPoint(content.x + (content.width - shown.GetWidth()) / 2 + 3,
                                                       content.y + (content.height - shown.GetHeight()) / 2 + 3);
        // The button's own background, beside the picture.
        const wxPoint corner = tool.button->GetScreenPosition() + wxPoint(content.x + 1, content.y + 1);
        const wxColour background(screen.GetRed(corner.x, corner.y), screen.GetGreen(corner.x, corner.y),
                                  screen.GetBlue(corner.x, corner.y));
        int opaque = 0, wrong = 0, standingOut = 0;
        for (int y = 0; y < tool.picture.GetHeight(); ++y)
            for (int x = 0; x < tool.picture.GetWidth(); ++x) {
                if (tool.picture.IsTransparent(x, y))
                    continue;
                ++opaque;
                const wxPoint at = origin + wxPoint(x, y);
                const wxColour seen(screen.GetRed(at.x, at.y), screen.GetGreen(at.x, at.y), screen.GetBlue(at.x, at.y));
                standingOut += wxUtils::test::reads(GetParam(), seen, background, 0.2f) ? 1 : 0;
                if (screen.GetRed(at.x, at.y) != shown.GetRed(x + 3, y + 3) ||
                    screen.GetGreen(at.x, at.y) != shown.GetGreen(x + 3, y + 3) ||
                    screen.GetBlue(at.x, at.y) != shown.GetBlue(x + 3, y + 3))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << tool.name << ": " << wrong << " of " << opaque << " pixels differ";
        EXPECT_EQ(opaque == 0, tool.name == L"blank16") << tool.name;
        // The "...White" pictures are drawn for dark backgrounds.
        if (opaque > 0 && tool.name.find(L"White") == std::wstring::npos) {
            EXPECT_GT(standingOut, 0) << tool.name << " does not stand out from its button "
                                      << background.GetAsString();
        }
    }
    frame->Destroy();
    wxUtils::test::yieldToToolkit();
}

INSTANTIATE_TEST_SUITE_P(Schemes, BuiltinIconsToolBarTest, ::testing::ValuesIn(wxUtils::test::kSchemes),
                         wxUtils::test::schemeRowName);

} // namespace builtin_icons_tool_bar_test
} // namespace VEK::testing
