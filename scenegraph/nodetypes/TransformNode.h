#pragma once
/// \file
/// sg::TransformNode: the positioned object of the hierarchy, the base of
/// every node type placed like one (joints, joint limits, cameras, lights,
/// IK handles, pole vectors, trajectories, characters).
///
/// It turns its channels into the "LocalMatrix" its base multiplies with the
/// parent's world matrix. With "TransformDataSource" 3 the local matrix is
/// "LocalMatrixInput" as it stands; otherwise, under the row-vector
/// convention (the left factor applies first),
///
///     LocalMatrix = SP^-1 * S * SP * SPT * PostR * R * PreR * T * PT
///
/// a point is moved by minus the scale pivot SP, scaled by S, moved back,
/// moved by the scale-pivot translation SPT, turned by the post-rotation,
/// the rotation and the pre-rotation, and moved by the translation T and
/// last by the pre-translation PT. The rotation R comes from the Euler
/// angles (source 0, in the "RotationEulerOrder" order, EulerRotation.h),
/// from "RotationQuaternion" normalised (source 2; a zero quaternion is the
/// identity), or is the identity (source 1, twist-swing, which contributes
/// no rotation of its own). Pre- and post-rotations always use
/// "RotationEulerOrder".
///
/// Singular matrices: each inverse getter answers its forward matrix
/// uninverted when the 3x3 determinant is exactly 0 (a zero scale, say);
/// nodes built on the transform rely on that.
///
/// Every getter reads the attributes afresh; the node keeps no other state.
/// The getters are virtual so that compute and the inverse getters see an
/// override, but no type in this library overrides one.
///
/// | index | name                         | type       | flags | units | default |
/// | 20    | "TransformDataSource"        | enum       | 0     | 0     | 0       |
/// | 21-23 | "TranslationX", "Y", "Z"     | float      | 64    | 5     | 0       |
/// | 24-26 | "RotationX", "Y", "Z"        | float      | 64    | 9     | 0       |
/// | 27-29 | "ScaleX", "Y", "Z"           | float      | 64    | 0     | 1       |
/// | 30-32 | "ScalePivotX", "Y", "Z"      | float      | 64    | 0     | 0       |
/// | 33-35 | "ScalePivotTranslationX".."Z"| float      | 64    | 5     | 0       |
/// | 36-38 | "PreTranslationX", "Y", "Z"  | float      | 0     | 5     | 0       |
/// | 39-41 | "PreRotationX", "Y", "Z"     | float      | 0     | 9     | 0       |
/// | 42-44 | "PostRotationX", "Y", "Z"    | float      | 0     | 9     | 0       |
/// | 45    | "RotationQuaternion"         | quaternion | 0     | 0     | (0,0,0,1) |
/// | 46    | "RotationInterpolation"      | enum       | 0     | 0     | 0       |
/// | 47    | "RotationEulerOrder"         | enum       | 0     | 0     | 0 (XYZ) |
/// | 48    | "LocalMatrixInput"           | Matrix34   | 8     | 0     | identity |
/// | 49    | "ShowTrajectory"             | bool       | 0     | 0     | false   |
/// | 50    | "ShowAxis"                   | bool       | 0     | 0     | true    |
///
/// Floats span -FLT_MAX to FLT_MAX. Every input from 20 to 48 affects
/// "LocalMatrix"; the scales also affect "BoundingBox"; the display switches
/// affect nothing.

#include "scenegraph/nodetypes/EulerRotation.h"
#include "scenegraph/nodetypes/LocalMatrixComposition.h"
#include "scenegraph/nodetypes/OptionTable.h"
#include "scenegraph/nodetypes/RenderableNodes.h"

namespace sg {

/// The value names of "TransformDataSource".
inline constexpr const wchar_t* TransformDataSourceItems[] = {
    L"TranslationRotationEulerSource", L"TranslationRotationTwistSwingSource",
    L"TranslationRotationQuaternionSource", L"LocalMatrixSource"};
/// The value names of "RotationInterpolation".
inline constexpr const wchar_t* RotationInterpolationItems[] = {L"Quaternion", L"Euler"};

struct TransformAttributes {
    enum : unsigned {
        TransformDataSource = 20,
        TranslationX, TranslationY, TranslationZ,
        RotationX, RotationY, RotationZ,
        ScaleX, ScaleY, ScaleZ,
        ScalePivotX, ScalePivotY, ScalePivotZ,
        ScalePivotTranslationX, ScalePivotTranslationY, ScalePivotTranslationZ,
        PreTranslationX, PreTranslationY, PreTranslationZ,
        PreRotationX, PreRotationY, PreRotationZ,
        PostRotationX, PostRotationY, PostRotationZ,
        RotationQuaternion,
        RotationInterpolation,
        RotationEulerOrder,
        LocalMatrixInput,
        ShowTrajectory,
        ShowAxis,
    };
    /// The values of "TransformDataSource".
    enum DataSource : int { EulerSource = 0, TwistSwingSource = 1, QuaternionSource = 2, MatrixSource = 3 };

