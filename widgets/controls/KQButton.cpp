/*
 * Builds a push button from a label, bitmaps or an image, paints its states and turns mouse and
 * key input into command events. Creation makes the window, stores the content, then picks a
 * default look and binds the handlers, in that order. Source pictures are kept apart from the
 * renderings derived from them, so a colour scheme change can derive the bitmap ones again. Input
 * handlers change the pressed, hovered and checked flags and ask for a repaint; painting reads
 * those flags and the style bits afresh.
 */
#include "widgets/controls/KQButton.h"

#include "widgets/GUIServices.h"

#include <wx/dcclient.h>

#include <algorithm>

namespace wxUtils {

wxDEFINE_EVENT(wxEVT_COMMAND_BUTTON_RIGHT_CLICKED, wxCommandEvent);
wxIMPLEMENT_DYNAMIC_CLASS(KQButton, KQWindow);

namespace {
// If the caller gives one of these bits, finishCreate leaves the look alone. KQBU_CHECK is not
// among them, so a labelled check button passed as 0x80 still becomes framed, 0x90.
constexpr unsigned long LookBits = KQButton::KQBU_FRAMED | KQButton::KQBU_NO_LOOK | KQButton::KQBU_FRAMELESS_BITMAP |
                                   KQButton::KQBU_FRAMED_SOURCE_BITMAP | KQButton::KQBU_ATTACHED;
constexpr unsigned long ClipSiblings = 0x04;
} // namespace

// The constructors drop the result of Create. A caller that must notice a failure uses the default
// constructor and calls Create itself.
KQButton::KQButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size,
                   unsigned long kqStyle)
{
    Create(parent, id, label, pos, size, kqStyle);
}

KQButton::KQButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos, const wxSize& size,
                   unsigned long kqStyle)
{
    Create(parent, id, bitmap, pos, size, kqStyle);
}

KQButton::KQButton(wxWindow* parent, wxWindowID id, const wxImage& image, const wxPoint& pos, const wxSize& size,
                   unsigned long kqStyle)
{
    Create(parent, id, image, pos, size, kqStyle);
}

KQButton::KQButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxBitmap& selectedBitmap,
                   const wxPoint& pos, const wxSize& size, unsigned long kqStyle)
{
    Create(parent, id, bitmap, selectedBitmap, pos, size, kqStyle);
}

bool KQButton::createWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                            unsigned long kqStyle, const wxString& name)
{
    return KQWindow::Create(parent, id, pos, size, kqStyle | ClipSiblings, name);
}

// The window must exist before setLabel, which measures the text with it, and finishCreate must
// come last because it reads the content to choose a look. On failure nothing is stored and no
// handler is bound.
bool KQButton::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                      const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    if (!createWindow(parent, id, pos, size, kqStyle, name))
        return false;
    setLabel(label);
    finishCreate(size);
    return true;
}

// With both given, onPaint draws only the bitmap; the label stays available through getLabel and
// makes the default look framed instead of frameless.
bool KQButton::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxBitmap& bitmap,
                      const wxPoint& pos, const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    if (!createWindow(parent, id, pos, size, kqStyle, name))
        return false;
    setLabel(label);
    setBitmap(bitmap);
    finishCreate(size);
    return true;
}

bool KQButton::Create(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos,
                      const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    if (!createWindow(parent, id, pos, size, kqStyle, name))
        return false;
    setBitmap(bitmap);
    finishCreate(size);
    return true;
}

bool KQButton::Create(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxBitmap& selectedBitmap,
                      const wxPoint& pos, const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    if (!createWindow(parent, id, pos, size, kqStyle, name))
        return false;
    setBitmap(bitmap);
    // Comes after setBitmap and replaces the checked renderings made there; an invalid selected
    // bitmap falls back to renderings of the normal one.
    setSelectedBitmap(selectedBitmap);
    finishCreate(size);
    return true;
}

bool KQButton::Create(wxWindow* parent, wxWindowID id, const wxImage& image, const wxPoint& pos, const wxSize& size,
                      unsigned long kqStyle, const wxString& name)
{
    if (!createWindow(parent, id, pos, size, kqStyle, name))
        return false;
    // Fills neither m_label nor m_normal, so finishCreate adds no look bit for an image button.
    setImage(image);
    finishCreate(size);
    return true;
}

