#pragma once
// Helpers shared by the numerics tests: temporary files and file contents.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace KQPTest {

/// A path in the test temp directory, unique per test, removed at the end.
class TempPath {
public:
    explicit TempPath(const std::string& name)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string unique = std::string(info->test_suite_name()) + "_" + info->name() + "_" + name;
        for (char& c : unique)
            if (c == '/')
                c = '_';
        m_path = std::filesystem::path(::testing::TempDir()) / unique;
        std::filesystem::remove(m_path);
    }
    TempPath(const TempPath&) = delete;
    TempPath& operator=(const TempPath&) = delete;
    ~TempPath()
    {
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
    std::string str() const { return m_path.string(); }
    const char* c_str() const { return m_pathString = m_path.string(), m_pathString.c_str(); }

private:
    std::filesystem::path m_path;
    mutable std::string m_pathString;
};

/// The whole content of a file read in binary mode.
inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// A path whose directory does not exist, so nothing can be created there.
inline std::string unwritablePath()
{
    return (std::filesystem::path(::testing::TempDir()) / "no-such-dir-kqp" / "out.txt").string();
}

} // namespace KQPTest
