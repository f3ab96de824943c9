// libFuzzer target: colour-scheme files, in the database's XML form and the
// older element form, read as the colour manager reads them and checked by
// DatabaseFileChecker.

#include "framework/colours/ColourDB.h"
#include "framework/colours/ColourDBLoader.h"
#include "framework/fuzz/DatabaseFileChecks.h"

#include <memory>

namespace {

VEK::fuzz::DatabaseFileChecker& checker()
{
    static VEK::fuzz::DatabaseFileChecker schemes(
        [] { return std::make_unique<ColourManagerData::ColourDB>(); },
        [](db::InputStream& in, db::Database& into) {
            auto& colours = static_cast<ColourManagerData::ColourDB&>(into);
            VEK::ColourDBLoader loader(in, 0, nullptr, colours);
            return loader.load(colours);
        });
    return schemes;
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
