#include "core/application/XScriptBase.h"

#include "widgets/LuaArgumentProcessor.h"

namespace KQX {

bool XScriptBase::extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, std::wstring& text) const
{
    wxUtils::LuaArgumentProcessor arguments(isObjectCall);
    arguments.addRequiredArgument(L"argument01");
    if (!arguments.process(state))
        return false;
    return arguments.getArgAsString(L"argument01", text);
}

} // namespace KQX
