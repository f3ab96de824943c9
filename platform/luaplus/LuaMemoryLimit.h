#pragma once
/// \file
/// LuaPlus::LuaMemory: the allocator of the states LuaStateOwner creates.
/// It counts the bytes the state holds and refuses to grow past a limit,
/// which Lua reports to the running code as the error "not enough memory".
/// There is no limit until a LuaMemoryAllowance sets one: code the program
/// runs with less than its full trust (the scripts stored in a scene) gets
/// an allowance for the time it runs.

#include <cstddef>
#include <limits>

struct lua_State;

namespace LuaPlus {

/// The allocator's user data.
struct LuaMemory {
    std::size_t used = 0;
    std::size_t limit = std::numeric_limits<std::size_t>::max();

    /// The allocator (lua_Alloc) over a LuaMemory.
    static void* Allocate(void* memory, void* block, std::size_t oldSize, std::size_t newSize);
    /// The record of `L`'s allocator; null for a state made with another one.
    static LuaMemory* Of(lua_State* L);
};

/// While it lives, `L` may grow by at most `bytes` beyond what it holds
/// now (or its earlier limit, when that is lower). Nothing for a state
/// without the counting allocator.
class LuaMemoryAllowance {
public:
    LuaMemoryAllowance(lua_State* L, std::size_t bytes);
    ~LuaMemoryAllowance();
    LuaMemoryAllowance(const LuaMemoryAllowance&) = delete;
    LuaMemoryAllowance& operator=(const LuaMemoryAllowance&) = delete;

private:
    LuaMemory* m_memory;
    std::size_t m_savedLimit = 0;
};

} // namespace LuaPlus
