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

#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>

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

    static bool IsViewportIndex(int viewport) { return viewport >= 0 && viewport < ViewportCount; }
};

} // namespace KQX
