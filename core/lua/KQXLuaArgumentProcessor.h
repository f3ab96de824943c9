#pragma once
/// \file
/// KQX::KQXLuaArgumentProcessor: reads the arguments of one Lua call that a
/// handler declares one by one, over wxUtils::LuaArgumentProcessor. Lives as
/// a local of one handler call:
///
///     KQXLuaArgumentProcessor arguments(*this);
///     arguments.beginArguments(state, true);
///     arguments.addArgument(XScriptBase::Argument01); ...
///     arguments.endArguments(state);
///     arguments.getValue(XScriptBase::Argument01, output); ...
///
/// Names are labels: positions bind in the order of declaration. Every
/// position is optional; a call with more arguments than declared raises
/// "Too many arguments" from endArguments (two surplus in the method form,
/// one in the plain form). getValue leaves a scalar output as it was when
/// the name is not declared, its position not given or its value of another
/// kind; the list reads empty their output first. Without a processor
/// (beginArguments failed or was not called) addArgument and endArguments do
/// nothing and getValue reads nothing.

#include "platform/kqutils/Vector.h"

#include <memory>
#include <string>
#include <vector>

namespace LuaPlus {
class LuaState;
}

namespace wxUtils {
class LuaArgumentProcessor;
}

namespace KQX {

class XScriptBase;

class KQXLuaArgumentProcessor {
public:
    explicit KQXLuaArgumentProcessor(const XScriptBase& scriptBase);
    ~KQXLuaArgumentProcessor();
    KQXLuaArgumentProcessor(const KQXLuaArgumentProcessor&) = delete;
    KQXLuaArgumentProcessor& operator=(const KQXLuaArgumentProcessor&) = delete;

    /// Starts over with a fresh processor (method form when `isObjectCall`);
    /// false, keeping the current one, without a state.
    bool beginArguments(LuaPlus::LuaState* state, bool isObjectCall);
    /// Declares the next position, optional.
    void addArgument(const wchar_t* const& name);
    /// Binds the call's values to the declared positions.
    void endArguments(LuaPlus::LuaState* state);

    void getValue(const wchar_t* name, bool& output) const;
    void getValue(const wchar_t* name, int& output) const;
    void getValue(const wchar_t* name, float& output) const;
    void getValue(const wchar_t* name, std::wstring& output) const;
    /// A table's numbers, or a single number (0 included) as a list of one.
    void getValue(const wchar_t* name, KQutils::Vector<float>& output) const;
    /// A table's non-empty strings, or a single non-empty string.
    void getValue(const wchar_t* name, std::vector<std::wstring>& output) const;

private:
    bool assertPreconditions(LuaPlus::LuaState* state) const;

    std::unique_ptr<wxUtils::LuaArgumentProcessor> m_processor;
    const XScriptBase* m_scriptBase;
    /// The form of the current processor.
    bool m_isObjectCall = false;
};

} // namespace KQX
