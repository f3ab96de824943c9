#pragma once
/// \file
/// sg::CameraNode: a transform that describes a viewing camera, perspective
/// or orthographic, and the geometry viewports and tools need: points
/// between camera space, the world and the screen, projection of a pixel
/// onto a plane or a sphere, a display scale for screen-sized handles, and
/// zooming to fit a box.
///
/// | index | name                  | type     | units   | default |
/// | 51    | "CameraType"          | enum     |         | "Perspective" ("Orthographic" 1) |
/// | 52-53 | "NearClipDistance", "FarClipDistance" | float | linear | 0, 0 to float max |
/// | 54    | "ViewingAngle"        | float    | angular | 0: the full vertical field of view |
/// | 55    | "ViewingWidth"        | float    | linear  | 0: the full horizontal extent (orthographic) |
/// | 56    | "OrbitDistance"       | float    | linear  | 0 |
/// | 57    | "AspectRatio"         | float    |         | 1 (kept for the core; the operations ask the viewport) |
/// | 58    | "InverseWorldMatrix"  | Matrix34 |         | computed from "WorldMatrix" |
/// | 59    | "RotationPlaneNormal" | Vector3  |         | (0, 1, 0), stored only |
///
/// Every own attribute, the local and world matrices and the translation,
/// rotation and scale channels are kept out of the undo history: moving
/// the camera is no edit of the scene.
///
/// Camera space is the world matrix's space with the third axis reversed:
/// z > 0 lies in front of the camera. Pixels start at the viewport's
/// top-left corner, y downward; the aspect ratio is the viewport's height
/// over its width.

#include "platform/kqutils/Point.h"
#include "scenegraph/attributes/BoundingBox.h"
#include "scenegraph/nodetypes/TransformNode.h"

namespace sg {

class Viewport;

struct CameraAttributes {
    enum : unsigned {
        CameraType = 51,
        NearClipDistance,
        FarClipDistance,
        ViewingAngle,
        ViewingWidth,
        OrbitDistance,
        AspectRatio,
        InverseWorldMatrix,
        RotationPlaneNormal,
    };
    enum CameraTypeValue : int { Perspective = 0, Orthographic = 1 };
    static constexpr const wchar_t* CameraTypeItems[] = {L"Perspective", L"Orthographic"};
    static constexpr int kNoUndo = db::ATTRDEF_NO_UNDO;
    /// The table rows; "RotationPlaneNormal" follows them.
    static constexpr OptionRow Rows[] = {
        enumOption(CameraType, L"CameraType", CameraTypeItems).flags(kNoUndo),
        floatOption(NearClipDistance, L"NearClipDistance", 0).range(0, FLT_MAX).units(UnitLinear).flags(kNoUndo),
        floatOption(FarClipDistance, L"FarClipDistance", 0).range(0, FLT_MAX).units(UnitLinear).flags(kNoUndo),
        floatOption(ViewingAngle, L"ViewingAngle", 0).range(0, FLT_MAX).units(UnitAngular).flags(kNoUndo),
        floatOption(ViewingWidth, L"ViewingWidth", 0).range(0, FLT_MAX).units(UnitLinear).flags(kNoUndo),
        floatOption(OrbitDistance, L"OrbitDistance", 0).range(0, FLT_MAX).units(UnitLinear).flags(kNoUndo),
        floatOption(AspectRatio, L"AspectRatio", 1).range(0, FLT_MAX).flags(kNoUndo),
        matrix34Option(InverseWorldMatrix, L"InverseWorldMatrix").flags(kNoUndo),
    };
    static constexpr DependencyRow Affects[] = {
        affects(TransformBaseNode::WorldMatrixIndex, InverseWorldMatrix),
    };
};

class CameraNode;
class CameraNodeDef : public NodeTypeDef<CameraNode, TransformNodeDef> {
public:
    CameraNodeDef();
};

class CameraNode : public OptionNode<TransformNode, CameraAttributes> {
    SG_NODE_TYPE_IDENTITY(CameraNodeDef)

public:
    /// A null `def` means CameraNode::Def.
    explicit CameraNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    KQP::Vector3 convertLocalToWorld(const KQP::Vector3& point) const;
    /// Takes the world matrix's axes as orthonormal.
    KQP::Vector3 convertWorldToLocal(const KQP::Vector3& point) const;
    /// The camera-space point under (pixel x, pixel y) at depth z.
    KQP::Vector3 convertScreenToLocal(const Viewport& viewport, const KQP::Vector3& point) const;
    /// The pixel (x, y) of a camera-space point; z stays the point's depth.
    /// The viewport's centre when the view has no extent at that depth.
    KQP::Vector3 convertLocalToScreen(const Viewport& viewport, const KQP::Vector3& point) const;
    /// Where the line of sight through `pixel`, between the clip distances,
    /// meets the plane through `planePoint` with normal `planeNormal`;
    /// false when it runs (nearly) parallel or meets it outside the clip
    /// range, behind the near point included.
    bool projectScreenToPlane(const Viewport& viewport, const KQutils::KQPoint& pixel,
                              const KQP::Vector3& planePoint, const KQP::Vector3& planeNormal,
                              KQP::Vector3& out) const;
    /// The point of the sphere under `pixel`: on its front, or on its
    /// outline when the pixel misses it; false for a radius not above 0.
    bool projectScreenToSphere(const Viewport& viewport, const KQutils::KQPoint& pixel, const KQP::Vector3& centre,
                               float radius, KQP::Vector3& out) const;
    /// The factor that keeps a handle of `size` at a steady size on screen;
    /// 1 without a viewport.
    float getDisplayScale(const Viewport* viewport, float size) const;
    /// atan("ViewingWidth" / distance); atan(1.0471976) for distance 0.
    float getOrthographicViewingAngle(float distance) const;
    /// The point in front of the box's centre at the depth of its nearest corner.
    KQP::Vector3 getEffectiveCenter(const BoundingBox& box);
    /// The box's radius in the image plane (5% more for an orthographic camera).
    float getEffectiveRadius(const BoundingBox& box);
    /// Moves the camera back along its axis (and sets its orbit distance or
    /// width) so that the box fills the view; nothing on degenerate input.
    void zoomToFit(const Viewport* viewport, const BoundingBox& box);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

protected:
    /// The transform's rule, then "InverseWorldMatrix".
    void compute(db::Attribute* attribute) override;

private:
    KQP::Matrix34 worldMatrix() const { return getWorldMatrixAttribute().getValue(); }
    float value(unsigned index) const { return getAttribute(index)->asFloat()->getValue(); }
    int cameraType() const { return option<CameraType>()->getValue(); }
    /// Writes the camera's position through its data source.
    void placeAt(const KQP::Vector3& position);
    void destruct() override { this->~CameraNode(); }
};

} // namespace sg
