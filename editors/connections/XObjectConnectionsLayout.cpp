// The object graph's layout: positions of a full layout in the three styles,
// and the place of a box that one change created.
#include "core/application/XScene.h"
#include "editors/connections/XObjectConnectionsControl.h"
#include "editors/connections/XObjectConnectionsData.h"

#include <algorithm>
#include <cfloat>
#include <utility>
#include <vector>

namespace KQXUI {

using KQutils::KQPoint2D;

// Fills m_positions and moves no box; assignObjectPositions does that afterwards. It relies on
// initControl having emptied m_positions and m_layoutData.
void XObjectConnectionsControl::calculateObjectPositions()
{
    if (m_layoutStyle == TableLayout)
        calculateObjectPositionsTableLayout();
    else
        calculateObjectPositionsTreeLayout();
}

// Trees ---------------------------------------------------------------

void XObjectConnectionsControl::calculateObjectPositionsTreeLayout()
{
    KQutils::Vector<KQX::XObject> tops;
    // The origin has no box, so each of its shown children starts a tree of its own.
    getFilteredChildObjects(Origin(), tops);
    for (const KQX::XObject& top : tops) {
        // Leaves are counted per tree, as offset.x already holds where the tree starts.
        m_layoutData.leafIndex = 0;
        if (m_layoutStyle == HorizontalLayout)
            walkHorizontal(top);
        else
            walkVertical(top);
        // The next tree starts right of this one's rightmost box.
        LayoutData& data = m_layoutData;
        // With boxes 100 wide, a horizontal tree with leaves at 0 and 105 has maximum.x 105, so
        // the next tree starts at 210. The vertical style adds no gap here because walkVertical
        // adds it: a lone top box sits at x 5, the offset becomes 105 and the next top box lands
        // at 110.
        data.offset.x = ObjectWidth() + data.maximum.x + (m_layoutStyle == HorizontalLayout ? ObjectHorizontalSpacing : 0.0f);
        data.offset.y = 0.0f;
        // Takes y back to 0, so the next vertical list starts at the top again.
        data.position = data.offset;
        data.maximum = data.position;
    }
}

void XObjectConnectionsControl::walkHorizontal(const KQX::XObject& object)
{
    LayoutData& data = m_layoutData;
    KQutils::Vector<KQX::XObject> children;
    getFilteredChildObjects(object, children);
    float x = 0.0f;
    if (children.empty()) {
        // Leaves take slots from left to right, counted over the whole tree and not per parent, so
        // subtrees do not share a slot. The first leaf sits at offset.x.
        ++data.leafIndex;
        x = data.offset.x + static_cast<float>(data.leafIndex - 1) * (ObjectWidth() + ObjectHorizontalSpacing);
    } else {
        // Children go first, since the parent's x comes from theirs. Depth is restored after each
        // child, so siblings share a row.
        for (const KQX::XObject& child : children) {
            ++data.depth;
            walkHorizontal(child);
            --data.depth;
        }
        // Centred above the children.
        float low = FLT_MAX, high = -FLT_MAX;
        for (const KQX::XObject& child : children)
            if (const auto found = m_positions.find(child.ObjectID()); found != m_positions.end()) {
                const float centre = found->second.x + 0.5f * ObjectWidth();
                low = std::min(low, centre);
                high = std::max(high, centre);
            }
        // For boxes 100 wide with children at 0 and 105, the centres are 50 and 155, their middle
        // is 102.5 and the parent's x becomes 52.5.
        x = (low + high) * 0.5f - 0.5f * ObjectWidth();
    }
    const float y = static_cast<float>(data.depth) * ObjectVerticalWideSpacing;
    insertPosition(object.ObjectID(), {x, y});
    data.maximum = {std::max(data.maximum.x, x), std::max(data.maximum.y, y)};
}

void XObjectConnectionsControl::walkVertical(const KQX::XObject& object)
{
    LayoutData& data = m_layoutData;
    const float x = static_cast<float>(data.depth) * ObjectHorizontalSpacing + data.offset.x + ObjectHorizontalSpacing;
    const float y = data.position.y;
    data.maximum = {std::max(data.maximum.x, x), std::max(data.maximum.y, y)};
    insertPosition(object.ObjectID(), {x, y});
    // The y runs on through the whole tree, and an object takes its row before its children do. In
    // the first tree, a top box with two leaf children gives y 0, 40 and 80 at x 5, 10 and 10.
    data.position.y += ObjectVerticalSpacing;
    KQutils::Vector<KQX::XObject> children;
    getFilteredChildObjects(object, children);
    for (const KQX::XObject& child : children) {
        ++data.depth;
        walkVertical(child);
        --data.depth;
    }
}

// Table ---------------------------------------------------------------

void XObjectConnectionsControl::storeObjectData(const KQX::XObject& object)
{
    KQutils::Vector<KQX::XObject> children;
    getFilteredChildObjects(object, children);
    for (const KQX::XObject& child : children) {
        const std::wstring name = child.Name();
        const std::wstring type = child.ObjectType();
        // The first object of a name keeps its row.
        if (!name.empty() && !type.empty())
            m_layoutData.typeTable[type].emplace(name, child.ObjectID());
        // The walk also goes below an object that was left out for an empty name or type.
        storeObjectData(child);
    }
}

void XObjectConnectionsControl::calculateObjectPositionsTableLayout()
{
    m_layoutData.typeTable.clear();
    storeObjectData(Origin());
    int column = 0;
    // Both maps are sorted, so columns run in order of type and rows in order of name. With boxes
    // 100 wide, the third name of the second type gets x 105 and y 6 times AttributeHeight.
    for (const auto& [type, names] : m_layoutData.typeTable) {
        int row = 0;
        for (const auto& [name, id] : names)
            insertPosition(id, {static_cast<float>(column) * (ObjectWidth() + ObjectHorizontalSpacing),
                                static_cast<float>(row++) * 3.0f * AttributeHeight});
        ++column;
    }
    m_layoutData.typeTable.clear();
}

// Assigning ---------------------------------------------------------------

void XObjectConnectionsControl::assignObjectPositions() { recursiveAssignPositions(Origin()); }

void XObjectConnectionsControl::recursiveAssignPositions(const KQX::XObject& object)
{
    KQutils::Vector<KQX::XObject> children;
    getFilteredChildObjects(object, children);
    // m_positions holds canvas positions, while a nested box's origin is relative to its parent. A
    // child at (105, 60) under a parent at (52.5, 0) gets the origin (52.5, 60). Below the origin
    // and in the table nothing is subtracted, as those boxes have no parent box.
    KQPoint2D parentPosition;
    if (m_layoutStyle != TableLayout && object.ObjectID() != Origin().ObjectID())
        if (const auto found = m_positions.find(object.ObjectID()); found != m_positions.end())
            parentPosition = found->second;
    for (const KQX::XObject& child : children) {
        const auto found = m_positions.find(child.ObjectID());
        const KQPoint2D position = found == m_positions.end() ? KQPoint2D{} : found->second;
        if (wxUtils::GuiNode* node = FindObject(child.ObjectID()))
            node->setOrigin(position - parentPosition);
        recursiveAssignPositions(child);
    }
}

// Placing a new box ---------------------------------------------------------------

bool XObjectConnectionsControl::getObjectExtents(const wxUtils::GuiNode* leftOut, KQPoint2D& minimum,
                                                 KQPoint2D& maximum, const wxString* type) const
{
    // The bounds cover box origins and not box sizes, so callers add ObjectWidth themselves. Both
    // outputs stay untouched when no box matches, and the largest x and y may come from different
    // boxes.
    bool found = false;
    // One walk down from the background, adding up the origins on the way
    // and leaving out the boxes under `leftOut`.
    std::vector<std::pair<const wxUtils::GuiNode*, KQPoint2D>> pending{{Background(), KQPoint2D{}}};
    while (!pending.empty()) {
        // Copied out, because pop_back destroys the entry.
        const auto [node, at] = pending.back();
        pending.pop_back();
        if (node != Background()) {
            const auto* data = dynamic_cast<const XObjectConnectionsEditorObjectData*>(node->getData());
            if (!data)
                continue;
            // The type narrows what is measured, not where the walk goes: children of a box of
            // another type are still visited.
            if (!type || data->getType() == *type) {
                minimum = found ? KQPoint2D{std::min(minimum.x, at.x), std::min(minimum.y, at.y)} : at;
                maximum = found ? KQPoint2D{std::max(maximum.x, at.x), std::max(maximum.y, at.y)} : at;
                found = true;
            }
        }
        for (int i = 0; i < node->getNumChildren(); ++i)
            if (const wxUtils::GuiNode* child = node->getChild(i); child != leftOut)
                pending.emplace_back(child, at + child->getOrigin());
    }
    return found;
}

void XObjectConnectionsControl::setIncrementalObjectPosition(const KQX::XObject& object,
                                                             std::set<wxUtils::GuiNode*>& newNodes)
{
    wxUtils::GuiNode* node = FindObject(object.ObjectID());
    if (!node)
        return;
    // Taking the box out of newNodes lets boxes placed after it count it as a settled sibling.
    const auto place = [&](const KQPoint2D& origin) {
        node->setOrigin(origin);
        newNodes.erase(node);
    };
    KQPoint2D low, high;
    if (m_layoutStyle == TableLayout) {
        const wxString type = object.ObjectDisplayType();
        // The box goes below the lowest one of its type, else into a new column right of all
        // boxes, else to (0, 0) in an empty table.
        if (getObjectExtents(node, low, high, &type))
            place({high.x, high.y + ObjectVerticalSpacing});
        else if (getObjectExtents(node, low, high))
            place({ObjectWidth() + high.x + ObjectHorizontalSpacing, 0.0f});
        else
            place({0.0f, 0.0f});
        return;
    }
    wxUtils::GuiNode* parent = node->getParent();
    // A new tree goes to the top, right of all other boxes; when there are none, the box keeps the
    // origin it has.
    if (!parent || parent == Background()) {
        if (getObjectExtents(node, low, high))
            place({ObjectWidth() + high.x + ObjectHorizontalSpacing, 0.0f});
        return;
    }
    // The siblings already placed: the new box goes after the last of them.
    bool placedSibling = false;
    float farthest = -FLT_MAX;
    for (int i = 0; i < parent->getNumChildren(); ++i) {
        const wxUtils::GuiNode* sibling = parent->getChild(i);
        // The box being placed is still in newNodes, so this test leaves it out too, along with
        // children that carry no object data.
        if (newNodes.count(const_cast<wxUtils::GuiNode*>(sibling)) || !KQNetworkControl::objectData(sibling))
            continue;
        placedSibling = true;
        const KQPoint2D origin = sibling->getOrigin();
        farthest = std::max(farthest, m_layoutStyle == HorizontalLayout ? origin.x : origin.y);
    }
    // These origins are relative to the parent. With boxes 100 wide and siblings at x 0 and 105,
    // the horizontal style gives x 210. In the vertical style a first child goes to (5, 40), and
    // one that follows a sibling at y 40 goes to (5, 80).
    if (m_layoutStyle == HorizontalLayout)
        place({placedSibling ? farthest + ObjectWidth() + ObjectHorizontalSpacing : 0.0f,
               2.0f * ObjectVerticalSpacing - ObjectHeight()});
    else
        place({ObjectHorizontalSpacing, placedSibling ? farthest + ObjectVerticalSpacing : ObjectVerticalSpacing});
}

} // namespace KQXUI
