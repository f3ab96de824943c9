#pragma once
// A framework as the program makes it (logger to a file, script manager,
// window manager, environment and colour manager with the shipped scheme)
// and a shown main frame, for the log view's window and plug-in tests.

#include "framework/tests/ColourFixture.h"
#include "widgets/tests/SettleUntil.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <string>
#include <vector>

namespace logsight::testing {

class LogsightFixture : public VEK::testing::ColourTest {
protected:
    void SetUp() override
    {
        ColourTest::SetUp();
        colours->init();
        frame = new wxFrame(nullptr, wxID_ANY, "Log", wxPoint(0, 0), wxSize(820, 420));
        frame->Show();
        wxUtils::test::settleUntil([this] { return frame->IsShownOnScreen(); });
    }
    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
        ColourTest::TearDown();
    }
    /// The environment again, with these command-line arguments after the program's path.
    void setArguments(const std::vector<std::wstring>& arguments)
    {
        std::vector<std::wstring> all{(folder / "bin/kalvora").wstring()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<wchar_t*> argv;
        for (std::wstring& argument : all)
            argv.push_back(argument.data());
        env = std::make_unique<VEK::EnvData>(nullptr, "kalvora", "Kalvora", static_cast<int>(argv.size()),
                                             argv.data(), 3, 0, 0, 1, L"", "kalvora", "Corvantis", 1000UL,
                                             wxString((folder / "bin/kalvora").wstring()));
        VEK::gVEK.envData = env.get();
    }

    wxFrame* frame = nullptr;
};

} // namespace logsight::testing
