#pragma once
/// \file
/// GUI tests wait for the toolkit (window realisation, size, paint) with
/// `settleUntil`.

#include <wx/app.h>
#include <wx/utils.h>

namespace wxUtils::test {

/// Lets the toolkit handle what is pending until the condition holds, for
/// at most two seconds.
template <typename Condition>
void settleUntil(Condition condition)
{
    for (int round = 0; round < 200 && !condition(); ++round) {
        wxYield();
        wxMilliSleep(10);
    }
    wxYield();
}

} // namespace wxUtils::test
