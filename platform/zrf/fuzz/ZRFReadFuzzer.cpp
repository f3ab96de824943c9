// libFuzzer target: the ZRF file reader. Bytes that read must write, read
// back into a new model and write the same bytes again; bytes that are
// refused must leave the model empty. The sanitizers catch the rest.

#include "platform/zrf/ZRFModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZRF::XModel model;
    if (!model.Read(std::string_view(reinterpret_cast<const char*>(data), size))) {
        if (!model.Nodes().empty() || model.NumAnimCycles() != 0)
            std::abort();
        return 0;
    }
    const std::string written = model.Write();
    ZRF::XModel again;
    if (!again.Read(written) || again.Write() != written)
        std::abort();
    return 0;
}
