#pragma once
/// \file
/// wxUtils::KQButton: the library's push button: text, bitmap, image (with
/// alpha; dimmed, brightened on hover) and two-state check buttons with an
/// optional second bitmap for the checked state. A click (press and release
/// inside), Return or Space sends wxEVT_COMMAND_BUTTON_CLICKED; a right click
/// sends wxUtils::wxEVT_COMMAND_BUTTON_RIGHT_CLICKED. A check button toggles
/// before the click is sent (not on Return or Space). A mouse click never
/// takes the focus; keyboard navigation reaches an enabled button.
///
/// Look bits: 0x1 no background; 0x10 framed; 0x20 no look of its own;
/// 0x40 frameless bitmap button (outline on hover); 0x80 check button;
/// 0x100 framed, source bitmap as given; 0x200 attached look; 0x400 clicks do
/// not toggle; 0x800 label in the selected text colour; 0x2000 selected
/// bitmap as a normal one, no darker checked background; 0x100000 never an
/// outline. Without any of 0x10, 0x20, 0x40, 0x100, 0x200 `Create` picks
/// 0x40 for a bitmap button without label and 0x10 for a labelled one.

#include "widgets/windows/KQWindow.h"

#include <wx/bitmap.h>
#include <wx/image.h>

namespace wxUtils {

wxDECLARE_EVENT(wxEVT_COMMAND_BUTTON_RIGHT_CLICKED, wxCommandEvent);

class KQButton : public KQWindow {
public:
    enum Style : unsigned long {
        KQBU_NO_BACKGROUND = 0x1,
        KQBU_FRAMED = 0x10,
        KQBU_NO_LOOK = 0x20,
        KQBU_FRAMELESS_BITMAP = 0x40,
        KQBU_CHECK = 0x80,
        KQBU_FRAMED_SOURCE_BITMAP = 0x100,
        KQBU_ATTACHED = 0x200,
        KQBU_NO_TOGGLE_ON_CLICK = 0x400,
        KQBU_SELECTED_TEXT = 0x800,
        KQBU_SELECTED_AS_NORMAL = 0x2000,
        KQBU_NO_OUTLINE = 0x100000,
    };

    KQButton() = default;
    KQButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0);
    KQButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0);
    KQButton(wxWindow* parent, wxWindowID id, const wxImage& image, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0);
    KQButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxBitmap& selectedBitmap,
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQButton");
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxBitmap& bitmap,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                unsigned long kqStyle = 0, const wxString& name = "KQButton");
    bool Create(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQButton");
    bool Create(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxBitmap& selectedBitmap,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                unsigned long kqStyle = 0, const wxString& name = "KQButton");
    bool Create(wxWindow* parent, wxWindowID id, const wxImage& image, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQButton");

    /// Stores and measures the label; the best size is recomputed.
    void setLabel(const wxString& label);
    const wxString& getLabel() const { return m_label; }
    void setLabelAlignment(wxAlignment alignment);
    /// Not owned; null means the standard font.
    void setCustomFont(const wxFont* font) { m_customFont = font; }
    /// No event.
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    void setBitmap(const wxBitmap& bitmap);
    void setSelectedBitmap(const wxBitmap& bitmap);
    void setImage(const wxImage& image);
    bool isPressed() const { return m_pressed != 0; }
    bool isHovered() const { return m_hovered; }

    /// The event processed at once; the handler's answer.
    bool sendClickEvent();
    bool sendRightClickEvent();

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return isEnabled(); }
    void onActiveColourSchemeChanged() override;

protected:
    /// The normal rendering's size (widened to the checked one's), else the
    /// label's plus (12, 6).
    wxSize DoGetBestSize() const override;

private:
    bool createWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                      unsigned long kqStyle, const wxString& name);
    void finishCreate(const wxSize& size);
    void updateBitmaps(bool fromSource, bool fromSelected);
    void updateImages();
    bool hasCheckedLook() const { return isEnabled() && m_checked && hasKQStyle(KQBU_CHECK); }
    bool togglesOnClick() const { return hasKQStyle(KQBU_CHECK) && !hasKQStyle(KQBU_NO_TOGGLE_ON_CLICK); }
    const wxBitmap* chooseBitmap(bool hover) const;
    void drawOutline(wxDC& dc, bool hover) const;
    bool sendEvent(wxEventType type);
    void onPaint(wxPaintEvent& event);
    void onMouse(wxMouseEvent& event);
    void onChar(wxKeyEvent& event);

    wxString m_label;
    wxSize m_labelSize{0, 0};
    wxAlignment m_alignment = wxALIGN_CENTRE;
    int m_pressed = 0;
    bool m_hovered = false;
    bool m_checked = false;
    const wxFont* m_customFont = nullptr;
    wxBitmap m_source;
    wxBitmap m_normal;
    wxBitmap m_hover;
    wxBitmap m_disabled;
    wxBitmap m_checkedBitmap;
    wxBitmap m_checkedHover;
    wxBitmap m_selectedSource;
    wxImage m_sourceImage;
    wxImage m_normalImage;
    wxImage m_hoverImage;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQButton);
};

} // namespace wxUtils
