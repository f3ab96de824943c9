#pragma once
/// \file
/// The Lua-driven main frame whose user interface the application refreshes
/// (the outside frame library's updateUI). An interface until that library
/// is built; tests record the calls.

#include <string>

namespace KQX {

class LuaFrame {
public:
    LuaFrame() = default;
    LuaFrame(const LuaFrame&) = default;
    LuaFrame& operator=(const LuaFrame&) = default;
    virtual ~LuaFrame() = default;

    /// Refreshes the frame named `frameName`.
    virtual void updateUI(const std::wstring& frameName) = 0;
};

} // namespace KQX
