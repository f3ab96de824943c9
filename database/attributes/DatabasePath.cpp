#include "database/attributes/DatabasePath.h"

#include <limits>

namespace db {

std::wstring escapeName(const std::wstring& name)
{
    std::wstring out;
    out.reserve(name.size());
    for (wchar_t c : name) {
        if (c == L'.' || c == L'[' || c == L'\\' || c == L']')
            out += L'\\';
        out += c;
    }
    return out;
}

std::vector<std::wstring> splitDatabasePath(const std::wstring& path)
{
    std::vector<std::wstring> tokens;
    std::wstring current;
    for (size_t i = 0; i < path.size(); ++i) {
        const wchar_t c = path[i];
        if (c == L'\\') {
            if (i + 1 < path.size())
                current += path[++i];
            continue;
        }
        if (c == L'.' || c == L'[' || c == L']') {
            if (!current.empty())
                tokens.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.empty())
        tokens.push_back(current);
    return tokens;
}

bool isDecimalIndex(const std::wstring& token)
{
    if (token.empty())
        return false;
    for (wchar_t c : token)
        if (c < L'0' || c > L'9')
            return false;
    return true;
}

unsigned parseDecimalIndex(const std::wstring& token)
{
    constexpr unsigned long long limit = std::numeric_limits<unsigned>::max();
    unsigned long long value = 0;
    for (wchar_t c : token) {
        value = value * 10 + static_cast<unsigned>(c - L'0');
        if (value >= limit)
            return std::numeric_limits<unsigned>::max();
    }
    return static_cast<unsigned>(value);
}

} // namespace db
