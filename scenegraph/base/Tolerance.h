#pragma once
/// \file
/// The scene graph's float tolerance: values that differ by no more than it
/// count as equal, angles not above it as zero.

namespace sg {

inline constexpr float g_floatTolerance = 0.00001f;

} // namespace sg
