#pragma once
/// \file
/// KQX::XSelection: the typed handle of a selection object
/// (sg::SelectionNode, object type "Selection"), with its definition
/// KQX::XSelectionDef. The node records which objects of a scene are
/// selected and in which order (`Entities`, the last entry the most recently
/// selected), and, while exactly one object is selected, the edit mode
/// (`SubEntityType`: 0 object mode, 1 or more a sub-object mode of that
/// object's controller) and the selected sub-object indices (`SubEntities`).
///
/// Invariants kept by every operation: an object appears at most once in
/// `Entities` and enters it only when it supports selection; an index
/// appears at most once in `SubEntities`. The edit mode reads 0 whenever
/// other than one object is selected, and every select operation resets it.
///
/// Change blocks: every public mutator below `SetEditMode` is one change
/// block on the selection's database, so one undo step and one change
/// notification; a mutator whose condition fails (sub-object operations
/// outside sub-object mode, deselecting or walking inside it) returns at
/// once and opens no block. `SetEditMode` joins the caller's block.
///
/// Failures: invalid objects and paths that name nothing are skipped
/// without a message; deselecting what is not selected does nothing; on a
/// selection that cannot be edited nothing changes. Paths are resolved in
/// the selection's own database, never in another scene.
///
/// The system selection (the selection object of the object's own scene,
/// whichever scene is active; a scene's dynamic selection is not it) can be
/// neither deleted nor renamed; beyond that the scene objects' rule for a
/// scene's fixed objects applies.

#include "core/objects/XAttribute.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XTypedObject.h"
#include "core/values/XMatrix.h"
#include "platform/kqutils/Vector.h"
#include "scenegraph/nodetypes/GroupNodes.h"

#include <string>
#include <vector>

namespace KQX {

class XSelection;
class XSelectionDef;

inline constexpr wchar_t SelectionTypeName[] = L"Selection";

using XSelectionTable =
    XTypedTable<XSelection, XSceneObject, XSelectionDef, SelectionTypeName, XNodeTypeList<sg::SelectionNode>>;

class XSelection : public XTypedObject<XSelectionTable> {
public:
    using XTypedObject::XTypedObject;
    /// The object's own path (Path(int) names an entry's).
    using XObject::Path;

    // Accessors (the group node's entity attributes).
    XAttribute Entities() const { return Attribute(13); }
    XAttribute SubEntityType() const { return Attribute(14); }
    XAttribute SubEntities() const { return Attribute(15); }

    // Edit mode.
    /// `SubEntityType` when the selection is valid and exactly one object is
    /// selected; 0 otherwise.
    int EditMode() const;
    bool IsObjectEditMode() const { return EditMode() <= 0; }
    bool IsSubObjectEditMode() const { return EditMode() >= 1; }
    /// In a sub-object mode with `object` the one selected object.
    bool IsSubObjectEditMode(const XObject& object) const;
    /// Mode 0 empties the sub-objects and sets object mode. Another mode is
    /// taken only while exactly one valid object is selected and it supports
    /// that mode; the sub-objects stay. Otherwise nothing changes. No change
    /// block of its own.
    XSelection& SetEditMode(int mode);

    // Queries.
    /// In a sub-object mode: any sub-object selected; else any object.
    bool HasSelection() const;
    bool IsSelected(const XObject& object) const;
    /// In a sub-object mode and the index is selected.
    bool IsSelectedSubObject(int index) const;
    int Count() const;
    int SubObjectCount() const;
    /// Empties `out`, then appends every entry in order (an entry that no
    /// longer names a scene node as an empty handle).
    const XSelection& Objects(KQutils::Vector<XObject>& out) const;
    /// The same, keeping the entries of exactly that object type ("" keeps
    /// every entry).
    const XSelection& Objects(const std::wstring& type, KQutils::Vector<XObject>& out) const;
    /// The path of entry `index`; "" outside 0 .. Count() - 1.
    std::wstring Path(int index) const;
    /// The paths of the valid entries, in order.
    std::vector<std::wstring> Paths() const;
    /// Empties `out`, then appends Paths().
    const XSelection& Paths(std::vector<std::wstring>& out) const;
    /// Path(index) resolved in the selection's own database; empty when it
    /// names nothing.
    XObject Object(int index) const;
    /// The first selected object when it is valid and of that type (exactly,
    /// or anywhere in its type names with SupportsObjectType); else empty.
    XObject Object(const std::wstring& type, XComparisonMode mode) const;

