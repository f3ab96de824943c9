/*
 * Paint events and picture requests both end in the virtual doRender, the first drawing into a
 * back buffer that is then copied to the screen, the second into a fresh bitmap. The painting flag
 * tells them apart, so the helpers for kept layers and cursor areas consult the update region only
 * during a paint. The graphics context variant overrides doRender and passes on a context already
 * scaled and panned.
 */
#include "widgets/nodecanvas/GuiNodeWindow.h"

#include "widgets/nodecanvas/GuiNodeManager.h"

#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/graphics.h>

#include <algorithm>

namespace wxUtils {

GuiNodeWindow::GuiNodeWindow() : GuiNodeWindowBase(this) {}

GuiNodeWindow::GuiNodeWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                             unsigned long style, const wxString& name)
    : KQPanel(parent, id, pos, size, style, name), GuiNodeWindowBase(this)
{
    init();
}

GuiNodeWindow::~GuiNodeWindow() = default;

bool GuiNodeWindow::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           unsigned long style, const wxString& name)
{
    if (!KQPanel::Create(parent, id, pos, size, style, name))
        return false;
    init();
    return true;
}

void GuiNodeWindow::init()
{
    initGuiNodeWindowBase();
    // Both the full constructor and Create come here; an existing buffer means the handlers are
    // already bound, so they are not bound twice.
    if (m_bufferedDC)
        return;
    m_bufferedDC = std::make_unique<KQFastBufferedDC>(this, true);
    Bind(wxEVT_PAINT, &GuiNodeWindow::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

void GuiNodeWindow::forceRebuildOnNextPaint()
{
    if (m_bufferedDC)
        m_bufferedDC->forceRebuildOnNextPaint();
}

wxBitmap GuiNodeWindow::renderPicture()
{
    const wxSize size = GetClientSize();
    // A client area of 0 × 0 still gives a 1 × 1 bitmap, since a bitmap needs positive sides.
    wxBitmap picture(std::max(size.x, 1), std::max(size.y, 1), KQFastBufferedDC::bufferDepthFor(wxDisplayDepth()));
    wxMemoryDC dc(picture);
    dc.SetBackground(wxBrush(getBackgroundColour()));
    dc.Clear();
    doRender(dc);
    dc.SelectObject(wxNullBitmap);
    return picture;
}

void GuiNodeWindow::onPaint(wxPaintEvent&)
{
    const wxBrush background(getBackgroundColour());
    m_bufferedDC->start();
    m_bufferedDC->SetBackground(background);
    m_bufferedDC->clear(true);
    m_painting = true;
    doRender(*m_bufferedDC);
    m_painting = false;
    m_bufferedDC->blit();
}

wxRect GuiNodeWindow::cursorAreaAfterPaint(const wxRect& before, const wxRect& drawn) const
{
    if (!m_painting)
        return before;
    // With the cursor going from x 10 to x 50, a paint covering only x 50 leaves the old line
    // visible, so the result spans both.
    if (before.IsEmpty() || GetUpdateRegion().Contains(before) == wxInRegion)
        return drawn;
    return wxRect(before).Union(drawn);
}

namespace {
const wxString NumberCharacters = "0123456789+-.,:";
}

void GuiNodeWindow::measureFont()
{
    if (m_charHeight > 0 && m_measuredFont == GetFont())
        return;
    m_measuredFont = GetFont();
    m_widestNumberCharacter = 0;
    for (const wxUniChar character : NumberCharacters)
        m_widestNumberCharacter = std::max(m_widestNumberCharacter, GetTextExtent(wxString(character)).x);
    m_charHeight = GetCharHeight();
}

int GuiNodeWindow::textWidthBound(const wxString& text)
{
    if (text.find_first_not_of(NumberCharacters) != wxString::npos)
        return GetTextExtent(text).x;
    measureFont();
    // With a widest character of 8 pixels, "12.5" gives 4 × 8 = 32; an empty text gives 0.
    return static_cast<int>(text.length()) * m_widestNumberCharacter;
}

int GuiNodeWindow::keptCharHeight()
{
    measureFont();
    return m_charHeight;
}

void GuiNodeWindow::showKeptLayer(const KeptLayerBitmap& layer)
{
    if (!m_painting)
        return;
    // If 3 was stored and a partial paint meets count 4, a full repaint is requested; that paint
    // stores 4, which ends the requests.
    if (GetUpdateRegion().Contains(wxRect(GetClientSize())) == wxInRegion)
        m_layerRedrawsShown = layer.redrawCount();
    else if (layer.redrawCount() != m_layerRedrawsShown)
        // The toolkit's own repaint: a derived window may only mark its
        // Refresh for later.
        GuiNodeWindow::Refresh(false, nullptr);
}

void GuiNodeWindowGdiPlus::doRender(wxDC& dc)
{
    auto* memory = dynamic_cast<wxMemoryDC*>(&dc);
    std::unique_ptr<wxGraphicsContext> context(memory ? wxGraphicsContext::Create(*memory) : nullptr);
    if (!context)
        return;
    m_renderedDC = &dc;
    const wxSize client = GetClientSize();
    // Clipping comes before the scale, so the rectangle is in pixels.
    context->Clip(0, 0, client.x, client.y);
    const GuiNodeTransform& transform = *getNodeManager()->getTransform();
    context->Scale(transform.getScaleX(), transform.getScaleY());
    // Set after the scale, the pan counts in canvas units: point 10, pan 5 and scale 2 give 30,
    // where the reverse order would give 25.
    context->Translate(transform.getPanX(), transform.getPanY());
    doRender(*context);
    // Destroying the context finishes its pending drawing before the caller uses the bitmap.
    context.reset();
    m_renderedDC = nullptr;
}

} // namespace wxUtils
