/*
 * Builds the floor from the joint outwards: the body is made on the joint, and the character is
 * then founded from the joint.
 */
#include "core/creation/XCreateFloor.h"

#include "core/application/XScene.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"

namespace KQX {

namespace {

constexpr float FloorSize = 20.0f;
constexpr float FloorThickness = 0.1f;
/// The body shapes' "Shape" item of a box.
constexpr int BoxShape = 0;

} // namespace

void XCreateFloor::onRun()
{
    XScene& scene = Scene();
    XPhysicsJoint joint(scene.CreateObject(XPhysicsJoint::TypeID));
    joint.SetName(L"floorJoint");
    joint.MotionEnabled().SetBoolean(false);
    // Half the thickness down: -0.5 x 0.1 = -0.05, so a box centred on the joint spans -0.1 to 0.
    joint.TranslationY().SetFloat(-0.5f * FloorThickness);
    XPhysicsBody body = joint.CreatePhysicsBody();
    body.Shape().SetEnumeration(BoxShape);
    body.Width().SetFloat(FloorSize);
    body.Height().SetFloat(FloorThickness);
    body.Length().SetFloat(FloorSize);
    XCharacter character = joint.Characterize();
    character.SetName(L"floor");
    // Results are handed back in the order character, joint, body.
    addResult(character);
    addResult(joint);
    addResult(body);
    scene.Selection().Select(joint);
}

} // namespace KQX
