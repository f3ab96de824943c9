#pragma once
/// \file
/// The set-up the core's benchmarks share: the application started for one
/// benchmark and shut down after it.

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "database/Library.h"
#include "platform/luaplus/LuaState.h"

namespace KQX::bench {

/// The number of allocations (operator new, single and array) the benchmark
/// program has made so far (HandleBench.cpp replaces the operators).
long long AllocationsSoFar();

/// Starts the application for one benchmark and shuts it down after it.
class ApplicationScope {
public:
    ApplicationScope()
    {
        db::initLibrary(nullptr, L"Kalvora", L"1.0.0");
        XApplication::Instance().Startup(&m_lua, nullptr, L"");
    }
    ~ApplicationScope() { XApplication::Instance().Shutdown(); }
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;

    XScene& scene() { return XApplication::Instance().ActiveScene(); }

private:
    LuaPlus::LuaStateOwner m_lua;
};

} // namespace KQX::bench
