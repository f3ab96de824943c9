#pragma once
/// \file
/// The vocabulary of a scene's render answers: the colour modes of a
/// viewport, the kinds of group cache, and the caches themselves (members
/// of XScene, filled in XSceneRender.cpp).
///
/// Why caches: the renderer asks for the colour, visibility and
/// selectability of every renderable node in every pass of every viewport,
/// so each answer must be a few hash lookups. The caches are rebuilt or
/// patched only after committed changes that can alter them, never while a
/// frame is drawn, and no answer walks the group trees.
///
/// The colour cache keeps one map per viewport: a colour worked out in a
/// viewport's group colour mode is that viewport's, so two viewports in
/// different colour modes each keep their own colours. Viewport indices
/// outside 0 to 3 are not cached.

#include "core/objects/XObject.h"
#include "core/values/XColour.h"
#include "platform/kqutils/Vector.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sg {
class Node;
}

namespace KQX {

/// How a viewport colours objects; stored per viewport.
enum XColourMode : int {
    ByObjectColourMode = 0,
    ByDisplayGroupMode = 1,
    BySelectionGroupMode = 2,
    ByCollisionGroupMode = 3,
};

/// The three group caches of a scene.
enum XGroupMode : int {
    NotVisibleGroup = 0,
    NotEditableGroup = 1,
    NotSelectableGroup = 2,
};

/// Object identifiers.
using XObjectIDSet = std::unordered_set<int>;

/// Colours by object identifier.
class XColourMap {
public:
    XColourMap() = default;
    XColourMap(const XColourMap&) = default;
    XColourMap& operator=(const XColourMap&) = default;
    ~XColourMap() = default;

    /// The stored colour of the object, or null.
    const XColour* Find(int objectID) const
    {
        const auto found = m_colours.find(objectID);
        return found == m_colours.end() ? nullptr : &found->second;
    }
    void Insert(int objectID, const XColour& colour) { m_colours[objectID] = colour; }
    void Clear() { m_colours.clear(); }
    std::size_t Size() const { return m_colours.size(); }

private:
    std::unordered_map<int, XColour> m_colours;
};

/// The renderer's pass numbers, sorted into the groups the answers use.
enum class XPassGroup { Plain, Secondary, Primary, SubObject, Other };

inline XPassGroup passGroupOf(int pass)
{
    switch (pass) {
    case 2:
    case 14:
        return XPassGroup::Plain;
    case 3:
    case 8:
    case 11:
    case 16:
        return XPassGroup::Secondary;
    case 4:
    case 9:
    case 12:
    case 17:
        return XPassGroup::Primary;
    case 18:
        return XPassGroup::SubObject;
    default:
        return XPassGroup::Other;
    }
}

/// Whether a visible object of an unhidden type is drawn in the passes of
/// `group`: a selected one in the primary passes instead of the plain ones,
/// the transforms below it in the secondary ones; a selected object in
/// sub-object edit mode in the plain passes and the sub-object pass.
inline bool drawnInPass(XPassGroup group, bool selected, bool below, bool subObjectEditMode)
{
    const bool subObjectDrawing = selected && subObjectEditMode;
    switch (group) {
    case XPassGroup::Plain:
        return !((selected || below) && !subObjectDrawing);
    case XPassGroup::Secondary:
        return below && !subObjectDrawing;
    case XPassGroup::Primary:
        return selected && !subObjectDrawing;
    case XPassGroup::SubObject:
        return subObjectDrawing;
    case XPassGroup::Other:
        break;
    }
    return true;
}

/// What the visibility and selectability of one node rest on, read once
/// through the general path's own questions (XScene::renderFactsOf).
struct XRenderFacts {
    bool visible = false;    ///< XSceneObject::IsVisible: valid, in no hidden group
    bool selectable = false; ///< XSceneObject::IsSelectable
    bool selected = false;   ///< in the selection cache's selected set
    bool below = false;      ///< in its below-selected set
    std::uint8_t hiddenInViewport = 0; ///< bit v: viewport v hides the node's type
};

/// The fast path of the renderer's questions (XSceneRenderAnswers.cpp).
///
/// Why: the renderer asks every drawable node's visibility and colour in
/// every pass of every viewport. Answering each through a scene object
/// handle (an anchor copy and a look-up of the node's document per
/// question, then virtual queries) cost about 30 times the decisions
/// themselves. The facts an answer rests on change only with the scene's
/// structure (kept by its stamp) or with a commit that reloads or patches
/// the group, selection or visibility caches, so they are kept per node
/// between frames and commits: an answer is one look-up, in an open
/// addressed table of the nodes (a node-based map's look-up missed the
/// cache two or three times and took most of an answer). The colour modes
/// of the viewports and the selection's sub-object edit mode are kept
/// beside them. `Forget` is called by every change of those caches;
/// `ForgetColourModes` by a change of the viewport settings.
class XRenderAnswerCache {
public:
    /// The facts kept for `node` under `structureStamp`, or null. A new
    /// stamp forgets every node's facts first.
    const XRenderFacts* Find(const sg::Node* node, std::uint64_t structureStamp)
    {
        if (structureStamp != m_structureStamp) {
            forgetFacts();
            m_structureStamp = structureStamp;
        }
        if (m_slots.empty())
            return nullptr;
        for (std::size_t at = slotOf(node);; at = (at + 1) & (m_slots.size() - 1)) {
            const Slot& slot = m_slots[at];
            if (slot.node == node)
                return &slot.facts;
            if (!slot.node)
                return nullptr;
        }
    }
    /// Keeps the facts of a node not kept yet.
    const XRenderFacts& Keep(const sg::Node* node, const XRenderFacts& facts)
    {
        // At most half full, so that a search ends soon at an empty slot.
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        ++m_count;
        return place(node, facts);
    }
    void Forget()
    {
        forgetFacts();
        subObjectEditMode = -1;
        ForgetColourModes();
    }
    void ForgetColourModes() { colourModesKnown = false; }

