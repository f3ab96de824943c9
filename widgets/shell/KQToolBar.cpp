/*
 * Builds a bar of buttons, separators and foreign controls laid out in one box sizer, along with
 * the engraved separator line itself. The add methods for buttons end in one shared step that puts
 * the button into the sizer and into a map by id, and the methods that take an id find their
 * button through that map. Create must succeed before anything is added, because it makes the
 * sizer; Realize comes after the tools are in, to lay them out and shrink the bar around them. A
 * click on a mapped button reaches the parent as a menu command before the click itself travels
 * on.
 */
#include "widgets/shell/KQToolBar.h"

#include "widgets/controls/KQButton.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQToolBar, KQPanel);
wxIMPLEMENT_DYNAMIC_CLASS(KQToolBarSeparator, KQWindow);

namespace {
constexpr int ToolButtonSide = 22;
constexpr int LargeToolButtonSide = 32;

/// A square frameless bitmap or image button of the bar.
template <typename Picture>
KQButton* makeFramelessTool(KQToolBar* bar, int id, const Picture& picture, int side, unsigned long style)
{
    // The caller's style bits are kept and the frameless bit is added. The bar is the parent
    // window and so destroys the button with itself.
    return new KQButton(bar, id, picture, wxDefaultPosition, wxSize(side, side),
                        style | KQButton::KQBU_FRAMELESS_BITMAP);
}
} // namespace

KQToolBar::KQToolBar(wxWindow* parent, wxWindowID id, int orientation, const wxPoint& pos, const wxSize& size,
                     unsigned long kqStyle, const wxString& name)
{
    Create(parent, id, orientation, pos, size, kqStyle, name);
}

KQToolBar::~KQToolBar() = default; // the buttons are child windows

bool KQToolBar::Create(wxWindow* parent, wxWindowID id, int orientation, const wxPoint& pos, const wxSize& size,
                       unsigned long kqStyle, const wxString& name)
{
    // The base window has to exist before a sizer and handlers can be attached; on failure neither
    // is set up.
    if (!KQPanel::Create(parent, id, pos, size, kqStyle, name))
        return false;
    m_orientation = orientation;
    m_sizer = new wxBoxSizer(orientation);
    // The window owns the sizer from here on; m_sizer is only a shortcut to it.
    SetSizer(m_sizer);
    // Button clicks are command events and climb from the child to the bar, so this one binding
    // serves all tools.
    Bind(wxEVT_BUTTON, &KQToolBar::onButtonClicked, this);
    Bind(wxEVT_PAINT, &KQToolBar::onPaint, this);
    return true;
}

// Proportion 0 keeps the button at its own length along the bar. When an id is used twice, emplace
// keeps the first entry, so lookups by id go on reaching the first button.
KQButton* KQToolBar::placeTool(KQButton* button, int id, const wxString& toolTip, int flags, int border)
{
    if (!toolTip.empty())
        button->SetToolTip(toolTip);
    m_sizer->Add(button, 0, flags, border);
    m_buttons.emplace(id, button); // a second tool of one id stays unmapped
    return button;
}

// The gap goes after the tool in the direction the bar grows: below it in a vertical bar, to its
// right in a horizontal one.
int KQToolBar::bitmapToolFlags() const { return m_orientation == wxVERTICAL ? wxBOTTOM : wxRIGHT; }

KQButton* KQToolBar::addButton(int id, const wxString& label, bool framed, const wxString& toolTip,
                               unsigned long style)
{
    const bool vertical = m_orientation == wxVERTICAL;
    // Only the size across the bar is fixed, at 22; -1 leaves the length along the bar to the
    // button's default, so that it can follow the label.
    const wxSize size = vertical ? wxSize(ToolButtonSide, -1) : wxSize(-1, ToolButtonSide);
    // The conditional binds more loosely than the `|`, so `style` takes effect only for an
    // unframed button.
    const unsigned long buttonStyle = framed ? KQButton::KQBU_FRAMED : style | KQButton::KQBU_NO_LOOK;
    auto* button = new KQButton(this, id, label, wxDefaultPosition, size, buttonStyle);
    return placeTool(button, id, toolTip, vertical ? (wxTOP | wxBOTTOM) : (wxLEFT | wxRIGHT), 2);
}

