/*
 * Matches the arguments of a Lua call to names registered beforehand as required or optional. The
 * names are added first; process() then runs once per call, clears the previous results and fills
 * the two lists either by name from a single table or by stack position. Mismatches are reported
 * through ArgError. Afterwards the getters look an argument up by name, test its Lua type and
 * convert it; they return false and leave the result untouched when it is absent or of another
 * type.
 */
#include "widgets/LuaArgumentProcessor.h"

#include <cmath>
#include <cstdint>
#include <cwchar>

namespace wxUtils {

namespace {
const std::wstring kTooFew = L"Too few arguments";
const std::wstring kTooMany = L"Too many arguments";
const std::wstring kRequiredMissing = L"required value(s) missing";
} // namespace

// An unbound value is not copied; the new argument's value then stays default constructed.
LuaArgumentProcessor::Argument::Argument(const Argument& other)
    : ownedName(other.ownedName), staticName(other.staticName), present(other.present)
{
    if (other.value.IsBound())
        value = other.value;
}

LuaArgumentProcessor::Argument& LuaArgumentProcessor::Argument::operator=(const Argument& other)
{
    ownedName = other.ownedName;
    staticName = other.staticName;
    present = other.present;
    // The target may hold a value from earlier, so an unbound source has to reset it rather than
    // be skipped as in the copy constructor.
    if (other.value.IsBound())
        value = other.value;
    else
        value.Reset();
    return *this;
}

LuaArgumentProcessor::LuaArgumentProcessor(bool isObjectCall, bool allowTableArguments)
    : m_isObjectCall(isObjectCall), m_allowTableArguments(allowTableArguments)
{
}

LuaArgumentProcessor::~LuaArgumentProcessor() = default;

// The order of registration is the order of positions in a call, with the required arguments ahead
// of the optional ones.
void LuaArgumentProcessor::addRequiredArgument(std::wstring name) { m_required.emplace_back(std::move(name)); }

void LuaArgumentProcessor::addOptionalArgument(std::wstring name) { m_optional.emplace_back(std::move(name)); }

void LuaArgumentProcessor::addOptionalArgument(StaticName name) { m_optional.emplace_back(name); }

// Drops the values but keeps the registered names, so one processor can serve many calls.
void LuaArgumentProcessor::reset()
{
    for (std::vector<Argument>* list : {&m_required, &m_optional})
        for (Argument& argument : *list) {
            argument.present = false;
            argument.value.Reset();
        }
    m_found = 0;
}

bool LuaArgumentProcessor::process(LuaPlus::LuaState* state)
{
    reset();
    const int top = state->GetTop();
    const int offset = m_isObjectCall ? 1 : 0;
    // An object call leaves out the first and the last stack slot: with top = 4 the count is 2 and
    // the arguments sit at 2 and 3.
    const int count = m_isObjectCall ? top - 2 : top;
    // With tables allowed, a lone table is always read as a set of named arguments, so it cannot
    // arrive as the value of a single positional one.
    if (m_allowTableArguments && count == 1) {
        LuaPlus::LuaObject single = state->Stack(offset + 1);
        if (single.IsTable())
            return processTable(state, single);
    }
    return processPositions(state, offset, count);
}

bool LuaArgumentProcessor::processTable(LuaPlus::LuaState* state, const LuaPlus::LuaObject& table)
{
    const unsigned entries = table.GetTableCount();
    const unsigned required = static_cast<unsigned>(m_required.size());
    const unsigned optional = static_cast<unsigned>(m_optional.size());
    // process() has just reset both lists, so these two errors leave nothing half filled. With 2
    // required and 1 optional name, 2 or 3 entries pass.
    if (entries < required)
        state->ArgError(1, kTooFew);
    if (entries > required + optional)
        state->ArgError(1, kTooMany);
    bool missing = false;
    for (std::vector<Argument>* list : {&m_required, &m_optional}) {
        for (Argument& argument : *list) {
            LuaPlus::LuaObject field = table.GetByName(argument.name());
            // A nil field counts as not given: an optional argument simply stays absent, a
            // required one makes the call fail after the loop.
            if (field.IsNil()) {
                missing = missing || list == &m_required;
                continue;
            }
            argument.present = true;
            argument.value = field;
            ++m_found;
        }
    }
    if (missing) {
        // Some arguments may already be filled, so they are cleared before the error is raised.
        reset();
        state->ArgError(1, kRequiredMissing);
    }
    return true;
}

bool LuaArgumentProcessor::processPositions(LuaPlus::LuaState* state, int offset, int count)
{
    // Stack index of the last argument: offset 1 and count 2 give 3.
    const int last = count + offset;
    int position = offset;
    bool missing = false;
    for (Argument& argument : m_required) {
        ++position;
        if (position > last)
            missing = true;
        if (!missing) {
            // A nil passed by position still counts as present, unlike a nil field in a table; the
            // type tests of the getters turn it down later.
            argument.present = true;
            argument.value = state->Stack(position);
            ++m_found;
        }
    }
    bool exhausted = false;
    for (Argument& argument : m_optional) {
        if (exhausted)
            continue;
        ++position;
        if (position > last) {
            // Once the stack runs out, position stops moving and the remaining optional arguments
            // stay absent.
            exhausted = true;
            continue;
        }
        argument.present = true;
        argument.value = state->Stack(position);
        ++m_found;
    }
    if (missing) {
        reset();
        state->ArgError(position, kTooFew);
    }
    // Not exhausted means that each optional argument found a value, so anything beyond position
    // is surplus. With 1 required, 1 optional and 3 passed, position ends at 2 while last is 3.
    if (!exhausted && position < last) {
        reset();
        state->ArgError(position, kTooMany);
    }
    return true;
}

// Required names are searched first, so they win over an equal optional name. The pointer leads
// into the list and is invalid once adding a name makes that list reallocate.
const LuaArgumentProcessor::Argument* LuaArgumentProcessor::find(const wchar_t* name) const
{
    if (!name)
        return nullptr;
    for (const std::vector<Argument>* list : {&m_required, &m_optional})
        for (const Argument& argument : *list)
            if (std::wcscmp(argument.name(), name) == 0)
                return &argument;
    return nullptr;
}

bool LuaArgumentProcessor::getArgAsLuaObject(const wchar_t* name, LuaPlus::LuaObject& result) const
{
    const Argument* argument = find(name);
    if (!argument || !argument->present)
        return false;
    result = argument->value;
    return true;
}

namespace {

/// The value of a present argument that passes `test`, or null.
template <typename Test>
const LuaPlus::LuaObject* valueIf(const LuaArgumentProcessor::Argument* argument, Test test)
{
    // Presence is tested first, so the type test is not run on a value that was reset.
    return argument && argument->present && (argument->value.*test)() ? &argument->value : nullptr;
}

/// GetNumber truncated toward zero to 64 bits; out-of-range values (and
/// NaN) give 0 rather than undefined behaviour.
std::int64_t truncatedTo64(double value)
{
    // The negated form also catches NaN, for which both comparisons are false.
    if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0))
        return 0;
    return static_cast<std::int64_t>(value);
}

} // namespace

