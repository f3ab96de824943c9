#pragma once
/// \file
/// VEK::VEKBasicFrame: the base of an application's main window. It opens
/// the window where the last run left it and saves its placement in the
/// registry configuration (through VEK::gVEK's environment data):
///
/// | key                                        | meaning                        |
/// |--------------------------------------------|--------------------------------|
/// | "MainFrame/pos/x", "MainFrame/pos/y"       | position of the normal window  |
/// | "MainFrame/size/x", "MainFrame/size/y"     | size of the normal window      |
/// | "MainFrame/maximized"                      | closed maximised               |
/// | "MainFrame/fullscreen"                     | closed (or being) full screen  |
///
/// The position counts only when both of its keys are stored, the size
/// likewise; otherwise the frame's first-start place and size are taken
/// (the toolkit's default position and 1024 x 768 unless a program says
/// otherwise). The stored size is the normal window's: a frame closed
/// maximised keeps the size it had before, and one switched to full screen
/// keeps the size from before the switch. Full screen hides only border and
/// caption; menu, tool and status bars stay. Closing the window tells the
/// application (onMainFrameClosing). GUI thread only.

#include "widgets/windows/KQFrame.h"

#include <wx/iconbndl.h>

namespace VEK {

class VEKCommonApp;

class VEKBasicFrame : public wxUtils::KQFrame {
public:
    /// The application object is not owned and may be null.
    explicit VEKBasicFrame(VEKCommonApp* app);
    /// Saves the placement unless a close saved it already.
    ~VEKBasicFrame() override;
    VEKBasicFrame(const VEKBasicFrame&) = delete;
    VEKBasicFrame& operator=(const VEKBasicFrame&) = delete;

    /// Makes the window at the stored (or first-start) place and size; the
    /// given position and size are not used. Sets the icons, maximises when
    /// the frame was closed maximised and hears the window's close. False
    /// when the window cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style, const wxString& name, const wxIconBundle& icons = wxIconBundle());

    /// Shows the window; full screen again when it was closed so.
    virtual void display();
    /// Stores the state (and, switching on, the present size first), then
    /// switches the window hiding only its border and caption.
    virtual void showFullScreen(bool show);
    /// The stored full-screen state, not the window's present one.
    virtual bool isFullScreen() const;

    /// The rectangle the window opens at and whether it opens maximised.
    wxRect restoredRect(bool& maximised) const;
    /// Places the window at restoredRect (maximised when it was).
    void restorePlacement();
    /// Writes the normal window's position and size (unless it is
    /// maximised, minimised or full screen), and the two states.
    void savePlacement();
    VEKCommonApp* getApp() const { return m_app; }

protected:
    /// Saves the placement, tells the application, then lets the close
    /// proceed (destroys the window). Subclasses that override it call it last.
    virtual void onClose(wxCloseEvent& event);

    /// The first start's place and size: the toolkit's default position
    /// and 1024 x 768.
    virtual wxRect firstStartRect() const;
    /// A stored rectangle as the window opens at it (as stored here).
    virtual wxRect adjustStoredRect(const wxRect& stored) const { return stored; }

private:
    void onGeometryChanged(wxEvent& event);

    VEKCommonApp* m_app;
    /// The normal window's rectangle, followed as it moves and resizes.
    wxRect m_normalRect;
    bool m_placementSaved = false;
    bool m_created = false;
};

} // namespace VEK