KQButton* KQToolBar::addButton(int id, const wxBitmap& bitmap, const wxString& toolTip, unsigned long style)
{
    return placeTool(makeFramelessTool(this, id, bitmap, ToolButtonSide, style), id, toolTip, bitmapToolFlags(), 2);
}

KQButton* KQToolBar::addButton(int id, const wxImage& image, const wxString& toolTip, unsigned long style)
{
    return placeTool(makeFramelessTool(this, id, image, ToolButtonSide, style), id, toolTip, bitmapToolFlags(), 2);
}

KQButton* KQToolBar::addLargeButton(int id, const wxBitmap& bitmap, const wxString& toolTip, unsigned long style)
{
    return placeTool(makeFramelessTool(this, id, bitmap, LargeToolButtonSide, style), id, toolTip, bitmapToolFlags(), 3);
}

KQButton* KQToolBar::addLargeButton(int id, const wxImage& image, const wxString& toolTip, unsigned long style)
{
    return placeTool(makeFramelessTool(this, id, image, LargeToolButtonSide, style), id, toolTip, bitmapToolFlags(), 3);
}

KQButton* KQToolBar::addCheckButton(int id, const wxBitmap& bitmap, const wxString& toolTip, unsigned long style)
{
    // Built directly, since makeFramelessTool would add the frameless style.
    auto* button =
        new KQButton(this, id, bitmap, wxDefaultPosition, wxSize(ToolButtonSide, ToolButtonSide), style | KQButton::KQBU_CHECK);
    return placeTool(button, id, toolTip, wxRIGHT, 2);
}

KQButton* KQToolBar::addCheckButton(int id, const wxBitmap& bitmap, const wxBitmap& checkedBitmap,
                                    const wxString& toolTip, unsigned long style)
{
    auto* button = new KQButton(this, id, bitmap, checkedBitmap, wxDefaultPosition, wxSize(ToolButtonSide, ToolButtonSide),
                                style | KQButton::KQBU_CHECK);
    return placeTool(button, id, toolTip, wxRIGHT, 2);
}

void KQToolBar::addSeparator()
{
    // Takes the bar's orientation, not that of the line, and wxEXPAND stretches it across the bar.
    // It is not entered in the button map.
    auto* separator = new KQToolBarSeparator(this, wxID_ANY, wxString(), m_orientation);
    m_sizer->Add(separator, 0, wxEXPAND, 0);
}

void KQToolBar::addControl(wxWindow* window, const wxString& toolTip, int proportion, int flags)
{
    if (!window)
        return;
    // A sizer may only manage children of its own window, so the control changes parent before it
    // is added. It stays out of the button map, and its border of 2 applies only to the sides
    // named in `flags`.
    window->Reparent(this);
    if (!toolTip.empty())
        window->SetToolTip(toolTip);
    m_sizer->Add(window, proportion, flags, 2);
}

// Returns null for an unknown id; the methods below rely on that to do nothing or to answer false.
KQButton* KQToolBar::getButton(int id) const
{
    const auto found = m_buttons.find(id);
    return found == m_buttons.end() ? nullptr : found->second;
}

bool KQToolBar::deleteButton(int id)
{
    const auto found = m_buttons.find(id);
    if (found == m_buttons.end())
        return false;
    // Copied out first, because erasing invalidates the iterator. No layout runs here; Realize
    // closes the gap.
    KQButton* button = found->second;
    m_buttons.erase(found);
    button->Destroy(); // leaves the sizer as it goes
    return true;
}

void KQToolBar::deleteAllButtons()
{
    // False detaches the windows without destroying them. With true the sizer would destroy them
    // itself and the loop below would use dead pointers.
    m_sizer->Clear(false);
    for (const auto& [id, button] : m_buttons)
        button->Destroy();
    m_buttons.clear();
}

