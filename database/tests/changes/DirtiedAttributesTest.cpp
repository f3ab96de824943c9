#include "database/tests/support/DatabaseTestTypes.h"

#include "database/changes/DirtiedAttributes.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace db {
namespace {

using test::GroupDef;
using test::TestDatabase;
using test::TestDatabaseDef;

/// The public flag bit these tests' databases never list.
constexpr int Skipped = 1 << 12;

/// "node.member" for an attribute of one of the sides' groups.
std::wstring nameOf(const Attribute* attribute)
{
    if (attribute->isNode())
        return static_cast<const Node*>(attribute)->getName();
    return attribute->getParentNode()->getName() + L"." + attribute->getName();
}

/// Every report as the readers see it: the changed attributes and nodes in
/// order, and the answers to hasChanged for every member of every group.
class ReportRecorder : public DatabaseObserver {
public:
    void onDatabaseChanged(Database*, const ChangeSet& changes, bool transient) override
    {
        std::vector<std::wstring> report{transient ? L"(transient)" : L"(final)"};
        for (Attribute* attribute : changes.ChangedAttributes())
            report.push_back(nameOf(attribute));
        report.emplace_back(L"(nodes)");
        for (Node* node : changes.ChangedNodes())
            report.push_back(node->getName());
        report.emplace_back(L"(asked)");
        for (Node* group : *groups) {
            if (changes.hasTypeChanged(group->getTypeID()))
                report.push_back(L"type of " + group->getName());
            for (unsigned i = 0; i < group->size(); ++i)
                if (Attribute* member = group->getAttribute(i); changes.hasChanged(member, false, false))
                    report.push_back(nameOf(member));
        }
        reports.push_back(std::move(report));
    }
    const std::vector<Node*>* groups = nullptr;
    std::vector<std::vector<std::wstring>> reports;
};

/// A database that lists its dirtied attributes into every report, as a
/// scene does.
class ListingDatabase : public TestDatabase {
public:
    using TestDatabase::TestDatabase;

protected:
    void customiseChangeSetPreCommit(ChangeSet& changes) override { dirtiedAttributes().listInto(changes); }
    void customiseChangeSet(ChangeSet& changes) override { dirtiedAttributes().listInto(changes); }
};

/// A database of three groups, A, B and C, whose dirtied attributes are
/// listed as the dirty walks list them: whole (beginWalk) or one by one.
struct Side {
    Side(GroupDef& groupDef, TestDatabaseDef& dbDef, bool wholeWalks) : database(dbDef), whole(wholeWalks)
    {
        for (const wchar_t* name : {L"A", L"B", L"C"}) {
            groups.push_back(groupDef.makeNode(name, nullptr, false));
            database.nodes().add(groups.back());
        }
        database.dirtiedAttributes().setSkippedFlags(Skipped);
        recorder.groups = &groups;
        database.observers.add(&recorder);
    }
    ~Side() { database.observers.remove(&recorder); }
    Side(const Side&) = delete;
    Side& operator=(const Side&) = delete;

    Attribute* member(std::size_t group, const wchar_t* name) { return groups[group]->findAttribute(name); }

    /// A dirty walk over `members` (group index, member name).
    void walk(const std::vector<std::pair<std::size_t, const wchar_t*>>& members)
    {
        DirtiedAttributes& dirtied = database.dirtiedAttributes();
        const bool admitted = whole && dirtied.beginWalk();
        for (const auto& [group, name] : members) {
            if (admitted)
                dirtied.addDuringWalk(member(group, name));
            else
                dirtied.add(member(group, name));
        }
        if (admitted)
            dirtied.endWalk();
        walksAdmitted += admitted;
    }
    /// The dirtied list as names, in order.
    std::vector<std::wstring> dirtiedNames() const
    {
        std::vector<std::wstring> names;
        for (const Attribute* attribute : database.dirtiedAttributes().attributes())
            names.push_back(nameOf(attribute));
        return names;
    }

