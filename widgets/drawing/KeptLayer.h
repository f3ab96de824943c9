#pragma once
/// \file
/// wxUtils::KeptLayer: the part of a control's picture that stays while
/// the time moves (a ruler with its labels, a grid, curves and keys), kept
/// in a bitmap between paints, so that a paint for a new time only copies
/// it and draws what follows the time (a cursor, a readout) over it.
///
/// The owner describes what the layer shows as a `Picture`: a plain value,
/// compared with `==`, made of everything the layer's drawing reads (its
/// size, colours, font, positions in pixels, texts). The drawing reads the
/// picture and nothing else, so the kept bitmap cannot go stale: any change
/// of what it shows makes a picture unequal to the one it was drawn from,
/// and the layer is drawn again. `drop` forgets the bitmap for changes the
/// picture cannot see.
///
/// Bypassed, the layer draws every paint straight into the paint's context
/// without touching what it keeps: the draw-everything path the kept one
/// is checked against.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <functional>
#include <optional>
#include <utility>

class wxGraphicsContext;
class wxMemoryDC;

namespace wxUtils {

class KeptLayerBitmap {
public:
    /// Draws with a graphics context on a memory DC.
    using Draw = std::function<void(wxGraphicsContext&)>;

    KeptLayerBitmap() = default;
    KeptLayerBitmap(const KeptLayerBitmap&) = delete;
    KeptLayerBitmap& operator=(const KeptLayerBitmap&) = delete;

    /// The next paint draws the layer anew.
    void drop() { m_kept = false; }
    /// Paints draw the layer straight into their context, the kept bitmap
    /// left as it is.
    void setBypassed(bool bypassed) { m_bypassed = bypassed; }
    bool isBypassed() const { return m_bypassed; }
    /// How many times the layer was drawn into its bitmap.
    int redrawCount() const { return m_redraws; }

protected:
    /// Puts the layer into `dc`, a memory DC on a bitmap cleared with
    /// `background`: draws it anew into the kept bitmap first when
    /// `changed`, when dropped, or when the size, depth or background
    /// differ from the kept bitmap's. Bypassed, `draw` goes into `dc` itself.
    void paint(wxMemoryDC& dc, const wxSize& size, const wxColour& background, bool changed, const Draw& draw);

private:
    wxBitmap m_bitmap;
    wxColour m_background;
    bool m_kept = false;
    bool m_bypassed = false;
    int m_redraws = 0;
};

template <typename Picture>
class KeptLayer : public KeptLayerBitmap {
public:
    /// Puts the layer showing `picture` into `dc` (see KeptLayerBitmap);
    /// `draw(gc, picture)` draws it when it must be drawn.
    template <typename DrawPicture>
    void paint(wxMemoryDC& dc, const wxSize& size, const wxColour& background, Picture picture, DrawPicture&& draw)
    {
        const bool changed = !m_picture || !(*m_picture == picture);
        if (!isBypassed() && changed)
            m_picture = std::move(picture);
        const Picture& shown = isBypassed() ? picture : *m_picture;
        KeptLayerBitmap::paint(dc, size, background, changed, [&](wxGraphicsContext& gc) { draw(gc, shown); });
    }

private:
    /// What the kept bitmap shows; none before the first paint.
    std::optional<Picture> m_picture;
};

} // namespace wxUtils
