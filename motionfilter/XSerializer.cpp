/*
 * Implements the shared token reading and block writing, where a mismatch is reported on standard
 * error and passed up as false, so that callers can chain reads with && and stop at the first
 * failure.
 */
#include "motionfilter/XSerializer.h"

#include <iostream>

namespace KQXMotionFilter {

bool XSerializer::read(std::istream&) { return false; }

bool XSerializer::write(std::ostream&, const std::string&) const { return false; }

void XSerializer::readErrorToken(std::istream&, const std::string& name, const std::string& expected,
                                 const std::string& found) const
{
    std::cerr << name << ": Bad token - expecting " << expected << " found " << found << std::endl;
}

void XSerializer::readErrorValue(std::istream&, const std::string& name, const std::string& key) const
{
    std::cerr << name << ": failed to read token parameter: " << key << std::endl;
}

bool XSerializer::readToken(std::istream& in, const std::string& name, const std::string& expected) const
{
    std::string token;
    in >> token;
    // The token is consumed even on a mismatch, so the caller cannot try another key at the same
    // place. At the end of the input it stays empty, and the report shows nothing after "found".
    if (token == expected)
        return true;
    readErrorToken(in, name, expected, token);
    return false;
}

std::string XSerializer::beginBlock(std::ostream& out, const std::string& indent, const char* name)
{
    out << indent << name << '\n' << indent << "{\n";
    return indent + "  ";
}

void XSerializer::endBlock(std::ostream& out, const std::string& indent) { out << indent << "}\n"; }

bool XSerializer::openBlock(std::istream& in, const std::string& name, const std::string& block) const
{
    // The brace is read only once the name has matched, so one wrong block gives one report.
    return readToken(in, name, block) && readToken(in, name, "{");
}

bool XSerializer::closeBlock(std::istream& in, const std::string& name) const { return readToken(in, name, "}"); }

} // namespace KQXMotionFilter