    /// The selection's sub-object edit mode as 0 or 1; -1 until known.
    int subObjectEditMode = -1;
    /// Each viewport's colour mode, once `colourModesKnown`.
    bool colourModesKnown = false;
    std::array<int, 4> colourModes{};

private:
    struct Slot {
        const sg::Node* node = nullptr;
        XRenderFacts facts;
    };
    std::size_t slotOf(const sg::Node* node) const
    {
        // Fibonacci hashing of the address: its high bits pick the slot.
        const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node));
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    XRenderFacts& place(const sg::Node* node, const XRenderFacts& facts)
    {
        std::size_t at = slotOf(node);
        while (m_slots[at].node)
            at = (at + 1) & (m_slots.size() - 1);
        m_slots[at] = Slot{node, facts};
        return m_slots[at].facts;
    }
    void grow()
    {
        std::vector<Slot> kept(std::max<std::size_t>(64, m_slots.size() * 2));
        kept.swap(m_slots);
        m_shift = 64 - static_cast<unsigned>(std::countr_zero(m_slots.size()));
        for (const Slot& slot : kept)
            if (slot.node)
                place(slot.node, slot.facts);
    }
    void forgetFacts()
    {
        if (m_count == 0)
            return;
        std::fill(m_slots.begin(), m_slots.end(), Slot{});
        m_count = 0;
    }

    std::vector<Slot> m_slots; ///< a power of two long
    std::size_t m_count = 0;
    unsigned m_shift = 64;
    std::uint64_t m_structureStamp = 0;
};

/// The four render caches of a scene, one home for their invariants:
/// `groups[m]` holds the objects of every group that is not visible
/// (editable, selectable) for mode m; `colours[v]` the colours worked out
/// for viewport v; `hiddenTypes[v]` the object types viewport v hides;
/// `selected` the selected objects and `belowSelected` the transforms
/// below any of them.
///
/// The group colour modes need, per object, its first display group and
/// its selection groups, and per tree whether any group has the focus.
/// Asking the trees (XScene::queryDisplayGroup, querySelectionGroups) walks
/// every group for every object: the first frame of 10,000 objects in 100
/// groups took seconds, and playback clears the colours every tick. So the
/// group cache also keeps `displayGroupOf` and `selectionGroupsOf` (in the
/// trees' order, as the walks give them) and `focusedDisplayGroups` and
/// `focusedSelectionGroups`, built with the three sets from the same walk;
/// they stay true whenever the sets do (both change only with the groups,
/// and deletions patch both). The tree walks remain the answers of the
/// queries, which may be asked inside an open change block.
struct XSceneRenderCaches {
    static constexpr int ViewportCount = 4;
    std::array<XObjectIDSet, 3> groups;
    std::unordered_map<int, XObject> displayGroupOf;
    std::unordered_map<int, KQutils::Vector<XObject>> selectionGroupsOf;
    int focusedDisplayGroups = 0;
    int focusedSelectionGroups = 0;
    std::array<XColourMap, ViewportCount> colours;
    std::array<std::unordered_set<std::wstring>, ViewportCount> hiddenTypes;
    XObjectIDSet selected;
    XObjectIDSet belowSelected;
    /// What answers rest on, per node (see XRenderAnswerCache).
    XRenderAnswerCache answers;

    static bool IsViewportIndex(int viewport) { return viewport >= 0 && viewport < ViewportCount; }
};

} // namespace KQX
