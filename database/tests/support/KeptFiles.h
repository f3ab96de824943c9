#pragma once
/// \file
/// Reading the files a test keeps in a folder (fuzzing corpora, saved scenes).

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace db::test {

/// The files of `folder`, in name order so that runs replay them alike.
inline std::vector<std::filesystem::path> sortedFilesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

/// The bytes of the file at `path` (empty when it cannot be read).
inline std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace db::test