    static constexpr int Animatable = 64;
    /// "LocalMatrixInput" takes no value from a connection.
    static constexpr int NoConnectedValue = 8;

    static constexpr OptionRow Rows[] = {
        enumOption(TransformDataSource, L"TransformDataSource", TransformDataSourceItems),
        floatOption(TranslationX, L"TranslationX", 0).units(UnitLinear).flags(Animatable),
        floatOption(TranslationY, L"TranslationY", 0).units(UnitLinear).flags(Animatable),
        floatOption(TranslationZ, L"TranslationZ", 0).units(UnitLinear).flags(Animatable),
        floatOption(RotationX, L"RotationX", 0).units(UnitAngular).flags(Animatable),
        floatOption(RotationY, L"RotationY", 0).units(UnitAngular).flags(Animatable),
        floatOption(RotationZ, L"RotationZ", 0).units(UnitAngular).flags(Animatable),
        floatOption(ScaleX, L"ScaleX", 1).flags(Animatable),
        floatOption(ScaleY, L"ScaleY", 1).flags(Animatable),
        floatOption(ScaleZ, L"ScaleZ", 1).flags(Animatable),
        floatOption(ScalePivotX, L"ScalePivotX", 0).flags(Animatable),
        floatOption(ScalePivotY, L"ScalePivotY", 0).flags(Animatable),
        floatOption(ScalePivotZ, L"ScalePivotZ", 0).flags(Animatable),
        floatOption(ScalePivotTranslationX, L"ScalePivotTranslationX", 0).units(UnitLinear).flags(Animatable),
        floatOption(ScalePivotTranslationY, L"ScalePivotTranslationY", 0).units(UnitLinear).flags(Animatable),
        floatOption(ScalePivotTranslationZ, L"ScalePivotTranslationZ", 0).units(UnitLinear).flags(Animatable),
        floatOption(PreTranslationX, L"PreTranslationX", 0).units(UnitLinear),
        floatOption(PreTranslationY, L"PreTranslationY", 0).units(UnitLinear),
        floatOption(PreTranslationZ, L"PreTranslationZ", 0).units(UnitLinear),
        floatOption(PreRotationX, L"PreRotationX", 0).units(UnitAngular),
        floatOption(PreRotationY, L"PreRotationY", 0).units(UnitAngular),
        floatOption(PreRotationZ, L"PreRotationZ", 0).units(UnitAngular),
        floatOption(PostRotationX, L"PostRotationX", 0).units(UnitAngular),
        floatOption(PostRotationY, L"PostRotationY", 0).units(UnitAngular),
        floatOption(PostRotationZ, L"PostRotationZ", 0).units(UnitAngular),
        quaternionOption(RotationQuaternion, L"RotationQuaternion"),
        enumOption(RotationInterpolation, L"RotationInterpolation", RotationInterpolationItems),
        enumOption(RotationEulerOrder, L"RotationEulerOrder", EulerOrderItems),
        matrix34Option(LocalMatrixInput, L"LocalMatrixInput").flags(NoConnectedValue),
        boolOption(ShowTrajectory, L"ShowTrajectory", false),
        boolOption(ShowAxis, L"ShowAxis", true),
    };
    static constexpr DependencyRow Affects[] = {
        affects(TransformDataSource, LocalMatrixInput, TransformBaseNode::LocalMatrixIndex,
                TransformBaseNode::LocalMatrixIndex),
        affects(ScaleX, ScaleZ, RenderableNode::BoundingBoxIndex, RenderableNode::BoundingBoxIndex),
    };
};

/// The inverse of a world matrix as the nodes that output one
/// ("InverseWorldMatrix") hold it: the 3x3 part inverted by cofactors and
/// the translation row -t x inverse. A world matrix whose 3x3 determinant
/// is exactly 0 has no inverse; the answer is then the inverse of its
/// translation alone (identity axes, translation -t), which is finite and
/// still takes the object's origin to the origin.
KQP::Matrix34 inverseWorldMatrix(const KQP::Matrix34& world);

class TransformNode;

class TransformNodeDef : public OptionNodeDef<TransformNode, TransformBaseNodeDef, TransformAttributes> {};

class TransformNode : public OptionNode<TransformBaseNode, TransformAttributes> {
    SG_NODE_TYPE_IDENTITY(TransformNodeDef)

public:
    /// A null `def` means TransformNode::Def.
    explicit TransformNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    // The factors of the local matrix. Each writes all four rows of `out`.
    /// Identity rotation, translation getTranslationVector().
    virtual void getTranslationMatrix(KQP::Matrix34& out);
    /// The rotation of the data source; zero translation.
    virtual void getRotationMatrix(KQP::Matrix34& out);
    /// Translation by the scale pivot; the identity for the matrix source.
    virtual void getScalePivotMatrix(KQP::Matrix34& out);
    /// Translation by the scale-pivot translation; the identity for the matrix source.
    virtual void getScalePivotTranslationMatrix(KQP::Matrix34& out);
    /// Diagonal getScaleVector(), zero translation.
    virtual void getScaleMatrix(KQP::Matrix34& out);
    /// Identity rotation, translation getPreTranslationVector().
    virtual void getPreTranslationMatrix(KQP::Matrix34& out);
    /// The rotation by getPreRotation() in the "RotationEulerOrder" order.
    virtual void getPreRotationMatrix(KQP::Matrix34& out);
    /// The rotation by getPostRotation() in the "RotationEulerOrder" order.
    virtual void getPostRotationMatrix(KQP::Matrix34& out);
    /// The forward getter's matrix inverted; uninverted when singular.
    virtual void getInverseTranslationMatrix(KQP::Matrix34& out);
    virtual void getInverseRotationMatrix(KQP::Matrix34& out);
    virtual void getInverseScaleMatrix(KQP::Matrix34& out);
    virtual void getInverseScalePivotMatrix(KQP::Matrix34& out);

