// The object model of the module `kqx` as scripts use it: objects, rigs,
// physics, attributes and animation, and the script layer's conveniences.
// Every check runs as a script through the host.

#include "core/tests/PythonTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace KQX::test {
namespace python_object_model_test {

// Widens char by char, which is right for ASCII alone: a UTF-8 letter of two bytes would become
// two wide characters. Script text passed through here must stay ASCII.
std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Builds a small scene for each test and sends its checks through runPython, reading the results
// back with eval. The tests share the names root, knee, t, u and single.
class PythonObjectModelTest : public PythonFixture {
protected:
    void SetUp() override
    {
        PythonFixture::SetUp();
        registerRigDefinitions();
        // createObject answers a plain kqx.Object, so each result is wrapped in the class whose
        // methods the tests need. knee is made under root, which gives the one parent and child
        // pair that later counts start from. `single` rounds a number to single precision for
        // exact comparison with bound constants. A failure here is fatal, and GoogleTest then
        // skips the test body.
        ASSERT_TRUE(runPython(L"import kqx, sys, ctypes\n"
                              L"scene = kqx.scene()\n"
                              L"root = kqx.Joint(scene.createObject('Joint'))\n"
                              L"knee = kqx.Joint(scene.createObject('Joint', root))\n"
                              L"t = kqx.Transform(scene.createObject('Transform'))\n"
                              L"u = kqx.Transform(scene.createObject('Transform'))\n"
                              L"single = lambda value: ctypes.c_float(value).value\n"));
    }

    /// Each expression, run through the host, must be true.
    void expectAll(const std::vector<std::string>& expressions)
    {
        for (const std::string& expression : expressions) {
            // The result goes through the variable `checked`. If the script fails, the ASSERT
            // leaves this helper at once, as the next line would otherwise read the value of an
            // earlier expression; the calling test still goes on.
            ASSERT_TRUE(runPython(L"checked = bool(" + wide(expression) + L")")) << expression;
            EXPECT_TRUE(eval("checked").cast<bool>()) << expression;
        }
    }

