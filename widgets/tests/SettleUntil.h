#pragma once
/// \file
/// GUI tests wait for the toolkit (window realisation, size, paint) with
/// `settleUntil`. Tests run outside a main loop: each yield runs with an
/// event loop made active for it, so that pending paints, timers and
/// queued events are really handled (without an active loop wxYield does
/// nothing).

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

namespace wxUtils::test {

/// Handles what the toolkit has pending, once.
inline void yieldToToolkit()
{
    if (wxEventLoopBase::GetActive()) {
        wxYield();
        return;
    }
    wxGUIEventLoop loop;
    const wxEventLoopActivator active(&loop);
    wxYield();
}

/// Lets the toolkit handle what is pending until the condition holds, for
/// at most two seconds.
template <typename Condition>
void settleUntil(Condition condition)
{
    for (int round = 0; round < 200 && !condition(); ++round) {
        yieldToToolkit();
        wxMilliSleep(10);
    }
    yieldToToolkit();
}

} // namespace wxUtils::test
