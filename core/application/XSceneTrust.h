#pragma once
/// \file
/// KQX::XSceneTrust: which scenes the user trusts to run scripts with full
/// rights. Scripts stored in a scene file come from whoever made the file;
/// Lua ones run in an allow-list sandbox (XSceneScriptSandbox) and Python
/// ones not at all until the user trusts the scene. Both languages share
/// this one question and its answers.
///
/// A scene is named by a key made of its file path and a hash of its
/// scripts, so a changed script is asked about again. A Yes is kept for the
/// session; a No is kept by the caller for one run (one Simulate), so the
/// next run may ask again. An unattended program answers No (the message
/// box goes to the log). GUI thread only.

#include <string>

namespace KQX {

class XSceneTrust {
public:
    /// The key of a scene with file path `scenePath` (empty for an unsaved
    /// scene) and the scripts `scripts` (their texts, joined).
    static std::wstring Key(const std::wstring& scenePath, const std::wstring& scripts);
    /// Whether the user said Yes to `key` in this session.
    static bool IsTrusted(const std::wstring& key);
    /// Answers IsTrusted(key), else asks the user (a Yes/No message box
    /// naming `scenePath`) and keeps a Yes.
    static bool Ask(const std::wstring& key, const std::wstring& scenePath);
    /// Forgets every Yes of the session.
    static void Forget();
    /// "the scene '<path>'" or "the unsaved scene".
    static std::wstring Describe(const std::wstring& scenePath);
};

} // namespace KQX
