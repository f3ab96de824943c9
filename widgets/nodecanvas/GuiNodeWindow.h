#pragma once
/// \file
/// wxUtils::GuiNodeWindow: a panel that shows a node canvas: it carries the
/// GuiNodeWindowBase machinery (node manager, picking, middle-drag pan, Alt
/// right-drag zoom) and paints through one back buffer kept between paints
/// (background erase is swallowed, so nothing flickers). Subclasses draw the
/// nodes in `doRender` and find them in `doPointHitTest`. A subclass that
/// keeps what stays while the time moves (wxUtils::KeptLayer) and repaints
/// only a cursor's area for a new time reports both here
/// (`showKeptLayer`, `cursorAreaAfterPaint`), so the screen never keeps an
/// old picture.
///
/// wxUtils::GuiNodeWindowGdiPlus: the variant whose subclasses draw with a
/// graphics context in canvas coordinates: a canvas point g is drawn at
/// (g + pan) × scale, clipped to the client area (the transform's pixel
/// offset is not applied).

#include "widgets/drawing/KQFastBufferedDC.h"
#include "widgets/drawing/KeptLayer.h"
#include "widgets/nodecanvas/GuiNodeWindowBase.h"
#include "widgets/windows/KQPanel.h"

#include <wx/font.h>
#include <wx/string.h>

#include <memory>

class wxGraphicsContext;

namespace wxUtils {

class GuiNodeWindow : public KQPanel, public GuiNodeWindowBase {
public:
    GuiNodeWindow();
    GuiNodeWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, unsigned long style = 0, const wxString& name = "GuiNodeWindow");
    ~GuiNodeWindow() override;
    GuiNodeWindow(const GuiNodeWindow&) = delete;
    GuiNodeWindow& operator=(const GuiNodeWindow&) = delete;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long style = 0, const wxString& name = "GuiNodeWindow");

    /// The colour the canvas is cleared with; black in the base.
    virtual wxColour getBackgroundColour() const { return *wxBLACK; }
    /// Draws the nodes into the back buffer; nothing in the base.
    virtual void doRender(wxDC&) {}
    /// The next paint makes the back buffer again.
    void forceRebuildOnNextPaint();
    /// The canvas as a paint draws it, into a new bitmap of the client size
    /// with the back buffer's depth (the window is left as it is).
    wxBitmap renderPicture();

protected:
    /// Called by `doRender` after it put its kept layer into the buffer. A
    /// paint of part of the window (a cursor's area after a time change)
    /// copies only that part to the screen; when the layer was drawn anew
    /// since the screen last showed it whole, the whole window is asked to
    /// repaint, so no part of the screen keeps what the layer showed before.
    void showKeptLayer(const KeptLayerBitmap& layer);
    /// For what follows the time (a cursor), called where `doRender` draws
    /// it: the area of the window that may show it once this paint is on
    /// screen, from the area that could before and where it is drawn now.
    /// A paint that did not cover the earlier area leaves it on the screen
    /// there. Outside a paint (an off-screen picture): `before`.
    wxRect cursorAreaAfterPaint(const wxRect& before, const wxRect& drawn) const;
    /// At least the width in pixels of `text` in the window's font, without
    /// laying it out when it is a number (digits, signs, points, colons):
    /// for a cursor's label, measured at every new time.
    int textWidthBound(const wxString& text);
    /// GetCharHeight, measured once for each font of the window.
    int keptCharHeight();

private:
    void init();
    void onPaint(wxPaintEvent& event);

    std::unique_ptr<KQFastBufferedDC> m_bufferedDC;
    bool m_painting = false;
    /// The layer's redraw count when the window last showed it whole.
    int m_layerRedrawsShown = -1;
    /// Measures of `m_measuredFont`: the widest character of a number and
    /// the character height.
    void measureFont();
    wxFont m_measuredFont;
    int m_widestNumberCharacter = 0;
    int m_charHeight = 0;
};

class GuiNodeWindowGdiPlus : public GuiNodeWindow {
public:
    using GuiNodeWindow::GuiNodeWindow;

    /// Makes a graphics context on `dc` in canvas coordinates and calls
    /// doRender(wxGraphicsContext&).
    void doRender(wxDC& dc) override;
    /// Draws in canvas coordinates; nothing in the base.
    virtual void doRender(wxGraphicsContext&) {}
    /// The context being rendered into, only while rendering.
    wxDC* getRenderedDC() const { return m_renderedDC; }

private:
    wxDC* m_renderedDC = nullptr;
};

} // namespace wxUtils
