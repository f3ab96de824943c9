#include "database/attributes/IntAttribute.h"
#include "database/fuzz/FuzzTypes.h"
#include "database/tests/fuzz/BinarySaveBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace db::fuzz {
namespace {

using test::binarySaveBytes;

// The load checker makes its databases without writing the set-up's undo
// item: they must agree with one whose set-up wrote it (and then cleared
// the history), but for the revision that the item raised, and keep
// recording edits from then on.
TEST(FuzzDatabaseTest, SetUpWithoutItsUndoItemAgreesWithOneThatWroteIt)
{
    FuzzTypes types;
    FuzzDatabaseDef def;
    FuzzDatabase recorded(def, types, FuzzDatabase::SetUpUndo::Recorded);
    FuzzDatabase skipped(def, types, FuzzDatabase::SetUpUndo::Skipped);
    const std::string made = binarySaveBytes(recorded);
    EXPECT_EQ(binarySaveBytes(skipped), made);
    for (FuzzDatabase* database : {&recorded, &skipped}) {
        EXPECT_EQ(database->getTotalNodeCount(), recorded.getTotalNodeCount());
        EXPECT_EQ(database->getTotalAttributeCount(), recorded.getTotalAttributeCount());
        EXPECT_EQ(database->getUndoStackSize(), 0);
        EXPECT_EQ(database->getRedoStackSize(), 0);
        EXPECT_EQ(database->getMaxUndoItems(), -1);
        EXPECT_EQ(database->getChangeBlockDepth(), 0);

        const int revision = database->getRevision();
        {
            ChangeBlock block(database, L"Edit");
            database->target().findAttribute(L"Weight")->asInt()->setValue(9);
        }
        EXPECT_EQ(database->getUndoStackSize(), 1);
        EXPECT_EQ(database->getRevision(), revision + 1);
        ASSERT_TRUE(database->undo());
        EXPECT_EQ(binarySaveBytes(*database), made);
    }
}

} // namespace
} // namespace db::fuzz
