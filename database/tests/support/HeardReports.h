#pragma once
/// \file
/// db::test::HeardReports: an observer that keeps every report it hears as
/// text (the lists in order, each entry by its database path), so that two
/// databases run through the same steps can be compared by what their
/// observers were told.

#include "database/attributes/Attribute.h"
#include "database/changes/ChangeSet.h"
#include "database/changes/DatabaseObserver.h"
#include "database/nodes/Node.h"

#include <string>
#include <vector>

namespace db::test {

/// The path of `attribute` from the outermost attribute above it.
inline std::wstring pathOf(const Attribute& attribute)
{
    std::wstring path;
    attribute.toDatabasePath(path, nullptr, false);
    return path;
}

class HeardReports : public DatabaseObserver {
public:
    void onDatabaseChanged(Database*, const ChangeSet& changes, bool transient) override
    {
        std::wstring text = transient ? L"transient\n" : L"\n";
        describe(text, L"added nodes:", changes.AddedNodes());
        describe(text, L"removed nodes:", changes.RemovedNodes());
        describe(text, L"reparented nodes:", changes.ReparentedNodes());
        describe(text, L"renamed nodes:", changes.RenamedNodes());
        describe(text, L"added attributes:", changes.AddedAttributes());
        describe(text, L"removed attributes:", changes.RemovedAttributes());
        describe(text, L"changed attributes:", changes.ChangedAttributes());
        reports.push_back(text);
    }

    std::vector<std::wstring> reports;

private:
    template <typename List>
    static void describe(std::wstring& text, const wchar_t* label, const List& list)
    {
        text += label;
        for (const auto* entry : list)
            text += L" " + pathOf(*entry);
        text += L"\n";
    }
};

} // namespace db::test
