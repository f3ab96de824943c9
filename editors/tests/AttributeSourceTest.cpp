/*
 * Exercises XAttributeSource, a row that stands for the same attribute of several objects. A read
 * gives the value of the attribute added last, a write goes to all of them, and the flags for
 * differing, animated, connected and editable are combined over the whole set. The first fixture
 * builds rows without an owner over the members of plain test objects. The second builds them over
 * joints of a scene, with caches as their owner, for the tests of units, keys, undo and the
 * display filter. Many checks read a value first and ask for the flags after it.
 */
#include "core/animation/XKeyframe.h"
#include "core/application/XApplication.h"
#include "core/application/XObservers.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XJoint.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XTransform.h"
#include "core/tests/AttributeValuesFixture.h"
#include "database/attributes/AttributeDef.h"
#include "database/nodes/Node.h"
#include "scenegraph/scene/Node.h"
#include "editors/tests/EditorFixture.h"
#include "editors/attributes/XAttributeSource.h"
#include "platform/kqutils/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace AttributeSourceTest {

using KQX::XAttribute;
using KQXUI::XAttributeSource;

class AttributeSourceTest : public KQX::test::AttributeValuesFixture {
protected:
    /// A source over the member `name` of "values" and of each of `others`.
    XAttributeSource source(const wchar_t* name, std::initializer_list<KQX::XObject> others = {})
    {
        // The first argument is the owner, null here; the scene fixture further down passes its
        // caches instead.
        XAttributeSource made(nullptr, member(name), false);
        // The order of `others` matters, because the attribute added last is the one whose value
        // the row reads.
        for (const KQX::XObject& other : others)
            made.addAttribute(XAttribute(other, std::wstring(name)));
        return made;
    }
};

TEST_F(AttributeSourceTest, TheKindDecidesTheRowTypeAndWhetherARowIsMade)
{
    // Placement is a matrix, yet it has the string type, because its row shows the name of its
    // input object as text. The kinds that give TypeNone get no visible row.
    const struct {
        const wchar_t* member;
        int type;
        bool shown;
    } cases[] = {
        {L"Count", wxUtils::TypeInteger, true},      {L"Flag", wxUtils::TypeBoolean, true},
        {L"Mode", wxUtils::TypeEnumeration, true},   {L"Length", wxUtils::TypeFloat, true},
        {L"Label", wxUtils::TypeString, true},       {L"Placement", wxUtils::TypeString, true},
        {L"Precise", wxUtils::TypeNone, false},      {L"Offset", wxUtils::TypeNone, false},
        {L"Spin", wxUtils::TypeNone, false},         {L"Target", wxUtils::TypeNone, false},
    };
    for (const auto& c : cases) {
        XAttributeSource row = source(c.member);
        EXPECT_EQ(row.getType(), c.type) << KQutils::wstringToString(c.member);
        EXPECT_EQ(row.isShown(), c.shown) << KQutils::wstringToString(c.member);
        std::wstring label;
        EXPECT_TRUE(row.getName(label));
        // The label is the display name, while the path keeps the member name as it was passed in.
        EXPECT_EQ(label, member(c.member).DisplayName());
        EXPECT_EQ(row.LocalPathName(), c.member);
    }
}

TEST_F(AttributeSourceTest, ARowShowsTheLastValueAndAnEditReachesEveryObject)
{
    const KQX::XObject other = another(L"other");
    // With 1 on the first object and 2 on the other, the row reads 2 and reports multiple values.
    // Writing 3 through the row makes both 3, and the flag falls.
    member(L"Length").SetFloat(1.0f);
    XAttribute(other, L"Length").SetFloat(2.0f);
    XAttributeSource row = source(L"Length", {other});

    float value = 0;
    std::wstring units;
    ASSERT_TRUE(row.getFloatValue(value, units));
    EXPECT_EQ(value, 2.0f);
    EXPECT_TRUE(row.hasMultipleValues());

    EXPECT_TRUE(row.setFloatValue(3.0f));
    EXPECT_EQ(member(L"Length").Float(), 3.0f);
    EXPECT_EQ(XAttribute(other, L"Length").Float(), 3.0f);
    ASSERT_TRUE(row.getFloatValue(value, units));
    EXPECT_EQ(value, 3.0f);
    EXPECT_FALSE(row.hasMultipleValues());
}