    /// Each statement, run through the host, must raise: the text beside it
    /// is "<exception class>" or "<exception class>: <start of message>".
    void expectRaises(const std::vector<std::pair<std::string, std::string>>& cases)
    {
        for (const auto& [statement, expected] : cases) {
            // The statement is put on one indented line inside the try block, so it has to fit on
            // a single line. BaseException also catches exceptions that do not derive from
            // Exception, and `raised` stays empty when nothing was raised.
            ASSERT_TRUE(runPython(L"try:\n    " + wide(statement) +
                                  L"\n    raised = ''\n"
                                  L"except BaseException as error:\n"
                                  L"    raised = type(error).__name__ + ': ' + str(error)\n"))
                << statement;
            const std::string raised = eval("raised").cast<std::string>();
            // Compares just the start: the expected "TypeError" takes the first 9 characters of
            // "TypeError: ...". A shorter `raised` is compared whole and differs. An empty
            // expected text would match any outcome, so it cannot be used here to ask for success.
            EXPECT_EQ(raised.substr(0, expected.size()), expected) << statement << " raised " << raised;
        }
    }
};

TEST_F(PythonObjectModelTest, ObjectsHaveTheirPythonClassesAndChain)
{
    // The results are kept in names because the checks below compare them with the objects the
    // calls were made on.
    ASSERT_TRUE(runPython(L"arr = kqx.ObjectArray()\n"
                          L"filled = root.childTransforms(arr)\n"
                          L"parent = knee.parent()\n"
                          L"typed = parent.createObject()\n"
                          L"moved = t.setTranslation(1, 2, 3)\n"
                          L"conversion = kqx.MatrixConversion(t)\n"));
    // `is` is a Python keyword, so the method of that name can be reached just through getattr; it
    // tells whether two views name the same object, even when their Python classes differ. A view
    // of the wrong class does not raise: kqx.Camera(root) is invalid, yet its class constants can
    // still be read. The comparison of the two dir() sets fixes that MatrixConversion adds no
    // public name to Object.
    expectAll({
        "not kqx.Camera(root).isValid() and kqx.Joint(root).isValid()",
        "type(parent) is kqx.Object and getattr(parent, 'is')(root)",
        "type(typed) is kqx.Joint and getattr(typed, 'is')(root)",
        "type(t.createObject(None)) is type(None) and type(t.createObject(scene)) is kqx.Transform",
        "type(t.createObject('Transform')) is kqx.Object",
        "moved is t and t.localTranslation().y() == 2",
        "filled is root and len(arr) == 1 and getattr(arr.at(0), 'is')(knee)",
        "not hasattr(kqx.Transform, 'select') and hasattr(kqx.SceneObject, 'select')",
        "isinstance(kqx.ObjectGroup.averageColour(kqx.ObjectArray()), kqx.Colour)",
        "kqx.Camera.Camera_DefaultViewingAngle == 60 and kqx.Camera(root).Camera_DefaultViewingAngle == 60",
        "(lambda c: (c.Red, c.Green, c.Blue, c.Alpha))(kqx.Grid.Grid_DefaultColour) == "
        "(single(0.15), single(0.15), single(0.15), 1.0)",
        "kqx.Transform.Transform_DefaultName == 'transform' and kqx.Primitive.Primitive_DefaultLength == single(0.3)",
        "{n for n in dir(kqx.MatrixConversion) if not n.startswith('_')} == "
        "{n for n in dir(kqx.Object) if not n.startswith('_')}",
        "isinstance(t.name(), str) and t.database() is scene",
    });
    expectRaises({
        {"kqx.SceneObject(t)", "TypeError"},
        {"kqx.Camera.Camera_DefaultViewingAngle = 1", "AttributeError"},
        {"root.isChildOf(knee, 1)", "TypeError"},
    });
}

TEST_F(PythonObjectModelTest, RigClassesAnswerTheirJointsLimitsAndConstraints)
{
    // The state is recorded before and after the limit is made, since the expressions below run
    // when it has already been deleted.
    ASSERT_TRUE(runPython(L"before = (root.hasJointLimit(), root.jointLimit().isValid())\n"
                          L"limit = root.createJointLimit()\n"
                          L"limitJoint = limit.joint()\n"
                          L"after = (root.hasJointLimit(), root.jointLimit().isValid())\n"
                          L"deleted = root.deleteJointLimit()\n"
                          L"solver = kqx.IKSolver(root)\n"
                          L"constraint = kqx.KinematicsConstraint(scene.createObject('KinematicsConstraint'))\n"));
    // deleteJointLimit answers the joint itself, so calls can be chained. An IKSolver is built
    // from a joint but is not an object view, which is why it has neither name nor isValid.
    expectAll({
        "before == (False, False) and after == (True, True)",
        "type(limit) is kqx.JointLimit and getattr(limitJoint, 'is')(root)",
        "deleted is root and not root.hasJointLimit()",
        "not hasattr(solver, 'name') and not hasattr(solver, 'isValid') and hasattr(solver, 'initialise')",
        "kqx.JointLimit.JointLimit_DefaultSwingLimitAngle == single(0.7853982)",
        "kqx.JointLimit.JointLimit_DefaultTwistAngle == single(1.5707964)",
        "type(knee.parentJoint()) is kqx.Joint and root.childJointCount() == 1",
        "(lambda c: (c.Red, c.Blue))(kqx.Joint.Joint_DefaultBoneColour) == (single(0.3), single(0.7))",
    });
    // Both target forms reach their own overloads: the array's two joints
    // and the single target become the constraints' weighted inputs.
    ASSERT_TRUE(runPython(L"other = kqx.KinematicsConstraint(scene.createObject('KinematicsConstraint'))\n"
                          L"viaArray = constraint.constrain(t, scene.objectsExact('Joint'))\n"
                          L"viaSingle = other.constrain(u, knee)\n"));
    // The 2 stands for root and knee, the joints made in SetUp; another joint in the scene would
    // raise it. Each constrain call answers the constraint it was called on.
    expectAll({
        "viaArray is constraint and viaSingle is other",
        "constraint.attribute('InputMatrices').arraySize() == 2",
        "other.attribute('InputMatrices').arraySize() == 1",
    });
    expectRaises({{"constraint.constrain(t, 1)", "TypeError"}});
}

TEST_F(PythonObjectModelTest, PhysicsClassesHideTheirBasesLimits)
{
    ASSERT_TRUE(runPython(L"pj = kqx.PhysicsJoint(scene.createObject('PhysicsJoint'))\n"
                          L"body = kqx.PhysicsBody(scene.createObject('PhysicsBody'))\n"));
    // The class of the view picks the method: the same object gives a PhysicsJointLimit through pj
    // and a JointLimit through kqx.Joint(pj). physicsConstraint works with and without an index,
    // and the docstring check makes sure that the indexed form is listed.
    expectAll({
        "pj.isValid() and type(pj.jointLimit()) is kqx.PhysicsJointLimit",
        "type(kqx.Joint(pj).jointLimit()) is kqx.JointLimit",
        "isinstance(pj, kqx.Joint) and type(pj.physicsConstraint()) is kqx.PhysicsConstraint",
        "type(pj.physicsConstraint(0)) is kqx.PhysicsConstraint",
        "'physicsConstraint(self: kqx.PhysicsJoint, index: int)' in kqx.PhysicsJoint.physicsConstraint.__doc__",
        "all(isinstance(body, c) for c in (kqx.Primitive, kqx.Shape, kqx.RenderObject, kqx.Object))",
        "body.Primitive_DefaultShape == 0 and body.PhysicsBody_DefaultShape == 0",
        "kqx.PhysicsConstraint.PhysicsConstraint_DefaultRotationStiffness == single(5729.5776)",
        "not hasattr(kqx.CollisionGroup, 'objectCount') and hasattr(kqx.CollisionGroup, 'physicsJoints')",
    });
    // Text fits neither the form without arguments nor the one with an int index.
    expectRaises({{"pj.physicsConstraint('first')", "TypeError"}});
}

TEST_F(PythonObjectModelTest, AttributesConnectConvertAndAnimate)
{
    // Each input is stored before the link is cut, because the checks run after the whole script.
    // The second disconnect frees b before `a << b` links the two the other way; without it, a and
    // b would feed each other.
    ASSERT_TRUE(runPython(L"a = t.attribute('TranslationX')\n"
                          L"b = u.attribute('TranslationX')\n"
                          L"shifted = a >> b\n"
                          L"shiftedInput = b.inputAttribute()\n"
                          L"b.disconnectInput()\n"
                          L"connected = a.connect(b)\n"
                          L"connectedInput = b.inputAttribute()\n"
                          L"b.disconnectInput()\n"
                          L"a << b\n"
                          L"note = t.addStringAttribute('Note', 'hello')\n"
                          L"order = t.attribute('RotationEulerOrder')\n"));
    // `a >> b` and a.connect(b) both make a the input of b, while `a << b` makes b the input of a.
    // A path that names nothing gives an invalid attribute that reads as 0 and does not raise.
    // setEnumeration accepts a name, a number or an array: 'XZY' selects 1, and the number 2
    // selects 2.
    expectAll({
        "shifted and connected and getattr(shiftedInput, 'is')(a) and getattr(connectedInput, 'is')(a)",
        "getattr(a.inputAttribute(), 'is')(b)",
        "str(note) == 'hello' and str(a) == a.string()",
        "not kqx.Attribute(scene, '|no.such').isValid() and kqx.Attribute(scene, '|no.such').float() == 0",
        "not kqx.Keyframe().isValid()",
        "(lambda d: (d.m_range, d.m_innerTangent, d.m_outerTangent, d.m_mode))(kqx.DropOff()) == (1, 1, 0, 0)",
        "order.setEnumeration('XZY') is order and order.enumeration() == 1",
        "order.setEnumeration(2).enumeration() == 2",
        "order.setEnumeration(kqx.IntIDArray()) is order",
        "type(t.createTrajectory()) is kqx.Trajectory",
        "{n for n in dir(kqx.Transform) if not n.startswith('_')} <= set(dir(kqx.Trajectory))",
        "kqx.Attribute.convertToDisplayName('RotationX') == kqx.Attribute.convertToDisplayName('RotationX')",
    });
    // A trajectory view of a joint is no trajectory: its edits change nothing.
    ASSERT_TRUE(runPython(L"overJoint = kqx.Trajectory(knee)\n"
                          L"before = knee.localTranslation().x()\n"
                          L"overJoint.appendTranslationKeyframe(kqx.Vector3(5, 0, 0))\n"));
    expectAll({"not overJoint.isValid() and knee.localTranslation().x() == before"});
    // Animation keys by time and by index: an int index picks the index form.
    ASSERT_TRUE(runPython(L"curve = t.attribute('RotationX').createAnimation()\n"
                          L"for f in range(3):\n"
                          L"    curve.setKeyframe(f / 24, f * 0.5)\n"
                          L"edited = curve.editKeyframe(1, 2.0, 3.0)\n"
                          L"inputs = [curve.keyframe(i).inputValue() for i in range(curve.keyframeCount())]\n"));
    // The keys start at 0, 1/24 and 2/24. Moving key 1 to 2.0 takes it past the last one, so the
    // curve reorders them to 0, 2/24 and 2.0. `edited` still refers to the moved key and reads
    // (2.0, 3.0).
    expectAll({
        "type(edited) is kqx.Keyframe and (edited.inputValue(), edited.outputValue()) == (2.0, 3.0)",
        "inputs == [0.0, single(2 / 24), 2.0]",
        "getattr(curve.keyframe(0).animation(), 'is')(curve)",
    });
    // DropOff's fields are read-only from Python, and None is not accepted as a number.
    expectRaises({
        {"kqx.DropOff().m_range = 2", "AttributeError"},
        {"a.setInteger(None, 3)", "TypeError"},
    });
}

TEST_F(PythonObjectModelTest, ArraysIndexAndIterateFromBothEnds)
{
    // An array of three: the root joint's child joints after two more.
    ASSERT_TRUE(runPython(L"kqx.Joint(scene.createObject('Joint', root))\n"
                          L"kqx.Joint(scene.createObject('Joint', root))\n"
                          L"kids = kqx.ObjectArray()\n"
                          L"root.childObjects(kids, 'Joint', kqx.IsObjectType)\n"
                          L"visited = [o.path() for o in kids]\n"
                          L"empty = [o for o in kqx.ObjectArray()]\n"));
    // knee and the two new joints make three. A negative index counts from the end, so -1 is item
    // 2 and -3 is item 0. Paths are compared because two reads of an item need not give the same
    // Python object.
    expectAll({
        "len(kids) == 3 and visited == [kids.at(i).path() for i in range(3)]",
        "kids[-1].path() == kids.at(2).path() and kids[-3].path() == kids.at(0).path() and kids[0].path() == visited[0]",
        "empty == []",
        "[v for v in kqx.FloatArray()] == []",
    });
    // With three items, -4 would come to -1 and is refused, and the message keeps the index as the
    // script wrote it. True is an int to Python and would otherwise pick item 1, so it needs its
    // own refusal.
    expectRaises({
        {"kids[-4]", "IndexError: Index -4 out of range"},
        {"kids[3]", "IndexError: Index 3 out of range"},
        {"kids[1.0]", "TypeError"},
        {"kids[0:1]", "TypeError"},
        {"kids[True]", "TypeError"},
    });
}

TEST_F(PythonObjectModelTest, AttributeSugarSetsReadsAndExplains)
{
    // Assigning to Weight sets the database attribute, and calling it reads the value back. myNote
    // matches no attribute and becomes an ordinary Python one. Series is made with True as its
    // last argument and serves below as the attribute that is not single-valued.
    ASSERT_TRUE(runPython(L"t.addFloatAttribute('Weight', 1.5)\n"
                          L"t.addFloatAttribute('Series', 0.0, -10.0, 10.0, True)\n"
                          L"t.Weight = 5\n"
                          L"t.myNote = 'kept'\n"
                          L"value = t.Weight()\n"));
    // A child can be reached by its name, here the last part of knee's path. create answers the
    // object in its own Python class and falls back to kqx.Object for a type such as Retarget,
    // where createObject stays with kqx.Object. objectsSupport('Transform') also finds the joint
    // root, while objectsExact leaves it out. Exception packs its arguments into one tuple, so
    // args holds a single item.
    expectAll({
        "t.attribute('Weight').float() == 5 and value == 5",
        "t.myNote == 'kept' and not t.hasAttribute('myNote')",
        "type(t.TranslationX) is kqx.Attribute and getattr(t.TranslationX, 'is')(t.attribute('TranslationX'))",
        "type(root.child(0)) is kqx.Object and getattr(getattr(root, knee.path().split('|')[-1]), 'is')(knee)",
        "kqx.app is kqx.Application.instance() and kqx.scene() is kqx.Application.instance().activeScene()",
        "kqx.scene.__doc__.startswith('Shortcut to kqx.Application.instance().activeScene')",
        "type(scene.create('Transform')) is kqx.Transform and type(scene.createObject('Transform')) is kqx.Object",
        "type(scene.create('Retarget')) is kqx.Object and scene.create('Retarget').isValid()",
        "any(getattr(o, 'is')(root) for o in scene.objectsSupport('Transform'))",
        "not any(getattr(o, 'is')(root) for o in scene.objectsExact('Transform'))",
        "any(getattr(o, 'is')(t) for o in scene.objectsExact('Transform'))",
        "__kqx__.Exception('a', 1).args == (('a', 1),) and isinstance(__kqx__.Exception(), Exception)",
    });
    // The messages contain the attribute's path, which is read from the scene so that the test
    // does not depend on how objects are named.
    const std::string path = eval("t.attribute('Series').path()").cast<std::string>();
    const std::string m1 = "\n                Only single value attributes may be set via __setattr__.\n"
                           "                Use the 'set' methods to change the value of any other type of\n"
                           "                attribute. For example if this attribute were a float array\n"
                           "                you might use...\n"
                           "                kqx.scene().attribute('" + path + "').setFloat(123.0,0)\n"
                           "                To set element '0' to '123.0'\n                ";
    const std::string xPath = eval("t.attribute('Weight').path()").cast<std::string>();
    // The text is compared character for character, including line breaks, indentation and
    // spelling, so a change of layout in the script layer's message has to be repeated here.
    const std::string m2 = "\n                Invalid argument when setting the value of '" + xPath +
                           "'.\n                Expected an argument of type 'float'\n                ";
    // The Series() case gives just the first lines of its message, which the comparison of starts
    // allows. An unknown name must raise AttributeError and no other class, since Python's hasattr
    // turns that one alone into False.
    expectRaises({
        {"t.Series = 1.0", "Exception: " + m1},
        {"t.Weight = 'five'", "Exception: " + m2},
        {"kqx.Attribute(scene, '|no.such')()", "Exception: This attribute is invalid therefor you cannt set it's value"},
        {"t.Series()", "Exception: \n            Only single value attributes can have there values retrieved\n"},
        {"scene.create('NoSuchType')", "Exception: Unable to create an object of type NoSuchType"},
        {"t.nope", "AttributeError: nope"},
        {"t.TranslationX.nope", "AttributeError: nope"},
    });
}

TEST_F(PythonObjectModelTest, OutputStreamsFlushAndAreNoTerminals)
{
    // Mended: the streams had only `write`, so a flush raised.
    ASSERT_TRUE(runPython(L"print('before', flush=True)\n"
                          L"sys.stdout.flush()\n"
                          L"sys.stderr.flush()\n"
                          L"print('after')\n"
                          L"terminals = (sys.stdout.isatty(), sys.stderr.isatty())\n"));
    expectAll({"terminals == (False, False)"});
    const std::vector<std::wstring> lines = logLines();
    // print sends the text and its line end as separate writes, yet the log must show them joined
    // in one entry with the "Info " prefix.
    const std::vector<std::wstring> expected = {L"Info before\n", L"Info after\n"};
    // Takes at most two lines, so a shorter log fails the comparison and nothing is read past its
    // end. Later lines are ignored, but an extra line before these two would fail the test.
    EXPECT_EQ(std::vector<std::wstring>(lines.begin(), lines.begin() + std::min<std::size_t>(2, lines.size())),
              expected);
}

} // namespace python_object_model_test
} // namespace KQX::test
