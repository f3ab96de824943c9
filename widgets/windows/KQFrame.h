#pragma once
/// \file
/// wxUtils::KQFrame: base of the library's top-level frames (the main frame
/// among them). It takes the GUI services' default font and colours when
/// made and again when the colour scheme changes, and `enable` disables its
/// children while the frame itself stays enabled.

#include "widgets/GUIServices.h"

#include <wx/frame.h>

namespace wxUtils {

class KQMenu;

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
    /// Shows the menu (a copy of it) in a popup at the point of this
    /// window's client area, with `handler` (when not null) seeing its
    /// events first; nothing for a menu without items. Does not wait.
    virtual void popupMenu(const KQMenu& menu, const wxPoint& position, wxEvtHandler* handler = nullptr);
    void onActiveColourSchemeChanged() override;
};

} // namespace wxUtils
