/*
 * Fills a fixed-size drag record from an identifier string and compares strings with the stored
 * copy.
 */
#include "widgets/dnd/KQDnDData.h"

#include <wx/log.h>

#include <cwchar>

namespace wxUtils {

KQDnDData::KQDnDData(const wxString& identifier, void* data, KQDnDClient* client) : m_data(data), m_client(client)
{
    const std::wstring text = identifier.ToStdWstring();
    if (text.length() > MaxIdentifierLength)
        wxLogError("KQDnDData: identifier string will be truncated!");
    std::wcsncpy(m_identifier, text.c_str(), MaxIdentifierLength);
    // `wcsncpy` writes no terminator when the text has 32 characters or more.
    m_identifier[MaxIdentifierLength] = L'\0';
}

bool KQDnDData::compareIdentifier(const wxString& identifier) const
{
    return identifier.ToStdWstring() == m_identifier;
}

} // namespace wxUtils
