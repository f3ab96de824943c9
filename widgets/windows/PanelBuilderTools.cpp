// PanelBuilder: the makers of tool bars, tool areas, boxed groups and page
// switchers.
#include "widgets/controls/KQStaticBox.h"
#include "widgets/controls/KQSwitchablePanel.h"
#include "widgets/shell/KQToolBar.h"
#include "widgets/shell/KQToolPanels.h"
#include "widgets/windows/PanelBuilder.h"

namespace wxUtils {

// Builds tool bars, boxed groups, page switchers and framed windows. The begin methods for bars
// and switchers place the new window in the current sizer and then push it as parent, so what is
// added before the matching end method becomes its child. The static box makers open only a sizer
// and leave the parent window as it was. Begin and end calls must therefore nest strictly.
KQToolBar* PanelBuilder::beginToolbar(int proportion, int flags, const wxSize& size, unsigned long style)
{
    auto* bar = new KQToolBar(getParentWindow(), wxID_ANY, wxHORIZONTAL, wxDefaultPosition, size, style, "KQToolBar");
    addWindowToSizer(bar, Toolbar, proportion, flags, 0);
    pushWindow(bar, Toolbar);
    // The bar's own sizer is the open sizer of its frame: tools go into it.
    topFrame()->sizers.push_back(bar->GetSizer());
    return bar;
}

void PanelBuilder::endToolbar()
{
    // Realize has to wait until the tools are in, and has to run before popWindow, after which
    // getParentWindow() no longer gives the bar.
    if (auto* bar = dynamic_cast<KQToolBar*>(getParentWindow()))
        bar->Realize();
    popWindow();
}

// The box is a child of the current window and a sibling of the controls laid out within it. What
// gets pushed is the sizer, so the group is closed by ending a sizer, not a window.
KQStaticBox* PanelBuilder::pushStaticSizer(const wxString& label, int orientation, int proportion, int flags)
{
    auto* box = new KQStaticBox(getParentWindow(), wxID_ANY, label, wxDefaultPosition, wxDefaultSize,
                                KQStaticBox::KQSB_LINE_ONLY, wxDefaultValidator, "KQStaticBox");
    pushSizer(new KQStaticBoxSizer(box, orientation), proportion, flags);
    return box;
}

KQStaticBox* PanelBuilder::beginStaticVSizer(const wxString& label, int proportion, int flags)
{
    return pushStaticSizer(label, wxVERTICAL, proportion, flags);
}

KQStaticBox* PanelBuilder::beginStaticHSizer(const wxString& label, int proportion, int flags)
{
    return pushStaticSizer(label, wxHORIZONTAL, proportion, flags);
}

KQSwitchablePanel* PanelBuilder::beginSwitchablePanel(int proportion, int flags, const wxSize& size,
                                                      unsigned long style)
{
    auto* panel = new KQSwitchablePanel;
    // KQSP_AUTO_PAGES is added to whatever style the caller gives, and Create must run before the
    // panel is placed or pushed.
    panel->Create(getParentWindow(), wxID_ANY, wxDefaultPosition, size, style | KQSwitchablePanel::KQSP_AUTO_PAGES,
                  "KQSwitchablePanel");
    addWindowToSizer(panel, SwitchablePanel, proportion, flags, 0);
    pushWindow(panel, SwitchablePanel);
    return panel;
}

void PanelBuilder::endSwitchablePanel()
{
    auto* panel = dynamic_cast<KQSwitchablePanel*>(getParentWindow());
    // The last child added becomes the current page: after A, B and C, C is shown. The emptiness
    // test matters because back() is not valid on an empty list.
    if (panel && !panel->GetChildren().empty())
        panel->setCurrentWindow(panel->GetChildren().back());
    popWindow();
}

KQToolBarSeparator* PanelBuilder::addSeparator()
{
    auto* separator = new KQToolBarSeparator(getParentWindow(), wxID_ANY, "KQToolBarSeparator", wxHORIZONTAL);
    addWindowToSizer(separator, AnyWindow, 0, 0, 0);
    return separator;
}

// The size argument is unnamed and has no effect on the panel.
KQToolTitlePanel* PanelBuilder::addToolTitlePanel(const wxString& title, int proportion, int flags, const wxSize&,
                                                  unsigned long style)
{
    auto* panel = new KQToolTitlePanel(getParentWindow(), wxID_ANY, title, nullptr, style, "KQToolTitlePanel");
    addWindowToSizer(panel, AnyWindow, proportion, flags, 0);
    return panel;
}

// Wraps the window in a new edge panel and places that panel, not the window, in the current
// sizer. The window itself is returned, so its wrapper is reached through GetParent(). Null in
// gives null out, with no panel made.
wxWindow* PanelBuilder::addWindowWithBorder(wxWindow* window, int proportion, int flags)
{
    if (!window)
        return nullptr;
    auto* frame = new KQToolEdgePanel(getParentWindow(), wxID_ANY);
    // The window must become the panel's child first, since the panel's sizer lays out its own
    // children.
    window->Reparent(frame);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 1 with wxEXPAND fills the panel both ways, and the border of 1 leaves one pixel
    // free on each side.
    sizer->Add(window, 1, wxEXPAND | wxALL, 1);
    frame->SetSizer(sizer);
    addWindowToSizer(frame, BorderedWrapper, proportion, flags, 0);
    return window;
}

} // namespace wxUtils
