/*
 * Builds a palette window out of a scroll window, a back buffer and a mouse-state controller, and
 * keeps the tables of items, images and selection that layout, hit testing and painting share.
 * Items enter through addPaletteItem, Layout turns the visible ones into rectangles in m_layout,
 * and doHitTest, getItemRect and the painters read those rectangles back. One item pointer can sit
 * in several tables and in the hover state at once, so removal has to clear them together. Changes
 * to visibility or view therefore run Layout first and ask for a repaint afterwards.
 */
#include "widgets/palette/KQPalette.h"

#include "widgets/GUIServices.h"
#include "widgets/drawing/KQFastBufferedDC.h"
#include "widgets/palette/KQPaletteStates.h"

#include <wx/dcmemory.h>
#include <wx/tipwin.h>

#include <algorithm>

namespace wxUtils {

const wxString KQPalette::LabelAlphabet = "abcdefghilmnopqrstuvz_ABCDEFGHILMNOPQRSTUVZ";
// showTipWindow compares against this by value to recognise an item without a layout entry, so no
// placed item may have this exact rectangle.
const wxRect KQPalette::NoRect(-1, -1, 0, 0);

namespace {
/// Scroll window bits every palette has, and "wants chars" of KQWindow.
constexpr unsigned long PaletteScrollStyle = KQScrollWindow::KQSW_VERTICAL_SCROLLBAR |
                                             KQScrollWindow::KQSW_HORIZONTAL_SCROLLBAR |
                                             KQScrollWindow::KQSW_THIN_SCROLLBARS |
                                             KQScrollWindow::KQSW_NO_SCROLL_BLIT | 0x08;

/// The library's logo at one size: the default picture of items of a type
/// without images.
wxImage* makeLogoImage(int size)
{
    wxBitmap bitmap(size, size, 24);
    {
        // The inner block ends the device context before the conversion below, because a bitmap
        // should not be read while it is still selected into a memory DC.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(52, 84, 140)));
        dc.DrawRoundedRectangle(0, 0, size, size, size / 6.0);
        // For size 64, m is 16 and c is 32, which puts the diamond's corners at (32,16), (48,32),
        // (32,48) and (16,32).
        const int m = size / 4, c = size / 2;
        const wxPoint diamond[] = {{c, m}, {size - m, c}, {c, size - m}, {m, c}};
        dc.SetBrush(wxBrush(wxColour(236, 178, 58)));
        dc.DrawPolygon(4, diamond);
    }
    auto* image = new wxImage(bitmap.ConvertToImage());
    // White is used only for the background, so the mask makes just the area outside the rounded
    // corners transparent.
    image->SetMaskColour(255, 255, 255);
    return image;
}
} // namespace

KQPalette::KQPalette() = default;

KQPalette::~KQPalette()
{
    // The states go before the items they may point at; an open tip no
    // longer reports its end to this palette.
    m_controller.reset();
    // The tip clears this member itself when it ends, so a non-null value means one is still open.
    // The link is cut before Close, because the tip may be destroyed after this object is gone.
    if (m_tipWindow) {
        m_tipWindow->SetTipWindowPtr(nullptr);
        m_tipWindow->Close();
    }
    // The other tables only borrow item pointers; m_items is the one list to delete from.
    for (KQPaletteItem* item : m_items)
        delete item;
}

bool KQPalette::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       unsigned long kqStyle, const wxString& name)
{
    if (!KQScrollWindow::Create(parent, id, pos, size, kqStyle | PaletteScrollStyle, name))
        return false;
    KQScrollPanel* panel = getScrollablePanel();
    m_bufferedDC = std::make_unique<KQFastBufferedDC>(panel, true);
    // Painting belongs to the inner panel, where the items scroll, while size changes are taken
    // from the palette window itself.
    panel->Bind(wxEVT_PAINT, &KQPalette::onPaint, this);
    // The handler is empty on purpose: onPaint fills the whole background in the back buffer, and
    // a separate erase would flicker.
    panel->Bind(wxEVT_ERASE_BACKGROUND, &KQPalette::onEraseBackground, this);
    Bind(wxEVT_SIZE, &KQPalette::onSize, this);

    using namespace KQPaletteStates;
    m_controller = std::make_unique<GuiController>("KQPalette", panel);
    m_controller->connectToEvents(GuiController::ConnectMouse | GuiController::ConnectKeys |
                                  GuiController::ConnectFocus);
    // The pointer is kept beside the registration so that item removal can call forgetItem; it
    // stays null until Create gets here, which is why those callers test it.
    m_hoverState = new HoverState(*m_controller, *this, hasKQStyle(KQPALETTE_MULTIPLE_SELECTION));
    m_controller->registerState(HoverStateId, m_hoverState);
    m_controller->registerState(SelectStateId, new SelectState(*m_controller, *this));
    m_controller->registerState(ShiftSelectStateId, new ShiftSelectState(*m_controller, *this));
    m_controller->registerState(ControlSelectStateId, new ControlSelectState(*m_controller, *this));
    m_controller->setCurrentState(HoverStateId, nullptr);
    // Selecting refreshes the look; losing the focus greys the selection.
    panel->Bind(wxEVT_SET_FOCUS, [panel](wxFocusEvent& event) {
        panel->Refresh(false);
        event.Skip();
    });
    panel->Bind(wxEVT_KILL_FOCUS, [panel](wxFocusEvent& event) {
        panel->Refresh(false);
        event.Skip();
    });

    if (hasKQStyle(KQPALETTE_DROP_TARGET))
        setDropTarget(new KQPaletteDropTarget(this, {}));
    m_cursors[KQPALETTE_CURSOR_ARROW] = wxCursor(wxCURSOR_ARROW);
    m_cursors[KQPALETTE_CURSOR_HAND] = wxCursor(wxCURSOR_HAND);

    const int logoSizes[] = {64, 32, 16, 32};
    // Fills only the empty kinds, so images given to setDefaultImages before Create are kept.
    for (int kind = 0; kind < 4; ++kind)
        if (!m_defaultImages[kind])
            m_defaultImages[kind].reset(makeLogoImage(logoSizes[kind]));
    // Comes last, so that an overridden addNodes finds the controller, cursors and default images
    // ready. Calling it from Create rather than the constructor lets the derived override run.
    initialize();
    return true;
}

