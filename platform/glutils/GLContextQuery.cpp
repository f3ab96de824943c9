// Asks the window-system bindings whether a GL context is current. Kept
// apart (and out of batched compilation, see CMakeLists.txt): their headers
// bring the X11 macros (None, Bool, Status...), which would break the scene
// headers in the same translation unit.
#include "platform/glutils/GLFramebuffer.h"

#include <epoxy/egl.h>
#include <epoxy/glx.h>

namespace KQGL {

bool isGLContextCurrent()
{
    // Windows draw through GLX, off-screen rendering without a display
    // through EGL.
    if (glXGetCurrentContext() != nullptr)
        return true;
    return epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT;
}

} // namespace KQGL