void KQButton::finishCreate(const wxSize& size)
{
    if (!hasKQStyle(LookBits)) {
        if (m_label.empty() && m_normal.IsOk())
            setKQStyle(getKQStyle() | KQBU_FRAMELESS_BITMAP);
        else if (!m_label.empty())
            setKQStyle(getKQStyle() | KQBU_FRAMED);
    }
    // A default size of (-1, -1) sets no minimum, which leaves the layout to the best size.
    SetMinSize(size);
    // The toolkit lets only focusable windows be reached by Tab; a click
    // still never takes the focus (AcceptsFocus is false).
    SetCanFocus(true);
    Bind(wxEVT_PAINT, &KQButton::onPaint, this);
    // Not skipping the event keeps the toolkit from erasing first; onPaint clears the background
    // itself unless KQBU_NO_BACKGROUND is set.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
                             wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW})
        Bind(type, &KQButton::onMouse, this);
    // Focus changes the label colour and the focus rectangle, so both gaining and losing it need a
    // repaint.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { Refresh(false); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent&) { Refresh(false); });
    Bind(wxEVT_CHAR, &KQButton::onChar, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh();
        event.Skip();
    });
    // A capture taken away ends the press without a click.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        // The toolkit requires a window that captures the mouse to handle this event. With the
        // flag cleared, a release that still arrives is ignored by onMouse.
        m_pressed = 0;
        Refresh(false);
    });
}

void KQButton::setLabel(const wxString& label)
{
    m_label = label;
    m_labelSize = GetTextExtent(label);
    if (label.empty())
        m_labelSize = wxSize(0, 0);
    // The toolkit caches the best size, so without this call layouts would go on using the old
    // label's measure.
    InvalidateBestSize();
    Refresh(false);
}

void KQButton::setLabelAlignment(wxAlignment alignment)
{
    m_alignment = alignment;
    InvalidateBestSize();
    Refresh();
}

// The flag is stored for any button, but shows only on an enabled one with KQBU_CHECK.
void KQButton::setChecked(bool checked)
{
    m_checked = checked;
    Refresh();
}

void KQButton::setBitmap(const wxBitmap& bitmap)
{
    m_source = bitmap;
    updateBitmaps(true, false);
}

void KQButton::setSelectedBitmap(const wxBitmap& bitmap)
{
    m_selectedSource = bitmap;
    updateBitmaps(false, true);
}

void KQButton::setImage(const wxImage& image)
{
    m_sourceImage = image;
    updateImages();
}

// Derives the state renderings from the kept sources. The flags tell which source changed; a
// scheme change passes both.
void KQButton::updateBitmaps(bool fromSource, bool fromSelected)
{
    const GUIServices& gui = *GUIServices::getInstance();
    if (fromSource && m_source.IsOk()) {
        m_normal = gui.generateNormalBitmap(m_source);
        m_hover = gui.generateFocusedBitmap(m_source);
        m_disabled = gui.generateDisabledBitmap(m_source);
        // A valid selected bitmap owns the checked renderings, so a new normal bitmap must not
        // overwrite them.
        if (!m_selectedSource.IsOk()) {
            m_checkedBitmap = gui.generateCheckedBitmap(m_source);
            m_checkedHover = gui.generateFocusedBitmap(m_source);
        }
    }
    if (fromSelected) {
        if (m_selectedSource.IsOk()) {
            m_checkedBitmap = hasKQStyle(KQBU_SELECTED_AS_NORMAL) ? gui.generateNormalBitmap(m_selectedSource)
                                                                  : gui.generateCheckedBitmap(m_selectedSource);
            m_checkedHover = gui.generateFocusedBitmap(m_selectedSource);
        } else if (m_source.IsOk()) {
            m_checkedBitmap = gui.generateCheckedBitmap(m_source);
            m_checkedHover = gui.generateFocusedBitmap(m_source);
        }
    }
    Refresh(false);
}

void KQButton::updateImages()
{
    // Older derived images may remain, but onPaint tests m_sourceImage first and does not draw
    // them.
    if (!m_sourceImage.IsOk())
        return;
    const GUIServices& gui = *GUIServices::getInstance();
    m_hoverImage = gui.generateFocusedImage(m_sourceImage);
    m_normalImage = gui.generateUnfocusedImage(m_sourceImage);
}

void KQButton::onActiveColourSchemeChanged()
{
    KQWindow::onActiveColourSchemeChanged();
    updateBitmaps(true, true);
}

