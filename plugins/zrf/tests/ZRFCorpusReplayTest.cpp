// Every ZRF file kept from fuzzing the importer (the seeds written by the
// ZRF library's writer, the minimised corpus and the inputs that found
// faults) still passes the fuzz target's round trip: it is refused
// cleanly, or it imports, and its export imports and exports again with
// the same bones, parents and keys.

#include "plugins/zrf/fuzz/ZRFRoundTripChecks.h"
#include "plugins/zrf/tests/ZRFImportFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace zrfplugin::test {
namespace zrf_corpus_replay_test {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class ZRFCorpusReplayTest : public ZRFImportFixture {};

TEST_F(ZRFCorpusReplayTest, EveryKeptInputPassesTheRoundTrip)
{
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(ZRF_FUZZ_CORPUS_DIR))
        inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty());

    int imported = 0;
    int roundTripped = 0;
    for (const auto& input : inputs) {
        const fuzz::RoundTripOutcome outcome = fuzz::checkRoundTrip(readFile(input), folder());
        EXPECT_EQ(outcome.finding, "") << input.filename();
        imported += outcome.imported ? 1 : 0;
        roundTripped += outcome.roundTripped ? 1 : 0;
    }
    // The corpus reaches the exporter, not only the reader's refusals.
    EXPECT_GT(imported, 0);
    EXPECT_GT(roundTripped, 0);
}

} // namespace zrf_corpus_replay_test
} // namespace zrfplugin::test
