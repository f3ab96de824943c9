// wxUtils::KQPopupPanel with real clicks and keys: an outside click closes
// it and reaches the control below as a queued press; a rejecting validator
// or a vetoed dismissal keeps it open and captured; a text field inside
// commits its edit first; Escape closes it despite a veto; a second dismiss
// sends nothing; a safe-dismiss context defers the deletion.
#include "widgets/windows/KQPopupPanel.h"

#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/list/KQListControl.h"
#include "widgets/tree/TreeControl.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

namespace wxUtils {
namespace kq_popup_panel_test {

/// Fails validation while `reject` is set.
class Gate : public wxValidator {
public:
    explicit Gate(bool& reject) : m_reject(reject) {}
    wxObject* Clone() const override { return new Gate(m_reject); }
    bool Validate(wxWindow*) override { return !m_reject; }
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }

private:
    bool& m_reject;
};

class KQPopupPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "popup", wxPoint(40, 40), wxSize(400, 300));
        host = new wxWindow(frame, wxID_ANY);
        below = new wxWindow(host, wxID_ANY, wxPoint(250, 200), wxSize(80, 40));
        below->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            log.push_back("below press " + std::to_string(event.GetX()) + "," + std::to_string(event.GetY()));
        });
        frame->Show();
        test::settleUntil([&] { return below->IsShownOnScreen(); });
        test::settleFor(150);
        panel = new KQPopupPanel(host, wxPoint(20, 20), wxSize(160, 40));
        field = new KQSimpleTextCtrl(panel, wxID_ANY, "old", wxPoint(0, 0), wxSize(160, 30));
        field->SetValidator(Gate(reject));
        field->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { log.push_back("enter " + field->getText().ToStdString()); });
        panel->Bind(wxUTILS_EVT_KQPOPUP_PANEL_DISMISSED, [this](wxNotifyEvent& event) {
            log.push_back("dismissed");
            if (veto)
                event.Veto();
        });
        // The panel lets the mouse go while the pointer is over it: the
        // pointer rests clear of it, wherever the last test left it.
        input.MouseMove(frame->ClientToScreen(wxPoint(380, 10)));
        test::settleFor(80);
        panel->popup();
        test::settleUntil([&] { return panel->HasCapture(); });
        test::settleFor(150);
    }
    void TearDown() override
    {
        if (wxWindow* holder = wxWindow::GetCapture())
            holder->ReleaseMouse();
        frame->Destroy();
        test::settleFor(80);
    }
    void clickAt(const wxPoint& screen)
    {
        input.MouseMove(screen);
        test::settleFor(80);
        input.MouseClick();
        test::settleFor(150);
    }
    wxPoint belowPoint() const { return below->ClientToScreen(wxPoint(10, 12)); }

    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
    wxWindow* below = nullptr;
    KQPopupPanel* panel = nullptr;
    KQSimpleTextCtrl* field = nullptr;
    bool reject = false;
    bool veto = false;
    std::vector<std::string> log;
    wxUIActionSimulator input;
};

TEST_F(KQPopupPanelTest, AnOutsideClickCommitsClosesAndReachesTheWindowBelow)
{
    ASSERT_TRUE(panel->IsShown());
    EXPECT_TRUE(panel->HasCapture());
    wxWeakRef<wxWindow> alive(panel);
    auto keep = std::make_unique<KQPopupPanelSafeDismissContext>(panel); // deleted only once it ends
    clickAt(field->ClientToScreen(wxPoint(40, 15))); // inside: the field gets it
    input.Text("x");
    test::settleFor(100);
    EXPECT_FALSE(panel->isDismissed());
    clickAt(belowPoint());
    EXPECT_TRUE(panel->isDismissed());
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].rfind("enter ", 0), 0u); // the edit is committed first
    EXPECT_EQ(log[1], "dismissed");
    EXPECT_EQ(log[2], "below press 10,12");
    panel->dismiss(true); // a second dismiss sends nothing
    EXPECT_EQ(log.size(), 3u);
    keep.reset();
    test::settleFor(100);
    EXPECT_FALSE(alive); // deleted at the next idle time
}

