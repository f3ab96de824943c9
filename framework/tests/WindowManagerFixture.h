#pragma once
// A framework with a window manager in gVEK, as the program makes it.

#include "framework/tests/FrameworkFixture.h"
#include "framework/windows/WindowManager.h"

#include <memory>

namespace VEK::testing {

class WindowManagerFixture : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        windows = std::make_unique<WindowManager>();
        gVEK.windowManager = windows.get();
    }
    void TearDown() override
    {
        windows.reset();
        gVEK.windowManager = nullptr;
        FrameworkTest::TearDown();
    }
    std::unique_ptr<WindowManager> windows;
};

} // namespace VEK::testing
