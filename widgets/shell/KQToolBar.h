#pragma once
/// \file
/// wxUtils::KQToolBar: a row (or column) of owner-drawn buttons, separators
/// and other controls laid out by a box sizer of the bar's orientation. The
/// bar keeps its buttons by command id and turns each click of a mapped
/// button into a menu command (wxEVT_COMMAND_MENU_SELECTED with the id,
/// the button as object) for its parent, so a tool and a menu item of one
/// id run one handler; the button's own click then travels on up as well.
/// A second tool of an id that is already mapped is shown but not mapped.
///
/// wxUtils::KQToolBarSeparator: the etched divider between tool groups; its
/// orientation is the bar's (a vertical bar's separator is 22 x 10 with
/// horizontal lines, a horizontal bar's 10 x 22 with vertical lines).
#include "widgets/windows/KQPanel.h"

#include <map>

class wxBitmap;
class wxBoxSizer;
class wxImage;

namespace wxUtils {

class KQButton;

class KQToolBar : public KQPanel {
public:
    KQToolBar() = default;
    KQToolBar(wxWindow* parent, wxWindowID id, int orientation = wxHORIZONTAL, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQToolBar");
    ~KQToolBar() override;
    /// The panel, a box sizer of the orientation as its sizer, and the
    /// click routing; false when the panel cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, int orientation = wxHORIZONTAL, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQToolBar");

    // Tools: each is a KQButton of the bar, mapped under its id (unless the
    // id is mapped already); a tool tip is set when not empty.
    /// A text button: framed (0x10), or the style plus "no look" (0x20);
    /// 22 across the bar.
    KQButton* addButton(int id, const wxString& label, bool framed, const wxString& toolTip = wxString(),
                        unsigned long style = 0);
    /// A 22 x 22 frameless bitmap or image button (style plus 0x40).
    KQButton* addButton(int id, const wxBitmap& bitmap, const wxString& toolTip = wxString(), unsigned long style = 0);
    KQButton* addButton(int id, const wxImage& image, const wxString& toolTip = wxString(), unsigned long style = 0);
    /// 32 x 32, border 3.
    KQButton* addLargeButton(int id, const wxBitmap& bitmap, const wxString& toolTip = wxString(),
                             unsigned long style = 0);
    KQButton* addLargeButton(int id, const wxImage& image, const wxString& toolTip = wxString(),
                             unsigned long style = 0);
    /// 22 x 22 check buttons (style plus 0x80), with one or two bitmaps.
    KQButton* addCheckButton(int id, const wxBitmap& bitmap, const wxString& toolTip = wxString(),
                             unsigned long style = 0);
    KQButton* addCheckButton(int id, const wxBitmap& bitmap, const wxBitmap& checkedBitmap,
                             const wxString& toolTip = wxString(), unsigned long style = 0);
    /// A separator of the bar's orientation, expanded, no border.
    void addSeparator();
    /// Moves `window` into the bar (border 2); null does nothing.
    void addControl(wxWindow* window, const wxString& toolTip = wxString(), int proportion = 0, int flags = 0);

    /// The button mapped under `id`, null when none.
    KQButton* getButton(int id) const;
    /// Destroys the mapped button; false for an unknown id.
    bool deleteButton(int id);
    /// Destroys every mapped button; the sizer lets go of everything else
    /// (separators and controls stay children, no longer laid out).
    void deleteAllButtons();

    using KQPanel::isEnabled; // the window's own state
    // By id; unknown ids answer false and change nothing.
    bool isEnabled(int id) const;
    void setEnabled(int id, bool enable);
    void toggleEnabled(int id);
    bool isChecked(int id) const;
    void setChecked(int id, bool checked);
    void toggleChecked(int id);
    void setButtonHelpText(int id, const wxString& text);

    /// Lays the tools out and fits the bar to them.
    void Realize();

    int getOrientation() const { return m_orientation; }
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return true; }

private:
    KQButton* placeTool(KQButton* button, int id, const wxString& toolTip, int flags, int border);
    /// The sizer flags and border of a bitmap tool of this bar's orientation.
    int bitmapToolFlags() const;
    void onButtonClicked(wxCommandEvent& event);
    void onPaint(wxPaintEvent& event);

    wxBoxSizer* m_sizer = nullptr;
    int m_orientation = wxHORIZONTAL;
    std::map<int, KQButton*> m_buttons;

    wxDECLARE_DYNAMIC_CLASS(KQToolBar);
};

class KQToolBarSeparator : public KQWindow {
public:
    KQToolBarSeparator() = default;
    KQToolBarSeparator(wxWindow* parent, wxWindowID id, const wxString& name, int orientation);
    ~KQToolBarSeparator() override;
    /// 22 x 10 for a vertical bar, 10 x 22 otherwise.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& name, int orientation);
    int getOrientation() const { return m_orientation; }
    bool AcceptsFocus() const override { return false; }

private:
    void onPaint(wxPaintEvent& event);

    int m_orientation = wxVERTICAL;

    wxDECLARE_DYNAMIC_CLASS(KQToolBarSeparator);
};

} // namespace wxUtils
