/*
 * Copies a layer from a bitmap kept between paints, redrawing that bitmap first only when it no
 * longer matches. Bypassed or not, drawing goes through one short-lived graphics context.
 */
#include "widgets/drawing/KeptLayer.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>

namespace wxUtils {

namespace {

void drawWithContext(wxMemoryDC& dc, const KeptLayerBitmap::Draw& draw)
{
    // The context writes into the bitmap when it goes.
    if (std::unique_ptr<wxGraphicsContext> gc{wxGraphicsContext::Create(dc)})
        draw(*gc);
}

} // namespace

void KeptLayerBitmap::paint(wxMemoryDC& dc, const wxSize& size, const wxColour& background, bool changed,
                            const Draw& draw)
{
    if (m_bypassed) {
        drawWithContext(dc, draw);
        return;
    }
    // KeptLayer has already stored the new picture, so the next paint may report no change; the
    // cleared flag alone then forces the redraw.
    if (size.x < 1 || size.y < 1) {
        // Nothing to show; what the picture now says is drawn at the next paint.
        m_kept = false;
        return;
    }
    const int depth = dc.GetSelectedBitmap().IsOk() ? dc.GetSelectedBitmap().GetDepth() : -1;
    const bool sameBitmap = m_bitmap.IsOk() && m_bitmap.GetSize() == size && m_bitmap.GetDepth() == depth;
    if (changed || !m_kept || !sameBitmap || m_background != background) {
        // A new picture or background at, say, 200 × 50 reuses the bitmap; 200 × 60 allocates
        // another.
        if (!sameBitmap)
            m_bitmap = wxBitmap(size.x, size.y, depth);
        wxMemoryDC layer(m_bitmap);
        layer.SetBackground(wxBrush(background));
        layer.Clear();
        drawWithContext(layer, draw);
        // A bitmap must leave its memory DC before another DC draws it.
        layer.SelectObject(wxNullBitmap);
        m_background = background;
        m_kept = true;
        ++m_redraws;
    }
    dc.DrawBitmap(m_bitmap, 0, 0, false);
}

} // namespace wxUtils
