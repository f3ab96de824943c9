// Shapes, primitives, physics bodies and the small geometry objects: the
// defaults of new objects, and a physics body fitting itself to the bone
// of its physics joint.

#include "core/tests/SceneTreeFixture.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/objects/XDeformers.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XShapes.h"

#include <cmath>
#include <vector>

namespace KQX::test {
namespace shape_test {
// Compares with an absolute tolerance, enough for rounding in the matrix products. Failures point
// into this helper, so callers in a loop name their case with a trace.
void expectVector(const XVector3& v, const XVector3& expected)
{
    EXPECT_NEAR(v.X(), expected.X(), 1e-5f);
    EXPECT_NEAR(v.Y(), expected.Y(), 1e-5f);
    EXPECT_NEAR(v.Z(), expected.Z(), 1e-5f);
}

class ShapeTest : public SceneTreeFixture {
protected:
    void SetUp() override
    {
        SceneTreeFixture::SetUp();
        // The list type is spelled out because the pointers have different types, from which the
        // loop could not deduce a common one.
        for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
                 new XPhysicsBodyDef, new XSkinnedShapeDef, new XMeshInstanceDef, new XMatrixConversionDef,
                 new XMeshDef, new XBlendShapeDef, new XSkinClusterDef})
            scene().CoreModule().Register(definition);
    }
};

