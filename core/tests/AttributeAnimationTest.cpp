// Animating attributes: which attributes may be animated, creating an
// attribute's animation once, keying its value, removing the animation
// while keeping the value, and clearing every curve below an object.

#include "core/tests/SceneTreeFixture.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XTransform.h"
#include "database/attributes/Attribute.h"
#include "database/attributes/AttributeDef.h"

#include <string>
#include <vector>

namespace KQX::test {
namespace attribute_animation_test {
// The definition flag that opens an attribute to animation. A plain float without it is refused.
constexpr int kAnimatable = 64;

/// Turns definition flags on for the guard's life.
class FlagsOn {
public:
    FlagsOn(const XAttribute& attribute, int flags) : m_def(attribute.getAttribute()->getDef())
    {
        // Collects only the bits that are asked for and not yet set, so that the destructor leaves
        // flags alone that were there before. With flags 80 (64 and 16) on a definition that
        // already has 16, m_added becomes 64 and only 64 is turned off again.
        for (int bit = 1; bit <= flags; bit <<= 1)
            if ((flags & bit) && !m_def.hasFlag(bit))
                m_added |= bit;
        m_def.turnOn(m_added);
    }
    ~FlagsOn() { m_def.turnOff(m_added); }
    // A copy would turn the same bits off a second time, possibly while another guard still relies
    // on them.
    FlagsOn(const FlagsOn&) = delete;
    FlagsOn& operator=(const FlagsOn&) = delete;

private:
    // Held by reference, so the definition has to outlive the guard.
    db::AttributeDef& m_def;
    int m_added = 0;
};

class AttributeAnimationTest : public SceneTreeFixture {
protected:
    void SetUp() override
    {
        SceneTreeFixture::SetUp();
        // The animatable test creates an XMatrixConversion to get an attribute whose value is
        // computed, and its type has to be known to the scene first.
        scene().CoreModule().Register(new XMatrixConversionDef);
    }
    XTransform ball()
    {
        XTransform t(scene().CreateObject(XTransform::TypeID));
        t.SetName(L"ball");
        return t;
    }
    // Sets the input at which SetKeyframe() without arguments places its key.
    void setTime(float time) { scene().SceneSettings().Time().SetFloat(time); }
};

TEST_F(AttributeAnimationTest, WhichAttributesAreAnimatable)
{
    XTransform t = ball();
    XAttribute animated = t.TranslationY();
    // Keyed before the checks to show that an attribute already driven by a curve still counts as
    // animatable, unlike the computed output, which is refused.
    animated.SetKeyframe(0.0f, 1.0f);
    ASSERT_TRUE(animated.IsAnimated());

    XAttribute array = t.AddFloatAttribute(L"samples", 0.0f, -1.0f, 1.0f, true);
    XAttribute hidden = t.AddFloatAttribute(L"hidden");
    XAttribute readOnly = t.AddFloatAttribute(L"readOnly");
    XAttribute unmarked = t.AddFloatAttribute(L"unmarked");
    XAttribute marked = t.AddFloatAttribute(L"marked");
    const XAttribute computed = XMatrixConversion(scene().CreateObject(XMatrixConversion::TypeID)).TranslationX();
    // The array, flag 512, read-only and computed cases get flag 64 as well. Their refusal then
    // comes from the property under test and not from a missing flag; only the unmarked float goes
    // without it.
    const FlagsOn guards[] = {{array, kAnimatable}, {hidden, kAnimatable | 512}, {readOnly, kAnimatable | 16},
                              {marked, kAnimatable}, {computed, kAnimatable}};

    struct Case {
        const char* what;
        XAttribute attribute;
        bool animatable;
    };
    for (const Case& c : std::vector<Case>{{"float array", array, false},
                                           {"flag 512", hidden, false},
                                           {"read-only", readOnly, false},
                                           {"no flag 64", unmarked, false},
                                           {"computed output", computed, false},
                                           {"marked float", marked, true},
                                           {"animated float", animated, true},
                                           {"boolean channel", t.Visible(), true},
                                           {"matrix", t.LocalMatrix(), false},
                                           {"empty handle", XAttribute(), false}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.attribute.IsAnimatable(), c.animatable);
    }
}

TEST_F(AttributeAnimationTest, CreateAnimationMakesOneChildCurveFedByTheSceneTime)
{
    XTransform t = ball();
    XAttribute channel = t.TranslationX();
    const XAnimation animation = channel.CreateAnimation();
    ASSERT_TRUE(animation.IsValid());
    // The attribute's id in the name keeps apart the curves of several channels, which are all
    // children of the same object.
    EXPECT_EQ(animation.Name(), L"animation" + std::to_wstring(channel.AttributeID()));
    EXPECT_EQ(animation.Parent(), t);
    EXPECT_EQ(animation.InputUnits().Integer(), 12);
    EXPECT_EQ(animation.OutputUnits().Integer(), channel.Units());
    // The chain runs from the scene time into the curve's input and from the curve's output into
    // the channel, so a change of time reaches the channel without any further call.
    EXPECT_EQ(channel.InputAttribute(), animation.OutputValue());
    EXPECT_EQ(animation.InputValue().InputAttribute(), scene().SceneSettings().Time());
    EXPECT_EQ(channel.Animation(), animation);
    EXPECT_EQ(channel.CreateAnimation(), animation) << "one animation per attribute";
    EXPECT_EQ(t.ChildCount(), 1);

    EXPECT_FALSE(XAttribute().CreateAnimation().IsValid());
}

TEST_F(AttributeAnimationTest, SetKeyframeKeysThePresentValueAtTheSceneTime)
{
    XTransform t = ball();
    setTime(0.5f);
    t.SetVisible(true);
    // Without arguments both halves of the key are looked up: the input is the scene time, 0.5,
    // and the output is the attribute's present value. True is stored as 1.0 and gets
    // interpolation 0, while the float below gets 1.
    t.Visible().SetKeyframe();
    XAnimation visibility = t.Visible().Animation();
    ASSERT_EQ(visibility.KeyframeCount(), 1);
    EXPECT_EQ(visibility.KeyframeInputValues().Float(0), 0.5f);
    EXPECT_EQ(visibility.KeyframeOutputValues().Float(0), 1.0f);
    EXPECT_EQ(visibility.KeyframeInterpolations().Enumeration(0), 0) << "a Boolean steps";

    t.TranslationX().SetFloat(2.5f);
    t.TranslationX().SetKeyframe();
    const XAnimation translation = t.TranslationX().Animation();
    ASSERT_EQ(translation.KeyframeCount(), 1);
    EXPECT_EQ(translation.KeyframeOutputValues().Float(0), 2.5f);
    EXPECT_EQ(translation.KeyframeInterpolations().Enumeration(0), 1);

    XAttribute notAnimatable = t.AddFloatAttribute(L"plain");
    // Keying an attribute that may not be animated is refused quietly: no curve is made for it.
    notAnimatable.SetKeyframe(0.0f, 1.0f);
    EXPECT_FALSE(notAnimatable.IsAnimated());
}

TEST_F(AttributeAnimationTest, DeleteAnimationKeepsTheValueAndASharedCurve)
{
    XTransform t = ball();
    XAttribute x = t.TranslationX();
    // Two keys of equal value make the curve 3 all the way between them, so the value kept after
    // the deletion does not hang on the exact scene time.
    x.SetKeyframe(0.0f, 3.0f);
    x.SetKeyframe(1.0f, 3.0f);
    XAnimation alone = x.Animation();
    x.DeleteAnimation();
    EXPECT_FALSE(x.IsAnimated());
    EXPECT_FALSE(alone.IsValid()) << "a curve that drives nothing goes";
    EXPECT_EQ(x.Float(), 3.0f);

    XAttribute y = t.TranslationY();
    XAttribute z = t.TranslationZ();
    y.SetKeyframe(0.0f, 4.0f);
    const XAnimation shared = y.Animation();
    // Feeds z from the curve made for y. Deleting y's animation then only cuts y loose and keeps
    // its value of 4, because a curve is removed only when it no longer drives anything.
    ASSERT_TRUE(z.ConnectInputTo(shared.OutputValue()));
    y.DeleteAnimation();
    EXPECT_FALSE(y.IsAnimated());
    EXPECT_TRUE(shared.IsValid()) << "it still drives z";
    EXPECT_EQ(z.Animation(), shared);
    EXPECT_EQ(y.Float(), 4.0f);

    XAttribute empty = t.ScaleX();
    empty.CreateAnimation();
    // Removes a curve that has no keys, such as the one CreateAnimation has just made.
    empty.DeleteEmptyAnimation();
    EXPECT_FALSE(empty.IsAnimated());
}

TEST_F(AttributeAnimationTest, ClearingAnObjectLeavesNoCurveInItsTree)
{
    XTransform root = ball();
    XTransform child(scene().CreateObject(XTransform::TypeID, root));
    // Curves are made at two levels and of several kinds: a float on the root, a rotation and a
    // Boolean on the child. Clearing the root must reach all of them.
    root.TranslationX().SetKeyframe(0.0f, 1.0f);
    child.RotationZ().SetKeyframe();
    child.Visible().SetKeyframe(0.0f, 1.0f);
    ASSERT_TRUE(root.IsAnimated());
    ASSERT_TRUE(child.IsAnimated());

    XObject top = root;
    scene().ClearAnimation(top);
    KQutils::Vector<XObject> curves;
    root.DescendantObjects(curves, XAnimation::TypeID, IsObjectType);
    EXPECT_TRUE(curves.empty());
    // The search above covers only what lies below root. This one covers the whole scene, so a
    // curve that was cut from the tree but left alive would show up here.
    scene().Objects(XAnimation::TypeID, IsObjectType, curves);
    EXPECT_TRUE(curves.empty()) << "the shared rotation curve goes too";
    EXPECT_FALSE(child.IsAnimated());
    EXPECT_FALSE(child.Visible().IsAnimated());
}

} // namespace attribute_animation_test
} // namespace KQX::test
