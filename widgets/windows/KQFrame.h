#pragma once
/// \file
/// wxUtils::KQFrame: base of the library's top-level frames (the main frame
/// among them). It takes the GUI services' default font and colours when
/// made and again when the colour scheme changes, and `enable` disables its
/// children while the frame itself stays enabled.

#include "widgets/GUIServices.h"

#include <wx/frame.h>

namespace wxUtils {

class KQFrame : public wxFrame, public ColourSchemeClient {
public:
    KQFrame() = default;
    KQFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE,
            const wxString& name = wxFrameNameStr);
    KQFrame(const KQFrame&) = delete;
    KQFrame& operator=(const KQFrame&) = delete;

    /// wxFrame::Create (false passed on), then the default font and colours.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE,
                const wxString& name = wxFrameNameStr);

    /// Repaints and enables or disables each direct child; keeps no flag and
    /// leaves the frame itself enabled.
    virtual void enable(bool enable);
    void onActiveColourSchemeChanged() override;
};

} // namespace wxUtils
