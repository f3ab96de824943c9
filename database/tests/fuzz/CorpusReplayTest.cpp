#include "database/fuzz/LoadChecks.h"
#include "database/tests/support/KeptFiles.h"
#include "database/tests/support/TestData.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace db::fuzz {
namespace {

struct Corpus {
    const char* folder;
    LoadKind kind;
};

void PrintTo(const Corpus& corpus, std::ostream* out) { *out << corpus.folder; }

class CorpusReplayTest : public ::testing::TestWithParam<Corpus> {};

// Every input kept from fuzzing the loader (the seeds, the minimised corpus
// and the inputs that found faults) still passes the load checks of the
// fuzz target: a refused load leaves the database as it was, a successful
// one saves and reloads in both forms and undoes and redoes. The checker
// keeps its databases over refused inputs, cancelled blocks too, so the
// inputs run a second time in the reverse order, each after other inputs
// than before, to the same outcomes: no input depends on those before it.
TEST_P(CorpusReplayTest, EveryInputPassesTheLoadChecks)
{
    const std::filesystem::path folder = test::testDataDir() / "fuzz" / GetParam().folder;
    const std::vector<std::filesystem::path> inputs = test::sortedFilesIn(folder);
    ASSERT_FALSE(inputs.empty()) << folder;

    std::vector<Outcome> forwards;
    {
        LoadChecker checker;
        for (const auto& input : inputs) {
            forwards.push_back(checker.check(GetParam().kind, test::readTestData(input)));
            EXPECT_EQ(forwards.back().finding, "") << input.filename();
        }
    }
    LoadChecker checker;
    int loaded = 0;
    int refused = 0;
    for (std::size_t i = inputs.size(); i-- > 0;) {
        const Outcome outcome = checker.check(GetParam().kind, test::readTestData(inputs[i]));
        EXPECT_EQ(outcome.loaded, forwards[i].loaded) << inputs[i].filename();
        EXPECT_EQ(outcome.finding, forwards[i].finding) << inputs[i].filename();
        (outcome.loaded ? loaded : refused) += 1;
    }
    // The corpus reaches past the first checks of the loader, and holds
    // refused inputs.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Loaders, CorpusReplayTest,
                         ::testing::Values(Corpus{"xml", LoadKind::XML}, Corpus{"binary", LoadKind::Binary},
                                           Corpus{"old-format", LoadKind::OldFormat},
                                           Corpus{"undo-record", LoadKind::UndoRecord}),
                         [](const ::testing::TestParamInfo<Corpus>& corpus) {
                             std::string name = corpus.param.folder;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
} // namespace db::fuzz
