#pragma once
/// \file
/// Observers of the script manager's runs and its one debugging client.
/// Both have empty default bodies; neither is deleted through its interface
/// (the destructors are protected).

namespace VEK {

class ScriptManagerObserver {
public:
    virtual void onScriptManagerDoFileBegin(const wchar_t* /*file*/) {}
    virtual void onScriptManagerDoFileEnd(const wchar_t* /*file*/, int /*result*/) {}
    virtual void onScriptManagerDoStringBegin(const wchar_t* /*code*/) {}
    virtual void onScriptManagerDoStringEnd(const wchar_t* /*code*/, int /*result*/) {}

protected:
    virtual ~ScriptManagerObserver() = default;
};

class ScriptManagerDebugHooks {
public:
    /// Told before an event is raised.
    virtual void onScriptManagerCallEventTable(const wchar_t* /*eventName*/, const wchar_t* /*parameter*/) {}
    /// Told before a file runs (the normalised path).
    virtual void onScriptManagerDoFile(const wchar_t* /*file*/) {}

protected:
    virtual ~ScriptManagerDebugHooks() = default;
};

} // namespace VEK
