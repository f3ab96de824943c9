#pragma once
/// \file
/// KQX::XPythonString: the module's `String`, a wide text a method fills as
/// an out-parameter (a Python text is immutable, so it cannot serve).

#include <string>

namespace KQX {

struct XPythonString {
    std::wstring value;
};

} // namespace KQX
