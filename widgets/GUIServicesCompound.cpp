// GUIServices: the compound makers of titled and framed views.
#include "widgets/GUIServices.h"

#include "widgets/list/KQListControl.h"
#include "widgets/shell/KQToolPanels.h"
#include "widgets/tree/TreeControl.h"

#include <wx/sizer.h>

namespace wxUtils {

namespace {

/// Creates `control` inside a new framed panel of `parent` (placed in
/// `sizer` when given) and lays both out; null when it cannot be made.
template <typename Control>
KQPanel* createViewInEdgePanel(Control* control, wxWindow* parent, wxSizer* sizer, wxWindowID id, const wxPoint& pos,
                          const wxSize& size, long style, const wxString& name, int proportion, bool prepend)
{
    // Checked before anything is created, so a null control or parent leaves the sizer as it was.
    if (!control || !parent)
        return nullptr;
    auto* frame = new KQToolEdgePanel(parent, wxID_ANY);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frame->SetSizer(frameSizer);
    if (sizer) {
        if (prepend)
            sizer->Prepend(frame, proportion, wxEXPAND | wxALL, 2);
        else
            sizer->Add(frame, proportion, wxEXPAND | wxALL, 2);
    }
    // The control arrives constructed but without its window. Create makes that window as a child
    // of the frame, so the frame has to exist first.
    if (!control->Create(frame, id, pos, size, style, name))
        return nullptr;
    frameSizer->Add(control, 1, wxEXPAND | wxALL, 1);
    frameSizer->Layout();
    // The outer layout runs last, once the frame's own sizer holds the control and can report its
    // size.
    if (sizer)
        sizer->Layout();
    return frame;
}

} // namespace

KQToolTitlePanel* GUIServices::addTitlePanel(wxWindow* parent, const wxString& title, const wxBitmap* icon,
                                             bool gapAbove) const
{
    // Without a parent, or with a parent that has no sizer, nothing is created and null is
    // returned.
    wxSizer* sizer = parent ? parent->GetSizer() : nullptr;
    if (!sizer)
        return nullptr;
    auto* panel = new KQToolTitlePanel(parent, wxID_ANY, title, icon, 0, "KQToolTitlePanel");
    sizer->Prepend(panel, 0, wxEXPAND | wxBOTTOM, 4);
    // Prepend puts each item in front, so the gap, added last, ends on top: 6 pixels, the title
    // panel, its 4 pixel border, then the earlier contents.
    if (gapAbove)
        sizer->Prepend(0, 6);
    return panel;
}

KQPanel* GUIServices::createListControl(KQListControl* control, wxWindow* parent, wxSizer* sizer, wxWindowID id,
                                        const wxPoint& pos, const wxSize& size, long style, const wxString&,
                                        int proportion, bool, bool prepend) const
{
    // A list is always named "KQListControl", whatever name is given.
    return createViewInEdgePanel(control, parent, sizer, id, pos, size, style, "KQListControl", proportion, prepend);
}

// Unlike the list maker, this one passes the given name on. The unnamed bool has no effect in
// either.
KQPanel* GUIServices::createTreeControl(TreeControl* control, wxWindow* parent, wxSizer* sizer, wxWindowID id,
                                        const wxPoint& pos, const wxSize& size, long style, const wxString& name,
                                        int proportion, bool, bool prepend) const
{
    return createViewInEdgePanel(control, parent, sizer, id, pos, size, style, name, proportion, prepend);
}

} // namespace wxUtils
