#pragma once
/// \file
/// The round-trip check that ZRFImportFuzzer and the plug-in's corpus
/// replay test run an input through, on the core's started application.
/// The input is imported into a new scene; an input the importer refuses
/// is no finding. When it imports, the scene is exported to a file A
/// (a scene with nothing to export is refused: no round trip, no finding),
/// A is imported into a new scene and exported again to B. The first
/// export already drops what the exporter does not write (meshes,
/// materials, duplicate names made unique by the scene), so A and B must
/// agree on what an export of a skeleton is made of:
/// - the bones, in order, with their names and their parents' names;
/// - the linear unit;
/// - the cycles, with their names, start and end frames, frame counts,
///   rates and time steps, and for each bone by name the number of its
///   translation, rotation and scale keys.
/// Scenes whose frame range is longer than `MaximumRoundTripFrames` are
/// imported only (sampling them is the exporter's benchmark, not a fuzz
/// input's work). After each import (the input's, then A's) every step it
/// took is undone, and the scene must then save in the binary form as the
/// new scene did. Anything else is a finding; the sanitizers catch the rest.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zrfplugin::fuzz {

/// What one input did.
struct RoundTripOutcome {
    /// The input imported (else it was refused).
    bool imported = false;
    /// The scene was exported, reimported and exported again.
    bool roundTripped = false;
    /// Empty, or what went wrong.
    std::string finding;
};

/// Scenes with more frames than this are not exported by the check.
constexpr double MaximumRoundTripFrames = 2000.0;

/// Starts the application once for the process (quiet logger, settings in a
/// fresh folder, the definitions an import makes and the command settings)
/// and makes the folder of fuzzOneInput's files; the fuzz target's
/// LLVMFuzzerInitialize. The process ends with the application running;
/// the two folders (in /dev/shm when there is one, else in the temporary
/// folder) are removed as it exits.
void startApplication();

/// Runs `bytes` through the round trip above on the started application's
/// active scene (made new before the input's import unless it is still as
/// the last new scene left it; undoing each import gives the new scene back
/// for the next import and the next input),
/// with the input and the two
/// exports as files in `folder` (ending with "/"). The application needs
/// the "ImportFile" and "ExportFile" settings and the definitions an import
/// makes, as `startApplication` registers them.
RoundTripOutcome checkRoundTrip(std::string_view bytes, const std::wstring& folder);

/// The fuzz target's body: aborts with the finding on standard error.
void fuzzOneInput(const std::uint8_t* data, std::size_t size);

} // namespace zrfplugin::fuzz