    // Tool frames: where the scene draws the manipulator
    // (XSelectionToolFrames.cpp). Each answers the identity when it has
    // nothing to place the manipulator at. The scene asked is the
    // selection's own, active or not.
    /// The world matrix of the last selected object's transform (a shape's
    /// parent transform), orthonormalized.
    XMatrix ObjectToolFrame() const;
    /// ObjectToolFrame unchanged while the scale tool is active on a
    /// selected physics body (its size follows the body's own axes);
    /// otherwise world axes at ObjectToolFrame's translation.
    XMatrix ObjectToolFrameWorldAligned() const;
    /// In a sub-object mode, the first selected object's controller's frame
    /// for its selected sub-objects (`size` passed on); else the identity.
    XMatrix SubObjectToolFrame(float size) const;
    /// The same with the controller's world-aligned frame.
    XMatrix SubObjectToolFrameWorldAligned(float size) const;

    // Mutators, each one change block (see the file comment).
    XSelection& Clear();
    XSelection& ClearSubObjects();
    /// Selects the valid object alone; an invalid one changes nothing.
    XSelection& Select(const XObject& object);
    /// Selects the object at the path alone; a path naming nothing changes
    /// nothing.
    XSelection& Select(const std::wstring& path);
    /// Clears, then appends each path (each object) in order.
    XSelection& Select(const std::vector<std::wstring>& paths);
    XSelection& Select(const KQutils::Vector<XObject>& objects);
    /// Clears, then appends every transform, then every shape, in database
    /// order; the scene's origin, grid and four viewport cameras stay out.
    XSelection& SelectAll();
    /// Clears, then appends every object of the type by the mode.
    XSelection& SelectByType(const std::wstring& type, XComparisonMode mode);
    XSelection& Append(const std::wstring& path);
    XSelection& Append(const std::vector<std::wstring>& paths);
    XSelection& Append(const XObject& object);
    /// In a sub-object mode: appends a non-negative index once.
    XSelection& AppendSubObject(int index);
    /// In object mode: removes the object (at the path).
    XSelection& Deselect(const std::wstring& path);
    XSelection& Deselect(const std::vector<std::wstring>& paths);
    XSelection& Deselect(const XObject& object);
    /// In a sub-object mode: removes a non-negative index.
    XSelection& DeselectSubObject(int index);
    /// In object mode: replaces each selected object by its first child,
    /// its parent, its previous or its next selectable sibling (siblings
    /// wrap around). Objects without such a candidate drop out once any
    /// candidate was found; without any, the selection stays. The scene's
    /// origin, grid and viewport cameras are never candidates.
    XSelection& SelectChild();
    XSelection& SelectParent();
    XSelection& SelectPrevious();
    XSelection& SelectNext();

protected:
    /// False for the system selection; otherwise the scene object's answer.
    bool supportsDeletion() const override;
    bool supportsRenaming() const override;
    /// Empties the entities and sub-objects and sets object mode.
    void onInitialize() override;

private:
    /// True when this is the selection object of the object's own scene.
    bool isSystemSelection() const;
    /// The hierarchy walk shared by the four Select... walks.
    XSelection& walkHierarchy(XObject (*candidateOf)(const XObject& object));
};

class XSelectionDef : public XTypedDef<XSelectionTable> {};

extern template class XTypedObject<XSelectionTable>;
extern template class XTypedDef<XSelectionTable>;

} // namespace KQX
