#pragma once
/// \file
/// Debugging of toolkit events: one record per known event type in the
/// window manager's table (VEK::EventInfoWx), with a nesting block count
/// (the type is blocked while it is above 0) and a logging flag. The
/// application-wide event filter consults the records: a logged type's
/// events are written to the log, a blocked type's are swallowed. Changes
/// of the block state (0 → 1 and 1 → 0 only) and every logging change are
/// told to the window manager's EventInfoWxObservers.

#include <string>

namespace VEK {

class EventInfoWx {
public:
    EventInfoWx(int type, const std::wstring& name) : m_type(type), m_name(name) {}
    EventInfoWx(const EventInfoWx&) = default;
    EventInfoWx& operator=(const EventInfoWx&) = default;
    virtual ~EventInfoWx() = default;

    int getType() const { return m_type; }
    const std::wstring& getName() const { return m_name; }
    bool isBlocked() const { return m_blockCount > 0; }
    bool shouldLog() const { return m_logging; }
    /// Sets the flag without telling anyone.
    void enableLogging(bool enable) { m_logging = enable; }
    /// true: one more block; false: one block fewer (none below 0). The
    /// window manager's observers hear when the type becomes blocked or free.
    void block(bool block);

private:
    int m_type;
    std::wstring m_name;
    int m_blockCount = 0;
    bool m_logging = false;
};

class EventInfoWxObserver {
public:
    virtual ~EventInfoWxObserver() = default;
    virtual void onWxEventBlocked(int type, bool blocked) = 0;
    virtual void onWxEventLoggingEnabled(int type, bool enabled) = 0;
};

/// Blocks one event type for its own lifetime (nothing for a type without
/// record).
class wxGlobalEventBlocker {
public:
    explicit wxGlobalEventBlocker(int type);
    virtual ~wxGlobalEventBlocker();
    wxGlobalEventBlocker(const wxGlobalEventBlocker&) = delete;
    wxGlobalEventBlocker& operator=(const wxGlobalEventBlocker&) = delete;

private:
    int m_type;
};

} // namespace VEK
