// wxUtils::KQFileHistory2: order, limit, removal and persistence in the
// configuration.

#include "widgets/shell/KQFileHistory2.h"

#include <gtest/gtest.h>

#include <wx/memconf.h>

#include <vector>

namespace kq_file_history2_test {

std::vector<wxString> entries(const wxUtils::KQFileHistory2& history)
{
    std::vector<wxString> files;
    for (int i = 0; i < history.getFileCount(); ++i)
        files.push_back(history.getFile(i));
    return files;
}

TEST(KQFileHistory2Test, KeepsNewestFirstWithinTheLimitAndAcrossRuns)
{
    wxMemoryConfig config;
    {
        wxUtils::KQFileHistory2 history(&config, "Recent", 3);
        for (const char* path : {"/a.kvx", "/b.kvx", "/c.kvx", "/a.kvx", "/d.kvx"})
            history.addToHistory(path);
        EXPECT_EQ(entries(history), (std::vector<wxString>{"/d.kvx", "/a.kvx", "/c.kvx"}));
        history.removeFromHistory(1);
        history.removeFromHistory(7); // no such entry
        EXPECT_EQ(entries(history), (std::vector<wxString>{"/d.kvx", "/c.kvx"}));
        EXPECT_EQ(history.getFile(2), "");
        EXPECT_EQ(history.getFile(-1), "");
    }
    wxUtils::KQFileHistory2 again(&config, "Recent", 3); // a later run reads what was stored
    EXPECT_EQ(entries(again), (std::vector<wxString>{"/d.kvx", "/c.kvx"}));
    EXPECT_EQ(config.Read("Recent/file1"), "/d.kvx");
}

} // namespace kq_file_history2_test
