#pragma once
/// \file
/// db::AssignedUserdata: the base of objects another library attaches to an
/// attribute (one per attribute). The attribute owns it and, when it is
/// destroyed, has it freed through deleteThis() by the library that made it.

#include "database/base/Forward.h"

namespace db {

class AssignedUserdata {
public:
    /// Attaches nothing by itself; the caller hands the object to
    /// Attribute::setAssignedUserdata.
    explicit AssignedUserdata(Attribute& attribute) : m_attribute(attribute) {}
    AssignedUserdata(const AssignedUserdata&) = delete;
    AssignedUserdata& operator=(const AssignedUserdata&) = delete;
    virtual ~AssignedUserdata() = default;

    void turnOn(unsigned bits) { m_flags |= bits; }
    void turnOff(unsigned bits) { m_flags &= ~bits; }
    /// True when any of `bits` is set.
    bool hasFlag(unsigned bits) const { return (m_flags & bits) != 0; }
    /// The attribute this object belongs to.
    Attribute& getAttribute() const { return m_attribute; }

protected:
    friend class Attribute;
    /// Frees this object with the allocator of the library that made it.
    virtual void deleteThis() = 0;

private:
    unsigned m_flags = 0;
    Attribute& m_attribute;
};

} // namespace db
