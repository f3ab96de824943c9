#pragma once
/// \file
/// The checks that the scene fuzz targets and the scene corpus replay test
/// run an input through. The input is opened as a scene document, the way
/// a scene file is opened: the loader makes a new root node, which must be
/// a scene, with every node type of the library registered. A refused
/// input is no finding. When the input opens:
/// - every attribute of the scene is read, so that every output is
///   computed from the values loaded;
/// - the scene's binary save opens as a scene that, with every attribute
///   read, saves to the same bytes as the loaded scene in both forms: a
///   binary read keeps every value as saved;
/// - so does its XML save when the input was XML. The first XML read of a
///   binary scene clamps values into their ranges and replaces unknown
///   enumeration entries, so there the XML save must open, and the scene it
///   gives must pass the two checks above.
/// Anything else is a finding; AddressSanitizer and UndefinedBehaviorSanitizer
/// catch the rest (the fuzz targets build with them).

#include "platform/kqutils/BasicLogger.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sg {
class Scene;
}

namespace sg::fuzz {

/// The two file forms of a scene.
enum class SceneForm {
    XML,    ///< a document for db::LoaderXML
    Binary, ///< a stream for db::LoaderBinary
};

/// What one input did.
struct SceneOutcome {
    /// The input opened as a scene (else it was refused).
    bool loaded = false;
    /// Empty, or what went wrong, with the last error logged.
    std::string finding;
};

/// Installs a logger that keeps only the last error line (for the database
/// and the scene graph) and the product identity "Kalvora" 2.1.0, for its
/// lifetime; the previous ones come back afterwards. One checker at a time
/// per process.
class SceneLoadChecker {
public:
    SceneLoadChecker();
    ~SceneLoadChecker();
    SceneLoadChecker(const SceneLoadChecker&) = delete;
    SceneLoadChecker& operator=(const SceneLoadChecker&) = delete;

    /// Opens `bytes` in `form` and runs the checks above.
    SceneOutcome check(SceneForm form, std::string_view bytes);

private:
    /// Keeps the last error line.
    class QuietLogger : public KQutils::BasicLogger {
    public:
        void log(Level level, const wchar_t* text) override;
        std::wstring lastError;
    };

    SceneOutcome checkLoad(SceneForm form, std::string_view bytes);
    /// The finding of reopening `saved` (a save in `form`) unless it opens
    /// as a scene whose saves are `xml` and `binary`, or empty.
    std::string checkReopen(SceneForm form, const std::string& saved, const std::string& xml,
                            const std::string& binary);
    /// `finding` with the last error logged.
    std::string describe(const std::string& finding) const;

    QuietLogger m_logger;
    KQutils::BasicLogger* m_previousDatabaseLogger;
    KQutils::BasicLogger* m_previousSceneLogger;
    std::wstring m_previousProductID;
    std::wstring m_previousProductVersion;
};

/// The scene `bytes` open as in `form`, or null when they open as nothing
/// or as another kind of node (which is destroyed).
std::unique_ptr<Scene> openScene(SceneForm form, std::string_view bytes);
/// The scene saved in `form`; empty when the save fails.
std::string saveScene(Scene& scene, SceneForm form);
/// Reads every attribute below the scene (computing what is dirty).
void readEveryAttribute(Scene& scene);

/// Makes the process-wide checker and opens a new scene's saves through it
/// once: the fuzz targets' LLVMFuzzerInitialize.
void initializeFuzzing();
/// Runs `data` through the process-wide checker and aborts with the finding
/// on standard error when there is one: the body of the fuzz targets.
void fuzzOneInput(SceneForm form, const std::uint8_t* data, std::size_t size);

} // namespace sg::fuzz
