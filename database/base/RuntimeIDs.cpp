/*
 * Holds the single state next() draws from.
 */
#include "database/base/RuntimeIDs.h"

namespace db::runtimeids {

constinit detail::Source detail::source;

// Leaves nextID alone, so numbering resumes where it stopped.
void enable(bool on) { detail::source.on = on; }

void reset() { detail::source = detail::Source{}; }

} // namespace db::runtimeids
