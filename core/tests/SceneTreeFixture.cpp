/*
 * Prepares a scene for tests and builds small trees in it. SetUp() lets the base fixture create
 * its scene before registering the definitions, because registration needs that scene's core
 * module. The make() overloads both end in makeNode(), the shorter one filling in the active
 * scene, and makeFixedObjects() uses the longer one to build a whole set of objects in any scene
 * it is given.
 */
#include "core/tests/SceneTreeFixture.h"

#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransformObjects.h"

namespace KQX::test {

void SceneTreeFixture::SetUp()
{
    CoreFixture::SetUp();
    registerDefinitions(scene());
}

void SceneTreeFixture::registerDefinitions(XDatabase& database)
{
    // The definitions go to the module of the database passed in, so a test that works with a
    // second database must call this for that one too.
    XModule& module = database.CoreModule();
    module.Register(new XTransformDef);
    module.Register(new XJointDef);
    module.Register(new XPhysicsJointDef);
    module.Register(new XCharacterDef);
    module.Register(new XPrimitiveDef);
    module.Register(new XCameraDef);
    module.Register(new XGridDef);
    module.Register(new XAnimationDef);
    module.Register(new XDisplayGroupDef);
    module.Register(new XSelectionGroupDef);
    module.Register(new XCollisionGroupDef);
    module.Register(new XSelectionDef);
    module.Register(new XSceneSettingsDef);
}

XObject SceneTreeFixture::make(const std::wstring& name, const std::wstring& type, const XObject& parent)
{
    return make(scene(), name, type, parent);
}

XObject SceneTreeFixture::make(XDatabase& database, const std::wstring& name, const std::wstring& type,
                               const XObject& parent)
{
    // An empty parent handle is passed on through getNode() and puts the new node at the top
    // level.
    return XObject(makeNode(database, name, parent.getNode(), type));
}

XObject SceneTreeFixture::makeFixedObjects(XScene& target)
{
    // The origin has to be made first, because the cameras and the grid take it as their parent.
    // The objects after the grid get an empty parent and so stand beside the origin. Name and type
    // can differ: "DisplayGroups" is of type "DisplayLayer".
    const XObject origin = make(target, L"Scene", L"Transform", XObject());
    for (const wchar_t* camera : {L"perspective", L"top", L"front", L"side"})
        make(target, camera, L"Camera", origin);
    make(target, L"grid", L"Grid", origin);
    make(target, L"Selection", L"Selection", XObject());
    make(target, L"DisplayGroups", L"DisplayLayer", XObject());
    make(target, L"SelectionGroups", L"SelectionSet", XObject());
    make(target, L"CollisionGroups", L"CollisionSet", XObject());
    make(target, L"SceneSettings", L"SceneSettings", XObject());
    return origin;
}

std::vector<std::wstring> SceneTreeFixture::names(const KQutils::Vector<XObject>& objects)
{
    // Order and repeated names are kept, so a test can compare the result with a literal list.
    std::vector<std::wstring> out;
    for (const XObject& object : objects)
        out.push_back(object.Name());
    return out;
}

} // namespace KQX::test
