// Scenes load with the placements of each added subtree committed as it
// registers; with setPlacementsCommittedAtRegistration(false) the walk at
// the block's end commits them. Every kept scene file (a scene of each node
// type, and what fuzzing kept), loaded into a scene as a document is
// opened, must give the same scene, the same reports to observers and the
// same undo and redo on both paths.

#include "database/formats/LoaderBinary.h"
#include "database/formats/LoaderXML.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/tests/support/HeardReports.h"
#include "database/tests/support/KeptFiles.h"
#include "scenegraph/fuzz/SceneLoadChecks.h"
#include "scenegraph/scene/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sg::fuzz {
namespace scene_registration_commit_test {

/// A scene on one path, with what its observers heard.
struct Side {
    explicit Side(bool committedAtRegistration)
    {
        scene.setPlacementsCommittedAtRegistration(committedAtRegistration);
        scene.observers.add(&heard);
    }
    ~Side() { scene.observers.remove(&heard); }
    Side(const Side&) = delete;
    Side& operator=(const Side&) = delete;

    bool load(SceneForm form, const std::string& bytes)
    {
        db::MemoryBlock block;
        db::MemoryOutputStream fill(block, db::UTF8Encoding);
        fill.write(bytes.data(), static_cast<unsigned>(bytes.size()));
        db::MemoryInputStream in(block);
        if (form == SceneForm::XML) {
            db::LoaderXML loader(in, 0, nullptr);
            return loader.load(scene);
        }
        db::LoaderBinary loader(in, 0, nullptr);
        return loader.load(scene);
    }

    Scene scene;
    db::test::HeardReports heard;
};

/// Runs `step` on both sides: the same answer, reports and saved scene.
void expectBothAlike(Side& fast, Side& general, const std::function<bool(Side&)>& step, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(step(fast), step(general));
    EXPECT_EQ(fast.heard.reports, general.heard.reports);
    EXPECT_EQ(saveScene(fast.scene, SceneForm::Binary), saveScene(general.scene, SceneForm::Binary));
}

TEST(SceneRegistrationCommit, KeptScenesLoadUndoAndRedoAsWithTheBlockEndCommit)
{
    struct Corpus {
        const char* folder;
        SceneForm form;
    };
    const SceneLoadChecker quiet; // its logger and product identity
    int undone = 0;
    for (const Corpus corpus : {Corpus{"binary", SceneForm::Binary}, Corpus{"xml", SceneForm::XML}}) {
        const std::filesystem::path folder = std::filesystem::path(KQSG_TEST_DATA_DIR) / "fuzz" / corpus.folder;
        const std::vector<std::filesystem::path> inputs = db::test::sortedFilesIn(folder);
        for (const auto& input : inputs) {
            SCOPED_TRACE(input.filename().string());
            const std::string bytes = db::test::fileBytes(input);
            Side fast(true);
            Side general(false);
            const std::string before = saveScene(fast.scene, SceneForm::Binary);
            expectBothAlike(
                fast, general, [&](Side& side) { return side.load(corpus.form, bytes); }, "load");
            const std::string after = saveScene(fast.scene, SceneForm::Binary);
            if (!fast.scene.canUndo())
                continue;
            expectBothAlike(
                fast, general, [](Side& side) { return side.scene.undo(); }, "undo");
            EXPECT_EQ(saveScene(fast.scene, SceneForm::Binary), before);
            expectBothAlike(
                fast, general, [](Side& side) { return side.scene.redo(); }, "redo");
            EXPECT_EQ(saveScene(fast.scene, SceneForm::Binary), after);
            ++undone;
        }
    }
    // Most kept scenes load (the seeds hold a scene of every node type).
    EXPECT_GT(undone, 100);
}

} // namespace scene_registration_commit_test
} // namespace sg::fuzz
