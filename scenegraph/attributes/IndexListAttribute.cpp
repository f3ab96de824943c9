/*
 * Packs integer lists of differing lengths into one array and locates them through a second array
 * of start and length pairs. Single elements are read and written through elementPosition, which
 * has findList check the pair against the packed array first; setList calls findList directly.
 * Appending and replacing edit copies of the arrays and store them whole, and both must keep the
 * recorded starts in step with the elements.
 */
#include "scenegraph/attributes/IndexListAttribute.h"

#include "database/attributes/IntAttribute.h"
#include "scenegraph/base/Log.h"

#include <algorithm>
#include <climits>

namespace sg {

IndexListAttributeDef::IndexListAttributeDef(const std::wstring& name, int flags) : CompoundTypeDef(name, flags)
{
    // The limits admit negative numbers, so a stored start or length can be any int; findList does
    // the checking.
    addIntArray(L"Indices", 0, 0, 0, 0, INT_MIN, INT_MAX);
    addIntArray(L"Lookup", 1, 0, 0, 0, INT_MIN, INT_MAX);
}

IndexListAttribute::IndexListAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_indices = getAttribute(0)->asIntArray();
    m_lookup = getAttribute(1)->asIntArray();
}

// An odd last entry belongs to no list: five entries in Lookup make two lists.
int IndexListAttribute::listCount() const { return static_cast<int>(m_lookup->size() / 2); }

void IndexListAttribute::clearArray()
{
    m_lookup->clearArray();
    m_indices->clearArray();
}

bool IndexListAttribute::findList(int k, Span& span, const wchar_t* operation)
{
    if (k < 0 || k >= listCount()) {
        logWarning(L"%ls: '%ls' has no list %d", operation, getName().c_str(), k);
        return false;
    }
    const std::vector<int>& lookup = m_lookup->getValue();
    // The span is filled before it is checked, so callers may use it only after a true result.
    span.start = lookup[2 * static_cast<std::size_t>(k)];
    span.length = lookup[2 * static_cast<std::size_t>(k) + 1];
    // The sum is taken in long long because two valid ints can add up to more than INT_MAX. A pair
    // {2, 3} needs at least five indices.
    if (span.start < 0 || span.length < 0 ||
        static_cast<long long>(span.start) + span.length > static_cast<long long>(m_indices->size())) {
        logWarning(L"%ls: list %d of '%ls' lies outside its indices", operation, k, getName().c_str());
        return false;
    }
    return true;
}

int IndexListAttribute::elementPosition(int k, int j, const wchar_t* operation)
{
    Span span;
    if (!findList(k, span, operation))
        return -1;
    if (j < 0 || j >= span.length) {
        logWarning(L"%ls: list %d of '%ls' has no element %d", operation, k, getName().c_str(), j);
        return -1;
    }
    return span.start + j;
}

int IndexListAttribute::listSize(int k)
{
    if (k < 0 || k >= listCount()) {
        logWarning(L"listSize: '%ls' has no list %d", getName().c_str(), k);
        return 0;
    }
    // This is the recorded length, without the check against Indices that findList makes, so
    // getListElement can still refuse a position below it.
    return m_lookup->getElement(2 * static_cast<unsigned>(k) + 1);
}

int IndexListAttribute::getListElement(int k, int j)
{
    const int at = elementPosition(k, j, L"getListElement");
    // A refusal also answers 0, so the result alone does not tell it from a stored 0.
    return at < 0 ? 0 : m_indices->getElement(static_cast<unsigned>(at));
}

bool IndexListAttribute::setListElement(int k, int j, int value)
{
    const int at = elementPosition(k, j, L"setListElement");
    if (at < 0)
        return false;
    m_indices->setElement(value, static_cast<unsigned>(at));
    return true;
}

int IndexListAttribute::push_backList(const int* values, int count)
{
    if (count < 0 || (!values && count > 0)) {
        logWarning(L"push_backList: %d values cannot be added to '%ls'", count, getName().c_str());
        return -1;
    }
    std::vector<int> indices = m_indices->getValue();
    std::vector<int> lookup = m_lookup->getValue();
    // Taken before the insertion, this is where the new list begins. With five indices and two
    // lists, adding three values stores the pair {5, 3} and returns 5, although the new list is
    // number 2.
    const int start = static_cast<int>(indices.size());
    lookup.push_back(start);
    lookup.push_back(count);
    indices.insert(indices.end(), values, values + count);
    m_lookup->setValue(lookup);
    m_indices->setValue(indices);
    return start;
}

int IndexListAttribute::push_backList(const std::vector<int>& values)
{
    // An empty vector may hand over a null pointer, which is accepted because the count is then 0.
    return push_backList(values.data(), static_cast<int>(values.size()));
}

bool IndexListAttribute::setList(int k, const std::vector<int>& values)
{
    Span span;
    if (!findList(k, span, L"setList"))
        return false;
    std::vector<int> indices = m_indices->getValue();
    const auto first = indices.begin() + span.start;
    const int newLength = static_cast<int>(values.size());
    // With an equal length no start moves, so Lookup needs no write.
    if (newLength == span.length) {
        std::copy(values.begin(), values.end(), first);
        m_indices->setValue(indices);
        return true;
    }
    // The insertion uses the iterator that erase returns; the erase leaves the old one invalid.
    indices.insert(indices.erase(first, first + span.length), values.begin(), values.end());
    // Lists stored after this one move by the change of its length; of the
    // lists that start where an empty list k starts, those numbered after k.
    std::vector<int> lookup = m_lookup->getValue();
    const int oldEnd = span.start + span.length;
    for (int list = 0; list < listCount(); ++list) {
        int& start = lookup[2 * static_cast<std::size_t>(list)];
        // Take Lookup {0,2, 2,0, 2,3} and two values for the empty list 1: oldEnd is 2, list 0
        // stays at 0, and list 2 moves from 2 to 4 because its number is higher. The result is
        // {0,2, 2,2, 4,3}. For a list that was not empty, the first test already implies start >
        // span.start.
        if (list != k && start >= oldEnd && (start > span.start || list > k))
            start += newLength - span.length;
    }
    lookup[2 * static_cast<std::size_t>(k) + 1] = newLength;
    m_indices->setValue(indices);
    m_lookup->setValue(lookup);
    return true;
}

} // namespace sg