// A label of 40 x 13 gives 52 x 19. A 16 x 16 normal rendering with a 20 x 14 checked one gives 20
// x 16, the larger of each dimension.
wxSize KQButton::DoGetBestSize() const
{
    if (!m_normal.IsOk())
        return {m_labelSize.x + 12, m_labelSize.y + 6};
    wxSize size = m_normal.GetSize();
    if (m_checkedBitmap.IsOk())
        size.IncTo(m_checkedBitmap.GetSize());
    return size;
}

bool KQButton::sendEvent(wxEventType type)
{
    wxCommandEvent event(type, GetId());
    // Command events travel up to parent windows, where a shared handler can tell the buttons
    // apart by this object, the id or the client data.
    event.SetEventObject(this);
    event.SetClientData(getUserData());
    return GetEventHandler()->ProcessEvent(event);
}

bool KQButton::sendClickEvent()
{
    return sendEvent(wxEVT_COMMAND_BUTTON_CLICKED);
}

bool KQButton::sendRightClickEvent()
{
    return sendEvent(wxEVT_COMMAND_BUTTON_RIGHT_CLICKED);
}

// Tries the renderings in order of precedence: source as given, disabled, checked, hover, normal.
// An invalid bitmap counts as not found, so a checked button without a checked hover rendering
// falls through to the plain hover one. The result points at a member and is null if even m_normal
// is invalid.
const wxBitmap* KQButton::chooseBitmap(bool hover) const
{
    // Returns the address of its argument, so pass it members, not temporaries.
    auto valid = [](const wxBitmap& b) { return b.IsOk() ? &b : nullptr; };
    const wxBitmap* chosen = nullptr;
    if (hasKQStyle(KQBU_NO_BACKGROUND | KQBU_FRAMED_SOURCE_BITMAP | KQBU_ATTACHED))
        chosen = valid(m_source);
    if (!chosen && !isEnabled())
        chosen = valid(m_disabled);
    if (!chosen && hasCheckedLook())
        chosen = valid(hover ? m_checkedHover : m_checkedBitmap);
    if (!chosen && hover)
        chosen = valid(m_hover);
    return chosen ? chosen : valid(m_normal);
}

void KQButton::drawOutline(wxDC& dc, bool hover) const
{
    const GUIServices& gui = *GUIServices::getInstance();
    const wxRect client(GetClientSize());
    const int left = client.x;
    const int top = client.y;
    const int right = client.x + client.width - 1;
    const int bottom = client.y + client.height - 1;
    if (hasKQStyle(KQBU_ATTACHED)) {
        dc.SetPen(gui.getControlEdgePen());
        // The attached look leaves the left side open. DrawLine omits its end point, hence left -
        // 1: on a 100 pixel wide client the bottom line runs from x = 99 down to 0.
        dc.DrawLine(left - 1, top, right, top);
        dc.DrawLine(right, top, right, bottom);
        dc.DrawLine(right, bottom, left - 1, bottom);
        return;
    }
    // Hovering counts as framed, which gives a frameless bitmap button its outline under the
    // mouse.
    const bool framed = hasKQStyle(KQBU_FRAMED | KQBU_FRAMED_SOURCE_BITMAP) || hover;
    if (!framed || hasKQStyle(KQBU_NO_OUTLINE) || m_sourceImage.IsOk())
        return;
    if (hover)
        dc.SetPen(wxPen(GUIServices::adjustLuminescence(gui.getControlSelectedBackgroundColour(), -0.3f), 1));
    else
        dc.SetPen(gui.getControlEdgePen());
    dc.DrawLine(left, top, right, top);
    dc.DrawLine(right, top, right, bottom);
    dc.DrawLine(right, bottom, left, bottom);
    dc.DrawLine(left, bottom, left, top);
}

