/*
 * Forwards start-up to the logger and product-identity setters and shutdown to the registry
 * singleton; keeps no state itself.
 */
#include "database/Library.h"

namespace db {

void initLibrary(KQutils::BasicLogger* logger, const std::wstring& productID,
                 const std::wstring& productVersion)
{
    setLogger(logger);
    setProductIdentity(productID, productVersion);
}

void termLibrary() { Registry::getInstance().shutdown(); }

KQP::Profiler* getProfiler() { return nullptr; }

} // namespace db