TEST_F(ShapeTest, NewShapesHoldTheirDefaults)
{
    const XPhysicsBody body(scene().CreateObject(XPhysicsBody::TypeID));
    ASSERT_TRUE(body.IsValid());
    EXPECT_EQ(body.Name(), L"physicsBody");
    EXPECT_EQ(body.Shape().EnumerationString(), L"Box");
    EXPECT_EQ(body.DisplayStyle().EnumerationString(), L"ShadedEdges");
    EXPECT_EQ(body.HighlightStyle().EnumerationString(), L"Edges");
    const XPrimitive primitive(scene().CreateObject(XPrimitive::TypeID));
    EXPECT_EQ(primitive.Name(), L"shape");
    EXPECT_EQ(primitive.Shape().EnumerationString(), L"Box");

    // Pairs a live attribute with its expected default, so that one loop covers two objects and a
    // failure still names the value.
    struct Case {
        const char* what;
        XAttribute attribute;
        float expected;
    };
    for (const Case& c : std::vector<Case>{{"body width", body.Width(), 0.2f},
                                           {"body height", body.Height(), 0.2f},
                                           {"body length", body.Length(), 0.35f},
                                           {"body radius", body.Radius(), 0.1f},
                                           {"density", body.Density(), 1000.0f},
                                           {"restitution", body.Restitution(), 0.05f},
                                           {"static friction", body.StaticFriction(), 0.2f},
                                           {"dynamic friction", body.DynamicFriction(), 0.2f},
                                           {"skin width", body.SkinWidth(), 0.001f},
                                           {"primitive width", primitive.Width(), 0.05f},
                                           {"primitive height", primitive.Height(), 0.05f},
                                           {"primitive length", primitive.Length(), 0.3f},
                                           {"primitive radius", primitive.Radius(), 0.05f}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(c.attribute.Float(), c.expected);
    }

    const XSkinnedShape skinned(scene().CreateObject(XSkinnedShape::TypeID));
    EXPECT_EQ(skinned.Name(), L"shape");
    EXPECT_FLOAT_EQ(skinned.GetColour().Alpha, 0.5f);
    EXPECT_FLOAT_EQ(skinned.GetColour().Red, 0.8f);

    const XMatrixConversion conversion(scene().CreateObject(XMatrixConversion::TypeID));
    EXPECT_EQ(conversion.Name(), L"conversion");
    // Both conversions are created in the same place, so the second cannot keep the default name.
    // The test fixes only that it differs, not how.
    const XMatrixConversion second(scene().CreateObject(XMatrixConversion::TypeID));
    EXPECT_NE(second.Name(), L"conversion") << "made unique among its siblings";

    const XMeshInstance instance(scene().CreateObject(XMeshInstance::TypeID));
    const XAttribute mesh = instance.Attribute(18);
    for (int member : {0, 1}) {
        SCOPED_TRACE(member);
        // The size is asserted first because the next line indexes the second element.
        ASSERT_EQ(mesh.Attribute(member).ArraySize(), 2);
        EXPECT_EQ(mesh.Attribute(member).Attribute(1).ArraySize(), 1);
    }
}

// The transform of a shape is its direct parent, and only if that parent is a transform.
TEST_F(ShapeTest, AShapeIsPlacedByItsParentTransform)
{
    const XTransform carrier(scene().CreateObject(XTransform::TypeID));
    const XShape shape(scene().CreateObject(XPhysicsBody::TypeID, carrier));
    EXPECT_EQ(shape.Transform(), carrier);
    // The nodes are made directly in the graph so that the shape ends up under a plain group. The
    // shape itself is valid there, but has no transform to be placed by.
    sg::Node* group = makeNode(scene(), L"group", nullptr, L"Group");
    const XShape loose(XObject(makeNode(scene(), L"loose", group, sg::PrimitiveNode::ClassID)));
    ASSERT_TRUE(loose.IsValid());
    EXPECT_FALSE(loose.Transform().IsValid());
    for (const wchar_t* type : {L"BlendShape", L"SkinCluster"}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(XDeformer(scene().CreateObject(type)).IsValid());
    }
}

/// A physics joint at the origin with child physics joints, and a body
/// (every size 1 to start with) under a transform of its own below it.
struct Bone {
    // The children are positions relative to the joint; centre and zAxis are the expected world
    // placement of the body's transform. Since each size starts at 1, a 1 in a row means that
    // fitting must leave that size alone.
    const char* what;
    int shape;
    std::vector<XVector3> children;
    float boneRadius;
    XVector3 centre;
    XVector3 zAxis;
    float width, height, length, radius;
};

// The bone runs from the joint to the mean position of its child physics joints. Fitting puts the
// body's transform halfway along it, turns its z axis onto it and sets the length: a child at (0,
// 0.4, 0) gives centre (0, 0.2, 0), axis (0, 1, 0) and length 0.4. The body is ten times the bone
// radius across: radius 0.05 for 0.01, width 0.2 for 0.02. A sphere changes its radius only, and
// without a bone nothing changes.
TEST_F(ShapeTest, AutoSizeFitsTheBodyToTheBone)
{
    // In the row with children at 0.3 and -0.3 the mean is the joint itself. That leaves no
    // direction to turn to, so the body is treated like one at the end of a chain.
    const std::vector<Bone> bones{
        {"capsule along +y", 1, {XVector3(0, 0.4f, 0)}, 0.01f, {0, 0.2f, 0}, {0, 1, 0}, 1, 1, 0.4f, 0.05f},
        {"box, doubled bone radius", 0, {XVector3(0, 0.4f, 0)}, 0.02f, {0, 0.2f, 0}, {0, 1, 0}, 0.2f, 0.2f, 0.4f, 1},
        {"cylinder along +x", 2, {XVector3(0.4f, 0, 0)}, 0.01f, {0.2f, 0, 0}, {1, 0, 0}, 1, 1, 0.4f, 0.05f},
        {"sphere stays", 3, {XVector3(0, 0.4f, 0)}, 0.02f, {0, 0, 0}, {0, 0, 1}, 1, 1, 1, 0.2f},
        {"terminating joint", 1, {}, 0.01f, {0, 0, 0}, {0, 0, 1}, 1, 1, 1, 1},
        {"children averaging out", 1, {XVector3(0.3f, 0, 0), XVector3(-0.3f, 0, 0)}, 0.01f, {0, 0, 0}, {0, 0, 1}, 1, 1,
         1, 1},
        // Regression: a bone along -z has no axis from z x bone; it turned
        // about a zero axis.
        {"capsule along -z", 1, {XVector3(0, 0, -0.4f)}, 0.01f, {0, 0, -0.2f}, {0, 0, -1}, 1, 1, 0.4f, 0.05f},
    };
    for (const Bone& bone : bones) {
        SCOPED_TRACE(bone.what);
        XPhysicsJoint joint(scene().CreateObject(XPhysicsJoint::TypeID));
        joint.BoneRadius().SetFloat(bone.boneRadius);
        // The plain joint added after these lies far off on purpose. If it counted, the mean in
        // the first row would be (2.5, 2.7, 2.5) instead of (0, 0.4, 0).
        for (const XVector3& position : bone.children)
            XTransform(scene().CreateObject(XPhysicsJoint::TypeID, joint)).SetTranslation(position);
        // A plain joint takes no part.
        XTransform(scene().CreateObject(XJoint::TypeID, joint)).SetTranslation(5.0f, 5.0f, 5.0f);
        XTransform carrier(scene().CreateObject(XTransform::TypeID, joint));
        XPhysicsBody body(scene().CreateObject(XPhysicsBody::TypeID, carrier));
        body.Shape().SetEnumeration(bone.shape);
        for (XAttribute size : {body.Width(), body.Height(), body.Length(), body.Radius()})
            size.SetFloat(1.0f);

        // The joint is found upwards through the carrier, since the body is not its direct child.
        EXPECT_EQ(body.PhysicsJoint(), joint);
        body.AutoSize();
        // Fitting moves the carrier, not the body, so the placement is read from the carrier. The
        // joint sits at the origin, which makes world and joint coordinates the same.
        const XMatrix world = carrier.WorldMatrix().Matrix();
        expectVector(world.Translation(), bone.centre);
        expectVector(world.ZAxis(), bone.zAxis);
        // The checks above do not look at the x axis, where a rotation about an axis of no length
        // could leave NaN.
        EXPECT_FALSE(std::isnan(world.XAxis().X()));
        EXPECT_NEAR(body.Width().Float(), bone.width, 1e-6f);
        EXPECT_NEAR(body.Height().Float(), bone.height, 1e-6f);
        EXPECT_NEAR(body.Length().Float(), bone.length, 1e-6f);
        EXPECT_NEAR(body.Radius().Float(), bone.radius, 1e-6f);
        // Takes the children, carrier and body with it, so that each row starts without the one
        // before.
        joint.Delete();
    }
}

// The chain is body, carrier, outer, joint. The body's own values and the two transforms between
// count; the joint is the limit and is left out.
TEST_F(ShapeTest, ABodyIsPhysicsAnimatedByItsValuesOrTheTransformsUpToItsJoint)
{
    XPhysicsJoint joint(scene().CreateObject(XPhysicsJoint::TypeID));
    XTransform outer(scene().CreateObject(XTransform::TypeID, joint));
    XTransform carrier(scene().CreateObject(XTransform::TypeID, outer));
    XPhysicsBody body(scene().CreateObject(XPhysicsBody::TypeID, carrier));
    // An empty handle answers false instead of failing.
    EXPECT_FALSE(XPhysicsBody().IsPhysicsAnimated());
    EXPECT_FALSE(body.IsPhysicsAnimated());
    joint.TranslationX().SetKeyframe(0.0f, 1.0f);
    EXPECT_FALSE(body.IsPhysicsAnimated()) << "the joint's own animation does not count";
    // The key sits on the farther transform, so looking at the direct parent alone would miss it.
    outer.ScaleY().SetKeyframe(0.0f, 1.0f);
    EXPECT_TRUE(body.IsPhysicsAnimated());
    // Without this the last check would pass through the outer transform and say nothing about the
    // body's own values.
    outer.ScaleY().DeleteAnimation();
    body.SkinWidth().CreateAnimation();
    EXPECT_TRUE(body.IsPhysicsAnimated());
}

} // namespace shape_test
} // namespace KQX::test
