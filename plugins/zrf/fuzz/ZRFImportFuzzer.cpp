// libFuzzer target: the ZRF importer and exporter on the core's started
// application, checked by the round trip of ZRFRoundTripChecks.h.

#include "plugins/zrf/fuzz/ZRFRoundTripChecks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zrfplugin::fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zrfplugin::fuzz::fuzzOneInput(data, size);
    return 0;
}
