#pragma once
/// \file
/// KQX::XScriptBase: the base of classes with functions bound into Lua; it
/// reads their arguments through the Lua argument processor.

#include <string>

namespace LuaPlus {
class LuaState;
}

namespace KQX {

class XScriptBase {
public:
    XScriptBase() = default;
    XScriptBase(const XScriptBase&) = default;
    XScriptBase& operator=(const XScriptBase&) = default;
    virtual ~XScriptBase() = default;

    /// Reads the current call's one argument, "argument01", as a string into
    /// `text`. A call with another number of arguments raises the argument
    /// error; an argument that is no string answers false and leaves `text`.
    bool extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, std::wstring& text) const;
};

} // namespace KQX
