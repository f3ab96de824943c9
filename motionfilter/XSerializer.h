#pragma once
/// \file
/// XSerializer: the base of every motion-filter class that writes its
/// settings and data as indented token text and reads them back.
///
/// The text is a sequence of lines, each starting with the indent that the
/// caller passes. Three kinds of entry occur: a setting ("key value"), a
/// named block (the name, "{", the body at the indent plus two spaces, "}")
/// and an empty line, which carries no meaning. No count is written: a list
/// or table has as many entries as the object is sized for, so an object is
/// sized before it reads.
///
/// Reading takes the text as whitespace-separated tokens (line breaks and
/// indentation do not matter) in exactly the writer's order and skips
/// nothing: a wrong key or brace is reported on standard error with
/// readErrorToken(), a setting whose value cannot be read with
/// readErrorValue(), and the read returns false at once. Values read before
/// a failure stay; there is no rollback. A writer reports only through its
/// result: false when the stream has failed, or a nested writer did.

#include "motionfilter/TextFormat.h"

#include <istream>
#include <ostream>
#include <iostream>
#include <string>

namespace KQXMotionFilter {

/// The smallest knot spans the extractors take: half a frame for a window
/// span (timing and orientation), a thousandth of the samples' length unit
/// for an arc span (path). A smaller span asks for more curve spans than
/// there are samples, which no fit determines and which would hang the
/// solver or exhaust memory.
inline constexpr double MinimumWindowSpan = 0.5;
inline constexpr double MinimumArcSpan = 1e-3;
/// A path fit takes at most this many spans per sample of the path.
inline constexpr unsigned MaxSpansPerSample = 4;

/// True when `span` is a number of at least `minimum`; otherwise the reason
/// goes to std::cerr under `name` and `key`.
template <class T>
bool acceptSpan(const std::string& name, const char* key, T span, double minimum)
{
    if (span >= T(minimum))
        return true;
    std::cerr << name << ": " << key << " " << span << " refused: it must be a number of at least " << minimum
              << std::endl;
    return false;
}


class XSerializer {
public:
    XSerializer() = default;
    /// Copying copies nothing: the base holds no data.
    XSerializer(const XSerializer&) = default;
    XSerializer& operator=(const XSerializer&) = default;
    virtual ~XSerializer() = default;

    /// Reads the object's text from the current position of in; true when
    /// everything expected was read. The base reads nothing and answers false.
    virtual bool read(std::istream& in);
    /// Writes the object's text, every line beginning with indent; true when
    /// the stream has not failed. The base writes nothing and answers false.
    virtual bool write(std::ostream& out, const std::string& indent) const;

protected:
    /// One line on standard error: name ": Bad token - expecting " expected
    /// " found " found. in is not used.
    void readErrorToken(std::istream& in, const std::string& name, const std::string& expected,
                        const std::string& found) const;
    /// One line on standard error: name ": failed to read token parameter: "
    /// key. in is not used.
    void readErrorValue(std::istream& in, const std::string& name, const std::string& key) const;

    /// Reads one token and compares it with expected (a key, a block name or
    /// a brace); a mismatch or a missing token is reported with
    /// readErrorToken() under name, and false.
    bool readToken(std::istream& in, const std::string& name, const std::string& expected) const;
    /// Reads the key and then its value; a value that cannot be read is
    /// reported with readErrorValue() under name, and false.
    template <class V>
    bool readSetting(std::istream& in, const std::string& name, const std::string& key, V& value) const
    {
        if (!readToken(in, name, key))
            return false;
        return readValue(in, name, key, value);
    }
    /// Reads one value that belongs to key, reporting a failure as readSetting().
    template <class V>
    bool readValue(std::istream& in, const std::string& name, const std::string& key, V& value) const
    {
        if (readNumber(in, value))
            return true;
        readErrorValue(in, name, key);
        return false;
    }

    /// Writes the setting line: indent, key, one space, the value.
    template <class V>
    static void writeSetting(std::ostream& out, const std::string& indent, const char* key, V value)
    {
        out << indent << key << ' ';
        writeNumber(out, value);
        out << '\n';
    }
    /// Writes the block name and "{" lines; returns the body's indent.
    static std::string beginBlock(std::ostream& out, const std::string& indent, const char* name);
    /// Writes the "}" line.
    static void endBlock(std::ostream& out, const std::string& indent);
    /// Reads the block name and "{", reporting a mismatch as readToken().
    bool openBlock(std::istream& in, const std::string& name, const std::string& block) const;
    /// Reads a block's closing "}", reporting a mismatch as readToken().
    bool closeBlock(std::istream& in, const std::string& name) const;

    /// Writes a named block whose body writeBody(bodyIndent) writes; false,
    /// without the closing brace, when writeBody returns false.
    template <class WriteBody>
    static bool writeBlock(std::ostream& out, const std::string& indent, const char* block, WriteBody&& writeBody)
    {
        if (!writeBody(beginBlock(out, indent, block)))
            return false;
        endBlock(out, indent);
        return true;
    }
    /// Reads a named block whose body is the text of nested; false at the
    /// first mismatch (reported under name) or when nested's read fails.
    bool readBlock(std::istream& in, const std::string& name, const std::string& block, XSerializer& nested) const
    {
        return openBlock(in, name, block) && nested.read(in) && closeBlock(in, name);
    }
};

} // namespace KQXMotionFilter
