#pragma once
/// \file
/// sg::PathResolver: checks the syntax of a text path and walks it from a
/// starting attribute to the node or attribute it names.
///
/// Grammar: "|" before a child node name, "." before a member name, "[n]"
/// for a member by decimal index; the first token is a child node name. A
/// backslash takes the next character literally (also inside quotes); single
/// quotes make the separators ordinary characters and never enter a token.
/// Empty tokens are skipped, so ".Visible" names the start's own member.
/// Examples: Hips|Spine, Hips.LocalMatrix, Mesh.Points[12], 'a.b'|c, a\.b.
///
/// A failure answers false with the reason in errorMessage(), except a token
/// longer than MaxTokenBufferSize - 1 characters, which is logged instead.

#include <array>
#include <string>

namespace db {
class Attribute;
}

namespace sg {

class PathResolver {
public:
    /// The room for one token, its terminator included.
    static constexpr int MaxTokenBufferSize = 256;

    enum FindMethod { NodeByName = 0, AttributeByName = 1, AttributeByIndex = 2 };

    PathResolver() { m_error[0] = L'\0'; }

    /// True when the separators and brackets of `path` are well formed; else
    /// false with the message "Syntax error near character %d" or
    /// "Brack Missmatch".
    bool validatePath(const wchar_t* path);
    /// The last error written (empty before any).
    const wchar_t* errorMessage() const { return m_error.data(); }
    /// Sets `result` to `start`, then walks `path` step by step; true when
    /// every step succeeded, `result` then naming what the path names. On
    /// failure `result` holds the last attribute reached.
    bool findAttribute(const wchar_t* path, db::Attribute& start, db::Attribute*& result);

private:
    bool find(const wchar_t* path, db::Attribute*& current, const std::wstring& token, FindMethod method,
              std::size_t position);
    bool findNodeByName(const wchar_t* path, db::Attribute*& current, const std::wstring& token);
    bool findAttributeByName(const wchar_t* path, db::Attribute*& current, const std::wstring& token);
    bool findAttributeByIndex(const wchar_t* path, db::Attribute*& current, const std::wstring& token);
    /// Keeps `message`, cut to the buffer's size.
    void setError(const std::wstring& message);

    /// Copies of a resolver copy the text: each has a buffer of its own.
    std::array<wchar_t, MaxTokenBufferSize> m_error;
};

} // namespace sg
