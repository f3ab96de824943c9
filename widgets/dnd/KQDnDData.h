#pragma once
/// \file
/// wxUtils::KQDnDData: a fixed-size record dragged between the library's
/// windows: an identifier of at most 32 characters, a pointer and the client
/// that handles its drop. wxUtils::KQDnDClient: the handler of such drops.

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

namespace wxUtils {

class KQDnDData;

class KQDnDClient {
public:
    virtual ~KQDnDClient() = default;
    /// True when the client took the drop of `data` on `target` at `point`
    /// (the target's client coordinates).
    virtual bool onDataDropped(wxWindow* target, const wxPoint& point, KQDnDData* data) = 0;
};

class KQDnDData {
public:
    static constexpr int MaxIdentifierLength = 32;

    /// Keeps at most 32 characters of the identifier; a longer one is cut
    /// with the logged error "KQDnDData: identifier string will be truncated!".
    KQDnDData(const wxString& identifier, void* data, KQDnDClient* client);

    /// The stored identifier equals `identifier` exactly.
    bool compareIdentifier(const wxString& identifier) const;
    void* getData() const { return m_data; }
    KQDnDClient* getClient() const { return m_client; }

private:
    wchar_t m_identifier[MaxIdentifierLength + 1] = {};
    void* m_data;
    KQDnDClient* m_client;
};

} // namespace wxUtils