    // The channels by data source.
    /// ("PreRotationX", "PreRotationY", "PreRotationZ").
    virtual KQP::Vector3 getPreRotation();
    /// ("PostRotationX", "PostRotationY", "PostRotationZ").
    virtual KQP::Vector3 getPostRotation();
    /// The rotation attributes; for the matrix source the XYZ Euler angles
    /// of "LocalMatrixInput" whatever the order says.
    virtual KQP::Vector3 getRotation();
    /// "RotationQuaternion" normalised (zero gives the identity); for the
    /// matrix source the quaternion of "LocalMatrixInput", not normalised.
    virtual KQP::Quat getRotationQuaternion();
    /// The scale attributes; for the matrix source the lengths of the
    /// input's rows 0 to 2.
    virtual KQP::Vector3 getScaleVector();
    /// The translation attributes; for the matrix source the input's
    /// translation row.
    virtual KQP::Vector3 getTranslationVector();
    /// The pre-translation attributes; zero for the matrix source.
    virtual KQP::Vector3 getPreTranslationVector();

    /// Source 2, "RotationQuaternion" := `rotation` (X, Y, Z, W in that
    /// order), then the translation := `position`. Scale, pivots,
    /// pre-translation and pre- and post-rotations stay.
    void setTransformFromPosQuat(const KQP::Vector3& position, const KQP::Quat& rotation);
    /// setTransformFromPosQuat with the matrix's translation row and the
    /// quaternion of its 3x3 part (not normalised).
    void setTransformFromMatrix34(const KQP::Matrix34& matrix);

    /// Removes known pre- and post-rotations (XYZ order) and a
    /// pre-translation from `local`: `result` = inverse post-rotation x
    /// orthonormalised 3x3 of `local` x inverse pre-rotation, with
    /// translation `local`'s minus `preTranslation` (fourth component kept).
    /// For a local matrix built without scale or pivots this gives back the
    /// rotation and the translation.
    static void extractPreAndPost(const KQP::Matrix34& local, const KQP::Vector3& preRotation,
                                  const KQP::Vector3& postRotation, const KQP::Vector3& preTranslation,
                                  KQP::Matrix34& result);

    /// The channel values through the getters above, from which a channel
    /// source's "LocalMatrix" is composed (LocalMatrixComposition.h); not
    /// for the matrix source.
    TransformChannels getChannelValues();

    db::EnumAttribute& getDataSource() const { return *option<TransformDataSource>(); }
    QuaternionAttribute& getRotationQuaternionAttribute() const { return *option<RotationQuaternion>(); }
    db::Matrix34Attribute& getLocalMatrixInput() const { return *option<LocalMatrixInput>(); }

protected:
    /// The base's rule, then "LocalMatrix" from the channels.
    void compute(db::Attribute* attribute) override;
    /// The box from -0.02 x scale to 0.02 x scale.
    void computeBoundingBox() override;

private:
    void destruct() override { this->~TransformNode(); }

    int dataSource() const { return option<TransformDataSource>()->getValue(); }
    int eulerOrder() const { return option<RotationEulerOrder>()->getValue(); }
    /// The three float channels from `First` on, as a vector (w 0).
    template <unsigned First>
    KQP::Vector3 channels() const
    {
        return KQP::Vector3(option<First>()->getValue(), option<First + 1>()->getValue(),
                            option<First + 2>()->getValue());
    }
    /// An identity rotation with translation `t`.
    static KQP::Matrix34 translationMatrix(const KQP::Vector3& t);
    /// The source, the order and the source's own rotation channels.
    TransformChannels rotationChannels();
};

} // namespace sg
