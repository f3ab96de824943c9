/*
 * Hands out IDs from one process-wide counter.
 */
#include "database/base/RuntimeIDs.h"

namespace db::runtimeids {

namespace {

struct Source {
    int nextID = 0;
    bool on = true;
};

Source& source()
{
    static Source s;
    return s;
}

} // namespace

// The counter stands still while off, so numbering later resumes without a gap.
int next() { return source().on ? source().nextID++ : -1; }

void enable(bool on) { source().on = on; }

void reset() { source() = Source{}; }

} // namespace db::runtimeids
