#pragma once
/// \file
/// What the KQLua tests share: a Lua state with both managers bound to it,
/// the frame class "MainFrame" registered as a program registers it, a
/// recording `_ALERT`, and frames that are destroyed with the fixture.

#include "luaui/LuaClassManager.h"
#include "luaui/LuaFrame.h"
#include "luaui/LuaUIManager.h"
#include "luaui/LuaUINode.h"
#include "luaui/LuaUIPath.h"
#include "platform/luaplus/LuaObject.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/menu.h>

#include <lua5.1/lua.hpp>

#include <string>

namespace kqlua::testing {

class LuaUIFixture : public ::testing::Test {
protected:
    LuaUIFixture()
    {
        LuaClassManager::getInstance().init(lua.Get());
        LuaUIManager::getInstance().init(lua.Get());
        const LuaPlus::LuaObject functions = LuaPlus::LuaObject::NewTable(lua.Get());
        LuaFrame::registerLuaFunctions(functions);
        LuaClassManager::getInstance().registerClassHierarchy(L"MainFrame", LuaFrame::ClassAlias);
        LuaClassManager::getInstance().registerMetatable(L"MainFrame", functions, false);
        run(L"alerts = {} function _ALERT(text) alerts[#alerts + 1] = text end");
    }
    ~LuaUIFixture() override
    {
        delete frame;
        LuaUIManager::getInstance().term();
        LuaClassManager::getInstance().term();
    }

    /// Runs Lua text; fails the test on an error.
    void run(const std::wstring& text)
    {
        std::wstring error;
        ASSERT_EQ(lua->DoString(text, &error), 0) << error;
    }
    /// The value of the Lua expression `expression` as text ("nil" for nil).
    std::wstring eval(const std::wstring& expression)
    {
        run(L"result = tostring(" + expression + L")");
        return lua->GetGlobals().GetByName(L"result").GetString();
    }
    /// The frame "MainFrame", created.
    LuaFrame& makeFrame()
    {
        frame = new LuaFrame(nullptr, "MainFrame");
        EXPECT_TRUE(frame->create(nullptr, wxID_ANY, "Test frame", wxDefaultPosition, wxSize(640, 480),
                                  wxDEFAULT_FRAME_STYLE, "MainFrame"));
        return *frame;
    }
    /// Chooses the item at `path` as a user would: a menu event to the frame.
    bool choose(const wxString& path)
    {
        LuaUINode* item = LuaUIPath(path).getNode();
        if (!item || item->getKind() != LuaUINode::Kind::MenuItem)
            return false;
        wxCommandEvent event(wxEVT_MENU, item->itemId);
        event.SetEventObject(frame);
        return frame->ProcessWindowEvent(event);
    }
    /// The labels of the menu bar's menus, in order.
    std::vector<wxString> menuTitles() const
    {
        std::vector<wxString> titles;
        for (size_t i = 0; frame->GetMenuBar() && i < frame->GetMenuBar()->GetMenuCount(); ++i)
            titles.push_back(frame->GetMenuBar()->GetMenuLabel(i));
        return titles;
    }
    /// The labels of a menu's entries ("-" for a separator).
    static std::vector<wxString> itemLabels(wxMenu* menu)
    {
        std::vector<wxString> labels;
        for (const wxMenuItem* item : menu->GetMenuItems())
            labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabel());
        return labels;
    }

    LuaPlus::LuaStateOwner lua;
    LuaFrame* frame = nullptr;
};

} // namespace kqlua::testing
