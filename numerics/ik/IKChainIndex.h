#pragma once
// Small helpers the IK steps share: a joint's index on a chain and pi.

#include <cstdint>

namespace KQP::IKChainIndex {

inline constexpr float kPi = 3.14159265f;

/// The joint at `level` of `chain`; without a chain, levels are the joints themselves.
inline int32_t jointAt(const int32_t* chain, uint32_t level)
{
    return chain != nullptr ? chain[level] : int32_t(level);
}

} // namespace KQP::IKChainIndex
