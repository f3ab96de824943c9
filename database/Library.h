#pragma once
/// \file
/// The library's entry: start and stop, the product identity saved files
/// carry, the profiler hook and node making by identifier. Logging lives
/// in base/Log.h, which this header brings along.
///
/// Everything here is plain process-wide state used from one thread.

#include "database/base/Log.h"
#include "database/base/ProductIdentity.h"
#include "database/nodes/Registry.h"

#include <string>
#include <vector>

namespace KQutils {
class BasicLogger;
}
namespace KQP {
class Profiler;
}

namespace db {

/// Stores the logger, the product identifier and the product version. Node
/// definitions are registered when the library loads, not here.
void initLibrary(KQutils::BasicLogger* logger, const std::wstring& productID,
                 const std::wstring& productVersion);

/// Shuts the registry down (Registry::shutdown); called once at exit.
void termLibrary();

/// Always null: the library times nothing through a profiler.
KQP::Profiler* getProfiler();

} // namespace db
