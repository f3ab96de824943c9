// Whether an editor counts as shown follows the nearest window of its host
// chain that the docking layout knows by name.
#include "core/application/XScene.h"
#include "editors/base/XEditor.h"
#include "framework/layouts/LayoutManager.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

namespace EditorVisibilityTest {

/// An editor hosted by a given window.
class HostedEditor : public KQXUI::XEditor {
public:
    HostedEditor(KQX::XScene& scene, wxWindow* host) : XEditor(scene), m_host(host) {}
    wxWindow* Window() const override { return m_host; }

private:
    wxWindow* m_host;
};

class EditorVisibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "layout", wxDefaultPosition, wxSize(800, 600));
        layout.init(frame);
        frame->Show();
    }
    void TearDown() override
    {
        layout.term();
        frame->Destroy();
    }

    KQX::XScene scene;
    VEK::LayoutManager layout; // layouts in memory only
    wxFrame* frame = nullptr;
};

TEST_F(EditorVisibilityTest, TheNearestNamedHostDecides)
{
    // outer (named) > inner (named) > host (unnamed) > the editor's window.
    wxPanel* outer = new wxPanel(frame);
    ASSERT_TRUE(layout.addWindow(outer, "Outer"));
    ASSERT_TRUE(layout.showWindow("Outer", true));
    wxPanel* inner = new wxPanel(frame);
    ASSERT_TRUE(layout.addWindow(inner, "Inner"));
    wxPanel* host = new wxPanel(inner);
    HostedEditor editor(scene, host);

    EXPECT_TRUE(editor.IsVisible()) << "before Create there is no layout to ask";
    editor.Create(inner, &layout);

    ASSERT_TRUE(layout.showWindow("Inner", true));
    EXPECT_TRUE(editor.IsVisible());
    ASSERT_TRUE(layout.showWindow("Inner", false));
    EXPECT_FALSE(editor.IsVisible()) << "hidden, whatever the windows further up";
    EXPECT_TRUE(layout.isWindowShown("Outer"));
}

TEST_F(EditorVisibilityTest, AHostOutsideTheLayoutCountsAsShown)
{
    wxPanel* loose = new wxPanel(frame);
    HostedEditor editor(scene, loose);
    editor.Create(frame, &layout);
    EXPECT_TRUE(editor.IsVisible());

    HostedEditor windowless(scene, nullptr);
    windowless.Create(nullptr, &layout);
    EXPECT_TRUE(windowless.IsVisible());
}

} // namespace EditorVisibilityTest