TEST_F(AttributeSourceTest, EveryKindReadsDiffersAndWritesThroughItsOwnCalls)
{
    const KQX::XObject other = another(L"other");
    // "values" keeps the defaults (0, false, 1, ""), "other" differs.
    const auto differ = [&other] {
        XAttribute(other, L"Count").SetInteger(5);
        XAttribute(other, L"Flag").SetBoolean(true);
        XAttribute(other, L"Mode").SetEnumeration(0);
        XAttribute(other, L"Label").SetString(L"right");
    };

    struct Case {
        const wchar_t* member;
        std::function<void(XAttributeSource&)> checkRead; ///< the other object's value
        std::function<void(XAttributeSource&)> write;     ///< one value for both
        // Asked of each object's attribute separately, so a write that reached just one of them
        // fails the test.
        std::function<bool(const XAttribute&)> written;
    };
    // Mode appears twice because it can be written by index and by name; index 1 and "constant"
    // are the same choice, so both writes must end at 1.
    const Case cases[] = {
        {L"Count", [](XAttributeSource& s) { int v = 0; s.getIntegerValue(v); EXPECT_EQ(v, 5); },
         [](XAttributeSource& s) { s.setIntegerValue(-7); }, [](const XAttribute& a) { return a.Integer() == -7; }},
        {L"Flag", [](XAttributeSource& s) { bool v = false; s.getBooleanValue(v); EXPECT_TRUE(v); },
         [](XAttributeSource& s) { s.setBooleanValue(false); }, [](const XAttribute& a) { return !a.Boolean(); }},
        {L"Mode",
         [](XAttributeSource& s) {
             // Starts at -1 so that a getter that wrote nothing cannot pass for the expected index
             // 0.
             int index = -1;
             std::wstring text;
             s.getEnumerationIndex(index);
             s.getEnumerationValue(text);
             EXPECT_EQ(index, 0);
             // The text is the display form of the choice, not its raw name, so the expected value
             // goes through the same conversion.
             EXPECT_EQ(text, XAttribute::ConvertToDisplayName(L"linearCoupled"));
         },
         [](XAttributeSource& s) { int index = 1; s.setEnumerationIndex(index); },
         [](const XAttribute& a) { return a.Enumeration() == 1; }},
        {L"Mode", [](XAttributeSource& s) { int index = -1; s.getEnumerationIndex(index); EXPECT_EQ(index, 0); },
         [](XAttributeSource& s) { s.setEnumerationValue(L"constant"); },
         [](const XAttribute& a) { return a.Enumeration() == 1; }},
        {L"Label", [](XAttributeSource& s) { std::wstring v; s.getStringValue(v); EXPECT_EQ(v, L"right"); },
         [](XAttributeSource& s) { s.setStringValue(L"both"); }, [](const XAttribute& a) { return a.String() == L"both"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KQutils::wstringToString(c.member));
        // Repeated for each case because the write before it may have left both objects equal.
        // After the first Mode case both hold 1; this puts the other object back to 0, so that the
        // second Mode case again starts from 1 and 0.
        differ();
        XAttributeSource row = source(c.member, {other});
        c.checkRead(row);
        EXPECT_TRUE(row.hasMultipleValues());
        c.write(row);
        EXPECT_TRUE(c.written(member(c.member)));
        EXPECT_TRUE(c.written(XAttribute(other, std::wstring(c.member))));
        EXPECT_FALSE(row.hasMultipleValues());
    }

    // The list starts with an entry that is no choice of Mode, which shows that the getter
    // replaces the contents and does not append to them.
    std::vector<std::wstring> choices{L"stale"};
    XAttributeSource modes = source(L"Mode");
    modes.getEnumerationValues(choices);
    EXPECT_EQ(choices, member(L"Mode").EnumerationDisplayStrings());
}

TEST_F(AttributeSourceTest, AMatrixRowNamesItsInputObjectReadOnly)
{
    const KQX::XObject driver = another(L"driver");
    // Without an input the row reads "None". Connecting the matrix changes the text to the name of
    // the driving object, but the row stays read-only in both states.
    XAttributeSource row = source(L"Placement");
    std::wstring text;
    row.getStringValue(text);
    EXPECT_EQ(text, L"None");
    EXPECT_FALSE(row.isEditable());

    ASSERT_TRUE(member(L"Placement").ConnectInputTo(XAttribute(driver, L"Placement")));
    row.getStringValue(text);
    EXPECT_EQ(text, L"driver");
    EXPECT_FALSE(row.isEditable());
    EXPECT_TRUE(row.isConnected());
    EXPECT_FALSE(row.hasMultipleValues());

    // Two matrices never sum up to one text.
    row.addAttribute(XAttribute(driver, L"Placement"));
    row.getStringValue(text);
    EXPECT_TRUE(row.hasMultipleValues());
    EXPECT_FALSE(row.isConnected()) << "the driver's own placement has no input";
}

TEST_F(AttributeSourceTest, NaNAlwaysCountsAsDiffering)
{
    const KQX::XObject other = another(L"other");
    // NaN compares unequal even to itself, so two objects that both hold it still count as
    // different.
    member(L"Length").SetFloat(std::nanf(""));
    XAttribute(other, L"Length").SetFloat(std::nanf(""));
    XAttributeSource row = source(L"Length", {other});
    float value = 0;
    std::wstring units;
    row.getFloatValue(value, units);
    EXPECT_TRUE(row.hasMultipleValues());
}

TEST_F(AttributeSourceTest, RangesReportNoLimits)
{
    XAttributeSource row = source(L"Count"); // the attribute itself has limits -100 .. 100
    // Each output starts at something other than the expected result (1 for 0, true for false), so
    // the checks hold only if the call writes all four.
    int minimum = 1, maximum = 1;
    bool hasMinimum = true, hasMaximum = true;
    EXPECT_TRUE(row.getIntegerRange(minimum, maximum, hasMinimum, hasMaximum));
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 0);
    EXPECT_FALSE(hasMinimum || hasMaximum);
    float low = 1, high = 1;
    // The integer call has just cleared both flags, so they are raised again before the float
    // call. It is asked of the same integer row and must succeed as well.
    hasMinimum = hasMaximum = true;
    EXPECT_TRUE(row.getFloatRange(low, high, hasMinimum, hasMaximum));
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 0.0f);
    EXPECT_FALSE(hasMinimum || hasMaximum);
}

