#pragma once
// Helpers of the motion filter's tests: captured standard error, small
// matrices and vectors from lists.

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>

namespace KQXMotionFilter::testutil {

using RealTypes = ::testing::Types<float, double>;

/// Collects what is written to a standard stream while it lives.
class CapturedStream {
public:
    explicit CapturedStream(std::ostream& stream) : m_stream(stream), m_previous(stream.rdbuf(m_text.rdbuf())) {}
    ~CapturedStream() { m_stream.rdbuf(m_previous); }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;
    std::string text() const { return m_text.str(); }

private:
    std::ostringstream m_text;
    std::ostream& m_stream;
    std::streambuf* m_previous;
};

class CapturedStderr : public CapturedStream {
public:
    CapturedStderr() : CapturedStream(std::cerr) {}
};

class CapturedStdout : public CapturedStream {
public:
    CapturedStdout() : CapturedStream(std::cout) {}
};

/// Reads the saveDefaults() text of source into fresh (sized alike): the
/// short layout lacks the base's constraint blocks, so the read fails where
/// the first is expected and finds the block named found.
template <class Extractor>
void expectDefaultsRejected(const Extractor& source, Extractor& fresh, const std::string& found)
{
    std::ostringstream defaults;
    ASSERT_TRUE(source.saveDefaults(defaults, ""));
    std::istringstream in(defaults.str());
    CapturedStdout out;
    CapturedStderr err;
    EXPECT_FALSE(fresh.read(in));
    EXPECT_EQ(err.text(), "XExtractorBase.read(): Bad token - expecting CONSTRAINTS found " + found + "\n");
}

template <class T>
KQP::Vector<T> vectorOf(std::initializer_list<T> values)
{
    KQP::Vector<T> v(static_cast<uint32_t>(values.size()));
    uint32_t i = 0;
    for (T x : values)
        v[i++] = x;
    return v;
}

/// A matrix from its rows.
template <class T>
KQP::Matrix<T> matrixOf(std::initializer_list<std::initializer_list<T>> rows)
{
    const auto columns = static_cast<uint32_t>(rows.begin()->size());
    KQP::Matrix<T> m(static_cast<uint32_t>(rows.size()), columns);
    uint32_t r = 0;
    for (const auto& row : rows) {
        uint32_t c = 0;
        for (T x : row)
            m.element(r, c++) = x;
        ++r;
    }
    return m;
}

/// The row as a vector.
template <class T>
KQP::Vector<T> rowOf(const KQP::Matrix<T>& m, uint32_t r)
{
    KQP::Vector<T> v(m.numColumns());
    m.getRow(r, v);
    return v;
}

} // namespace KQXMotionFilter::testutil
