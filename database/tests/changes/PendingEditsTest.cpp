// Edits held outside the database (a text page that writes when typing
// pauses) are asked for before an undo or redo, so that the held edit is
// the step an undo takes back; the link between holder and database holds
// whichever of the two goes first.
#include "database/changes/PendingEdits.h"

#include "database/tests/support/DatabaseTestTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace db {
namespace {

using test::DatabaseFixture;
using test::TestDatabase;

/// Holds a label it writes into its node, in a block of its own, when asked.
class HeldLabel final : public PendingEdits {
public:
    void applyPendingEdits() override
    {
        ++asked;
        if (leavesWhenAsked)
            leavesWhenAsked->holdPendingEditsOf(nullptr);
        if (held.empty() || !node)
            return;
        ChangeBlock block(pendingEditsDatabase(), L"Typing");
        DatabaseFixture::label(*node) = held;
        held.clear();
    }
    Node* node = nullptr;
    std::wstring held;
    int asked = 0;
    /// When set, asked makes that holder leave its database.
    HeldLabel* leavesWhenAsked = nullptr;
};

class PendingEditsTest : public DatabaseFixture {
protected:
    PendingEditsTest()
    {
        arm = addGroup(L"Arm");
        database.clearUndoHistory();
        page.node = arm;
        page.holdPendingEditsOf(&database);
    }
    Node* arm = nullptr;
    HeldLabel page;
};

TEST_F(PendingEditsTest, UndoTakesBackTheHeldEditAndATypedRedoIsNoRedo)
{
    {
        ChangeBlock block(&database, L"Name");
        label(*arm) = L"named";
    }
    page.held = L"typed";
    ASSERT_TRUE(database.undo());
    EXPECT_EQ(label(*arm)(), L"named") << "the undo took back the typing, written first";
    EXPECT_TRUE(database.canUndo()) << "the earlier step is still there";
    ASSERT_TRUE(database.redo());
    EXPECT_EQ(label(*arm)(), L"typed");

    ASSERT_TRUE(database.undo());
    page.held = L"retyped";
    EXPECT_FALSE(database.redo()) << "typing after an undo drops the redo step";
    EXPECT_EQ(label(*arm)(), L"retyped");
    ASSERT_TRUE(database.undo());
    EXPECT_EQ(label(*arm)(), L"named");
}

TEST_F(PendingEditsTest, NothingIsAskedWhileABlockIsOpen)
{
    {
        ChangeBlock block(&database, L"Outer");
        database.applyPendingEdits();
        EXPECT_EQ(page.asked, 0) << "what it wrote would join the open block";
    }
    database.applyPendingEdits();
    EXPECT_EQ(page.asked, 1);
}

TEST_F(PendingEditsTest, EitherSideMayGoFirstAndAHolderLeftDuringTheCallIsNotAsked)
{
    HeldLabel moved;
    auto other = std::make_unique<TestDatabase>(dbDef);
    moved.holdPendingEditsOf(other.get());
    other.reset();
    EXPECT_EQ(moved.pendingEditsDatabase(), nullptr) << "its database went first";

    {
        HeldLabel brief;
        brief.holdPendingEditsOf(&database);
    } // gone first: it has left
    moved.holdPendingEditsOf(&database);
    page.leavesWhenAsked = &moved;
    database.applyPendingEdits();
    EXPECT_EQ(page.asked, 1);
    EXPECT_EQ(moved.asked, 0) << "it left before its turn";
    EXPECT_EQ(moved.pendingEditsDatabase(), nullptr);

    auto second = std::make_unique<TestDatabase>(dbDef);
    page.leavesWhenAsked = nullptr;
    page.holdPendingEditsOf(second.get());
    database.applyPendingEdits();
    EXPECT_EQ(page.asked, 1) << "it joined another database";
    second->applyPendingEdits();
    EXPECT_EQ(page.asked, 2);
}

} // namespace
} // namespace db
