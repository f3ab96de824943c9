#pragma once
/// \file
/// XFilterConstraintFlags: the flag word of a constraint.
///
/// Bit 0: the value is given in the path's local frame (clear: world space).
/// Bit 1: the constraint begins a labelled curve segment.
/// Bit 2: the constraint ends a labelled curve segment.
/// Bits 3-5: how the labelled segment that ends here is replaced (0 to 7).
/// Bits 6-31 are carried but not interpreted.

#include <cstdint>

namespace KQXMotionFilter {

class XFilterConstraintFlags {
public:
    static constexpr uint32_t kCoordFrameBit = 1u << 0;
    static constexpr uint32_t kBeginLabelBit = 1u << 1;
    static constexpr uint32_t kEndLabelBit = 1u << 2;
    static constexpr uint32_t kReplaceSegmentShift = 3;
    static constexpr uint32_t kReplaceSegmentMask = 7u << kReplaceSegmentShift;

    /// The word 0.
    XFilterConstraintFlags() = default;
    /// The given word.
    explicit XFilterConstraintFlags(uint32_t flags) : m_flags(flags) {}

    /// The whole word.
    uint32_t getFlags() const { return m_flags; }
    void setFlags(uint32_t flags) { m_flags = flags; }

    bool getCoordFrameFlag() const { return (m_flags & kCoordFrameBit) != 0; }
    void setCoordFrameFlag(bool on) { setBit(kCoordFrameBit, on); }
    bool getBeginLabelFlag() const { return (m_flags & kBeginLabelBit) != 0; }
    void setBeginLabelFlag(bool on) { setBit(kBeginLabelBit, on); }
    bool getEndLabelFlag() const { return (m_flags & kEndLabelBit) != 0; }
    void setEndLabelFlag(bool on) { setBit(kEndLabelBit, on); }

    /// Bits 3-5 shifted down.
    uint32_t getReplaceSegmentMode() const { return (m_flags & kReplaceSegmentMask) >> kReplaceSegmentShift; }
    /// Clears bits 3-5 and ORs in mode shifted up, unmasked: mode must be 0 to 7.
    void setReplaceSegmentMode(uint32_t mode)
    {
        m_flags = (m_flags & ~kReplaceSegmentMask) | (mode << kReplaceSegmentShift);
    }

private:
    void setBit(uint32_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }

    uint32_t m_flags = 0;
};

} // namespace KQXMotionFilter
