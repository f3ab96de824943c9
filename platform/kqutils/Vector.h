#pragma once
/// \file
/// KQutils::Vector: a std::vector with the list operations the libraries use
/// everywhere: finding a value's index, appending a value unless present and
/// removing a value.

#include <algorithm>
#include <vector>

namespace KQutils {

template <typename T>
class Vector : public std::vector<T> {
public:
    using std::vector<T>::vector;

    /// Index of the first element equal to value, or -1.
    int indexOf(const T& value) const
    {
        const auto it = std::find(this->begin(), this->end(), value);
        return it == this->end() ? -1 : static_cast<int>(it - this->begin());
    }
    bool contains(const T& value) const { return indexOf(value) >= 0; }
    /// Appends value unless an equal element is present (which stays where
    /// it is); true when appended.
    bool appendUnique(const T& value)
    {
        if (contains(value))
            return false;
        this->push_back(value);
        return true;
    }
    /// Erases the first element equal to value; false when there is none.
    bool removeValue(const T& value)
    {
        const auto it = std::find(this->begin(), this->end(), value);
        if (it == this->end())
            return false;
        this->erase(it);
        return true;
    }
};

} // namespace KQutils
