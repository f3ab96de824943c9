/*
 * Checks the life of a script host and what its runs leave behind: the state and its tables, the
 * return codes, the alerts and the undo steps. The scripts change the scene through a small
 * registered function, `edit`, which moves one transform, so the effect of a run can be read back
 * as a float. Error messages are caught by a Lua `_ALERT` that appends them to a table. Most run
 * tests note the undo stack size first and compare it afterwards.
 */
#include "core/tests/LuaTestSupport.h"

#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XTransform.h"
#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace KQX::test {
namespace lua_host_test {

/// A host with the destruction step that drops its state opened, to see
/// what runs do without a state.
class StatelessHost : public XLuaScript {
public:
    StatelessHost() { deleteState(); }
};

/// Lua functions that edit one transform from a script, since the API's
/// own functions are not bound to handlers yet: `edit(n)` adds 1 to channel
/// n (1 TranslationX, 2 TranslationY).
struct TransformEditor {
    XTransform transform;
    int edit(LuaPlus::LuaState* state)
    {
        // The channel is the script's first argument; whatever is not 1 edits TranslationY. Each
        // call adds to the present value, so the result also tells how often the edit ran.
        const int channel = LuaPlus::LuaObject(state, 1).GetInteger();
        XAttribute attribute = channel == 1 ? transform.TranslationX() : transform.TranslationY();
        attribute.SetFloat(attribute.Float() + 1.0f);
        return 0;
    }
};

class LuaHostTest : public LuaHostFixture {
protected:
    void SetUp() override
    {
        LuaHostFixture::SetUp();
        {
            // The inner scope closes this block before a test starts, so the creation is not
            // counted among the undo steps that a test measures.
            XChangeBlock block(scene(), L"make");
            editor.transform = XTransform(scene().CreateObject(XTransform::TypeID));
        }
        // Registered after the transform is set, so that `edit` has an object to work on from its
        // first call.
        lua->GetGlobals().Register(L"edit", editor, &TransformEditor::edit);
        ASSERT_EQ(run(L"alerts = {} function _ALERT(m) alerts[#alerts + 1] = m end"), L"");
    }

    sg::Scene& graph() { return *scene().SceneGraph(); }
    int alertCount() { return lua->GetGlobals().GetByName(L"alerts").GetCount(); }
    std::wstring lastAlert()
    {
        const LuaPlus::LuaObject alerts = lua->GetGlobals().GetByName(L"alerts");
        // Lua lists count from one, so the count is also the index of the last entry. There must
        // be at least one alert, which is why callers assert the count first.
        return alerts.GetByIndex(alerts.GetCount()).GetString();
    }
    float translate(int channel)
    {
        return (channel == 1 ? editor.transform.TranslationX() : editor.transform.TranslationY()).Float();
    }

