#pragma once
/// \file
/// Helpers the trajectory's edits share over the node's key arrays (no part
/// of the public interface): the element of an order index for edits that
/// look up many keys, the three points of a translation key, and the
/// continuity rule that moves one control point when the other moves.

#include "core/database/XChangeBlock.h"
#include "numerics/Math3D.h"
#include "scenegraph/nodetypes/TrajectoryNode.h"

#include <vector>

namespace KQX::trajectory {

/// The element index of each order index, built in one pass over the
/// array. It answers what the node's own lookup (isTranslationKeyframe)
/// answers, the first element in storage order carrying the order index,
/// for a cost of one pass instead of one pass per key looked up.
class OrderLookup {
public:
    explicit OrderLookup(const sg::TranslationKeyframeArray& keys);
    /// -1 when no element carries the order index.
    int element(int orderIndex) const;
    /// The number of elements of the array.
    int size() const { return static_cast<int>(m_byOrder.size()); }

private:
    /// Element by order index for order indices 0 to n-1 (-1 for none);
    /// order indices outside that range (never there while the keys are
    /// numbered without gaps) are looked for in `m_orders`.
    std::vector<int> m_byOrder;
    /// The order index of each element.
    std::vector<int> m_orders;
};

/// True when the keys' order indices are 0 to n-1, each once; `order` is
/// the node's order array of those keys.
bool numberedWithoutGaps(sg::TranslationKeyframeArray& keys, const std::vector<int>& order);

/// The three points of one translation key, read or written together.
struct KeyPoints {
    KQP::Vector3 input;
    KQP::Vector3 position;
    KQP::Vector3 output;

    static KeyPoints read(sg::TranslationKeyframeAttribute& key);
    /// Writes the three members inside the caller's change block.
    void write(sg::TranslationKeyframeAttribute& key) const;
};

/// The other control point of a key at `position` after one control point
/// moved from `movedOld` to `movedNew`, by the key's continuity: unchanged
/// when broken; opposite the new point with its length scaled like the
/// moved one's when linear (unchanged when the moved point sat on the key,
/// as no scale is defined then); the mirror of the new point when coupled.
KQP::Vector3 followingControlPoint(sg::KeyContinuity continuity, const KQP::Vector3& position,
                                   const KQP::Vector3& movedOld, const KQP::Vector3& movedNew,
                                   const KQP::Vector3& other);

/// Runs edit(*node) inside one unlabelled change block of the database;
/// nothing, and no block, when the node is null (an invalid handle or an
/// object that may not be edited).
template <class Edit>
void inChangeBlock(sg::TrajectoryNode* node, XDatabase& database, Edit&& edit)
{
    if (!node)
        return;
    XChangeBlock block(database, std::wstring());
    edit(*node);
}

} // namespace KQX::trajectory