TEST_F(AttributeSourceTest, UnifyingCopiesTheLastObjectsValue)
{
    const KQX::XObject second = another(L"second");
    const KQX::XObject third = another(L"third");
    member(L"Count").SetInteger(1);
    XAttribute(second, L"Count").SetInteger(2);
    XAttribute(third, L"Count").SetInteger(3);

    XAttributeSource alone = source(L"Count");
    // Set by hand so that a refresh of the row, which would clear the flag, can be noticed.
    alone.setDirty(true);
    alone.unifyValues();
    EXPECT_EQ(member(L"Count").Integer(), 1);
    EXPECT_TRUE(alone.isDirty()) << "one attribute: nothing done, not even a refresh";

    XAttributeSource row = source(L"Count", {second, third});
    // The values 1, 2 and 3 all become 3, the one of the object added last. The flags are checked
    // straight afterwards, without a read in between.
    row.unifyValues();
    EXPECT_EQ(member(L"Count").Integer(), 3);
    EXPECT_EQ(XAttribute(second, L"Count").Integer(), 3);
    EXPECT_FALSE(row.hasMultipleValues());
    EXPECT_FALSE(row.isDirty());
}

TEST_F(AttributeSourceTest, DisconnectingCutsEveryInput)
{
    const KQX::XObject driver = another(L"driver");
    const KQX::XObject other = another(L"other");
    // The row reports a connection only when each of its attributes has an input, so both are
    // connected, here to the same driver.
    ASSERT_TRUE(member(L"Count").ConnectInputTo(XAttribute(driver, L"Count")));
    ASSERT_TRUE(XAttribute(other, L"Count").ConnectInputTo(XAttribute(driver, L"Count")));
    XAttributeSource row = source(L"Count", {other});
    EXPECT_TRUE(row.isConnected());
    row.disconnectInputs();
    EXPECT_FALSE(member(L"Count").IsConnectedInput());
    EXPECT_FALSE(XAttribute(other, L"Count").IsConnectedInput());
    EXPECT_FALSE(row.isConnected());
}

/// Sources over joints of the scene, owned by caches of the scene.
class AttributeSourceSceneTest : public KQXUI::test::EditorFixture {
protected:
    XAttributeSource jointSource(const std::wstring& name)
    {
        // The row gets the address of the fixture's caches. Rows are locals of a test body and so
        // are gone before TearDown resets the caches.
        XAttributeSource made(&*caches, first.Attribute(name), false);
        made.addAttribute(second.Attribute(name));
        return made;
    }
    void SetUp() override
    {
        // The base set-up goes first: the caches are built on the scene it prepares, and make()
        // needs the definitions it registers.
        EditorFixture::SetUp();
        caches.emplace(scene());
        first = make(KQX::XJoint::TypeID, L"first");
        second = make(KQX::XJoint::TypeID, L"second");
    }
    void TearDown() override
    {
        // Released before the base fixture tears down, in the reverse order of SetUp.
        caches.reset();
        EditorFixture::TearDown();
    }