bool LuaArgumentProcessor::getArgAsString(const wchar_t* name, std::wstring& result) const
{
    const LuaPlus::LuaObject* value = valueIf(find(name), &LuaPlus::LuaObject::IsString);
    if (value)
        result = value->GetString();
    return value != nullptr;
}

bool LuaArgumentProcessor::getArgAsStringPtr(const wchar_t* name, const wchar_t*& result) const
{
    const LuaPlus::LuaObject* value = valueIf(find(name), &LuaPlus::LuaObject::IsString);
    // Passes on the pointer from GetString without copying the text, so it must not be used beyond
    // the life of the Lua string; getArgAsString() makes its own copy.
    if (value)
        result = value->GetString();
    return value != nullptr;
}

bool LuaArgumentProcessor::getArgAsInt(const wchar_t* name, int& result) const
{
    const LuaPlus::LuaObject* value = valueIf(find(name), &LuaPlus::LuaObject::IsInteger);
    if (value)
        result = intOfIntegral(value->GetNumber());
    return value != nullptr;
}

// Keeps the low 32 bits, so large values wrap instead of being clamped: 4294967295 becomes -1 and
// 4294967301 becomes 5.
int LuaArgumentProcessor::intOfIntegral(double value)
{
    return static_cast<int>(static_cast<std::uint32_t>(truncatedTo64(value)));
}

bool LuaArgumentProcessor::getArgAsUnsignedInt(const wchar_t* name, unsigned int& result) const
{
    const LuaPlus::LuaObject* value = valueIf(find(name), &LuaPlus::LuaObject::IsNumber);
    // Fractions are cut and negative values wrap: 3.9 gives 3 and -1 gives 4294967295.
    if (value)
        result = static_cast<unsigned int>(static_cast<std::uint64_t>(truncatedTo64(value->GetNumber())));
    return value != nullptr;
}

bool LuaArgumentProcessor::getArgAsDouble(const wchar_t* name, double& result) const
{
    const LuaPlus::LuaObject* value = valueIf(find(name), &LuaPlus::LuaObject::IsNumber);
    if (value)
        result = value->GetNumber();
    return value != nullptr;
}

bool LuaArgumentProcessor::getArgAsFloat(const wchar_t* name, float& result) const
{
    const LuaPlus::LuaObject* value = valueIf(find(name), &LuaPlus::LuaObject::IsNumber);
    // Narrowing may round: 16777217 becomes 16777216.
    if (value)
        result = static_cast<float>(value->GetNumber());
    return value != nullptr;
}

// The returned flag tells whether a boolean was given; its value is in result. A number such as 0
// or 1 is not accepted.
bool LuaArgumentProcessor::getArgAsBool(const wchar_t* name, bool& result) const
{
    const LuaPlus::LuaObject* value = valueIf(find(name), &LuaPlus::LuaObject::IsBoolean);
    if (value)
        result = value->GetBoolean();
    return value != nullptr;
}

} // namespace wxUtils
