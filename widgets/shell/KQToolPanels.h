#pragma once
/// \file
/// The framed and titled areas of tool windows:
/// - wxUtils::KQToolTitlePanel: a one-line title strip between two etched
///   lines, 19 pixels high, or 23 with an icon drawn at its left (the text
///   then moves right by the icon's width + 2, in the large bold font);
/// - wxUtils::KQToolEdgePanel: a panel framed by a one-pixel line;
/// - wxUtils::KQToolPanel: an optional horizontal tool bar above one or two
///   framed areas, the two in a splitter one above the other (style 0x40)
///   or side by side (0x80); without either only the first area is shown.
///   Menu commands that reach the panel (its tools') go on to its parent.
#include "widgets/windows/KQPanel.h"

class wxBitmap;
class wxBoxSizer;

namespace wxUtils {

class KQButton;
class KQSplitter;
class KQToolBar;

class KQToolTitlePanel : public KQWindow {
public:
    KQToolTitlePanel() = default;
    KQToolTitlePanel(wxWindow* parent, wxWindowID id, const wxString& title, const wxBitmap* icon = nullptr,
                     unsigned long kqStyle = 0, const wxString& name = "KQToolTitlePanel");
    ~KQToolTitlePanel() override;
    /// `icon` is not owned: it must outlive the panel.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxBitmap* icon = nullptr,
                unsigned long kqStyle = 0, const wxString& name = "KQToolTitlePanel");
    /// Stores the title and repaints.
    void setTitle(const wxString& title);
    const wxString& getTitle() const { return m_title; }
    /// Where the title is drawn: x 2, or 2 right of the icon.
    wxPoint getTextPosition() const;
    bool AcceptsFocus() const override { return false; }

private:
    void onPaint(wxPaintEvent& event);

    wxString m_title;
    const wxBitmap* m_icon = nullptr;

    wxDECLARE_DYNAMIC_CLASS(KQToolTitlePanel);
};

class KQToolEdgePanel : public KQPanel {
public:
    KQToolEdgePanel() = default;
    KQToolEdgePanel(wxWindow* parent, wxWindowID id);
    ~KQToolEdgePanel() override;
    /// Named "KQToolEdgePanel", default position and size, style 0.
    bool Create(wxWindow* parent, wxWindowID id);
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return !GetChildren().empty(); }

private:
    void onPaint(wxPaintEvent& event);

    wxDECLARE_DYNAMIC_CLASS(KQToolEdgePanel);
};

class KQToolPanel : public KQPanel {
public:
    enum Style : unsigned long {
        KQTP_SPLIT_HORIZONTALLY = 0x40, ///< the areas one above the other
        KQTP_SPLIT_VERTICALLY = 0x80,   ///< side by side; wins over 0x40
        KQTP_TOOLBAR = 0x100,           ///< a horizontal tool bar above the areas
    };

    KQToolPanel() = default;
    ~KQToolPanel() override;
    bool Create(wxWindow* parent, wxWindowID id, unsigned long kqStyle = 0, const wxString& name = "KQToolPanel");

    using KQPanel::isEnabled; // the window's own state
    // Forwarded to the tool bar (style 0); without one they do nothing.
    KQButton* addButton(int id, const wxBitmap& bitmap, const wxString& toolTip = wxString());
    /// A framed text tool without a tool tip.
    KQButton* addButton(int id, const wxString& label);
    KQButton* addCheckButton(int id, const wxBitmap& bitmap, const wxString& toolTip = wxString());
    /// Centred vertically, border 2 at the top and right.
    void addControl(wxWindow* window);
    void addSeparator();
    bool isEnabled(int id) const;
    void setEnabled(int id, bool enable);
    bool isChecked(int id) const;
    void setChecked(int id, bool checked);
    KQButton* getButton(int id) const;

    KQToolBar* getToolbar() const { return m_toolbar; }
    KQSplitter* getSplitter() const { return m_splitter; }
    wxWindow* getFirstArea() const;
    wxWindow* getSecondArea() const;

    /// Moves each window (null ones skipped) into its area, splits at the
    /// sash value, shows both and lays out.
    void addWindows(wxWindow* first, wxWindow* second, float sashValue);
    /// Splits the areas as the style says (relative sash), then lays out.
    void splitWindows(float sashValue);
    void showWindows(wxWindow* first, bool showFirst, wxWindow* second, bool showSecond);
    /// Detaches the windows from their areas' sizers (they stay children).
    void removeWindows(wxWindow* first, wxWindow* second);

private:
    void placeInArea(wxWindow* window, KQToolEdgePanel* area, wxBoxSizer* sizer);
    void onMenuCommand(wxCommandEvent& event);

    wxBoxSizer* m_mainSizer = nullptr;
    wxBoxSizer* m_firstSizer = nullptr;
    wxBoxSizer* m_secondSizer = nullptr;
    KQToolEdgePanel* m_firstArea = nullptr;
    KQToolEdgePanel* m_secondArea = nullptr;
    KQToolBar* m_toolbar = nullptr;
    KQSplitter* m_splitter = nullptr;

    wxDECLARE_DYNAMIC_CLASS(KQToolPanel);
};

} // namespace wxUtils
