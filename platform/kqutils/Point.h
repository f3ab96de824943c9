#pragma once
/// \file
/// KQutils::KQPoint: a pixel position, x to the right and y downward.

namespace KQutils {

struct KQPoint {
    int x = 0;
    int y = 0;
};

} // namespace KQutils
