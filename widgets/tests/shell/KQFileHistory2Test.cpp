// wxUtils::KQFileHistory2: order, limit, removal and persistence in the
// configuration.

#include "widgets/menus/KQMenu.h"
#include "widgets/shell/KQFileHistory2.h"

#include <gtest/gtest.h>

#include <wx/memconf.h>

#include <vector>

namespace kq_file_history2_test {

using wxUtils::KQFileHistory2;
using wxUtils::KQMenu;
using wxUtils::KQMenuItem;

// Index 0 is the newest entry, so the expected lists below read from newest to oldest.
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
        // Adding a path again moves it to the front instead of listing it twice. After the fourth
        // add the list is a, c, b; adding d makes four, so b falls off the end and d, a, c remain.
        for (const char* path : {"/a.kvx", "/b.kvx", "/c.kvx", "/a.kvx", "/d.kvx"})
            history.addToHistory(path);
        EXPECT_EQ(entries(history), (std::vector<wxString>{"/d.kvx", "/a.kvx", "/c.kvx"}));
        history.removeFromHistory(1);
        history.removeFromHistory(7); // no such entry
        EXPECT_EQ(entries(history), (std::vector<wxString>{"/d.kvx", "/c.kvx"}));
        EXPECT_EQ(history.getFile(2), "");
        EXPECT_EQ(history.getFile(-1), "");
    }
    // The first history is gone by now and nothing asked it to save, so the entries can come only
    // from config, which outlives the inner block.
    wxUtils::KQFileHistory2 again(&config, "Recent", 3); // a later run reads what was stored
    EXPECT_EQ(entries(again), (std::vector<wxString>{"/d.kvx", "/c.kvx"}));
    // Stored keys count from 1 while getFile counts from 0, so file1 is the newest entry.
    EXPECT_EQ(config.Read("Recent/file1"), "/d.kvx");
}

TEST(KQFileHistory2Test, LibraryMenuShowsTheListInPlaceOfItsFirstEntry)
{
    wxMemoryConfig config;
    KQFileHistory2 history(&config, "Recent", 2);
    history.addToHistory("/a.kvx");
    KQMenu menu;
    menu.add(1, "&Open...");
    // The list takes its place after "&Open...", and later additions stay there although a
    // separator and "E&xit" follow.
    history.setMenu(&menu);
    menu.addSeparator();
    menu.add(2, "E&xit");
    history.addToHistory("/b.kvx");
    history.addToHistory("/c.kvx"); // the oldest drops out
    std::vector<wxString> labels;
    for (const KQMenuItem* item : menu.getMenuItems())
        labels.push_back(item->isSeparator() ? wxString("--") : item->getText());
    EXPECT_EQ(labels, (std::vector<wxString>{"&Open...", "/c.kvx", "/b.kvx", "--", "E&xit"}));
    EXPECT_EQ(menu.getItemByIndex(1)->getID(), KQFileHistory2::FirstCommandId);
    history.removeMenu(&menu);
    history.addToHistory("/d.kvx");
    // A detached menu keeps the entries it had; it just stops following the history.
    EXPECT_EQ(menu.getText(KQFileHistory2::FirstCommandId), "/c.kvx");
}

} // namespace kq_file_history2_test
