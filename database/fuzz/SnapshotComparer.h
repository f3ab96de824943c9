#pragma once
/// \file
/// db::fuzz::ComparingOutput and hasSnapshot: a database's binary save
/// compared with a snapshot taken before as the saver writes it, so that
/// a check of "the database is as it was" keeps no second copy of the
/// bytes (the fuzz targets make such a check for nearly every input).

#include "database/streams/OutputStream.h"

#include <cstddef>
#include <string_view>

namespace db {
class Attribute;
}

namespace db::fuzz {

/// An output stream that compares what is written with `expected`.
class ComparingOutput : public OutputStream {
public:
    explicit ComparingOutput(std::string_view expected);
    bool isOK() const override { return true; }
    using OutputStream::write;
    /// Compares the bytes with the next ones of `expected`; false (a failed
    /// write) only for null bytes.
    bool write(const char* bytes, unsigned count) override;
    /// Every byte written matched, and all of `expected` was written.
    bool wroteExpected() const { return m_equal && m_position == m_expected.size(); }

private:
    std::string_view m_expected;
    std::size_t m_position = 0;
    bool m_equal = true;
};

/// What the load checker's snapshot holds when the binary save fails.
inline constexpr std::string_view kBinarySaveFailed = "(binary save failed)";

/// The snapshot of `attribute` in `bytes` (whatever they held is
/// replaced): its binary save, which keeps every value bit for bit, or
/// kBinarySaveFailed. Defined with the load checker, which takes its own
/// snapshots the same way.
void takeSnapshot(Attribute& attribute, std::string& bytes);

/// Whether `attribute` saved in the binary form is `expected`, where a
/// failed save is kBinarySaveFailed: the same answer as comparing the
/// saved bytes, which takeSnapshot keeps.
bool hasSnapshot(Attribute& attribute, std::string_view expected);

} // namespace db::fuzz