TEST_F(KQPopupPanelTest, ARejectingValidatorOrAVetoKeepsItOpenAndCaptured)
{
    reject = true;
    clickAt(belowPoint());
    EXPECT_FALSE(panel->isDismissed());
    EXPECT_TRUE(panel->HasCapture());
    EXPECT_TRUE(log.empty());

    reject = false;
    veto = true;
    clickAt(belowPoint());
    EXPECT_FALSE(panel->isDismissed());
    EXPECT_TRUE(panel->HasCapture());
    EXPECT_EQ(log, (std::vector<std::string>{"dismissed"})); // nothing forwarded

    wxWeakRef<wxWindow> alive(panel);
    // Escape as the field's char hook passes it up (the X keyboard focus of a
    // second top-level window is not settled without a window manager).
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(escape); // closes despite the veto
    test::settleFor(100);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(alive);
}

TEST_F(KQPopupPanelTest, ASafeDismissContextDefersTheDeletion)
{
    {
        KQPopupPanelSafeDismissContext outer(panel);
        KQPopupPanelSafeDismissContext inner(panel);
        panel->dismiss(false);
        EXPECT_FALSE(panel->IsShown());
        EXPECT_FALSE(wxPendingDelete.Member(panel));
    }
    EXPECT_TRUE(wxPendingDelete.Member(panel));
}

} // namespace kq_popup_panel_test
} // namespace wxUtils

namespace wxUtils {
namespace kq_popup_panel_test {

TEST(KQPopupPanelOverViews, TreeAndListOpenATextBoxOverACellAndForgetThePanelWhenItCloses)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "views", wxPoint(40, 40), wxSize(400, 300));
    auto* host = new wxWindow(frame, wxID_ANY);
    auto* tree = new TreeControl(host, wxID_ANY, wxPoint(0, 0), wxSize(180, 200));
    tree->SetSize(0, 0, 180, 200);
    tree->addColumn(1, "Value");
    auto* root = new TreeItem("root", *tree);
    tree->SetRoot(root);
    root->setColumnText(1, "42");
    auto* list = new KQListControl(host, wxID_ANY, wxPoint(190, 0), wxSize(180, 200));
    list->SetSize(190, 0, 180, 200);
    list->addColumn(0, "Name");
    KQListItem_* row = list->appendItem("first");
    frame->Show();
    test::settleUntil([&] { return list->IsShownOnScreen(); });
    test::settleFor(150);

    KQSimpleTextCtrl* treeField = tree->popupTextBox(root, 1, 0x40, wxDefaultValidator);
    ASSERT_TRUE(treeField);
    EXPECT_EQ(treeField->getText(), "42");
    EXPECT_EQ(treeField->getSelectionString(), "42");
    EXPECT_FALSE(treeField->hasKQStyle(KQSimpleTextCtrl::KQTE_ENTER_NAVIGATES)); // style 0 whatever is given
    ASSERT_TRUE(tree->isWidgetPoppedUp());
    KQPopupPanel* panel = tree->getPopupPanel();
    const wxPoint cellScreen = tree->getScrollablePanel()->ClientToScreen(
        tree->getScrollablePanel()->logicalToClient(wxPoint(tree->getColumnWidth(0) + 3, root->getY() - 1)));
    EXPECT_EQ(panel->GetScreenPosition(), cellScreen);
    tree->dismissPopupWidget();
    EXPECT_FALSE(tree->isWidgetPoppedUp());

    KQSimpleTextCtrl* listField = list->popupTextBox(row, 0, 0, wxDefaultValidator);
    ASSERT_TRUE(listField);
    EXPECT_EQ(listField->getText(), "first");
    EXPECT_TRUE(list->isWidgetPoppedUp());
    EXPECT_TRUE(list->dismissPopupWidget(true));
    EXPECT_FALSE(list->isWidgetPoppedUp());
    test::settleFor(100);
    frame->Destroy();
    test::settleFor(50);
}

} // namespace kq_popup_panel_test
} // namespace wxUtils
