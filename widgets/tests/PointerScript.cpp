/*
 * Plays a scripted drag through XTest on a thread that starts in the constructor and is joined in
 * the destructor.
 */
#include "widgets/tests/PointerScript.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>

namespace wxUtils::test {

namespace {
void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void moveTo(Display* display, const wxPoint& at)
{
    XTestFakeMotionEvent(display, -1, at.x, at.y, CurrentTime);
    XFlush(display);
}
} // namespace

// m_finished is declared before m_thread, so it is initialised before the thread can set it.
PointerScript::PointerScript(const wxPoint& from, const wxPoint& to)
    : m_thread([this, from, to] {
          Display* display = XOpenDisplay(nullptr);
          if (display) {
              const wxPoint start = from + wxPoint(8, 0);
              moveTo(display, start);
              pause(300); // the drag starts
              constexpr int Steps = 30;
              for (int i = 1; i <= Steps; ++i) {
                  // Multiplying before dividing makes the last step land exactly on to; for a
                  // distance of 100, 100 / 30 * 30 would stop at 90.
                  moveTo(display, start + (to - start) * i / Steps);
                  pause(30);
              }
              pause(300);
              XTestFakeButtonEvent(display, 1, False, CurrentTime);
              XFlush(display);
              pause(100);
              XCloseDisplay(display);
          }
          // Also set when no display opened.
          m_finished = true;
      })
{
}

PointerScript::~PointerScript() { m_thread.join(); }

} // namespace wxUtils::test