wxDragResult KQPalette::DoOnDropDataObject(int, int, KQUserDataObject*, wxDragResult) { return wxDragNone; }

bool KQPalette::onContextMenu(wxMouseEvent&) { return false; }

void KQPalette::initialize()
{
    addNodes();
    Layout();
}

// ---- items --------------------------------------------------------------------

KQPaletteItem* KQPalette::addPaletteItem(const wxString& label, wxImage* image, unsigned int dataType,
                                         const wxString& description, void* customData)
{
    auto* item = new KQPaletteItem(this, label, image, dataType, description, customData);
    addPaletteItem(item);
    return item;
}

bool KQPalette::addPaletteItem(KQPaletteItem* item)
{
    m_items.push_back(item);
    setLabelTextExtents(item);
    return true;
}

bool KQPalette::removePaletteItem(KQPaletteItem* item)
{
    const auto at = std::find(m_items.begin(), m_items.end(), item);
    if (at == m_items.end())
        return false;
    m_items.erase(at);
    m_layout.erase(item);
    // The caller may delete the item now: nothing here may point at it.
    std::erase(m_selected, item);
    std::erase(m_renderList, item);
    if (m_lastSelected == item)
        m_lastSelected = nullptr;
    if (m_hoverState)
        m_hoverState->forgetItem(item);
    // The item has already left m_items, so the rescan cannot choose it again; removing an item
    // with another label leaves the measure as it is.
    if (item->getLabel() == m_longestLabel)
        calcMaxLabel();
    Layout();
    return true;
}

void KQPalette::clearPalette()
{
    // Must run while the items still exist, before the loop that deletes them.
    if (m_hoverState)
        for (KQPaletteItem* item : m_items)
            m_hoverState->forgetItem(item);
    for (KQPaletteItem* item : m_items)
        delete item;
    m_items.clear();
    m_typeImages.clear();
    m_layout.clear();
    m_selected.clear();
    m_lastSelected = nullptr;
    m_renderList.clear();
}

