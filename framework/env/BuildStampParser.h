#pragma once
/// \file
/// VEK::BuildStampParser: reads a build-stamp block into a BuildStampInfo.
///
/// Block layout, little-endian: a 32-bit total size (this word included;
/// 0 when never stamped), a 32-bit zero, the 32-bit stamp version, then
/// records of one tag byte and a payload up to the end tag 'E'. Strings are
/// a 32-bit byte count and that many 8-bit characters, the last a zero.
/// Tags: 'D' date, 'T' time, 'H' host, 'S' revision (+ codeline from
/// version 2; versions below 3 lead it with a discarded string), 'N' build
/// number, 'I' build type, 'K' build id, 'U' product variant; other bytes
/// are skipped. Reading never goes past the size word's length.

#include "framework/env/BuildStampInfo.h"

#include <cstdint>

namespace VEK {

class BuildStampParser {
public:
    /// Length of the marker that precedes the block in the executable.
    static constexpr std::size_t MarkerLength = 36;
    /// Length of the block reserved in the executable.
    static constexpr std::size_t BlockLength = 140;

    BuildStampParser(const void* block, BuildStampInfo& info) : m_block(static_cast<const std::uint8_t*>(block)), m_info(info) {}

    /// The block's size word (0 for a null block).
    std::uint32_t getBuildStampSize() const;
    /// Fills the record; true when the end tag was reached. Fields read
    /// before a failure stay in place.
    bool parse();

private:
    const std::uint8_t* m_block;
    BuildStampInfo& m_info;
};

} // namespace VEK
