#pragma once
/// \file
/// For tests of the core that see the Python host from outside (no Python
/// header): starts the application's host with both callbacks counting
/// their calls.

namespace KQX::test {

/// Initialises the application's Python host (when not yet) and replaces
/// `kqx.OnSceneSelectionChanged` and `kqx.OnIdle` by functions that count
/// their calls from 0.
void startCountingPythonCallbacks();
/// The calls of the named callback since the start.
int pythonCallbackCalls(const char* callback);

} // namespace KQX::test
