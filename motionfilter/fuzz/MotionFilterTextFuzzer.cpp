// libFuzzer target: the motion filter's token text. The first byte picks the
// reader (the path, orientation and timing extractors, which hold every
// nested block, and the orientation projector); the rest is its text. Text
// that reads must write, read back into a new object and write the same
// text again; only the offset rotations ("offsetR", a quaternion that goes
// through a 32-bit matrix) may differ, by float rounding, as the same
// rotation. The sanitizers catch the rest.

#include "motionfilter/XOrientationExtractor.h"
#include "motionfilter/XOrientationProjector.h"
#include "motionfilter/XPathExtractor.h"
#include "motionfilter/XTimingExtractor.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace KQXMotionFilter;

std::string written(const XSerializer& serializer)
{
    std::ostringstream out;
    if (!serializer.write(out, ""))
        return "(write failed)";
    return out.str();
}

/// The rotations of two quaternions in text agree to float rounding (q and
/// -q are the same rotation).
bool sameRotation(const std::string* a, const std::string* b)
{
    double p[4], q[4], pp = 0, qq = 0, pq = 0;
    for (int i = 0; i < 4; ++i) {
        p[i] = std::strtod(a[i].c_str(), nullptr);
        q[i] = std::strtod(b[i].c_str(), nullptr);
        pp += p[i] * p[i];
        qq += q[i] * q[i];
        pq += p[i] * q[i];
    }
    return std::abs(pq) >= (1.0 - 1e-5) * std::sqrt(pp * qq);
}

/// The next token, a quoted word read whole (marked by its quote).
bool nextToken(std::istream& in, std::string& token)
{
    in >> std::ws;
    if (in.peek() != '"')
        return static_cast<bool>(in >> token);
    in >> std::quoted(token);
    token.insert(0, 1, '"');
    return !in.fail();
}

std::vector<std::string> tokensOf(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string token; nextToken(in, token);)
        tokens.push_back(token);
    return tokens;
}

bool isNumber(const std::string& token)
{
    char* end = nullptr;
    std::strtod(token.c_str(), &end);
    return !token.empty() && *end == '\0';
}

/// True when an offset rotation starts at `at`: the key and four numbers.
/// A name may be "offsetR" as well; the word after it is then a key.
bool offsetRotationAt(const std::vector<std::string>& tokens, std::size_t at)
{
    if (tokens[at] != "offsetR" || at + 4 >= tokens.size())
        return false;
    for (std::size_t i = at + 1; i <= at + 4; ++i)
        if (!isNumber(tokens[i]))
            return false;
    return true;
}

/// The two texts have the same tokens, but for offset rotations that agree.
bool sameText(const std::string& once, const std::string& twice)
{
    if (once == twice)
        return true;
    const std::vector<std::string> a = tokensOf(once);
    const std::vector<std::string> b = tokensOf(twice);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (offsetRotationAt(a, i) && offsetRotationAt(b, i)) {
            if (!sameRotation(&a[i + 1], &b[i + 1]))
                return false;
            i += 4;
        } else if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

/// Reads `text` into a new T; when it reads, checks the round trip.
template <class T>
void check(const std::string& text)
{
    T first;
    std::istringstream in(text);
    if (!first.read(in))
        return;
    const std::string once = written(first);
    T second;
    std::istringstream back(once);
    if (!second.read(back)) {
        std::fprintf(stderr, "Finding: the written text does not read back:\n%s\n", once.c_str());
        std::abort();
    }
    const std::string twice = written(second);
    if (!sameText(once, twice)) {
        std::fprintf(stderr, "Finding: the text read back writes otherwise:\n%s\n---\n%s\n", once.c_str(),
                     twice.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The readers report every refused token on standard error: a line per
    // input would cost more than the read.
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        check<XPathExtractor<double>>(text);
        break;
    case 1:
        check<XOrientationExtractor<double>>(text);
        break;
    case 2:
        check<XTimingExtractor<double>>(text);
        break;
    default:
        check<XOrientationProjector<double>>(text);
        break;
    }
    return 0;
}
