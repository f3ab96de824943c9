/*
 * Keeps one process-wide pair of strings, which the setter overwrites and the getters copy out.
 */
#include "database/base/ProductIdentity.h"

namespace db {

namespace {

struct ProductIdentity {
    std::wstring productID;
    std::wstring productVersion;
};

// Built on the first call, so static initialisers elsewhere may use it in whatever order they run.
ProductIdentity& identity()
{
    static ProductIdentity s;
    return s;
}

} // namespace

void setProductIdentity(const std::wstring& productID, const std::wstring& productVersion)
{
    identity().productID = productID;
    identity().productVersion = productVersion;
}

std::wstring getProductID() { return identity().productID; }

std::wstring getProductVersion() { return identity().productVersion; }

} // namespace db
