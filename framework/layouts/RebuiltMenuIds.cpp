/*
 * Keeps a growing list of ids reserved from the toolkit and a position in it; builds of three and
 * then five items reserve five altogether.
 */
#include "framework/layouts/RebuiltMenuIds.h"

#include <wx/windowid.h>

#include <algorithm>

namespace VEK {

RebuiltMenuIds::~RebuiltMenuIds()
{
    for (const int id : m_ids)
        wxIdManager::UnreserveId(id);
}

int RebuiltMenuIds::next()
{
    if (m_handedOut == m_ids.size())
        m_ids.push_back(wxIdManager::ReserveId());
    return m_ids[m_handedOut++];
}

bool RebuiltMenuIds::holds(int id) const { return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end(); }

} // namespace VEK
