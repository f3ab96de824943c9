#pragma once
/// \file
/// The built-in API descriptions of Lua's standard library, one API
/// description line per entry: the short list ("SimpleLua5API") and the
/// additions of the complete list ("CompleteLua5API" before it is merged
/// with the short one; it ends with two empty lines).

#include <string>
#include <vector>

namespace VEK {

const std::vector<std::wstring>& SimpleLua5ApiLines();
const std::vector<std::wstring>& CompleteLua5ApiLines();

} // namespace VEK
