#pragma once
/// \file
/// The command framework as the scene uses it: running the command whose
/// settings object was found by name. Until the command framework is built,
/// the program (or a test) installs a runner here; without one a found
/// command produces no results.

#include "platform/kqutils/Vector.h"

namespace KQX {

class XObject;
class XScene;

class CommandRunner {
public:
    CommandRunner() = default;
    CommandRunner(const CommandRunner&) = default;
    CommandRunner& operator=(const CommandRunner&) = default;
    virtual ~CommandRunner() = default;

    /// Runs the command of `settingsObject` on `scene`, replaces `results`
    /// with its results, and answers the first result (empty when none).
    virtual XObject Run(const XObject& settingsObject, XScene& scene, KQutils::Vector<XObject>& results) = 0;
};

/// The installed runner, or null; not owned.
CommandRunner*& InstalledCommandRunner();

} // namespace KQX
