// libFuzzer target: inputs for the undo-item loader (UndoLoader's removal records), checked by LoadChecker.

#include "database/fuzz/LoadChecks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    db::fuzz::initializeFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    db::fuzz::fuzzOneInput(db::fuzz::LoadKind::UndoRecord, data, size);
    return 0;
}