// False means either disabled or unknown; getButton tells the two apart.
bool KQToolBar::isEnabled(int id) const
{
    const KQButton* button = getButton(id);
    return button && button->isEnabled();
}

void KQToolBar::setEnabled(int id, bool enable)
{
    if (KQButton* button = getButton(id))
        button->enable(enable);
}

void KQToolBar::toggleEnabled(int id)
{
    if (KQButton* button = getButton(id))
        button->enable(!button->isEnabled());
}

bool KQToolBar::isChecked(int id) const
{
    const KQButton* button = getButton(id);
    return button && button->isChecked();
}

void KQToolBar::setChecked(int id, bool checked)
{
    if (KQButton* button = getButton(id))
        button->setChecked(checked);
}

void KQToolBar::toggleChecked(int id)
{
    if (KQButton* button = getButton(id))
        button->setChecked(!button->isChecked());
}

void KQToolBar::setButtonHelpText(int id, const wxString& text)
{
    if (KQButton* button = getButton(id))
        button->SetToolTip(text);
}

void KQToolBar::Realize()
{
    // Layout places the tools in the current size, then Fit resizes the bar to the sizer's
    // minimum.
    m_sizer->Layout();
    m_sizer->Fit(this);
}

void KQToolBar::onButtonClicked(wxCommandEvent& event)
{
    // The parent sees the tool as a menu command first; the button's own
    // click then travels on up the parent chain.
    if (KQButton* button = getButton(event.GetId()); button && GetParent()) {
        wxCommandEvent command(wxEVT_MENU, event.GetId());
        command.SetEventObject(button);
        // Runs synchronously, so the parent's menu handlers have finished before the click
        // continues.
        GetParent()->GetEventHandler()->ProcessEvent(command);
    }
    event.Skip();
}

void KQToolBar::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(GUIServices::getInstance()->getDialogBackgroundBrush());
    dc.Clear();
}

KQToolBarSeparator::KQToolBarSeparator(wxWindow* parent, wxWindowID id, const wxString& name, int orientation)
{
    Create(parent, id, name, orientation);
}

KQToolBarSeparator::~KQToolBarSeparator() = default;

bool KQToolBarSeparator::Create(wxWindow* parent, wxWindowID id, const wxString& name, int orientation)
{
    m_orientation = orientation;
    // Covers 10 pixels along the bar and 22 across it.
    const wxSize size = orientation == wxVERTICAL ? wxSize(ToolButtonSide, 10) : wxSize(10, ToolButtonSide);
    if (!KQWindow::Create(parent, id, wxDefaultPosition, size, 0, name))
        return false;
    Bind(wxEVT_PAINT, &KQToolBarSeparator::onPaint, this);
    return true;
}

void KQToolBarSeparator::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const GUIServices& services = *GUIServices::getInstance();
    dc.SetBackground(services.getDialogBackgroundBrush());
    dc.Clear();
    const wxSize size = GetClientSize();
    // The line runs across the bar: a vertical bar stacks its tools, so it gets a horizontal line.
    // At the initial 22 by 10 this goes from x = 4 towards 20 in rows 5 and 6. The dark line
    // beside the lighter one looks like a groove, and the end is taken from the client size
    // because the sizer may stretch the separator.
    if (m_orientation == wxVERTICAL) {
        dc.SetPen(services.getDialogDarkestTintPen());
        dc.DrawLine(4, 5, size.x - 2, 5);
        dc.SetPen(services.getDialogLighterTintPen());
        dc.DrawLine(4, 6, size.x - 2, 6);
    } else {
        dc.SetPen(services.getDialogDarkestTintPen());
        dc.DrawLine(5, 4, 5, size.y - 2);
        dc.SetPen(services.getDialogLighterTintPen());
        dc.DrawLine(6, 4, 6, size.y - 2);
    }
}

} // namespace wxUtils
