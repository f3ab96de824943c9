#include "core/objects/XAttribute.h"

#include "core/database/XDatabase.h"
#include "database/attributes/Attribute.h"

namespace KQX {

XAttribute::XAttribute(const XDatabase& database, int id)
{
    if (database.getAttribute(id)) {
        m_database = &database;
        m_id = id;
    }
}

XAttribute::XAttribute(const XDatabase& database, const std::wstring& path)
{
    if (const db::Attribute* attribute = database.getAttribute(path)) {
        m_database = &database;
        m_id = attribute->getRuntimeID();
    }
}

db::Attribute* XAttribute::getAttribute() const { return m_database ? m_database->getAttribute(m_id) : nullptr; }

} // namespace KQX
