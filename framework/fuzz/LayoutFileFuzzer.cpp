// libFuzzer target: layout files, in the database's XML form and the older
// element form, read as the layout manager reads them and checked by
// DatabaseFileChecker.

#include "framework/fuzz/DatabaseFileChecks.h"
#include "framework/layouts/LayoutData.h"
#include "framework/layouts/LayoutLoader.h"

#include <memory>

namespace {

VEK::fuzz::DatabaseFileChecker& checker()
{
    static VEK::fuzz::DatabaseFileChecker layouts(
        [] { return std::make_unique<LayoutData::LayoutDB>(); },
        [](db::InputStream& in, db::Database& into) {
            auto& layout = static_cast<LayoutData::LayoutDB&>(into);
            VEK::LayoutLoader loader(in, layout);
            return loader.load(layout);
        });
    return layouts;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    checker();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checker().fuzz(data, size);
    return 0;
}
