#pragma once
/// \file
/// sg::JointNode: one joint of a character's skeleton. Its matrices are the
/// transform's (TransformNode.h); the joint adds how it is drawn (the bone
/// to each child joint, the locator at its origin, its axes), free-form
/// tags, and a pointer to the joint limit that constrains it.
///
/// | index | name            | type                        | units | default |
/// | 51    | "BoneRadius"    | float                       | 5     | 0 (a new joint 0.02) |
/// | 52    | "LocatorRadius" | float                       | 5     | 0 (a new joint 0.03) |
/// | 53    | "BoneStyle"     | enum                        | 0     | 0 "Wireframe" |
/// | 54    | "LocatorStyle"  | enum                        | 0     | 0 (a new joint 2 "Wireframe") |
/// | 55    | "AxesStyle"     | enum                        | 0     | 0 "ShowSelected" |
/// | 56    | "Tags"          | string array                | 0     | "" per element |
/// | 57    | "JointLimit"    | pointer to sg::JointLimitNode | 0   | null |
///
/// Flags are 0; the radii span -FLT_MAX to FLT_MAX. A new joint also shows
/// its hierarchy and takes the colour (200, 200, 180)/255; a joint read from
/// a file (built with `loading`) keeps the values read, including those that
/// the file leaves out because they equal the definition's defaults.
///
/// A joint's translation is where its bone ends in the parent's frame, so
/// "Visible", "ShowHierarchy" and the translations affect "RedrawParent"
/// (the parent redraws its bone); "Redraw" and the radii affect the box.

#include "database/attributes/TypedPointer.h"
#include "scenegraph/nodetypes/TransformNode.h"

namespace sg {

class JointLimitNode;

/// The value names of "BoneStyle", "LocatorStyle" and "AxesStyle".
inline constexpr const wchar_t* BoneStyleItems[] = {L"Wireframe", L"Solid"};
inline constexpr const wchar_t* LocatorStyleItems[] = {L"Hidden", L"Solid", L"Wireframe", L"WireframeAxes"};
inline constexpr const wchar_t* AxesStyleItems[] = {L"ShowSelected", L"Show", L"Hide"};

struct JointAttributes {
    enum : unsigned { BoneRadius = 51, LocatorRadius, BoneStyle, LocatorStyle, AxesStyle, Tags, JointLimit };
    enum LocatorStyleValue : int { LocatorHidden = 0, LocatorSolid, LocatorWireframe, LocatorWireframeAxes };

    /// The table rows; "JointLimit" (a typed pointer) follows them.
    static constexpr OptionRow Rows[] = {
        floatOption(BoneRadius, L"BoneRadius", 0).units(UnitLinear),
        floatOption(LocatorRadius, L"LocatorRadius", 0).units(UnitLinear),
        enumOption(BoneStyle, L"BoneStyle", BoneStyleItems),
        enumOption(LocatorStyle, L"LocatorStyle", LocatorStyleItems),
        enumOption(AxesStyle, L"AxesStyle", AxesStyleItems),
        stringArrayOption(Tags, L"Tags", L""),
    };
    static constexpr DependencyRow Affects[] = {
        affects(RenderableNode::VisibleIndex, RenderableNode::RedrawParentIndex),
        affects(RenderableNode::ShowHierarchyIndex, RenderableNode::RedrawParentIndex),
        affects(TransformAttributes::TranslationX, TransformAttributes::TranslationZ,
                RenderableNode::RedrawParentIndex, RenderableNode::RedrawParentIndex),
        affects(RenderableNode::RedrawIndex, RenderableNode::BoundingBoxIndex),
        affects(BoneRadius, LocatorRadius, RenderableNode::BoundingBoxIndex, RenderableNode::BoundingBoxIndex),
    };
};

class JointNode;

class JointNodeDef : public OptionNodeDef<JointNode, TransformNodeDef, JointAttributes> {
public:
    /// The transform's members, the table rows, then "JointLimit".
    JointNodeDef();
};

class JointNode : public OptionNode<TransformNode, JointAttributes> {
    SG_NODE_TYPE_IDENTITY(JointNodeDef)

public:
    /// A null `def` means JointNode::Def. Unless `loading`, writes the
    /// display values of a new joint.
    explicit JointNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    /// True when the node has no parent node at all (of any type).
    bool isRootJoint() const;
    /// True when the node has no child node at all (of any type).
    bool isFinalJoint() const;

    db::Pointer<JointLimitNode>& getJointLimit() const { return *m_jointLimit; }

protected:
    /// The locator sphere around the origin ("LocatorRadius" each way) and
    /// the origin of every child joint (its translation), in this joint's
    /// frame. Other children and "BoneRadius" do not count.
    void computeBoundingBox() override;

private:
    void destruct() override { this->~JointNode(); }

    db::Pointer<JointLimitNode>* m_jointLimit = nullptr;
};

} // namespace sg
