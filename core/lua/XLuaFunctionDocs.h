#pragma once
/// \file
/// What each of the core's Lua functions takes and answers, by the
/// function's id: the arguments in the form of an API description line
/// ("(number time = 0, number value = 0)": a default after "=", a slash
/// between the kinds one argument may be, alternative forms joined by "or")
/// and the answer ("attribute", "table of objects", "vector: v + a, also
/// stored in v"). The Lua reference of docs/ is made from this table, and a
/// test keeps it whole against XLuaFunctions().

#include <span>

namespace KQX {

struct XLuaFunctionDoc {
    int id;
    const char* name;      ///< the Lua name, as XLuaFunctions() has it for the id
    const char* arguments; ///< "()" for none
    const char* answer;
};

/// One entry per function, in id order.
std::span<const XLuaFunctionDoc> XLuaFunctionDocs();

} // namespace KQX
