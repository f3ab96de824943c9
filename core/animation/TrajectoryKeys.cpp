/*
 * Maps order indices to elements for trajectory edits, checks the numbering, and reads, writes and
 * derives the points of a translation key. The lookup is a snapshot taken at construction, so it
 * must be rebuilt once an edit changes the order indices or the array. KeyPoints holds copies, and
 * followingControlPoint computes on plain values, so a key changes only through write.
 */
#include "core/animation/TrajectoryKeys.h"

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Vector3Attribute.h"

#include <algorithm>

namespace KQX::trajectory {

OrderLookup::OrderLookup(const sg::TranslationKeyframeArray& keys)
{
    const int n = static_cast<int>(keys.size());
    m_byOrder.assign(static_cast<std::size_t>(n), -1);
    m_orders.resize(static_cast<std::size_t>(n));
    for (int element = 0; element < n; ++element) {
        const int order = (*keys[static_cast<unsigned>(element)]->m_orderIndex)();
        m_orders[static_cast<std::size_t>(element)] = order;
        // The test for a free slot lets the first element win among repeats: orders 0, 2, 2 give
        // slots 0, -1, 1.
        if (order >= 0 && order < n && m_byOrder[static_cast<std::size_t>(order)] < 0)
            m_byOrder[static_cast<std::size_t>(order)] = element;
    }
}

int OrderLookup::element(int orderIndex) const
{
    // A -1 found here is final, because the constructor recorded every order index in this range.
    if (orderIndex >= 0 && orderIndex < size())
        return m_byOrder[static_cast<std::size_t>(orderIndex)];
    const auto found = std::find(m_orders.begin(), m_orders.end(), orderIndex);
    return found == m_orders.end() ? -1 : static_cast<int>(found - m_orders.begin());
}

bool numberedWithoutGaps(sg::TranslationKeyframeArray& keys, const std::vector<int>& order)
{
    if (order.size() != keys.size())
        return false; // repeats, or no key at all
    // Each place must name an element carrying that very number, so no element can serve two
    // places and equal sizes mean all are covered.
    for (std::size_t place = 0; place < order.size(); ++place)
        if (order[place] < 0 || (*keys[static_cast<unsigned>(order[place])]->m_orderIndex)() != static_cast<int>(place))
            return false;
    return true;
}

KeyPoints KeyPoints::read(sg::TranslationKeyframeAttribute& key)
{
    return {(*key.m_inputTangentControlPoint)(), (*key.m_translation)(), (*key.m_outputTangentControlPoint)()};
}

void KeyPoints::write(sg::TranslationKeyframeAttribute& key) const
{
    key.m_inputTangentControlPoint->setValue(input);
    key.m_translation->setValue(position);
    key.m_outputTangentControlPoint->setValue(output);
}

KQP::Vector3 followingControlPoint(sg::KeyContinuity continuity, const KQP::Vector3& position,
                                   const KQP::Vector3& movedOld, const KQP::Vector3& movedNew,
                                   const KQP::Vector3& other)
{
    switch (continuity) {
    case sg::KeyContinuity::Linear: {
        const float movedLength = movedOld.distanceTo(position);
        if (movedLength == 0.0f)
            return other;
        // Keeps the ratio of the two lengths: on one axis, with the key at 0, a move from 2 to 3
        // and the other point at -4, the factor is 4 / 2 and the result -6.
        return position + (position - movedNew) * (other.distanceTo(position) / movedLength);
    }
    case sg::KeyContinuity::LinearCoupled:
        return position + (position - movedNew);
    default:
        return other;
    }
}

} // namespace KQX::trajectory
