#pragma once
/// \file
/// The attribute definition flags the core's attribute handles read, in one
/// place for every file of the handle.

namespace KQX {

inline constexpr int kReadOnlyFlag = 16;
inline constexpr int kHiddenFlag = 32;
inline constexpr int kAnimatableFlag = 64;
/// Flag 512 reads as a second "hidden" for display and, for animation, as an
/// attribute kept outside the graph's evaluation.
inline constexpr int kHiddenSecondFlag = 512;
inline constexpr int kOutsideGraphFlag = 512;

} // namespace KQX