    ListingDatabase database;
    bool whole;
    std::vector<Node*> groups;
    ReportRecorder recorder;
    int walksAdmitted = 0;
};

/// What one step does to a side.
using StepOn = void (*)(Side&);

struct Step {
    const char* name;
    StepOn apply;
};

const Step Steps[] = {
    {"a transient block", [](Side& s) { s.database.beginChangeBlock(CHANGE_MODE_TRANSIENT); }},
    {"a walk over runs of members of two nodes",
     [](Side& s) { s.walk({{0, L"Weight"}, {0, L"Scratch"}, {1, L"Weight"}, {1, L"Label"}, {0, L"Label"}}); }},
    {"a second walk in the same step, partly listed already",
     [](Side& s) { s.walk({{1, L"Weight"}, {2, L"Weight"}, {0, L"Scratch"}, {2, L"Scratch"}}); }},
    {"a listed attribute gains the skipped flag",
     [](Side& s) {
         s.member(0, L"Weight")->turnOn(Skipped);
         s.database.dirtiedAttributes().noteSkipped();
     }},
    {"the step reported", [](Side& s) { s.database.commitTransient(); }},
    {"a value set, then a walk that starts with it on an empty list",
     [](Side& s) {
         s.member(1, L"Label")->asString()->setValue(L"set");
         s.walk({{1, L"Label"}, {1, L"Weight"}, {2, L"Weight"}});
     }},
    {"a walk over an attribute that carries the skipped flag",
     [](Side& s) {
         s.member(2, L"Label")->turnOn(Skipped);
         s.walk({{2, L"Label"}, {1, L"Scratch"}});
     }},
    {"the same walk again", [](Side& s) { s.walk({{1, L"Label"}, {1, L"Weight"}, {2, L"Weight"}}); }},
    {"the second step reported", [](Side& s) { s.database.commitTransient(); }},
    {"a walk after the report, then the block ended",
     [](Side& s) {
         s.walk({{2, L"Scratch"}, {0, L"Scratch"}});
         s.database.endChangeBlock(L"Play");
     }},
    {"a walk in a new transient block, then the block cancelled",
     [](Side& s) {
         s.database.beginChangeBlock(CHANGE_MODE_TRANSIENT);
         s.walk({{0, L"Weight"}, {1, L"Scratch"}, {2, L"Scratch"}});
         s.member(1, L"Label")->asString()->setValue(L"cancelled");
         s.walk({{1, L"Weight"}, {0, L"Weight"}});
         s.database.cancel();
     }},
    {"a walk outside a block", [](Side& s) { s.walk({{0, L"Label"}, {2, L"Label"}}); }},
    {"a transient block begun over what that walk left unlisted, and a walk in it",
     [](Side& s) {
         s.database.beginChangeBlock(CHANGE_MODE_TRANSIENT);
         s.walk({{1, L"Scratch"}, {0, L"Label"}});
     }},
    {"that step reported, then a walk in the same block",
     [](Side& s) {
         s.database.commitTransient();
         s.walk({{2, L"Scratch"}, {1, L"Weight"}});
     }},
    {"that block ended", [](Side& s) { s.database.endChangeBlock(L"Play on"); }},
};

// A walk listed whole (in parts of every size) reports exactly what the same
// attributes added one by one report: the changed attributes and nodes in
// order, hasChanged and hasTypeChanged, and the dirtied list (whose entries
// a whole walk leaves in its set, as held blocks), through walks that find
// their attributes listed already, that meet or gain the skipped flag, a
// second walk in one step, reports, the end of the block, a cancelled
// block, whose report lists again what its set held, and a block begun over
// entries no set lists yet, whose walks go one by one until a report has
// listed those.
TEST(DirtiedAttributesWalk, ListedWholeReportsWhatListedOneByOneReports)
{
    GroupDef groupDef(L"WalkGroup");
    TestDatabaseDef dbDef;
    for (const std::size_t partSize : {DirtiedAttributes::WalkPartSize, std::size_t{1}, std::size_t{2}}) {
        SCOPED_TRACE(partSize);
        const std::size_t saved = DirtiedAttributes::setWalkPartSize(partSize);
        Side reference(groupDef, dbDef, false);
        Side whole(groupDef, dbDef, true);
        for (const Step& step : Steps) {
            SCOPED_TRACE(step.name);
            step.apply(reference);
            step.apply(whole);
            EXPECT_EQ(reference.recorder.reports, whole.recorder.reports);
            EXPECT_EQ(reference.dirtiedNames(), whole.dirtiedNames());
        }
        // The walks in transient blocks went the whole way but the one over
        // unlisted entries; those outside a block were refused it.
        EXPECT_EQ(whole.walksAdmitted, 9);
        // Four transient reports, two blocks' final ones and the cancel's.
        EXPECT_EQ(reference.recorder.reports.size(), 7u);
        DirtiedAttributes::setWalkPartSize(saved);
    }
}

} // namespace
} // namespace db
