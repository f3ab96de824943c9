#pragma once
/// \file
/// VEK::LuaIdleEvent: one queued `app.idleCallBack` request. It owns itself:
/// its run calls the function with the data (in protected mode, errors
/// discarded; nothing when the value is no function) and then deletes it.

#include "framework/windows/IdleEventHandler.h"
#include "platform/luaplus/LuaObject.h"

namespace VEK {

class LuaIdleEvent : public IdleEventHandler {
public:
    LuaIdleEvent(LuaPlus::LuaObject function, LuaPlus::LuaObject data)
        : IdleEventHandler(false), m_function(std::move(function)), m_data(std::move(data))
    {
    }

    void onIdle(void* data) override;

private:
    LuaPlus::LuaObject m_function;
    LuaPlus::LuaObject m_data;
};

} // namespace VEK
