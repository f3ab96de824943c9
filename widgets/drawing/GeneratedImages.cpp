// The GUI services' icon-state images (normal, checked, focused, disabled)
// with softened edges, and the focused and unfocused image variants.

#include "widgets/GUIServices.h"

#include "platform/kqutils/StringUtils.h"

#include <wx/image.h>

#include <algorithm>

namespace wxUtils {

// A position outside the image is neither mask nor solid: both tests return false there. Callers
// can thus probe neighbours at the border without checking ranges, and the border itself does not
// count as an edge to soften.
bool GUIServices::isMaskPixel(const wxImage& image, int x, int y) const
{
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        return false;
    return image.GetRed(x, y) == image.GetMaskRed() && image.GetGreen(x, y) == image.GetMaskGreen() &&
           image.GetBlue(x, y) == image.GetMaskBlue();
}

bool GUIServices::isSolidPixel(const wxImage& image, int x, int y) const
{
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        return false;
    return !isMaskPixel(image, x, y);
}

namespace {

// Right, up, left, down.
constexpr int kNeighbourDx[4] = {1, 0, -1, 0};
constexpr int kNeighbourDy[4] = {0, -1, 0, 1};

} // namespace

// Softens the steps of an icon's outline. A mask pixel with two or more solid neighbours takes
// their average colour at alpha 0.25, and a solid pixel beside such a mask pixel drops to 0.75.
// Other solid pixels keep 1. False means a mask pixel that stays empty. `x` and `y` must lie
// inside the image, as the colour is read before any test.
bool GUIServices::getAntialisedPixel(const wxImage& image, int x, int y, wxColour& colour, float& alpha) const
{
    colour = wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    const auto solidNeighbours = [&](int px, int py) {
        int count = 0;
        for (int n = 0; n < 4; ++n)
            count += isSolidPixel(image, px + kNeighbourDx[n], py + kNeighbourDy[n]) ? 1 : 0;
        return count;
    };
    if (isMaskPixel(image, x, y)) {
        alpha = 0.0f;
        int sum[3] = {0, 0, 0}, count = 0;
        for (int n = 0; n < 4; ++n) {
            const int nx = x + kNeighbourDx[n], ny = y + kNeighbourDy[n];
            if (!isSolidPixel(image, nx, ny))
                continue;
            sum[0] += image.GetRed(nx, ny);
            sum[1] += image.GetGreen(nx, ny);
            sum[2] += image.GetBlue(nx, ny);
            ++count;
        }
        // One solid neighbour means a straight edge, which stays sharp; two or more mean an inner
        // corner. Neighbours with red 100 and 201 give 301 / 2 = 150.
        if (count > 1) {
            colour = wxColour(static_cast<unsigned char>(sum[0] / count), static_cast<unsigned char>(sum[1] / count),
                              static_cast<unsigned char>(sum[2] / count));
            alpha = 0.25f;
        }
        return alpha > 0.0f;
    }
    alpha = 1.0f;
    for (int n = 0; n < 4; ++n) {
        const int nx = x + kNeighbourDx[n], ny = y + kNeighbourDy[n];
        // The same count as above, taken from the mask pixel's side, so both pixels of a step
        // soften together.
        if (isMaskPixel(image, nx, ny) && solidNeighbours(nx, ny) > 1)
            alpha = 0.75f;
    }
    return true;
}

// Visits the pixels to be drawn, row by row, in source coordinates. The source is not changed, so
// one pixel's softening cannot influence the next.
template <typename Visit>
void GUIServices::forEachSoftenedPixel(const wxImage& source, Visit visit) const
{
    for (int y = 0; y < source.GetHeight(); ++y)
        for (int x = 0; x < source.GetWidth(); ++x) {
            wxColour colour;
            float alpha = 0.0f;
            if (getAntialisedPixel(source, x, y, colour, alpha))
                visit(x, y, colour, alpha);
        }
}

// `under` receives target coordinates and supplies the colour to blend onto. The target must have
// room for the source moved by `offset`.
template <typename Under>
void GUIServices::drawSoftened(const wxImage& source, wxImage& target, int offset, Under under) const
{
    forEachSoftenedPixel(source, [&](int x, int y, const wxColour& colour, float alpha) {
        const wxColour blended = alphaBlend(under(x + offset, y + offset), colour, alpha);
        target.SetRGB(x + offset, y + offset, blended.Red(), blended.Green(), blended.Blue());
    });
}

namespace {

wxImage filledImage(const wxImage& source, const wxColour& fill)
{
    // Six extra pixels leave a margin of 3 on each side at offset 3: a 16 x 16 icon gives 22 x 22.
    // Offsets 2 and 4 also fit.
    wxImage image(source.GetWidth() + 6, source.GetHeight() + 6);
    image.SetRGB(wxRect(0, 0, image.GetWidth(), image.GetHeight()), fill.Red(), fill.Green(), fill.Blue());
    return image;
}

wxColour pixelOf(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

} // namespace

wxBitmap GUIServices::generateNormalBitmap(const wxBitmap& source) const
{
    const wxImage icon = source.ConvertToImage();
    const wxColour background = m_colours[DialogBackground];
    wxImage image = filledImage(icon, background);
    drawSoftened(icon, image, 3, [&](int, int) { return background; });
    return wxBitmap(image);
}

wxBitmap GUIServices::generateCheckedBitmap(const wxBitmap& source) const
{
    const wxImage icon = source.ConvertToImage();
    const wxColour background = m_colours[DialogBackground];
    float h, s, l;
    getHSL(background, h, s, l);
    wxColour pressed(background);
    // Hue and saturation stay and the lightness falls to 70%, for example from 0.9 to 0.63.
    setHSL(pressed, h, s, l * 0.7f);
    wxImage image = filledImage(icon, pressed);
    drawSoftened(icon, image, 3, [&](int, int) { return background; });
    return wxBitmap(image);
}

wxBitmap GUIServices::generateDisabledBitmap(const wxBitmap& source) const
{
    const wxImage icon = source.ConvertToImage();
    const wxColour background = m_colours[DialogBackground];
    float bh, bs, bl;
    getHSL(background, bh, bs, bl);
    wxImage image = filledImage(icon, background);
    forEachSoftenedPixel(icon, [&](int x, int y, const wxColour& colour, float alpha) {
        float h, s, l;
        getHSL(colour, h, s, l);
        wxColour greyed;
        // All pixels take the background's hue and a little less than its saturation; only the
        // lightness still tells them apart. It is squeezed into the range from 70% of the
        // background's to the full value: with `bl` 0.9, black becomes 0.63, mid grey 0.765 and
        // white 0.9.
        setHSL(greyed, bh, 0.8f * bs, 0.7f * bl + (bl - 0.7f * bl) * l);
        const wxColour blended = alphaBlend(background, greyed, alpha);
        image.SetRGB(x + 3, y + 3, blended.Red(), blended.Green(), blended.Blue());
    });
    return wxBitmap(image);
}

wxBitmap GUIServices::generateFocusedBitmap(const wxBitmap& source) const
{
    const wxImage icon = source.ConvertToImage();
    const wxColour ground = m_colours[ControlSelectedText];
    float h, s, l;
    getHSL(ground, h, s, l);
    wxImage image = filledImage(icon, ground);
    // The shadow goes in first, at offset 4, and the icon at 2, so the icon seems lifted up and to
    // the left. Full alpha darkens the ground to 80% of its lightness, alpha 0.25 to 95%.
    forEachSoftenedPixel(icon, [&](int x, int y, const wxColour&, float alpha) {
        wxColour shadow;
        setHSL(shadow, h, 0.6f * s, (1.0f - 0.2f * alpha) * l);
        image.SetRGB(x + 4, y + 4, shadow.Red(), shadow.Green(), shadow.Blue());
    });
    // Blends onto the image itself, so edge pixels mix with the shadow where it lies beneath them.
    // This needs the shadow pass to be finished.
    drawSoftened(icon, image, 2, [&image](int x, int y) { return pixelOf(image, x, y); });
    return wxBitmap(image);
}

wxImage GUIServices::generateFocusedImage(const wxImage& source) const
{
    wxImage image = source.Copy();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            float h, s, l;
            getHSL(pixelOf(image, x, y), h, s, l);
            wxColour colour;
            // The caps keep both values within 1: saturation 0.2 becomes 0.8, but 0.3 stops at 1.
            // A pure grey has no saturation to multiply and just gets lighter.
            setHSL(colour, h, std::min(4.0f * s, 1.0f), std::min(1.2f * l, 1.0f));
            image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
        }
    return image;
}

wxImage GUIServices::generateUnfocusedImage(const wxImage& source) const
{
    // Works on a copy with its own pixels, as assigning a `wxImage` shares the data. An image
    // without alpha gets a channel first, in which masked pixels are transparent and the others
    // opaque. Scaling by 0.9 then turns 200 into 180 and leaves 0 at 0.
    wxImage image = source.Copy();
    if (!image.HasAlpha())
        image.InitAlpha();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            image.SetAlpha(x, y, static_cast<unsigned char>(KQutils::roundToNearestInteger(image.GetAlpha(x, y) * 0.9)));
    return image;
}

} // namespace wxUtils
