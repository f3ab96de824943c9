/*
 * Counts a Lua state's bytes inside its allocator and refuses growth past a limit, which a scoped
 * allowance can only lower and then puts back, so nested allowances must end in reverse order.
 */
#include "platform/luaplus/LuaMemoryLimit.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstdlib>

namespace LuaPlus {

void* LuaMemory::Allocate(void* memory, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* record = static_cast<LuaMemory*>(memory);
    if (newSize == 0) {
        std::free(block);
        record->used -= std::min(oldSize, record->used);
        return nullptr;
    }
    // The inner min keeps the subtraction from wrapping when used is above limit. With limit 100
    // and used 90, growing a block from 10 to 25 needs 15 bytes but finds 10, so it is refused.
    if (newSize > oldSize && newSize - oldSize > record->limit - std::min(record->used, record->limit))
        return nullptr; // Lua raises its memory error
    void* resized = std::realloc(block, newSize);
    if (resized)
        record->used = record->used - std::min(oldSize, record->used) + newSize;
    return resized;
}

LuaMemory* LuaMemory::Of(lua_State* L)
{
    void* userData = nullptr;
    return lua_getallocf(L, &userData) == &LuaMemory::Allocate ? static_cast<LuaMemory*>(userData) : nullptr;
}

LuaMemoryAllowance::LuaMemoryAllowance(lua_State* L, std::size_t bytes) : m_memory(LuaMemory::Of(L))
{
    if (!m_memory)
        return;
    m_savedLimit = m_memory->limit;
    const std::size_t room = std::numeric_limits<std::size_t>::max() - m_memory->used;
    m_memory->limit = std::min(m_savedLimit, m_memory->used + std::min(bytes, room));
}

LuaMemoryAllowance::~LuaMemoryAllowance()
{
    if (m_memory)
        m_memory->limit = m_savedLimit;
}

} // namespace LuaPlus