KQPaletteItem* KQPalette::getPaletteItem(int index) const
{
    return index >= 0 && index < getPaletteItemCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

void KQPalette::showItemsOfType(unsigned int type, bool show)
{
    // Only the flag changes here; Layout then drops hidden items from m_layout, which also takes
    // them out of hit testing.
    for (KQPaletteItem* item : m_items)
        if (item->getDataType() == type)
            item->setVisible(show);
    Layout();
    repaintPanel(true);
}

void KQPalette::showAll(bool show)
{
    for (KQPaletteItem* item : m_items)
        item->setVisible(show);
    Layout();
    repaintPanel(true);
}

// ---- images -------------------------------------------------------------------

void KQPalette::setDefaultImages(wxImage* thumbnail, wxImage* large, wxImage* small, wxImage* own)
{
    wxImage* const given[] = {thumbnail, large, small, own};
    // Null keeps the present default. The pointer comparison matters because resetting a
    // unique_ptr to the object it already holds would delete that object.
    for (int kind = 0; kind < 4; ++kind)
        if (given[kind] && given[kind] != m_defaultImages[kind].get())
            m_defaultImages[kind].reset(given[kind]);
}

void KQPalette::setItemTypeImages(unsigned int type, wxImage* thumbnail, wxImage* large, wxImage* small,
                                  wxImage* own)
{
    wxImage* const given[] = {thumbnail, large, small, own};
    const auto found = m_typeImages.find(type);
    // Each given pointer is compared with all four kept images, not just the one of its kind, so
    // an image the type already holds is not deleted under it.
    if (found != m_typeImages.end()) {
        // The palette took these over; the type keeps its own.
        for (int kind = 0; kind < 4; ++kind)
            if (std::none_of(found->second.begin(), found->second.end(),
                             [&](const std::unique_ptr<wxImage>& kept) { return kept.get() == given[kind]; }))
                delete given[kind];
        return;
    }
    // Even four nulls create an entry, so a later call for the same type takes the branch above
    // and does not replace it.
    auto& images = m_typeImages[type];
    for (int kind = 0; kind < 4; ++kind)
        images[kind].reset(given[kind]);
}

wxImage* KQPalette::getItemTypeImage(unsigned int type, KQPaletteIconType kind) const
{
    if (kind < 0 || kind > KQPALETTE_ICON_OWN)
        return nullptr;
    // The fallback works per kind: a type registered with only a small image still gets the
    // default thumbnail.
    const auto found = m_typeImages.find(type);
    if (found != m_typeImages.end() && found->second[kind])
        return found->second[kind].get();
    return m_defaultImages[kind].get();
}

wxImage* KQPalette::getItemImage(const KQPaletteItem* item, KQPaletteIconType kind) const
{
    if (kind == KQPALETTE_ICON_OWN && item->getImage())
        return item->getImage();
    return getItemTypeImage(item->getDataType(), kind);
}

// ---- selection ----------------------------------------------------------------

bool KQPalette::isSelectedItem(const KQPaletteItem* item) const
{
    return std::find(m_selected.begin(), m_selected.end(), item) != m_selected.end();
}

void KQPalette::selectItem(KQPaletteItem* item)
{
    m_selected.push_back(item);
    m_lastSelected = item;
    repaintPanel(false);
}

bool KQPalette::unselectItem(KQPaletteItem* item)
{
    // Takes out the first matching entry only; since selectItem does not check for duplicates, an
    // item selected twice stays selected after one call.
    const auto at = std::find(m_selected.begin(), m_selected.end(), item);
    if (at == m_selected.end())
        return false;
    // The anchor is left alone, so a Shift range can still start from an item that was just
    // unselected.
    m_selected.erase(at);
    repaintPanel(false);
    Layout();
    return true;
}

void KQPalette::clearSelectedItems()
{
    m_selected.clear();
    m_lastSelected = nullptr;
    repaintPanel(false);
}

// ---- view and window ----------------------------------------------------------

void KQPalette::setView(KQPaletteViews view)
{
    if (view == m_view)
        return;
    m_view = view;
    Layout();
    repaintPanel(false);
}

void KQPalette::setCursor(KQPaletteCursors cursor)
{
    // The test also keeps the index inside the two-element cursor array; other values are ignored.
    if (cursor == KQPALETTE_CURSOR_ARROW || cursor == KQPALETTE_CURSOR_HAND)
        SetCursor(m_cursors[cursor]);
}

const wxFont& KQPalette::getFont() const { return GUIServices::getInstance()->getStandardFont(); }

void KQPalette::setDropTarget(KQPaletteDropTarget* target)
{
    // A borrowed pointer: the window deletes its previous target when given a new one, so both
    // must change together.
    m_dropTarget = target;
    SetDropTarget(target);
}

wxRect KQPalette::getItemRect(const KQPaletteItem* item) const
{
    const auto found = m_layout.find(item);
    return found == m_layout.end() ? NoRect : found->second;
}

KQPaletteItem* KQPalette::doHitTest(const wxPoint& p) const
{
    for (KQPaletteItem* item : m_items) {
        // Hidden items have no entry and cannot be hit.
        const auto found = m_layout.find(item);
        if (found == m_layout.end())
            continue;
        const wxRect& r = found->second;
        // With x 10 and width 20, the columns 11 to 29 hit, while 10 and 30 miss.
        if (p.x > r.x && p.x < r.x + r.width && p.y > r.y && p.y < r.y + r.height)
            return item;
    }
    return nullptr;
}

void KQPalette::showTipWindow(KQPaletteItem* item)
{
    if (!item)
        return;
    KQScrollPanel* panel = getScrollablePanel();
    const wxRect r = getItemRect(item);
    if (r == NoRect) {
        m_tipWindow = new wxTipWindow(panel, item->getDescription(), 100, &m_tipWindow);
        return;
    }
    // Layout rectangles are in content coordinates but the tip needs screen ones, so the corner
    // goes through the scroll offset first and then the window position.
    wxRect bounds(panel->ClientToScreen(panel->logicalToClient(r.GetTopLeft())), r.GetSize());
    m_tipWindow = new wxTipWindow(panel, item->getDescription(), 100, &m_tipWindow, &bounds);
}

void KQPalette::onSize(wxSizeEvent& event)
{
    // The icon view wraps its rows at the client width, so a new size can move items.
    Layout();
    repaintPanel(false);
    event.Skip();
}

void KQPalette::repaintPanel(bool erase)
{
    if (KQScrollPanel* panel = getScrollablePanel())
        panel->Refresh(erase);
}

} // namespace wxUtils
