// A second program for the drag-and-drop tests: a window at the screen
// position given on the command line (x y) whose left button starts a drag
// of one of its objects under the format given (third argument), offered as
// this process's own data. It prints "ready" once its window is shown and
// "result <n>" with the drag's outcome (a wxDragResult), then ends. With no
// drag it ends by itself after twenty seconds, so a test that fails cannot
// leave it behind.
#include "widgets/dnd/KQUserDataObject.h"

#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <cstdio>

namespace foreign_drag_source {

class SourceApp : public wxApp {
public:
    bool OnInit() override
    {
        long x = 0;
        long y = 0;
        if (argc != 4 || !argv[1].ToLong(&x) || !argv[2].ToLong(&y)) {
            std::fprintf(stderr, "usage: ForeignDragSource x y format\n");
            return false;
        }
        m_format = argv[3];
        auto* frame = new wxFrame(nullptr, wxID_ANY, "drag source", wxPoint(int(x), int(y)), wxSize(120, 120),
                                  wxBORDER_NONE);
        auto* panel = new wxPanel(frame);
        panel->SetBackgroundColour(*wxBLUE);
        panel->Bind(wxEVT_LEFT_DOWN, [this, panel](wxMouseEvent&) { drag(*panel); });
        frame->Show();
        CallAfter([] {
            std::printf("ready\n");
            std::fflush(stdout);
        });
        m_giveUp.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ExitMainLoop(); });
        m_giveUp.StartOnce(20000);
        return true;
    }

private:
    void drag(wxPanel& panel)
    {
        int object = 0;
        wxUtils::KQUserDataObject data(m_format, &object);
        wxDropSource source(data, &panel);
        const wxDragResult result = source.DoDragDrop(wxDrag_CopyOnly);
        std::printf("result %d\n", static_cast<int>(result));
        std::fflush(stdout);
        CallAfter([this] { ExitMainLoop(); });
    }

    wxString m_format;
    wxTimer m_giveUp;
};

} // namespace foreign_drag_source

wxIMPLEMENT_APP(foreign_drag_source::SourceApp);