    // Optional because the caches take the scene in their constructor and so cannot be made until
    // the base SetUp has run.
    std::optional<KQXUI::test::CachesProbe> caches;
    KQX::XObject first;
    KQX::XObject second;
};

TEST_F(AttributeSourceSceneTest, AnimatedAndConnectedHoldOnlyWhenTheyHoldForAll)
{
    XAttributeSource row = jointSource(L"TranslationX");
    float value = 0;
    std::wstring units;
    row.getFloatValue(value, units);
    // Compared with the scene's own text for this attribute's unit and not with a fixed string, so
    // the check does not depend on which units the scene uses.
    EXPECT_EQ(units, scene().Units(first.Attribute(L"TranslationX").Units()));
    EXPECT_FALSE(row.isAnimated());

    {
        KQX::XChangeBlock block(scene(), L"key first");
        first.Attribute(L"TranslationX").SetKeyframe();
    }
    row.getFloatValue(value, units);
    EXPECT_FALSE(row.isAnimated()) << "one of two is animated";
    EXPECT_FALSE(row.isConnected());

    {
        KQX::XChangeBlock block(scene(), L"key both");
        // Keys both attributes, including the one that already has a key from the block before.
        row.setKeyframes();
    }
    EXPECT_TRUE(row.isAnimated());
    EXPECT_TRUE(row.isConnected()) << "an animation feeds each input";
    EXPECT_TRUE(second.Attribute(L"TranslationX").IsAnimated());

    {
        KQX::XChangeBlock block(scene(), L"clear");
        row.clearKeyframes();
    }
    EXPECT_FALSE(row.isAnimated());
    EXPECT_FALSE(first.Attribute(L"TranslationX").IsAnimated());
    EXPECT_FALSE(second.Attribute(L"TranslationX").IsAnimated());
}

/// Asks every scene change whether the row changed, both ways.
class ChangeQuestions : public KQX::XSceneObserver {
public:
    explicit ChangeQuestions(const XAttributeSource& row) : m_row(row)
    {
        // Registered for the whole life of the object; the destructor takes it off again, so the
        // application is not left with a pointer to a destroyed observer.
        KQX::XApplication::Instance().AddSceneObserver(this);
    }
    ~ChangeQuestions() override { KQX::XApplication::Instance().RemoveSceneObserver(this); }
    void OnSceneChanged(const KQX::XSceneChange& change, bool) override
    {
        const auto& held = m_row.Attributes();
        // The expected answer comes from the handles: the row has changed as soon as one of its
        // attributes has.
        const bool each = std::any_of(held.begin(), held.end(),
                                      [&change](const XAttribute& a) { return change.IsAttributeChanged(a); });
        // The comparison yields a bool, so each change on which the two answers differ adds 1. The
        // test wants the sum to stay at 0.
        disagreements += m_row.isChangedIn(change.Changes()) != each;
        changed += each;
    }
    int disagreements = 0;
    // Changes that did touch the row. The test wants this above 0 at the end, since agreement on
    // changes that never concern the row would prove little.
    int changed = 0;

private:
    // Held by reference, so the row must outlive the observer. In the test below the row is
    // declared first and is therefore destroyed last.
    const XAttributeSource& m_row;
};

