/*
 * Hands the caller's logger to setLogger; neither entry point can report failure.
 */
#include "scenegraph/Library.h"

#include "scenegraph/base/Log.h"

namespace sg {

bool initLibrary(KQutils::BasicLogger* logger)
{
    setLogger(logger);
    return true;
}

bool termLibrary() { return true; }

} // namespace sg
