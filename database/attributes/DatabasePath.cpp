/*
 * Escapes names for use in database paths and cuts paths back into unescaped tokens. Both
 * directions treat the same four characters as special, so a name that is escaped and then read
 * comes back unchanged. The index helpers work on tokens already cut out.
 */
#include "database/attributes/DatabasePath.h"

#include <limits>

namespace db {

std::wstring escapeName(const std::wstring& name)
{
    std::wstring out;
    appendEscapedName(name, out);
    return out;
}

void appendEscapedName(const std::wstring& name, std::wstring& out)
{
    // Room for the unescaped length only; each added backslash may still make the text grow.
    out.reserve(out.size() + name.size());
    for (wchar_t c : name) {
        if (c == L'.' || c == L'[' || c == L'\\' || c == L']')
            out += L'\\';
        out += c;
    }
}

bool DatabasePathTokens::next(std::wstring& token)
{
    token.clear();
    while (m_at < m_path.size()) {
        // A run of plain characters goes in at once.
        const std::size_t special = m_path.find_first_of(L".[]\\", m_at);
        const std::size_t end = special == std::wstring::npos ? m_path.size() : special;
        token.append(m_path, m_at, end - m_at);
        m_at = end;
        if (m_at == m_path.size())
            break;
        const wchar_t c = m_path[m_at++];
        if (c == L'\\') {
            // The escaped character is taken without a look at what it is, and the search resumes
            // behind it, so an escaped dot does not end the token.
            if (m_at < m_path.size())
                token += m_path[m_at++];
            continue;
        }
        // A separator met with no text collected is passed over. In "Keys[3].X" the "]" ends "3",
        // and the dot after it finds an empty token and yields nothing.
        if (!token.empty())
            return true;
    }
    return !token.empty();
}

std::vector<std::wstring> splitDatabasePath(const std::wstring& path)
{
    std::vector<std::wstring> tokens;
    DatabasePathTokens reader(path);
    for (std::wstring token; reader.next(token);)
        tokens.push_back(token);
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
        // Checked after every digit, so value is below the limit before each multiplication and
        // the 64-bit product cannot overflow, however long the token is.
        if (value >= limit)
            return std::numeric_limits<unsigned>::max();
    }
    return static_cast<unsigned>(value);
}

} // namespace db
