#pragma once
/// \file
/// KQX::XAttribute: the copyable handle of one attribute of a database
/// facade, kept by the attribute's runtime id so that it never dangles. The
/// typed readers and writers come with the object model.

#include <string>

namespace db {
class Attribute;
}

namespace KQX {

class XDatabase;

class XAttribute {
public:
    XAttribute() = default;
    /// The attribute the database finds for the id; empty when none.
    XAttribute(const XDatabase& database, int id);
    /// The attribute at the path; empty when none.
    XAttribute(const XDatabase& database, const std::wstring& path);
    XAttribute(const XAttribute&) = default;
    XAttribute& operator=(const XAttribute&) = default;

    /// The attribute, or null when the handle is empty or it is gone.
    db::Attribute* getAttribute() const;
    bool IsValid() const { return getAttribute() != nullptr; }

private:
    const XDatabase* m_database = nullptr;
    int m_id = -1;
};

} // namespace KQX
