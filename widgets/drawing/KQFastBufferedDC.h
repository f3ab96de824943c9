#pragma once
/// \file
/// wxUtils::KQFastBufferedDC: the double-buffered paint device context of
/// owner-drawn controls. Made in a paint handler: between `start` and
/// `blit` all drawing goes into a bitmap the size of the window, which
/// `blit` then copies to the window in one call.
///
/// With `keepBuffer` the bitmap lives as long as this object and is made
/// again only when the window's size changes, so a control that keeps one
/// of these as a member paints without allocating; without it a new buffer
/// is made at every `start`. The buffer has the screen's depth, at most 24
/// bits a pixel.

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <memory>

namespace wxUtils {

class KQFastBufferedDC : public wxMemoryDC {
public:
    explicit KQFastBufferedDC(wxWindow* window, bool keepBuffer = false);
    ~KQFastBufferedDC() override;
    KQFastBufferedDC(const KQFastBufferedDC&) = delete;
    KQFastBufferedDC& operator=(const KQFastBufferedDC&) = delete;

    /// Begins painting the window and directs drawing into the buffer
    /// (made anew when there is none or the window's size changed).
    void start();
    /// Copies the buffer to the window and ends painting; nothing without `start`.
    void blit();
    /// Ends the paint at once: the invalid area counts as painted.
    void abortPaintCall();
    /// With true clears the buffer with the background brush; with false
    /// nothing needs doing here, as the scale and origins apply to every
    /// drawing call already.
    void clear(bool erase);

    /// Forgets the buffer's size, so that the next `start` makes it again.
    void forceRebuildOnNextPaint() { m_bufferSize = wxSize(-1, -1); }
    /// The buffer drawn into (invalid before the first `start`).
    const wxBitmap& getBuffer() const { return m_buffer; }
    /// The buffer's depth for a screen of `screenDepth` bits a pixel.
    static int bufferDepthFor(int screenDepth) { return screenDepth > 24 ? 24 : screenDepth; }

private:
    wxWindow* m_window;
    bool m_keepBuffer;
    wxBitmap m_buffer;
    wxSize m_bufferSize{-1, -1};
    wxSize m_currentSize{0, 0};
    bool m_selected = false;
    std::unique_ptr<wxPaintDC> m_paintDC;
};

} // namespace wxUtils