// A row keeps its combined flags and its attributes resolved until
// XAttribute::RelationsStamp moves: after every structural change below the
// flags equal those combined afresh from each attribute's own answers, and
// every change set's answer to "did the row change" equals the handles'.
TEST_F(AttributeSourceSceneTest, KeptFlagsAndChangeQuestionsAgreeWithTheHandlesAfterStructuralChanges)
{
    const KQX::XObject third = make(KQX::XJoint::TypeID, L"third");
    const KQX::XObject driver = make(KQX::XJoint::TypeID, L"driver");
    const std::wstring name = L"Weight";
    for (const KQX::XObject& object : {first, second, third}) {
        KQX::XChangeBlock block(scene(), L"add");
        object.getNode()->addDynamicFloat(name, 0, -10, 10);
    }
    const auto attribute = [&name](const KQX::XObject& object) { return object.Attribute(name); };
    XAttributeSource row(&*caches, attribute(first), false);
    row.addAttribute(attribute(second));
    row.addAttribute(attribute(third));
    // Each definition is the dynamic attribute's own: locking one locks no other.
    const auto lock = [&](const KQX::XObject& object, bool locked) {
        // Edits the definition in place and outside any change block, so the two lock steps check
        // that the kept flags follow a change made that way too.
        db::AttributeDef& def = object.Attribute(name).getAttribute()->getDef();
        locked ? def.turnOn(16) : def.turnOff(16);
    };
    const auto inBlock = [this](const wchar_t* label, const std::function<void()>& edit) {
        KQX::XChangeBlock block(scene(), label);
        edit();
    };

    // The steps build on one another, so their order matters. The undo brings back the animation
    // that "unkey one" removed and the redo removes it again; "undo the disconnection" likewise
    // needs the block just before it. A step put in between would change what they revert.
    const struct Step {
        const char* label;
        std::function<void()> change;
    } steps[] = {
        {"nothing changed", [] {}},
        {"key one", [&] { inBlock(L"key", [&] { attribute(first).SetKeyframe(); }); }},
        {"key all", [&] { inBlock(L"key", [&] { row.setKeyframes(); }); }},
        {"unkey one", [&] { inBlock(L"unkey", [&] { attribute(second).ClearAnimation(); }); }},
        {"undo the unkey", [&] { scene().Undo(); }},
        {"redo the unkey", [&] { scene().Redo(); }},
        {"unkey all", [&] { inBlock(L"unkey", [&] { row.clearKeyframes(); }); }},
        {"connect all",
         [&] {
             inBlock(L"connect", [&] {
                 for (const KQX::XObject& object : {first, second, third})
                     attribute(object).ConnectInputTo(attribute(driver));
             });
         }},
        {"disconnect one", [&] { inBlock(L"cut", [&] { attribute(third).DisconnectInput(); }); }},
        {"connect in a cancelled block",
         [&] {
             // Cancelling takes the connection back, so the third joint is again without an input,
             // as "disconnect one" left it. The row must not keep the state it could have seen
             // while the block was open.
             scene().BeginChangeBlock();
             attribute(third).ConnectInputTo(attribute(driver));
             scene().CancelChangeBlock();
         }},
        {"disconnect all", [&] { inBlock(L"cut", [&] { row.disconnectInputs(); }); }},
        {"undo the disconnection", [&] { scene().Undo(); }},
        {"edit a value", [&] { inBlock(L"edit", [&] { attribute(second).SetFloat(3.0f); }); }},
        {"lock one", [&] { lock(second, true); }},
        {"unlock it", [&] { lock(second, false); }},
    };
    // Created after the attributes have been added, so that its counts cover the steps alone.
    ChangeQuestions questions(row);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        step.change();
        float value = 0;
        std::wstring units;
        row.getFloatValue(value, units);
        // Each flag starts as true, and one attribute that fails turns it off for the row. A
        // matrix counts as not editable even when its handle says that it is.
        bool animated = true, connected = true, editable = true;
        // Over the row's own handles: from the first undo on, one of them
        // is invalid, which the kept flags must follow too.
        for (const XAttribute& held : row.Attributes()) {
            animated = animated && held.IsAnimated();
            connected = connected && held.IsConnectedInput();
            editable = editable && held.IsEditable() && !held.IsMatrix();
        }
        EXPECT_EQ(row.isAnimated(), animated);
        EXPECT_EQ(row.isConnected(), connected);
        EXPECT_EQ(row.isEditable(), editable);
        // Looks the attribute up again by name and does not use the row's handle, which may have
        // become invalid after an undo. The third joint was added last, so its value is the one
        // the row shows.
        EXPECT_EQ(value, attribute(third).DisplayFloat());
        EXPECT_EQ(questions.disagreements, 0);
    }
    EXPECT_GT(questions.changed, 0);
}

TEST_F(AttributeSourceSceneTest, KeyingSkipsAttributesThatCannotBeAnimated)
{
    XAttributeSource row = jointSource(L"BoneRadius");
    // Checked first, because with an attribute that can be animated the test would say nothing
    // about skipping.
    ASSERT_FALSE(first.Attribute(L"BoneRadius").IsAnimatable());
    {
        KQX::XChangeBlock block(scene(), L"key");
        row.setKeyframes();
    }
    EXPECT_FALSE(first.Attribute(L"BoneRadius").IsAnimated());
    EXPECT_FALSE(second.Attribute(L"BoneRadius").IsAnimated());
    EXPECT_FALSE(row.isAnimated());
}

