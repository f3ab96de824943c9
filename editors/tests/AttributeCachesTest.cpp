/*
 * Checks what the attribute editor's caches gather from a scene: the objects shown, a record per
 * object type, the attribute sources of each type, and the filter that hides governed attributes.
 * Most tests arrange objects, selection, display mode or the Lua table AttributeEditor first, then
 * call load() and read the result back, because a later change to the arrangement is picked up by
 * the next load(). The filter test fills its rules through initializeDisplayFilter instead, and
 * the last test asks the caches from within scene notifications. The scene, the selection and the
 * probe are shared through the fixture.
 */
#include "editors/tests/EditorFixture.h"

#include "core/application/XApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XJoint.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTool.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTransformObjects.h"
#include "platform/kqutils/StringUtils.h"

#include <functional>
#include <optional>

namespace AttributeCachesTest {

using KQX::XObject;
using KQXUI::XAttributeEditorSettings;
using KQXUI::test::CachesProbe;
using Names = std::vector<std::wstring>;

class AttributeCachesTest : public KQXUI::test::EditorFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the probe is built from scene(); that is also why the probe
        // is an optional, filled here and not at construction.
        EditorFixture::SetUp();
        caches.emplace(scene());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the probe goes while the scene it was built on is still up.
        caches.reset();
        EditorFixture::TearDown();
    }

    std::optional<CachesProbe> caches;

    /// A transform whose world matrix drives the target of a new physics
    /// constraint "constraint".
    XObject transformDrivingConstraint(const std::wstring& name)
    {
        // Both objects exist before the block opens, so the block holds the connection alone. It
        // closes as the function returns, and the caller selects a transform that is already
        // connected.
        const XObject transform = make(KQX::XTransform::TypeID, name);
        const KQX::XPhysicsConstraint constraint(make(KQX::XPhysicsConstraint::TypeID, L"constraint"));
        KQX::XChangeBlock block(scene(), L"connect");
        EXPECT_TRUE(KQX::XTransform(transform).WorldMatrix().ConnectOutputTo(constraint.TargetInputMatrix()));
        return transform;
    }
};

