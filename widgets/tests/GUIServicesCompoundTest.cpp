// GUIServices' compound makers: the title strip at the front of a sizer and
// lists and trees framed in an edge panel.
#include "widgets/GUIServices.h"
#include "widgets/list/KQListControl.h"
#include "widgets/shell/KQToolPanels.h"
#include "widgets/tree/TreeControl.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

namespace wxUtils {
namespace gui_services_compound_test {

// Builds a hidden frame with a bare parent window, lets the services add their compound controls
// to the parent's sizer and reads the outcome back from the sizer items, so nothing has to be
// painted. A placeholder window goes into the sizer first: without it the front and the back would
// be the same place, and the checks could not tell prepending from appending. The refused calls,
// with a null parent, control or sizer, are checked beside the successful ones. Destroying the
// frame at the end takes the parent and its child windows with it.
TEST(GUIServicesCompoundTest, TitlePanelGoesFirstIntoTheParentsSizer)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "titles", wxDefaultPosition, wxSize(300, 200));
    auto* parent = new wxWindow(frame, wxID_ANY);
    const GUIServices& services = *GUIServices::getInstance();
    // This has to run before SetSizer below, while the parent still has no sizer.
    EXPECT_EQ(services.addTitlePanel(parent, "No sizer", nullptr, false), nullptr);
    EXPECT_TRUE(parent->GetChildren().empty()) << "nothing is created without a sizer";
    EXPECT_EQ(services.addTitlePanel(nullptr, "No parent", nullptr, false), nullptr);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxWindow(parent, wxID_ANY), 1, wxEXPAND);
    parent->SetSizer(sizer);
    KQToolTitlePanel* plain = services.addTitlePanel(parent, "Plain", nullptr, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(sizer->GetItem(size_t{0})->GetWindow(), plain);
    EXPECT_EQ(sizer->GetItem(size_t{0})->GetBorder(), 4);
    EXPECT_EQ(sizer->GetItem(size_t{0})->GetFlag(), wxEXPAND | wxBOTTOM);
    EXPECT_EQ(plain->GetName(), "KQToolTitlePanel");

    // The second strip goes in front of the first. With the last argument true, a spacer 6 high
    // takes index 0 and the strip index 1.
    KQToolTitlePanel* gapped = services.addTitlePanel(parent, "Gapped", nullptr, true);
    EXPECT_TRUE(sizer->GetItem(size_t{0})->IsSpacer());
    EXPECT_EQ(sizer->GetItem(size_t{0})->GetMinSize(), wxSize(0, 6));
    EXPECT_EQ(sizer->GetItem(size_t{1})->GetWindow(), gapped);
    frame->Destroy();
}

TEST(GUIServicesCompoundTest, ListsAndTreesAreFramedAndPlacedAtEitherEnd)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "framed", wxDefaultPosition, wxSize(300, 300));
    auto* parent = new wxWindow(frame, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxWindow(parent, wxID_ANY), 0, wxEXPAND);
    parent->SetSizer(sizer);
    const GUIServices& services = *GUIServices::getInstance();

    // The control is only constructed here. The maker creates its window inside the frame panel it
    // returns, so the caller's sizer holds the frame and not the list.
    auto* list = new KQListControl;
    KQPanel* listFrame = services.createListControl(list, parent, sizer, 41, wxDefaultPosition, wxDefaultSize, 0,
                                                    "ignored", 1, false, true);
    ASSERT_NE(listFrame, nullptr);
    EXPECT_EQ(listFrame->GetName(), "KQToolEdgePanel");
    EXPECT_EQ(list->GetParent(), listFrame);
    // The list keeps its class name although "ignored" was passed, while the tree below does take
    // the name it is given.
    EXPECT_EQ(list->GetName(), "KQListControl");
    EXPECT_EQ(list->GetId(), 41);
    EXPECT_EQ(sizer->GetItem(size_t{0})->GetWindow(), listFrame) << "prepended";
    EXPECT_EQ(sizer->GetItem(size_t{0})->GetBorder(), 2);
    EXPECT_EQ(sizer->GetItem(size_t{0})->GetProportion(), 1);
    EXPECT_EQ(listFrame->GetSizer()->GetItem(list)->GetBorder(), 1);

    auto* tree = new TreeControl;
    KQPanel* treeFrame = services.createTreeControl(tree, parent, sizer, wxID_ANY, wxDefaultPosition,
                                                    wxDefaultSize, 0, "Outline", 0, false, false);
    ASSERT_NE(treeFrame, nullptr);
    EXPECT_EQ(tree->GetName(), "Outline");
    // The last argument was false, so the frame goes to the end: list frame, placeholder, tree
    // frame, which is index 2 of 3.
    EXPECT_EQ(sizer->GetItem(sizer->GetItemCount() - 1)->GetWindow(), treeFrame) << "appended";

    // Without a sizer the framed tree is still created as a child of the parent, but placing it is
    // left to the caller.
    KQPanel* unplaced = services.createTreeControl(new TreeControl, parent, nullptr, wxID_ANY, wxDefaultPosition,
                                                   wxDefaultSize, 0, "Loose", 0, false, false);
    ASSERT_NE(unplaced, nullptr);
    EXPECT_EQ(unplaced->GetContainingSizer(), nullptr);
    TreeControl notCreated;
    EXPECT_EQ(services.createTreeControl(&notCreated, nullptr, sizer, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         0, "x", 0, false, false),
              nullptr);
    EXPECT_EQ(services.createListControl(nullptr, parent, sizer, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                         "x", 0, false, false),
              nullptr);
    frame->Destroy();
}

} // namespace gui_services_compound_test
} // namespace wxUtils
