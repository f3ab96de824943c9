#pragma once
/// \file
/// A logger for tests: records every line with its level and installs itself
/// as the library's logger for its lifetime.

#include "database/Library.h"
#include "platform/kqutils/BasicLogger.h"

#include <string>
#include <vector>

namespace db::test {

class TestLogger : public KQutils::BasicLogger {
public:
    struct Line {
        Level level;
        std::wstring text;
    };

    TestLogger() : m_previous(db::setLogger(this)) {}
    ~TestLogger() override { db::setLogger(m_previous); }
    TestLogger(const TestLogger&) = delete;
    TestLogger& operator=(const TestLogger&) = delete;

    void log(Level level, const wchar_t* text) override { lines.push_back({level, text}); }

    /// True when some line contains `fragment`.
    bool contains(const std::wstring& fragment) const
    {
        for (const Line& l : lines)
            if (l.text.find(fragment) != std::wstring::npos)
                return true;
        return false;
    }
    /// Number of lines that contain `fragment`.
    int count(const std::wstring& fragment) const
    {
        int n = 0;
        for (const Line& l : lines)
            if (l.text.find(fragment) != std::wstring::npos)
                ++n;
        return n;
    }

    std::vector<Line> lines;

private:
    KQutils::BasicLogger* m_previous;
};

} // namespace db::test
