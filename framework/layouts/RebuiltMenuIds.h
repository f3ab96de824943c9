#pragma once
/// \file
/// VEK::RebuiltMenuIds: command ids for a menu that is built anew at every
/// opening (the Window and Layout menus). Fresh ids at every opening would
/// climb into the fixed ids of other items (the Lua menus' ids from 20000)
/// and one choice would run two commands. These ids are reserved once from
/// the toolkit's range of automatic ids, which no fixed id and no counted id
/// (wxNewId) reaches and which the toolkit hands to no one else while they
/// are reserved; every rebuild hands out the same ids again, in order.

#include <cstddef>
#include <vector>

namespace VEK {

class RebuiltMenuIds {
public:
    RebuiltMenuIds() = default;
    /// Gives the reserved ids back to the toolkit.
    ~RebuiltMenuIds();
    RebuiltMenuIds(const RebuiltMenuIds&) = delete;
    RebuiltMenuIds& operator=(const RebuiltMenuIds&) = delete;

    /// A rebuild starts: the ids are handed out from the first again.
    void restart() { m_handedOut = 0; }
    /// The next id of this build; reserves one more only when a build needs
    /// more ids than any before it.
    int next();
    /// Whether `id` is one of these ids.
    bool holds(int id) const;
    /// How many ids are reserved.
    std::size_t reserved() const { return m_ids.size(); }

private:
    std::vector<int> m_ids;
    std::size_t m_handedOut = 0;
};

} // namespace VEK
