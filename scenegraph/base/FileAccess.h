#pragma once
/// \file
/// sg::FileAccess: the rules for files that scene data names. A scene file
/// comes from anywhere, so a file name inside it is outside input: it is
/// read only when it resolves, through every symbolic link, to a place
/// inside the scene's own folder or one of the project folders the user
/// chose, only when it is a regular file (never a FIFO, socket or device,
/// which could block or never end), and only up to a size cap.

#include <cstddef>
#include <string>
#include <vector>

namespace sg {

class FileAccess {
public:
    /// The largest file read whole into a scene value.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    /// The folders, besides each scene's own, that scene data may read
    /// from. Set by the application from the user's settings; empty at start.
    static void setProjectFolders(const std::vector<std::wstring>& folders);
    static std::vector<std::wstring> getProjectFolders();

    enum class Result {
        Read,
        /// No such file, or it cannot be opened: not reported.
        Missing,
        /// Outside the allowed folders, not a regular file or too large;
        /// `refusal` says which.
        Refused,
    };

    /// Reads the file `name` names (relative names from `sceneFolder`)
    /// into `bytes` when the rules allow it. Never blocks on the file.
    static Result readSceneFile(const std::wstring& name, const std::wstring& sceneFolder, std::string& bytes,
                                std::wstring& refusal);
};

} // namespace sg
