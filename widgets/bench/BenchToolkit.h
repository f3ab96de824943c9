#pragma once
/// \file
/// The toolkit of the widget benchmarks, started once for the whole run on
/// the first call (one instance for every source of the binary).

#include <wx/app.h>
#include <wx/init.h>

namespace wxUtils::bench {

/// True when the toolkit is up (a display is needed: run under xvfb-run).
inline bool toolkitStarted()
{
    struct Toolkit {
        bool ok = false;
        Toolkit()
        {
            static char name[] = "KQWidgetsBench";
            static char* argv[] = {name, nullptr};
            int argc = 1;
            wxApp::SetInstance(new wxApp);
            ok = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
        }
        ~Toolkit()
        {
            if (ok)
                wxEntryCleanup();
        }
    };
    static Toolkit toolkit;
    return toolkit.ok;
}

} // namespace wxUtils::bench
