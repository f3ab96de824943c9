#include "database/attributes/ScalarConversions.h"

#include <climits>
#include <cmath>
#include <sstream>

namespace db {

const KQP::Quat& identityQuaternion()
{
    static const KQP::Quat identity(0.0f, 0.0f, 0.0f, 1.0f);
    return identity;
}

int truncateToInt(double v)
{
    // The int range in doubles: truncation keeps everything above -2^31 - 1
    // and below 2^31.
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT_MIN;
    return static_cast<int>(v);
}

std::wstring defaultNumberText(double v)
{
    std::wostringstream text;
    text << v;
    return text.str();
}

} // namespace db
