#pragma once
/// \file
/// KQutils::TwoWayMapHelper<Key, Value>: a map that is unique in both
/// directions and looks up either way. Adding a pair drops any pair that
/// held the key or the value. A missing key answers a value-initialised
/// Value (0, null) and a missing value a value-initialised Key.

#include <cstddef>
#include <map>

namespace KQutils {

template <typename Key, typename Value>
class TwoWayMapHelper {
public:
    void add(const Key& key, const Value& value)
    {
        removeByKey(key);
        removeByValue(value);
        m_forward.emplace(key, value);
        m_backward.emplace(value, key);
    }
    bool removeByKey(const Key& key)
    {
        auto found = m_forward.find(key);
        if (found == m_forward.end())
            return false;
        m_backward.erase(found->second);
        m_forward.erase(found);
        return true;
    }
    bool removeByValue(const Value& value)
    {
        auto found = m_backward.find(value);
        if (found == m_backward.end())
            return false;
        m_forward.erase(found->second);
        m_backward.erase(found);
        return true;
    }
    Value getValue(const Key& key) const
    {
        auto found = m_forward.find(key);
        return found == m_forward.end() ? Value{} : found->second;
    }
    Key getKey(const Value& value) const
    {
        auto found = m_backward.find(value);
        return found == m_backward.end() ? Key{} : found->second;
    }
    bool hasKey(const Key& key) const { return m_forward.count(key) != 0; }
    bool hasValue(const Value& value) const { return m_backward.count(value) != 0; }
    std::size_t size() const { return m_forward.size(); }
    bool empty() const { return m_forward.empty(); }
    void clear()
    {
        m_forward.clear();
        m_backward.clear();
    }
    /// Pairs in key order.
    auto begin() const { return m_forward.begin(); }
    auto end() const { return m_forward.end(); }

private:
    std::map<Key, Value> m_forward;
    std::map<Value, Key> m_backward;
};

} // namespace KQutils
