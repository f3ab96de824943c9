// The environment's configuration: typed reads and writes, the Lua forms
// and the usage counters.

#include "framework/env/EnvData.h"

#include "framework/script/LuaArgs.h"

#include <lua5.1/lua.hpp>
#include <wx/tokenzr.h>

#include <cmath>
#include <climits>
#include <ctime>

namespace VEK {

// Zero is wxConfigBase::Type_Unknown, so a missing configuration or null key falls into the
// default branch of configReadLua().
int EnvData::configGetType(const wchar_t* key) const
{
    if (!m_config || !key)
        return 0;
    return m_config->GetEntryType(key);
}

namespace {

template <typename T>
bool writeValue(wxConfigBase* config, const wchar_t* key, const T& value)
{
    if (!config || !key)
        return false;
    // Makes a relative key resolve from the root, whatever path was current. Success means both
    // stored and flushed.
    config->SetPath("/");
    return config->Write(key, value) && config->Flush();
}

template <typename T>
bool readValue(const wxConfigBase* config, const wchar_t* key, T& out)
{
    if (!config || !key)
        return false;
    // Read into a local first, so the caller's variable keeps its value when the entry cannot be
    // read.
    T value{};
    if (!config->Read(key, &value))
        return false;
    out = value;
    return true;
}

} // namespace

bool EnvData::configWrite(const wchar_t* key, const wchar_t* value)
{
    // The null test must come first, as it guards the wxString construction.
    return value && writeValue(m_config.get(), key, wxString(value));
}

bool EnvData::configWrite(const wchar_t* key, long value) { return writeValue(m_config.get(), key, value); }
bool EnvData::configWrite(const wchar_t* key, double value) { return writeValue(m_config.get(), key, value); }
bool EnvData::configWrite(const wchar_t* key, bool value) { return writeValue(m_config.get(), key, value); }

bool EnvData::configRead(const wchar_t* key, wxString& out) const
{
    // Strings are strict about the stored type; the numeric and boolean reads below leave any
    // conversion to wxConfig.
    return configGetType(key) == wxConfigBase::Type_String && readValue(m_config.get(), key, out);
}

bool EnvData::configRead(const wchar_t* key, long& out) const { return readValue(m_config.get(), key, out); }
bool EnvData::configRead(const wchar_t* key, double& out) const { return readValue(m_config.get(), key, out); }
bool EnvData::configRead(const wchar_t* key, bool& out) const { return readValue(m_config.get(), key, out); }

bool EnvData::configWriteLua(const wchar_t* key, lua_State* L, int index)
{
    // Switches on the actual Lua type, so the string "12" is written as text, not as a number.
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        return configWrite(key, lua_toboolean(L, index) != 0);
    case LUA_TSTRING:
        return configWrite(key, lua::wide(L, index).c_str());
    case LUA_TNUMBER: {
        // Integral numbers that fit a long are integers; every other number
        // keeps its full double value.
        const double number = lua_tonumber(L, index);
        // The upper bound is -LONG_MIN because a 64-bit LONG_MAX has no exact double and would
        // round up to 2^63, which no longer fits. 3.0 is written as a long, 2.5 as a double; NaN
        // fails the first comparison and infinity the range.
        if (std::trunc(number) == number && number >= static_cast<double>(LONG_MIN) &&
            number < -static_cast<double>(LONG_MIN))
            return configWrite(key, static_cast<long>(number));
        return configWrite(key, number);
    }
    default:
        return false;
    }
}

void EnvData::configReadLua(const wchar_t* key, lua_State* L) const
{
    wxString text;
    bool flag = false;
    double number = 0;
    switch (configGetType(key)) {
    case wxConfigBase::Type_String:
        if (configRead(key, text))
            return lua::pushWide(L, text.ToStdWstring());
        break;
    case wxConfigBase::Type_Boolean:
        if (configRead(key, flag))
            return lua_pushboolean(L, flag);
        break;
    case wxConfigBase::Type_Integer:
    // Both kinds are read as double, the number type of Lua 5.1, so integers beyond 2^53 may lose
    // their last digits.
    case wxConfigBase::Type_Float:
        if (configRead(key, number))
            return lua_pushnumber(L, number);
        break;
    default:
        break;
    }
    // Reached for an unknown type and for a failed read, so the script gets nil in both cases.
    lua_pushnil(L);
}

// Usage counters.

EnvData::SessionCounters EnvData::readCounters() const
{
    SessionCounters counters;
    wxString text;
    if (!configRead(L"sessionID", text))
        return counters;
    // Empty fields are kept, so "5..1" still has three parts and is then rejected for its empty
    // middle one.
    const wxArrayString parts = wxStringTokenize(text, ".", wxTOKEN_RET_EMPTY_ALL);
    unsigned long values[3] = {};
    if (parts.size() != 3)
        return counters;
    // All three must parse as hexadecimal before any is used: "1a.3.0" gives uptime 26, 3 startups
    // and no crashes, while one bad part returns the default counters.
    for (int i = 0; i < 3; ++i)
        if (!parts[i].ToULong(&values[i], 16))
            return counters;
    counters.uptime = values[0];
    counters.startups = values[1];
    counters.crashes = values[2];
    return counters;
}

void EnvData::writeCounters(const SessionCounters& counters)
{
    // Hexadecimal without a prefix, in the order readCounters() expects; change the two together.
    const wxString text = wxString::Format("%lx.%lx.%lx", counters.uptime, counters.startups, counters.crashes);
    configWrite(L"sessionID", text.wc_str());
}

void EnvData::incStartupCount()
{
    // Reads and rewrites the whole entry, since the three counters share one string.
    SessionCounters counters = readCounters();
    ++counters.startups;
    writeCounters(counters);
}

void EnvData::incCrashCount()
{
    SessionCounters counters = readCounters();
    ++counters.crashes;
    writeCounters(counters);
}

void EnvData::stopUptimeTimer()
{
    SessionCounters counters = readCounters();
    // std::clock() covers the whole run so far and the division drops fractions, so 59.9 seconds
    // add 59. A second call in the same run would add the earlier time again.
    counters.uptime += static_cast<unsigned long>(std::clock() / CLOCKS_PER_SEC);
    writeCounters(counters);
}

} // namespace VEK
