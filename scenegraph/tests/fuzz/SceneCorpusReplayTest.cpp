#include "database/tests/support/KeptFiles.h"
#include "scenegraph/fuzz/SceneLoadChecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace sg::fuzz {
namespace scene_corpus_replay_test {
struct Corpus {
    const char* folder;
    SceneForm form;
};

void PrintTo(const Corpus& corpus, std::ostream* out) { *out << corpus.folder; }

class SceneCorpusReplayTest : public ::testing::TestWithParam<Corpus> {};

// Every scene file kept from fuzzing the scene loaders (the seeds made from
// scenes of every node type, the minimised corpus and the inputs that found
// faults) still passes the checks of the fuzz targets: it opens or is
// refused cleanly, every output computes, and the scene saves and reopens
// as itself in both forms.
TEST_P(SceneCorpusReplayTest, EveryInputPassesTheSceneChecks)
{
    const std::filesystem::path folder = std::filesystem::path(KQSG_TEST_DATA_DIR) / "fuzz" / GetParam().folder;
    const std::vector<std::filesystem::path> inputs = db::test::sortedFilesIn(folder);
    ASSERT_FALSE(inputs.empty()) << folder;

    SceneLoadChecker checker;
    int loaded = 0;
    for (const auto& input : inputs) {
        const SceneOutcome outcome = checker.check(GetParam().form, db::test::fileBytes(input));
        EXPECT_EQ(outcome.finding, "") << input.filename();
        loaded += outcome.loaded ? 1 : 0;
    }
    // The corpus reaches past the first checks of the loader.
    EXPECT_GT(loaded, 0);
}

INSTANTIATE_TEST_SUITE_P(SceneFiles, SceneCorpusReplayTest,
                         ::testing::Values(Corpus{"xml", SceneForm::XML}, Corpus{"binary", SceneForm::Binary}),
                         [](const ::testing::TestParamInfo<Corpus>& corpus) {
                             return std::string(corpus.param.folder);
                         });

} // namespace scene_corpus_replay_test
} // namespace sg::fuzz
