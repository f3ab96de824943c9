#pragma once
/// \file
/// The documents kept under tests/data, found through the source path the
/// build gives (KQDB_TEST_DATA_DIR), whatever the working folder.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace db::test {

/// The folder of the test documents.
inline std::filesystem::path testDataDir() { return KQDB_TEST_DATA_DIR; }

/// The bytes of the test document `name` (a path below tests/data); throws
/// when it cannot be read.
inline std::string readTestData(const std::filesystem::path& name)
{
    std::ifstream file(testDataDir() / name, std::ios::binary);
    if (!file)
        throw std::runtime_error("missing test document " + name.string());
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace db::test