    TransformEditor editor;
};

TEST_F(LuaHostTest, AHostOfItsOwnHasTheStandardLibrariesTheSceneTableAndEveryName)
{
    XLuaScript own;
    ASSERT_NE(own.State(), nullptr);
    EXPECT_NE(own.State()->GetCState(), lua->GetCState());
    EXPECT_EQ(own.State()->DoString(L"assert(string.format('%d', 3) == '3' and math.floor(1.5) == 1)"), 0);

    const LuaPlus::LuaObject meta = own.State()->GetGlobals().GetByName(XScriptBase::SceneMetaTable);
    ASSERT_TRUE(meta.IsTable());
    EXPECT_EQ(functionCount(meta.GetByName(XScriptBase::IndexMetaMethod)), 88);
    EXPECT_EQ(functionCount(meta), 0) << "only the __index table holds scene functions";

    const std::map<int, std::wstring>& names = XLuaFunctionNames();
    // The ids run from 0 to 389, which is 390 numbers; 77 and 127 have no name, leaving 388.
    EXPECT_EQ(names.size(), 388u);
    for (int id = 0; id <= 389; ++id)
        EXPECT_EQ(names.count(id), id == 77 || id == 127 ? 0u : 1u) << "id " << id;
    // One name may belong to several ids, so the map can be read from id to name but not uniquely
    // the other way.
    EXPECT_EQ(names.at(10), L"isValid");
    EXPECT_EQ(names.at(90), L"isValid");
    EXPECT_EQ(names.at(205), L"isValid");
}

// Regression: destroying a host emptied the process-wide name table, so
// every host built afterwards bound no function at all.
TEST_F(LuaHostTest, TheNameTableOutlivesEveryHost)
{
    { XLuaScript first; }
    // By now two hosts are gone, the local one and the fixture's. The table must still be full,
    // both when read directly and when a new host binds from it.
    host.reset();
    EXPECT_EQ(XLuaFunctionNames().size(), 388u);
    XLuaScript next;
    const LuaPlus::LuaObject meta = next.State()->GetGlobals().GetByName(XScriptBase::SceneMetaTable);
    EXPECT_EQ(functionCount(meta.GetByName(XScriptBase::IndexMetaMethod)), 88);
}

TEST_F(LuaHostTest, ASharedOwnerOutlivesItsHost)
{
    host.reset();
    EXPECT_EQ(run(L"kept = 42"), L"");
    EXPECT_EQ(lua->GetGlobals().GetByName(L"kept").GetNumber(), 42.0);
    EXPECT_TRUE(lua->GetGlobals().GetByName(XScriptBase::SceneMetaTable).IsTable());
}

TEST_F(LuaHostTest, WithoutAStateBothRunsAnswerMinusOneAndOpenNoBlock)
{
    StatelessHost stateless;
    EXPECT_EQ(stateless.State(), nullptr);
    const int steps = graph().getUndoStackSize();
    EXPECT_EQ(stateless.RunScript(L"edit(1)"), -1);
    // The file is never written, yet the answer is -1 and not LUA_ERRFILE: the missing state is
    // noticed before the file matters.
    EXPECT_EQ(stateless.RunScriptFromFile(folder() + L"any.lua"), -1);
    EXPECT_EQ(graph().getUndoStackSize(), steps);
    EXPECT_EQ(graph().getChangeBlockDepth(), 0);
    EXPECT_EQ(translate(1), 0.0f);
}

TEST_F(LuaHostTest, EmptyTextRunsAndASyntaxErrorRunsNothing)
{
    EXPECT_EQ(host->RunScript(L""), 0);
    EXPECT_EQ(alertCount(), 0);

    const int steps = graph().getUndoStackSize();
    // Lua compiles the whole text before running any of it, so the valid edit(1) in front has no
    // effect either. The parser takes `this` as the start of an assignment, hence the message
    // about '='.
    EXPECT_NE(host->RunScript(L"edit(1) this is not lua"), 0);
    EXPECT_EQ(translate(1), 0.0f) << "nothing of the text ran";
    EXPECT_EQ(graph().getUndoStackSize(), steps);
    ASSERT_EQ(alertCount(), 1);
    EXPECT_NE(lastAlert().find(L"'=' expected"), std::wstring::npos) << lastAlert();
}

TEST_F(LuaHostTest, AFailingScriptKeepsItsEditsAsOneUndoStepAndAlerts)
{
    const int steps = graph().getUndoStackSize();
    EXPECT_NE(host->RunScript(L"edit(1) edit(2) error('stopped here')"), 0);
    EXPECT_EQ(translate(1), 1.0f);
    EXPECT_EQ(translate(2), 1.0f);
    // The error comes after two edits, and the block must be closed all the same: one new step,
    // depth back at 0.
    ASSERT_EQ(graph().getUndoStackSize(), steps + 1);
    EXPECT_EQ(graph().getUndoDescription(-1), L"Execute Lua Script");
    EXPECT_EQ(graph().getChangeBlockDepth(), 0);
    ASSERT_EQ(alertCount(), 1);
    EXPECT_NE(lastAlert().find(L"stopped here"), std::wstring::npos) << lastAlert();

    graph().undo();
    EXPECT_EQ(translate(1), 0.0f);
    EXPECT_EQ(translate(2), 0.0f) << "both edits were one step";
}

TEST_F(LuaHostTest, ANamedRunPutsItsErrorsAtTheLineOfItsText)
{
    std::wstring error;
    EXPECT_NE(host->RunScript(L"edit(1)\n\nlocal x = nil + 1\n", L"chain.lua", &error), 0);
    EXPECT_EQ(error.rfind(L"chain.lua:3: attempt to perform arithmetic", 0), 0u) << error;
    ASSERT_EQ(alertCount(), 1);
    EXPECT_EQ(lastAlert().rfind(L"chain.lua:3:", 0), 0u) << "the alert names the page: " << lastAlert();
    EXPECT_EQ(translate(1), 1.0f);
    EXPECT_EQ(host->RunScript(L"edit(2)", L"chain.lua", &error), 0);
    // The same string still held the error of the run before, so a successful run has to empty it.
    EXPECT_EQ(error, L"");
    EXPECT_EQ(translate(2), 1.0f);
}

TEST_F(LuaHostTest, EachRunIsItsOwnStepUnlessABlockIsOpen)
{
    const int steps = graph().getUndoStackSize();
    EXPECT_EQ(host->RunScript(L"edit(1)"), 0);
    EXPECT_EQ(host->RunScript(L"edit(2)"), 0);
    EXPECT_EQ(graph().getUndoStackSize(), steps + 2);

    {
        XChangeBlock block(scene(), L"Outer");
        EXPECT_EQ(host->RunScript(L"edit(1)"), 0);
        EXPECT_EQ(host->RunScript(L"edit(2)"), 0);
        EXPECT_EQ(graph().getUndoStackSize(), steps + 2) << "the runs join the open block";
    }
    // The two separate runs gave two steps, the block around the next two gives one more. Each
    // channel stands at 2 now, and undoing the last step takes both back to 1.
    EXPECT_EQ(graph().getUndoStackSize(), steps + 3) << "both runs and the block are one step";
    graph().undo();
    EXPECT_EQ(translate(1), 1.0f);
    EXPECT_EQ(translate(2), 1.0f);
}

TEST_F(LuaHostTest, FilesRunLikeTextAndAMissingFileAlerts)
{
    const std::wstring path = folder() + L"edit.lua";
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before the host opens it.
    std::ofstream(KQutils::wstringToString(path)) << "edit(2)\n";
    EXPECT_EQ(host->RunScriptFromFile(path), 0);
    EXPECT_EQ(translate(2), 1.0f);
    EXPECT_EQ(graph().getUndoDescription(-1), L"Execute Lua Script");

    const int steps = graph().getUndoStackSize();
    // A missing file gives Lua's own file error and leaves no undo step, but it does raise an
    // alert that names the file.
    EXPECT_EQ(host->RunScriptFromFile(folder() + L"missing.lua"), LUA_ERRFILE);
    EXPECT_EQ(graph().getUndoStackSize(), steps);
    ASSERT_EQ(alertCount(), 1);
    EXPECT_NE(lastAlert().find(L"missing.lua"), std::wstring::npos) << lastAlert();
}

} // namespace lua_host_test
} // namespace KQX::test
