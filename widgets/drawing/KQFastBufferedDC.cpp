#include "widgets/drawing/KQFastBufferedDC.h"

#include <wx/gdicmn.h>
#include <wx/window.h>

#include <algorithm>

namespace wxUtils {

KQFastBufferedDC::KQFastBufferedDC(wxWindow* window, bool keepBuffer) : m_window(window), m_keepBuffer(keepBuffer) {}

KQFastBufferedDC::~KQFastBufferedDC()
{
    if (m_selected)
        SelectObject(wxNullBitmap);
}

void KQFastBufferedDC::start()
{
    m_paintDC = std::make_unique<wxPaintDC>(m_window);
    if (!m_paintDC->IsOk()) {
        m_paintDC.reset();
        return;
    }
    m_currentSize = m_window->GetSize();
    const wxSize size(std::max(m_currentSize.x, 1), std::max(m_currentSize.y, 1));
    if (!m_keepBuffer || size != m_bufferSize || !m_buffer.IsOk()) {
        if (m_selected)
            SelectObject(wxNullBitmap);
        m_selected = false;
        m_buffer = wxBitmap(size.x, size.y, bufferDepthFor(wxDisplayDepth()));
        m_bufferSize = size;
    }
    if (!m_selected)
        SelectObject(m_buffer);
    m_selected = true;
    SetDeviceOrigin(0, 0);
    SetLogicalOrigin(0, 0);
    ResetBoundingBox();
}

void KQFastBufferedDC::blit()
{
    if (!m_paintDC)
        return;
    // Only the rows from the top of the invalid area down are copied. The
    // buffer is read in device pixels: a scrolled window prepared this
    // context with its scroll offset, which would otherwise move the copied
    // area off the buffer (a list scrolled by more than its height showed
    // nothing).
    SetDeviceOrigin(0, 0);
    SetLogicalOrigin(0, 0);
    const int top = std::max(0, m_window->GetUpdateRegion().GetBox().y);
    m_paintDC->Blit(0, top, m_currentSize.x, m_currentSize.y - top, this, 0, top);
    m_paintDC.reset();
    if (!m_keepBuffer) {
        SelectObject(wxNullBitmap);
        m_selected = false;
    }
}

void KQFastBufferedDC::abortPaintCall()
{
    const wxPaintDC discarded(m_window);
}

void KQFastBufferedDC::clear(bool erase)
{
    if (erase)
        Clear();
}

} // namespace wxUtils
