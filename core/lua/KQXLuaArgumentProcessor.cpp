/*
 * Wraps one LuaArgumentProcessor per Lua call and adds list reads on top of its typed reads. A
 * call runs in a fixed order: begin creates the processor, each declaration adds an optional
 * position, end binds the values from the Lua state, and the reads then fetch them by name. The
 * processor pointer is the shared state, and its being null turns the later steps into no-ops. The
 * script base supplies the state check, the surplus rule and the table conversions.
 */
#include "core/lua/KQXLuaArgumentProcessor.h"

#include "core/application/XScriptBase.h"
#include "widgets/LuaArgumentProcessor.h"

namespace KQX {

KQXLuaArgumentProcessor::KQXLuaArgumentProcessor(const XScriptBase& scriptBase) : m_scriptBase(&scriptBase) {}

// Defined here because the unique_ptr needs the complete processor type to delete it, and the
// header only declares that type.
KQXLuaArgumentProcessor::~KQXLuaArgumentProcessor() = default;

bool KQXLuaArgumentProcessor::assertPreconditions(LuaPlus::LuaState* state) const
{
    return m_scriptBase->assertPreconditions(state);
}

bool KQXLuaArgumentProcessor::beginArguments(LuaPlus::LuaState* state, bool isObjectCall)
{
    if (!assertPreconditions(state))
        return false;
    m_processor = std::make_unique<wxUtils::LuaArgumentProcessor>(isObjectCall, false);
    m_isObjectCall = isObjectCall;
    return true;
}

void KQXLuaArgumentProcessor::addArgument(const wchar_t* const& name)
{
    if (m_processor && name)
        m_processor->addOptionalArgument(std::wstring(name));
}

void KQXLuaArgumentProcessor::endArguments(LuaPlus::LuaState* state)
{
    if (!m_processor || !state)
        return;
    // Has to come before process, which binds against the positions declared by then.
    XScriptBase::declareSurplusPosition(*m_processor, m_isObjectCall);
    m_processor->process(state);
}

void KQXLuaArgumentProcessor::getValue(const wchar_t* name, bool& output) const
{
    if (m_processor)
        m_processor->getArgAsBool(name, output);
}

void KQXLuaArgumentProcessor::getValue(const wchar_t* name, int& output) const
{
    if (m_processor)
        m_processor->getArgAsInt(name, output);
}

void KQXLuaArgumentProcessor::getValue(const wchar_t* name, float& output) const
{
    if (m_processor)
        m_processor->getArgAsFloat(name, output);
}

void KQXLuaArgumentProcessor::getValue(const wchar_t* name, std::wstring& output) const
{
    if (m_processor)
        m_processor->getArgAsString(name, output);
}

void KQXLuaArgumentProcessor::getValue(const wchar_t* name, KQutils::Vector<float>& output) const
{
    // Cleared before the tests below, so an early return leaves an empty list and not the caller's
    // old values.
    output.clear();
    LuaPlus::LuaObject value;
    if (!m_processor || !m_processor->getArgAsLuaObject(name, value))
        return;
    if (value.IsTable()) {
        m_scriptBase->buildXFloatArray(value, output);
        return;
    }
    // Whether a number was given, not whether it differs from 0: the single
    // number 0 is a list of one value.
    float single = 0.0f;
    if (m_processor->getArgAsFloat(name, single))
        output.push_back(single);
}

void KQXLuaArgumentProcessor::getValue(const wchar_t* name, std::vector<std::wstring>& output) const
{
    output.clear();
    LuaPlus::LuaObject value;
    if (!m_processor || !m_processor->getArgAsLuaObject(name, value))
        return;
    if (value.IsTable()) {
        m_scriptBase->buildXStringArray(value, output);
        return;
    }
    std::wstring single;
    // An empty string gives an empty list, not a list holding one empty string.
    if (m_processor->getArgAsString(name, single) && !single.empty())
        output.push_back(std::move(single));
}

} // namespace KQX
