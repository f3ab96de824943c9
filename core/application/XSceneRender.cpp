// KQX::XScene: the render answers (colour, visibility, selectability of a
// node in the current pass), the object model's queries about the scene's
// groups and selection, and the four caches behind them (see
// XSceneRenderCaches.h).

#include "core/application/XScene.h"

#include "core/application/XObservers.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XShapes.h"
#include "scenegraph/nodetypes/PhysicsJointNode.h"
#include "scenegraph/nodetypes/RenderableNodes.h"

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>

namespace KQX {

static_assert(XSceneRenderCaches::ViewportCount == XScene::ViewportCount &&
                  XViewportSettings::ViewportCount == XScene::ViewportCount,
              "the caches and the settings keep one entry per viewport of a scene");

const XColour XScene::PrimarySelectionColour(1.0f, 0.9f, 0.0f, 1.0f);
const XColour XScene::SecondarySelectionColour(0.8f, 0.8f, 0.8f, 1.0f);
const XColour XScene::SubEntityDefaultColour(0.75f, 0.0f, 0.75f, 1.0f);

namespace {

void setRGB(const XColour& colour, float& red, float& green, float& blue)
{
    red = colour.Red;
    green = colour.Green;
    blue = colour.Blue;
}

/// Is the group's recursive flag of the mode (visible, editable,
/// selectable) off?
bool flagOff(const XObjectGroup& group, XGroupMode mode)
{
    switch (mode) {
    case NotVisibleGroup:
        return !group.IsVisibleRecursive();
    case NotEditableGroup:
        return !group.IsEditableRecursive();
    case NotSelectableGroup:
        return !group.IsSelectableRecursive();
    }
    return false;
}

/// The most members any ordinary group of the lists holds.
std::size_t largestGroupSize(std::initializer_list<std::reference_wrapper<const KQutils::Vector<XObject>>> lists)
{
    std::size_t largest = 0;
    for (const KQutils::Vector<XObject>& groups : lists)
        for (const XObject& entry : groups)
            if (const XObjectGroup group(entry); group.IsValid() && !group.IsFolder())
                largest = std::max(largest, static_cast<std::size_t>(std::max(group.ObjectCount(), 0)));
    return largest;
}

/// The average colour of the groups, or, when the tree has focused groups,
/// of those focused themselves or through an ancestor; false when that
/// leaves none.
bool groupsColour(const KQutils::Vector<XObject>& groups, int focusedGroups, XColour& colour)
{
    if (groups.empty())
        return false;
    if (focusedGroups == 0) {
        colour = XObjectGroup::AverageColour(groups);
        return true;
    }
    KQutils::Vector<XObject> focused;
    for (const XObject& group : groups)
        if (XObjectGroup(group).IsFocusedRecursive())
            focused.push_back(group);
    if (focused.empty())
        return false;
    colour = XObjectGroup::AverageColour(focused);
    return true;
}

/// Keeps the colour a group colour mode worked out, for the viewport.
void storeGroupColour(XSceneRenderCaches& caches, int viewport, const XObject& object, float red, float green,
                        float blue, float alpha)
{
    if (XSceneRenderCaches::IsViewportIndex(viewport))
        caches.colours[viewport].Insert(object.ObjectID(), XColour(red, green, blue, alpha));
}

} // namespace

// ---- Colour ------------------------------------------------------------------------

bool XScene::RenderColour(int viewport, const XSceneObject& object, float& red, float& green, float& blue,
                          float& alpha)
{
    if (usePrimarySelectionColour(red, green, blue) || useSecondarySelectionColour(red, green, blue) ||
        useStoredColour(viewport, object, red, green, blue, alpha))
        return true;
    // A viewport index outside 0 to 3 has no colour mode of its own: the
    // object keeps its colour.
    if (!XSceneRenderCaches::IsViewportIndex(viewport))
        return true;
    switch (ViewportSettings().ColourMode().Integer(viewport)) {
    case ByDisplayGroupMode:
        useDisplayGroupColour(viewport, object, red, green, blue, alpha);
        break;
    case BySelectionGroupMode:
        useSelectionGroupColour(viewport, object, red, green, blue, alpha);
        break;
    case ByCollisionGroupMode:
        useCollisionGroupColour(viewport, object, red, green, blue, alpha);
        break;
    default:
        break;
    }
    return true;
}

bool XScene::RenderColour(int, const XSceneObject& object, int subObject, float& red, float& green, float& blue,
                          float& alpha, int subObjectKind)
{
    if (!SceneGraph() || passGroupOf(Renderer().getCurrentPass()) != XPassGroup::SubObject)
        return true;
    if (!Selection().IsSubObjectEditMode()) {
        setRGB(SubEntityDefaultColour, red, green, blue);
        return false;
    }
    XColour colour = SubEntityDefaultColour;
    if (object.IsValid())
        if (const XObjectController* controller = FindObjectController(object)) {
            XObject target(object);
            controller->RenderColour(*this, target, PrimarySelectionColour, subObject, colour, subObjectKind);
        }
    red = colour.Red;
    green = colour.Green;
    blue = colour.Blue;
    alpha = colour.Alpha;
    return false;
}

bool XScene::usePrimarySelectionColour(float& red, float& green, float& blue) const
{
    if (!SceneGraph() || passGroupOf(Renderer().getCurrentPass()) != XPassGroup::Primary)
        return false;
    setRGB(PrimarySelectionColour, red, green, blue);
    return true;
}

bool XScene::useSecondarySelectionColour(float& red, float& green, float& blue) const
{
    if (!SceneGraph() || passGroupOf(Renderer().getCurrentPass()) != XPassGroup::Secondary)
        return false;
    setRGB(SecondarySelectionColour, red, green, blue);
    return true;
}

bool XScene::useStoredColour(int viewport, const XSceneObject& object, float& red, float& green, float& blue,
                             float& alpha) const
{
    const XColour* stored = ColourCache(viewport).Find(object.ObjectID());
    if (!stored)
        return false;
    red = stored->Red;
    green = stored->Green;
    blue = stored->Blue;
    alpha = stored->Alpha;
    return true;
}

bool XScene::useDisplayGroupColour(int viewport, const XSceneObject& object, float& red, float& green, float& blue,
                                   float& alpha)
{
    // The group cache's index gives what queryDisplayGroup would (see
    // XSceneRenderCaches.h).
    const auto found = m_renderCaches.displayGroupOf.find(object.ObjectID());
    if (found != m_renderCaches.displayGroupOf.end()) {
        const XObjectGroup group(found->second);
        if (group.IsValid() && (m_renderCaches.focusedDisplayGroups == 0 || group.IsFocusedRecursive()))
            setRGB(group.GroupColour(), red, green, blue);
    }
    storeGroupColour(m_renderCaches, viewport, object, red, green, blue, alpha);
    return true;
}

bool XScene::useSelectionGroupColour(int viewport, const XSceneObject& object, float& red, float& green,
                                     float& blue, float& alpha)
{
    const auto found = m_renderCaches.selectionGroupsOf.find(object.ObjectID());
    XColour colour;
    if (found != m_renderCaches.selectionGroupsOf.end() &&
        groupsColour(found->second, m_renderCaches.focusedSelectionGroups, colour))
        setRGB(colour, red, green, blue);
    storeGroupColour(m_renderCaches, viewport, object, red, green, blue, alpha);
    return true;
}

bool XScene::useCollisionGroupColour(int viewport, const XSceneObject& object, float& red, float& green,
                                     float& blue, float& alpha)
{
    if (const XPhysicsBody body(object); body.IsValid()) {
        KQutils::Vector<XObject> groups;
        body.PhysicsJoint().CollisionGroups(groups);
        XColour colour;
        if (groupsColour(groups, CollisionGroups().FocusGroupCount(), colour))
            setRGB(colour, red, green, blue);
    }
    storeGroupColour(m_renderCaches, viewport, object, red, green, blue, alpha);
    return true;
}

// ---- Visibility and selectability ------------------------------------------------

bool XScene::getRenderVisibility(int viewport, const XSceneObject& object, bool& visible) const
{
    visible = object.IsVisible();
    if (!visible)
        return true;
    if (XSceneRenderCaches::IsViewportIndex(viewport)) {
        const auto& hidden = m_renderCaches.hiddenTypes[viewport];
        visible = hidden.empty() || !hidden.count(object.getNode()->getClassID());
        if (!visible)
            return true;
    }
    const int id = object.ObjectID();
    const bool selected = m_renderCaches.selected.count(id) != 0;
    const bool below = m_renderCaches.belowSelected.count(id) != 0;
    visible = drawnInPass(passGroupOf(SceneGraph() ? Renderer().getCurrentPass() : 0), selected, below,
                          selected && Selection().IsSubObjectEditMode());
    return true;
}

bool XScene::getRenderSelectability(int, const XSceneObject& object, bool& selectable) const
{
    selectable = object.IsSelectable();
    return true;
}

// ---- The object model's queries ---------------------------------------------------

bool XScene::queryIsEditable(const XObject& object) const
{
    const int id = object.ObjectID();
    if (SceneMode() == ReadOnlyMode && id != SceneSettings().ObjectID() && id != ViewportSettings().ObjectID())
        return false;
    return !m_renderCaches.groups[NotEditableGroup].count(id);
}

bool XScene::queryIsSelectable(const XObject& object) const
{
    return !m_renderCaches.groups[NotSelectableGroup].count(object.ObjectID());
}

bool XScene::queryIsSelected(const XObject& object) const { return Selection().IsSelected(object); }

bool XScene::queryIsVisible(const XObject& object) const
{
    return !m_renderCaches.groups[NotVisibleGroup].count(object.ObjectID());
}

void XScene::queryDisplayGroup(const XObject& object, XDisplayGroup& group) const
{
    KQutils::Vector<XObject> holding;
    DisplayGroups().FindDescendantObject(object, holding);
    if (!holding.empty())
        group = XDisplayGroup(holding.front());
}

void XScene::querySelectionGroups(const XObject& object, KQutils::Vector<XObject>& out) const
{
    SelectionGroups().FindDescendantObject(object, out);
}

// ---- The caches ----------------------------------------------------------------------

const XObjectIDSet& XScene::ObjectSet(XGroupMode mode) const
{
    static const XObjectIDSet none;
    return mode >= NotVisibleGroup && mode <= NotSelectableGroup ? m_renderCaches.groups[mode] : none;
}

const XColourMap& XScene::ColourCache(int viewport) const
{
    static const XColourMap none;
    return XSceneRenderCaches::IsViewportIndex(viewport) ? m_renderCaches.colours[viewport] : none;
}

void XScene::clearGroupCache()
{
    for (XObjectIDSet& set : m_renderCaches.groups)
        set.clear();
    m_renderCaches.answers.Forget();
    m_renderCaches.displayGroupOf.clear();
    m_renderCaches.selectionGroupsOf.clear();
    m_renderCaches.focusedDisplayGroups = 0;
    m_renderCaches.focusedSelectionGroups = 0;
}

void XScene::reloadGroupCache()
{
    // The trees are listed before the caches are emptied: emptying frees
    // tens of thousands of small nodes, and a large allocation after that
    // (a growing list) makes the allocator merge them all first, which
    // took most of a reload's time in a scene of 50,000 grouped objects.
    KQutils::Vector<XObject> displayGroups;
    KQutils::Vector<XObject> selectionGroups;
    KQutils::Vector<XObject> collisionGroups;
    DisplayGroups().DescendantGroups(displayGroups);
    SelectionGroups().DescendantGroups(selectionGroups);
    CollisionGroups().DescendantGroups(collisionGroups);
    KQutils::Vector<XObject> members;
    members.reserve(largestGroupSize({displayGroups, selectionGroups, collisionGroups}));
    clearGroupCache();
    loadGroupTree(displayGroups, GroupTree::Display, members);
    loadGroupTree(selectionGroups, GroupTree::Selection, members);
    loadGroupTree(collisionGroups, GroupTree::Collision, members);
    // The walks list the groups below the roots; a root may hold the focus.
    // While a document is being replaced (its content cleared, the new one
    // not bound yet) the roots do not exist: nothing to ask them.
    const auto focusedRoot = [](const auto& root) { return root.IsValid() && root.IsFocused().Boolean() ? 1 : 0; };
    m_renderCaches.focusedDisplayGroups += focusedRoot(DisplayGroups());
    m_renderCaches.focusedSelectionGroups += focusedRoot(SelectionGroups());
    UpdateViewports();
}

void XScene::loadGroupTree(const KQutils::Vector<XObject>& groups, GroupTree tree, KQutils::Vector<XObject>& members)
{
    // Each group's members are read once for all its sets and the index:
    // reading them costs a handle per member, and a reload reads 50,000
    // members in a large scene. Only display groups drive editability and
    // selectability.
    m_renderCaches.answers.Forget();
    constexpr std::array<XGroupMode, 3> modes{NotVisibleGroup, NotEditableGroup, NotSelectableGroup};
    const std::size_t modeCount = tree == GroupTree::Display ? modes.size() : 1;
    std::array<XObjectIDSet*, modes.size()> sets{};
    for (const XObject& entry : groups) {
        const XObjectGroup group(entry);
        if (!group.IsValid())
            continue;
        if (tree != GroupTree::Collision && group.IsFocused().Boolean())
            ++(tree == GroupTree::Display ? m_renderCaches.focusedDisplayGroups
                                          : m_renderCaches.focusedSelectionGroups);
        if (group.IsFolder() || group.IsSeparator())
            continue;
        std::size_t setCount = 0;
        for (std::size_t m = 0; m < modeCount; ++m)
            if (flagOff(group, modes[m]))
                sets[setCount++] = &m_renderCaches.groups[modes[m]];
        if (setCount == 0 && tree == GroupTree::Collision)
            continue;
        group.Objects(members);
        for (const XObject& member : members) {
            if (!member.IsValid())
                continue;
            const int id = member.ObjectID();
            for (std::size_t s = 0; s < setCount; ++s)
                sets[s]->insert(id);
            if (tree == GroupTree::Display)
                m_renderCaches.displayGroupOf.emplace(id, group);
            else if (tree == GroupTree::Selection) {
                auto& holding = m_renderCaches.selectionGroupsOf[id];
                if (holding.empty() || !holding.back().Is(group))
                    holding.push_back(group);
            }
        }
    }
}

void XScene::removeFromGroupCache(const KQutils::Vector<XObject>& objects)
{
    for (const XObject& object : objects)
        removeFromGroupCache(object);
}

void XScene::removeFromGroupCache(const XObject& object)
{
    // A deleted object's node is still alive while its commit is reported,
    // but no longer valid: its identifier is what the sets hold.
    const int id = object.ObjectID();
    if (id == InvalidID)
        return;
    m_renderCaches.answers.Forget();
    for (XObjectIDSet& set : m_renderCaches.groups)
        set.erase(id);
    m_renderCaches.displayGroupOf.erase(id);
    m_renderCaches.selectionGroupsOf.erase(id);
}

void XScene::clearColourCache()
{
    for (XColourMap& colours : m_renderCaches.colours)
        colours.Clear();
    m_renderCaches.answers.ForgetColourModes();
}

void XScene::clearVisibilityCache()
{
    for (auto& hidden : m_renderCaches.hiddenTypes)
        hidden.clear();
    m_renderCaches.answers.Forget();
}

void XScene::loadVisibilityCache()
{
    m_renderCaches.answers.Forget();
    if (!ViewportSettings().IsValid())
        return;
    std::vector<std::wstring> types;
    for (int viewport = 0; viewport < ViewportCount; ++viewport) {
        getHiddenObjectTypes(viewport, types);
        m_renderCaches.hiddenTypes[viewport].insert(types.begin(), types.end());
    }
}

void XScene::reloadVisibilityCache()
{
    clearVisibilityCache();
    loadVisibilityCache();
}

void XScene::clearSelectionCache()
{
    m_renderCaches.selected.clear();
    m_renderCaches.belowSelected.clear();
    m_renderCaches.answers.Forget();
}

void XScene::loadSelectionCache()
{
    m_renderCaches.answers.Forget();
    const XSelection selection = Selection();
    if (!selection.IsValid())
        return;
    KQutils::Vector<XObject> selected;
    selection.Objects(selected);
    KQutils::Vector<XObject> below;
    for (const XObject& object : selected) {
        m_renderCaches.selected.insert(object.ObjectID());
        object.DescendantObjects(below);
        for (const XObject& descendant : below)
            if (XTransform(descendant).IsValid())
                m_renderCaches.belowSelected.insert(descendant.ObjectID());
    }
}

void XScene::reloadSelectionCache()
{
    clearSelectionCache();
    loadSelectionCache();
}

// ---- After a commit ------------------------------------------------------------------
// A kind of object is asked by its class's own definition (its node type and
// every type derived from it), whichever definition the scene's registry
// answers for the type name.

void XScene::updateGroupCache(const XSceneChange& change, bool transient)
{
    if (transient)
        return;
    // The three kinds of group, not every group node: the selection object
    // is a group node too, and a selection change must not walk the trees.
    if (change.IsTypeChanged(&XDisplayGroup::Definition) || change.IsTypeChanged(&XSelectionGroup::Definition) ||
        change.IsTypeChanged(&XCollisionGroup::Definition)) {
        reloadGroupCache();
    } else if (change.IsObjectDeleted()) {
        KQutils::Vector<XObject> deleted;
        change.DeletedObjects(deleted);
        removeFromGroupCache(deleted);
    }
}

void XScene::updateObjectColourCache(const XSceneChange& change, bool transient)
{
    // The colour modes the renderer's answers keep, transient or not.
    if (change.IsTypeChanged(&XViewportSettings::Definition))
        m_renderCaches.answers.ForgetColourModes();
    if (change.IsTimeChange() || change.IsSelectionChange()) {
        clearColourCache();
        return;
    }
    if (transient)
        return;
    bool clear = change.IsTypeChanged(&XDisplayGroup::Definition) || change.IsTypeChanged(&XCollisionGroup::Definition) ||
                 change.IsTypeChanged(&XSelectionGroup::Definition) ||
                 change.IsTypeChanged(&XViewportSettings::Definition) ||
                 change.IsObjectDeleted() ||
                 change.IsAttributeChanged(sg::PhysicsJointNode::TypeID, sg::PhysicsJointNode::MotionEnabled);
    for (int component = 0; component < 4 && !clear; ++component)
        clear = change.IsAttributeChanged(sg::RenderableNode::TypeID, sg::RenderableNode::ColourIndex, component);
    if (clear)
        clearColourCache();
}

void XScene::updateSelectionCache(const XSceneChange& change, bool)
{
    if (change.IsSelectionChange())
        reloadSelectionCache();
}

void XScene::updateVisibilityCache(const XSceneChange& change, bool transient)
{
    if (!transient && change.IsTypeChanged(&XViewportSettings::Definition))
        reloadVisibilityCache();
}

} // namespace KQX
