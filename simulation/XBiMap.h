#pragma once
/// \file
/// KQXSimulation::BiMap: a two-way map with defaults for absent keys and
/// values. `insert` of a key already present keeps the first value and
/// answers false; when only the value was present, the forward map takes
/// the new entry and the reverse map keeps the old key.

#include <map>

namespace KQXSimulation {

template <class K, class V>
class BiMap {
public:
    BiMap(const K& defaultKey, const V& defaultValue) : m_defaultKey(defaultKey), m_defaultValue(defaultValue) {}

    bool insert(const K& key, const V& value)
    {
        if (!m_forward.emplace(key, value).second)
            return false;
        return m_reverse.emplace(value, key).second;
    }
    const V& findValue(const K& key) const
    {
        const auto it = m_forward.find(key);
        return it == m_forward.end() ? m_defaultValue : it->second;
    }
    const K& findKey(const V& value) const
    {
        const auto it = m_reverse.find(value);
        return it == m_reverse.end() ? m_defaultKey : it->second;
    }
    void clear()
    {
        m_forward.clear();
        m_reverse.clear();
    }
    auto begin() const { return m_forward.begin(); }
    auto end() const { return m_forward.end(); }

private:
    std::map<K, V> m_forward;
    std::map<V, K> m_reverse;
    K m_defaultKey;
    V m_defaultValue;
};

} // namespace KQXSimulation