TEST_F(AttributeCachesTest, TheSelectionBringsItsCompanions)
{
    // Each case makes its objects and selects them; the cache lists the
    // shown objects in order.
    const struct {
        // Names the case in a failure's trace, since all cases share the same expectations.
        const char* what;
        std::function<void()> arrange;
        Names objects;
        Names records;
    } cases[] = {
        {"a shape comes after its transform",
         [this] {
             // Only the box is selected; its parent "holder" has to be brought in by the load, and
             // ahead of it.
             const XObject holder = make(KQX::XTransform::TypeID, L"holder");
             select({make(KQX::XPrimitive::TypeID, L"box", holder)});
         },
         {L"holder", L"box"},
         {L"Transform x1", L"Shape x1"}},
        {"an IK handle is followed by its solver",
         [this] {
             const KQX::XIKHandle handle(make(KQX::XIKHandle::TypeID, L"handle"));
             const XObject solver = make(KQX::XIKSolver::TypeID, L"solver");
             {
                 // The inner scope ends the change block before the selection is made, so the
                 // solver reference is already set when the caches load.
                 KQX::XChangeBlock block(scene(), L"solver");
                 handle.IKSolverReference().SetObjectRef(solver);
             }
             select({handle});
         },
         {L"handle", L"solver"},
         {L"IKHandle x1", L"IKSolver x1"}},
        {"a transform driving a physics constraint is followed by it",
         [this] { select({transformDrivingConstraint(L"driver")}); },
         {L"driver", L"constraint"},
         {L"Transform x1", L"PhysicsConstraint x1"}},
        {"a transform driving nothing comes alone",
         [this] { select({make(KQX::XTransform::TypeID, L"plain")}); },
         {L"plain"},
         {L"Transform x1"}},
        {"records follow the first appearance of each type",
         [this] {
             const XObject first = make(KQX::XJoint::TypeID, L"first");
             const XObject camera = make(KQX::XCamera::TypeID, L"camera");
             // A braced list is evaluated left to right, so "second" is made last. The camera
             // stands between the joints to show that records group by type: "second" raises the
             // first record to Joint x2 and opens no third one.
             select({first, camera, make(KQX::XJoint::TypeID, L"second")});
         },
         {L"first", L"camera", L"second"},
         {L"Joint x2", L"Camera x1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case keeps the objects of the case before out of the lists compared
        // below.
        newScene();
        c.arrange();
        caches->load();
        EXPECT_EQ(caches->objectNames(), c.objects);
        EXPECT_EQ(caches->recordSummary(), c.records);
    }
}

TEST_F(AttributeCachesTest, NeitherTheOriginNorAnEmptyHandleIsCached)
{
    const XObject joint = make(KQX::XJoint::TypeID, L"joint");
    caches->addObject(scene().Origin());
    caches->addObject(XObject());
    // The joint proves that the two calls before it were ignored one by one and did not stop the
    // cache from taking objects.
    caches->addObject(joint);
    EXPECT_EQ(caches->objectNames(), (Names{L"joint"}));
}

TEST_F(AttributeCachesTest, ToolModeShowsTheToolAndTheSelectionsControllers)
{
    const XObject first = make(KQX::XJoint::TypeID, L"first");
    const XObject second = make(KQX::XJoint::TypeID, L"second");
    const XObject box = make(KQX::XPrimitive::TypeID, L"box");
    select({first, box, second});
    setDisplayMode(XAttributeEditorSettings::ActiveTool);

    // The controllers of the selection, each once, in the order found.
    std::vector<KQX::XObjectController*> expected;
    // The search covers the whole list, so a repeated controller is dropped even when another lies
    // between. If both joints gave controller A and the box gave B, the list would be A, B.
    for (const XObject& object : {first, box, second})
        if (KQX::XObjectController* controller = scene().FindObjectController(object))
            if (std::find(expected.begin(), expected.end(), controller) == expected.end())
                expected.push_back(controller);
    // With no controllers the size check would compare 0 with 0 and the loop below would check
    // nothing.
    ASSERT_FALSE(expected.empty());

    scene().SetActiveTool(1u); // select: no settings of its own
    caches->load();
    // Asserted, not expected, because the loop indexes AllObjects() up to expected.size().
    ASSERT_EQ(caches->AllObjects().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(caches->AllObjects()[i].Is(*expected[i])) << i;
        EXPECT_TRUE(caches->AllObjects()[i].SupportsType(KQX::XObjectController::TypeID)) << i;
    }

    scene().SetActiveTool(3u); // move
    caches->load();
    // The tool takes index 0 and the controllers follow it, hence one object more than with the
    // select tool.
    ASSERT_EQ(caches->AllObjects().size(), expected.size() + 1);
    EXPECT_TRUE(caches->AllObjects()[0].Is(scene().MoveTool()));
    EXPECT_EQ(caches->ObjectRecords().front().objectType, L"MoveTool");
}

TEST_F(AttributeCachesTest, CommandModeShowsTheActiveCommandsSettings)
{
    select({make(KQX::XJoint::TypeID, L"joint")});
    setDisplayMode(XAttributeEditorSettings::ActiveCommand);
    app().SetActiveCommandName(L"CreateJoint");
    caches->load();
    // The selected joint must not show up: in this mode the command's settings are the whole list.
    ASSERT_EQ(caches->AllObjects().size(), 1u);
    EXPECT_TRUE(caches->AllObjects()[0].Is(options(L"CreateJoint")));

    // A name without settings must also clear what the load before had cached, not leave the old
    // command's settings standing.
    app().SetActiveCommandName(L"NoSuchCommand");
    caches->load();
    EXPECT_TRUE(caches->AllObjects().empty());
}

TEST_F(AttributeCachesTest, RelatedObjectsComeFromTheScriptTable)
{
    const XObject joint = make(KQX::XJoint::TypeID, L"joint");
    const XObject other = make(KQX::XJoint::TypeID, L"other");
    const XObject camera = make(KQX::XCamera::TypeID, L"camera");
    // The Lua function ignores the id it is given and returns the same three ids for each joint:
    // the camera, 999999 (meant to name no object) and "other".
    runLua(L"AttributeEditor = { RelatedObjects = { Joint = function(id) return { " +
           std::to_wstring(camera.ObjectID()) + L", 999999, " + std::to_wstring(other.ObjectID()) +
           L" } end } }");
    select({joint, other});
    caches->load();
    // Each selected joint relates the camera and "other"; an id naming
    // nothing is skipped; an object listed twice is held twice.
    EXPECT_EQ(caches->objectNames(), (Names{L"joint", L"other", L"camera", L"other", L"camera", L"other"}));
    // The six entries are joint, other, camera, other, camera, other: four joints and two cameras,
    // so duplicates count in the records too.
    EXPECT_EQ(caches->recordSummary(), (Names{L"Joint x4", L"Camera x2"}));
    const KQXUI::XAttributeSource* boneRadius = caches->findAttributeGroupInCache(L"Joint", L"BoneRadius");
    ASSERT_NE(boneRadius, nullptr);
    // One attribute per cached joint entry, repeats included: "joint" once and "other" three
    // times.
    EXPECT_EQ(boneRadius->Attributes().size(), 4u);

    // Four malformed tables: none at all, RelatedObjects not a table, the type's entry not a
    // function, and a function that returns no table. Each must leave just the selection.
    for (const wchar_t* script : {L"AttributeEditor = nil", L"AttributeEditor = { RelatedObjects = 3 }",
                                  L"AttributeEditor = { RelatedObjects = { Joint = 'x' } }",
                                  L"AttributeEditor = { RelatedObjects = { Joint = function() return 5 end } }"}) {
        runLua(script);
        caches->load();
        EXPECT_EQ(caches->objectNames(), (Names{L"joint", L"other"})) << KQutils::wstringToString(script);
    }
}

TEST_F(AttributeCachesTest, SourcesHoldOneAttributeOfEveryObjectOfTheirType)
{
    const XObject first = make(KQX::XJoint::TypeID, L"first");
    const XObject second = make(KQX::XJoint::TypeID, L"second");
    const KQX::XIKHandle handle(make(KQX::XIKHandle::TypeID, L"handle"));
    select({first, second, handle});
    caches->load();

    // A reference into the caches, used again near the end of the test; there must be no load() in
    // between.
    const auto& joints = caches->AttributeSources().at(L"Joint");
    for (const auto& [key, source] : joints) {
        // Two joints are selected, so each source holds two attributes, in selection order. The
        // assertion guards the indexing below.
        ASSERT_EQ(source->Attributes().size(), 2u) << KQutils::wstringToString(key);
        EXPECT_TRUE(source->Attributes()[0].Object().Is(first));
        EXPECT_TRUE(source->Attributes()[1].Object().Is(second));
        EXPECT_EQ(source->LocalPathName(), key);
    }

    // A compound contributes its members under their local path names, the
    // compound itself nothing; arrays and node attributes nothing.
    const auto& handles = caches->AttributeSources().at(L"IKHandle");
    const KQX::XAttribute compound = handle.SolverParameters();
    // An empty compound would let the loop pass without checking a member.
    ASSERT_GT(compound.AttributeCount(), 0);
    for (int i = 0; i < compound.AttributeCount(); ++i) {
        std::wstring key;
        compound.Attribute(i).LocalPathName(key);
        EXPECT_NE(key, compound.Attribute(i).Name()) << "a member's path names its compound";
        EXPECT_TRUE(handles.count(key)) << KQutils::wstringToString(key);
    }
    std::wstring compoundKey;
    compound.LocalPathName(compoundKey);
    EXPECT_FALSE(handles.count(compoundKey));
    for (const auto& [key, source] : handles) {
        const KQX::XAttribute& attribute = source->Attributes().front();
        EXPECT_FALSE(attribute.IsArrayAttribute() || attribute.IsAttributeArray() || attribute.IsNode() ||
                     attribute.IsCompositeAttribute())
            << KQutils::wstringToString(key);
    }

    // Found by name or display name where that converts back to the key.
    EXPECT_EQ(caches->findAttributeGroupInCache(L"Joint", L"BoneRadius"), joints.at(L"BoneRadius").get());
    // The type is part of the lookup: BoneRadius is cached for joints, but no camera is.
    EXPECT_EQ(caches->findAttributeGroupInCache(L"Camera", L"BoneRadius"), nullptr);
    EXPECT_EQ(caches->findAttributeGroupInCache(L"Joint", L"NoSuchAttribute"), nullptr);
}

TEST_F(AttributeCachesTest, DisplayFilterShowsGovernedAttributesOnlyForTheirValue)
{
    // The joint's bone style governs its bone radius and axes.
    const XObject joint = make(KQX::XJoint::TypeID, L"joint");
    const std::wstring controlling = L"BoneStyle";
    const std::vector<std::wstring> values = joint.Attribute(controlling).EnumerationStrings();
    // Two values are needed so that `other` can differ from the current one. If the current value
    // is values[0], `other` is values[1]; otherwise it is values[0].
    ASSERT_GE(values.size(), 2u);
    const std::wstring current = joint.Attribute(controlling).EnumerationString();
    const std::wstring other = values[0] == current ? values[1] : values[0];

    // Traced: the first entry drops its '' pair and gives rule 0 (other: BoneRadius, with 7 and ''
    // left out). The second gives rule 1 (current: ShowAxis), passes over 'skipped' and gives rule
    // 2 (other, no names). The closing string is no entry, so three rules remain.
    runLua(L"AttributeEditor = { RelatedAttributes = { Joint = function() return {"
           L"  { '" + controlling + L"', { '', { 'BoneRadius' } }, { '" + other + L"', { 'BoneRadius', 7, '' } } },"
           L"  { '" + controlling + L"', { '" + current + L"', { 'ShowAxis' } }, 'skipped', { '" + other + L"' } },"
           L"  'not a table' } end } }");
    caches->initializeDisplayFilter(L"Joint");
    // The entry with an empty value is ignored; a pair without a name list
    // still makes a rule; names that are not strings or are empty drop out.
    ASSERT_EQ(caches->DisplayFilter().size(), 3u);
    EXPECT_EQ(caches->DisplayFilter()[0].value, other);
    EXPECT_EQ(caches->DisplayFilter()[0].names, (Names{L"BoneRadius"}));
    EXPECT_EQ(caches->DisplayFilter()[1].names, (Names{L"ShowAxis"}));
    EXPECT_TRUE(caches->DisplayFilter()[2].names.empty());

    // The style still has its current value: BoneRadius asks for the other one and is hidden,
    // ShowAxis asks for the current one and is shown, and TranslationX is in no rule, so it is
    // shown.
    const struct {
        const wchar_t* attribute;
        bool shown;
    } cases[] = {{L"BoneRadius", false}, {L"ShowAxis", true}, {L"TranslationX", true}};
    for (const auto& c : cases)
        EXPECT_EQ(caches->satisfiesDisplayFilter(joint.Attribute(c.attribute)), c.shown)
            << KQutils::wstringToString(c.attribute);

    {
        KQX::XChangeBlock block(scene(), L"switch");
        joint.Attribute(controlling).SetEnumeration(other);
    }
    // The rules were not initialized again after the switch, so the filter has to read the
    // controlling attribute's value at the time it is asked.
    EXPECT_TRUE(caches->satisfiesDisplayFilter(joint.Attribute(L"BoneRadius")));
    EXPECT_FALSE(caches->satisfiesDisplayFilter(joint.Attribute(L"ShowAxis")));

    // A camera's attributes are not governed by the joints' rules.
    EXPECT_TRUE(caches->satisfiesDisplayFilter(make(KQX::XCamera::TypeID, L"camera").Attribute(L"ShowAxis")));
}

/// Asks the caches about every committed scene change.
class ShownChangeWatcher : public KQX::XSceneObserver {
public:
    explicit ShownChangeWatcher(const CachesProbe& caches) : m_caches(caches) {}
    void OnSceneChanged(const KQX::XSceneChange& change, bool) override
    {
        // Asked during the notification, while the change is at hand; the answers are kept in the
        // order the changes arrive.
        answers.push_back(m_caches.isDisplayedAttributeChanged(change));
    }
    std::vector<bool> answers;

private:
    const CachesProbe& m_caches;
};

TEST_F(AttributeCachesTest, AChangeOfACachedAttributeIsRecognised)
{
    const XObject shown = make(KQX::XJoint::TypeID, L"shown");
    const XObject hidden = make(KQX::XJoint::TypeID, L"hidden");
    select({shown});
    caches->load();

    ShownChangeWatcher watcher(*caches);
    // Registered after the objects were made, selected and loaded, so the first answer belongs to
    // the hidden joint's change.
    app().AddSceneObserver(&watcher);
    {
        KQX::XChangeBlock block(scene(), L"hidden");
        hidden.Attribute(L"BoneRadius").SetFloat(3.0f);
    }
    {
        KQX::XChangeBlock block(scene(), L"shown");
        shown.Attribute(L"BoneRadius").SetFloat(3.0f);
    }
    // The watcher is a local, so it has to leave the application's observers before it goes out of
    // scope.
    app().RemoveSceneObserver(&watcher);
    // front() and back() are undefined on an empty vector. A single answer could not meet both
    // expectations below, so at least two notifications are needed to pass.
    ASSERT_FALSE(watcher.answers.empty());
    EXPECT_FALSE(watcher.answers.front()) << "an object that is not shown";
    EXPECT_TRUE(watcher.answers.back());
}

} // namespace AttributeCachesTest
