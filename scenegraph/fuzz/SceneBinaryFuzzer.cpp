// libFuzzer target: scene documents in the binary form, checked by SceneLoadChecker.

#include "scenegraph/fuzz/SceneLoadChecks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    sg::fuzz::initializeFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sg::fuzz::fuzzOneInput(sg::fuzz::SceneForm::Binary, data, size);
    return 0;
}
