#pragma once
/// \file
/// The number and record layer of the motion filter's token text.
///
/// Numbers are written with the output stream's own formatting (precision,
/// notation flags) but always in the classic "C" locale, so a file never
/// depends on the locale of the process. A number is read as one
/// whitespace-delimited token, also locale-independent, and must be the whole
/// token. Non-finite values are written as the stream spells them ("inf",
/// "-inf", "nan", "-nan") and read back from the same spelling.
///
/// Reading a value fails when the token is missing or not a number, and also
/// when the token ends the text: a file written here always ends its lines
/// with an end of line, so a value at the very end of the text means a cut
/// file. The value that was read is stored even then. A failed read leaves
/// the stream's failbit or eofbit set.

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <charconv>
#include <cstdint>
#include <iomanip>
#include <istream>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

namespace KQXMotionFilter {

/// Writes value with out's formatting in the classic locale.
template <class V>
void writeNumber(std::ostream& out, V value)
{
    std::ostringstream text;
    text.copyfmt(out);
    text.imbue(std::locale::classic());
    text.width(0);
    text << value;
    out << text.str();
}

/// Reads one token into value (int, unsigned, float or double). False, with
/// the stream's failbit set, when there is no token or it is not a number
/// of the type; false also when the token ended the text (value is set).
template <class V>
bool readNumber(std::istream& in, V& value)
{
    std::string token;
    if (!(in >> token))
        return false;
    const char* first = token.data();
    const char* last = first + token.size();
    // The stream extraction accepts an explicit plus sign; from_chars does not.
    if (token.size() > 1 && token[0] == '+' && token[1] != '-' && token[1] != '+')
        ++first;
    V parsed{};
    const auto [end, error] = std::from_chars(first, last, parsed);
    if (error != std::errc() || end != last) {
        in.setstate(std::ios::failbit);
        return false;
    }
    value = parsed;
    return !in.eof();
}

/// Writes a word (a name): as it is when it is one non-empty token without
/// quotes, else in double quotes with backslash escapes (an empty name, a
/// name with spaces), so that readWord() reads it back whole.
inline void writeWord(std::ostream& out, const std::string& word)
{
    const bool plain = !word.empty() && word.find_first_of(" \t\r\n\v\f\"\\") == std::string::npos;
    if (plain)
        out << word;
    else
        out << std::quoted(word);
}

/// Reads a word written by writeWord(); false when there is none or it
/// ends the text (as readNumber()).
inline bool readWord(std::istream& in, std::string& word)
{
    in >> std::ws;
    if (in.peek() == '"')
        in >> std::quoted(word);
    else
        in >> word;
    return !in.fail() && !in.eof();
}

namespace detail {

/// Writes the tokens of one record line, separated by single spaces.
class RecordLine {
public:
    explicit RecordLine(std::ostream& out) : m_out(out) {}
    template <class V>
    void number(V value)
    {
        separate();
        writeNumber(m_out, value);
    }
    void word(const std::string& text)
    {
        separate();
        writeWord(m_out, text);
    }

private:
    void separate()
    {
        if (!m_first)
            m_out << ' ';
        m_first = false;
    }
    std::ostream& m_out;
    bool m_first = true;
};

template <class V>
void writeField(RecordLine& line, const KQP::Vector<V>& field, uint32_t r)
{
    line.number(field[r]);
}
template <class V>
void writeField(RecordLine& line, const KQP::Matrix<V>& field, uint32_t r)
{
    for (uint32_t c = 0; c < field.numColumns(); ++c)
        line.number(field.element(r, c));
}
inline void writeField(RecordLine& line, const std::vector<std::string>& field, uint32_t r) { line.word(field[r]); }

template <class V>
bool readField(std::istream& in, KQP::Vector<V>& field, uint32_t r)
{
    return readNumber(in, field[r]);
}
template <class V>
bool readField(std::istream& in, KQP::Matrix<V>& field, uint32_t r)
{
    for (uint32_t c = 0; c < field.numColumns(); ++c)
        if (!readNumber(in, field.element(r, c)))
            return false;
    return true;
}
inline bool readField(std::istream& in, std::vector<std::string>& field, uint32_t r) { return readWord(in, field[r]); }

} // namespace detail

/// Writes count record lines: the indent, then for record r the element r
/// of every field in order (a vector's element, a matrix's row r as its
/// values, a word list's word), separated by single spaces. True when the
/// stream has not failed.
template <class... Fields>
bool writeRecords(std::ostream& out, const std::string& indent, uint32_t count, const Fields&... fields)
{
    for (uint32_t r = 0; r < count; ++r) {
        out << indent;
        detail::RecordLine line(out);
        (detail::writeField(line, fields, r), ...);
        out << '\n';
    }
    return !out.fail();
}

/// Reads count records in the layout of writeRecords() into the existing
/// storage; false at the first field that cannot be read (the fields read
/// before it stay).
template <class... Fields>
bool readRecords(std::istream& in, uint32_t count, Fields&... fields)
{
    for (uint32_t r = 0; r < count; ++r)
        if (!(detail::readField(in, fields, r) && ...))
            return false;
    return true;
}

} // namespace KQXMotionFilter