// A value typed into an animated channel at a frame without a key: the
// channel shows it there, at once and after the time moved away and back
// (a key at that frame), and keeps its key elsewhere; a rotation keyed as
// one rotation curve (Set Key's way) keeps its other angles.
TEST_F(AttributeSourceSceneTest, AValueTypedIntoAnAnimatedChannelIsKeyedAtTheFrame)
{
    struct Case {
        const char* name;
        const wchar_t* channel;
        int rotationInterpolation; // 0 one rotation curve, 1 a curve per angle
    };
    const Case cases[] = {
        {"translation", L"TranslationY", 0},
        {"rotation as one curve", L"RotationX", 0},
        {"rotation as Euler curves", L"RotationX", 1},
    };
    KQX::XAttribute time = scene().SceneSettings().Time();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const KQX::XObject& joint : {first, second}) {
            // The same two joints serve all three cases. Clearing first keeps a curve from the
            // case before from driving the channel when 0 is written to it.
            KQX::XTransform(joint).ClearAnimation();
            joint.Attribute(c.channel).SetFloat(0.0f);
            // Has to precede SetKeyframe, so that the rotation is keyed in the way the case asks
            // for.
            KQX::XTransform(joint).RotationInterpolation().SetEnumeration(c.rotationInterpolation);
        }
        time.SetFloat(0.0f);
        for (const KQX::XObject& joint : {first, second})
            joint.Attribute(c.channel).SetKeyframe();
        ASSERT_TRUE(first.Attribute(c.channel).IsAnimated());
        // The time attribute takes seconds, so the frame number is divided by the frame rate:
        // frame 24 is 1 second at 24 frames per second and 0.8 at 30.
        const float frame24 = 24.0f / scene().SceneSettings().FrameRate().Float();
        time.SetFloat(frame24);
        XAttributeSource row = jointSource(c.channel);
        {
            KQX::XChangeBlock block(scene(), L"Set Attribute");
            EXPECT_TRUE(row.setFloatValue(45.0f));
        }
        for (const KQX::XObject& joint : {first, second}) {
            EXPECT_NEAR(joint.Attribute(c.channel).AsDisplayFloat(), 45.0f, 1e-3) << "shown at once";
            // Going to another frame and back makes the channel take its value from the curve
            // again, so a 45 that was set but not keyed would not survive it.
            time.SetFloat(0.0f);
            EXPECT_NEAR(joint.Attribute(c.channel).AsDisplayFloat(), 0.0f, 1e-3) << "the key at frame 0 kept";
            // This also leaves the time at frame 24 for the next joint, whose first check expects
            // to be there.
            time.SetFloat(frame24);
            EXPECT_NEAR(joint.Attribute(c.channel).AsDisplayFloat(), 45.0f, 1e-3) << "keyed at frame 24";
            // With one rotation curve a key holds all three angles, so an edit of X has to write Y
            // and Z back unchanged. In the translation case nothing should touch them either.
            EXPECT_NEAR(joint.Attribute(L"RotationY").Float(), 0.0f, 1e-5);
            EXPECT_NEAR(joint.Attribute(L"RotationZ").Float(), 0.0f, 1e-5);
        }
    }
}

TEST_F(AttributeSourceSceneTest, RowsFollowTheDisplayFilterOfTheirOwner)
{
    // BoneRadius is listed beneath BoneStyle and 'NoSuchStyle', and its row is hidden once this
    // filter is in force. TranslationX is not mentioned in the table and stays visible.
    runLua(L"AttributeEditor = { RelatedAttributes = { Joint = function() return {"
           L"  { 'BoneStyle', { 'NoSuchStyle', { 'BoneRadius' } } } } end } }");
    XAttributeSource row = jointSource(L"BoneRadius");
    // Defining the Lua function has no effect by itself; the filter applies after
    // initializeDisplayFilter has been called for the type.
    EXPECT_TRUE(row.isShown());
    caches->initializeDisplayFilter(L"Joint");
    // The row was made before the filter was read and follows it all the same, so whether it is
    // shown is not fixed at construction.
    EXPECT_FALSE(row.isShown());
    EXPECT_TRUE(jointSource(L"TranslationX").isShown());
}

} // namespace AttributeSourceTest