void KQButton::onPaint(wxPaintEvent&)
{
    const GUIServices& gui = *GUIServices::getInstance();
    // A paint handler must create this DC even if it draws little, or the toolkit may keep sending
    // paint events.
    wxPaintDC dc(this);
    const bool hover = isEnabled() && m_hovered;
    const wxRect client(GetClientSize());
    if (!hasKQStyle(KQBU_NO_BACKGROUND)) {
        const wxBrush* background = &gui.getDialogBackgroundBrush();
        // Hover is tested first, so a hovered check button loses its darker checked background
        // until the mouse leaves.
        if (hover)
            background = hasKQStyle(KQBU_ATTACHED) ? &gui.getControlLighterTintBrush() : &gui.getDialogBackgroundBrush();
        else if (hasKQStyle(KQBU_ATTACHED) && isEnabled())
            background = &gui.getControlBackgroundBrush();
        else if (hasCheckedLook() && !hasKQStyle(KQBU_SELECTED_AS_NORMAL))
            background = &gui.getDialogDarkerTintBrush();
        dc.SetBackground(*background);
        dc.Clear();
    }
    // Keeps content one pixel inside the outline; a press shifts it for feedback. A 100 x 20
    // client gives a 98 x 18 area at (1, 1), or at (2, 2) while pressed. Images are centred on the
    // client area instead and do not move.
    wxRect content = wxRect(client).Deflate(1);
    if (m_pressed)
        content.Offset(1, 1);

    if (m_sourceImage.IsOk()) {
        const wxImage& image = hover && m_hoverImage.IsOk() ? m_hoverImage : m_normalImage;
        if (image.IsOk())
            dc.DrawBitmap(wxBitmap(image), client.x + client.width / 2 - image.GetWidth() / 2,
                          client.y + client.height / 2 - image.GetHeight() / 2, false);
    } else if (m_normal.IsOk()) {
        if (const wxBitmap* bitmap = chooseBitmap(hover))
            dc.DrawBitmap(*bitmap, content.x + (content.width - bitmap->GetWidth()) / 2,
                          content.y + (content.height - bitmap->GetHeight()) / 2, true);
    } else {
        dc.SetFont(m_customFont ? *m_customFont : gui.getStandardFont());
        wxColour colour = gui.getDialogTextColour();
        if (!isEnabled())
            colour = gui.getDialogDisabledTextColour();
        else if (hasKQStyle(KQBU_ATTACHED))
            colour = gui.getControlTextColour();
        else if (hover || hasKQStyle(KQBU_SELECTED_TEXT) || HasFocus())
            colour = gui.getDialogSelectedTextColour(); // on the dialog background painted above
        dc.SetTextForeground(colour);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        // Cuts off a label too long for the content area. The clipper ends with this block, so the
        // outline below can still reach the edges.
        wxDCClipper clip(dc, content);
        dc.DrawLabel(m_label, content, m_alignment);
    }
    drawOutline(dc, hover);
    if (HasFocus() && !m_sourceImage.IsOk() && !m_normal.IsOk())
        gui.drawFocusRect(dc, client);
}

void KQButton::onMouse(wxMouseEvent& event)
{
    // A button disabled in mid-press must still give up the capture, or mouse input would stay
    // tied to it.
    if (!isEnabled()) {
        if (HasCapture())
            ReleaseMouse();
        if (m_hovered) {
            m_hovered = false;
            Refresh(false);
        }
        return;
    }
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_ENTER_WINDOW || type == wxEVT_LEAVE_WINDOW) {
        const bool hovered = type == wxEVT_ENTER_WINDOW;
        if (hovered != m_hovered) {
            m_hovered = hovered;
            Refresh(false);
        }
        return;
    }
    if (type == wxEVT_LEFT_DCLICK || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN) {
        // Capturing brings the release here even when it happens outside the button. The test
        // avoids a second capture when another mouse button goes down during a press.
        if (!HasCapture())
            CaptureMouse();
        // A double click arrives as down, up, double click, up. Starting unchecked, the flag goes
        // true at the first release, false here and true at the last one, so the pair toggles once
        // overall while sending two clicks.
        if (type == wxEVT_LEFT_DCLICK && togglesOnClick())
            m_checked = !m_checked;
        if (!m_pressed) {
            m_pressed = 1;
            Refresh(false);
        }
        return;
    }
    // A release: the click counts only inside the button.
    if (HasCapture())
        ReleaseMouse();
    // A release without a press of its own, such as one dragged in from another window, is no
    // click.
    if (!m_pressed)
        return;
    m_pressed = 0;
    Refresh(false);
    // Under capture the position can lie outside: on a 100 pixel wide client x = 99 still clicks,
    // x = 100 or a negative x cancels.
    if (!wxRect(GetClientSize()).Contains(event.GetPosition()))
        return;
    // Toggles before sending, so a handler that calls isChecked sees the new state. Right clicks
    // toggle too.
    if (togglesOnClick())
        m_checked = !m_checked;
    if (type == wxEVT_LEFT_UP)
        sendClickEvent();
    else
        sendRightClickEvent();
}

// Sends the click without touching the pressed or checked flags. Other keys, and these two on a
// disabled button, are skipped so that default handling can go on.
void KQButton::onChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_SPACE) && isEnabled())
        sendClickEvent();
    else
        event.Skip();
}

} // namespace wxUtils
