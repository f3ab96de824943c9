/*
 * Checks the kqx module from the Python side: its enumerations, class tree, docstrings, constants,
 * value types, texts and scene calls. The fixture's set-up stores kqx, app and scene in the
 * dictionary of `__main__`, and the tests add their own names there for later expressions to read.
 * Most checks are short Python expressions or statements held as C++ strings, so a failure prints
 * the Python text that broke. Conditions go through expectAll and refusals through expectRaises,
 * while longer scripts run first to prepare the objects both refer to.
 */
#include "core/tests/PythonTestSupport.h"
#include <pybind11/eval.h>

#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"

#include <gtest/gtest.h>

namespace py = pybind11;

namespace KQX::test {
namespace python_module_test {

class PythonModuleTest : public PythonFixture {
protected:
    void SetUp() override
    {
        // py::exec needs a live interpreter, so the base set-up goes before it.
        PythonFixture::SetUp();
        // Running in the dictionary of `__main__` keeps the three names alive after this call;
        // with a temporary dictionary the tests' expressions would not find them.
        py::exec("import kqx\napp = kqx.Application.instance()\nscene = app.activeScene()",
                 py::module_::import("__main__").attr("__dict__"));
    }
    /// Each expression must be true.
    void expectAll(const std::vector<std::string>& expressions)
    {
        // EXPECT_TRUE records a failure and goes on, so one run shows every false expression of a
        // list. An expression should end in a comparison or another real truth value, since the
        // cast to bool throws for an object such as a list.
        for (const std::string& expression : expressions)
            EXPECT_TRUE(eval(expression).cast<bool>()) << expression;
    }
    /// Each statement must raise the exception named beside it.
    void expectRaises(const std::vector<std::pair<std::string, std::string>>& cases)
    {
        // The whole result is compared, so a case names the bare exception class without its
        // message. An empty name means the statement must run without raising.
        for (const auto& [statement, exception] : cases)
            EXPECT_EQ(raisedBy(statement), exception) << statement;
    }
};

TEST_F(PythonModuleTest, EnumerationsAreNumbersOfTheirOwnType)
{
    // The identity check shows that the module-level name and the enumeration's member are one
    // object. The last expression pairs 13 enumerations with 13 member counts by position, for
    // example XSceneMode with 5, so a new member needs its count raised here.
    expectAll({
        "kqx.InteractiveMode == 0",
        "kqx.XSceneMode.ReadOnlyMode == 4",
        "kqx.IsObjectType is kqx.XComparisonMode.IsObjectType",
        "kqx.MirrorAxisEnums.__doc__.startswith('Enumerations for the Matrices mirror methods')",
        "sorted(int(v) for v in kqx.TrajectoryControllerNodeEditModes.__members__.values()) == [1, 2]",
        "[len(getattr(kqx, e).__members__) for e in ('MirrorAxisEnums', 'XSceneMode', 'XComparisonMode', "
        "'XUnitConversionType', 'XGroupMode', 'XColourMode', 'XDirection', 'XAlignmentMode', 'XPlane', "
        "'RotationToolModes', 'BentSides', 'TrajectoryControllerNodeEditModes', "
        "'TranslationKeysEditMode_subObjects')] == [3, 5, 2, 2, 3, 4, 3, 2, 3, 2, 2, 2, 2]",
    });
    // Although the enumeration compares equal to numbers, a plain 0 is refused where a comparison
    // mode is expected. The second case makes the same call with the real member and must succeed,
    // which shows that the number alone caused the TypeError.
    expectRaises({
        {"scene.objects('Joint', 0, kqx.ObjectArray())", "TypeError"},
        {"scene.objects('Joint', kqx.IsObjectType, kqx.ObjectArray())", ""},
    });
}

TEST_F(PythonModuleTest, ClassesHaveTheirBasesAndConstructors)
{
    // The command makes the object that the expressions below look up as 'joint1', so the test
    // stops here if it fails.
    ASSERT_EQ(runPython(L"scene.runCommand('CreateJoint')"), true);
    // The bound classes and the host's exception kqx.ScriptStopped.
    EXPECT_EQ(eval("[n for n in dir(kqx) if not n.startswith('_') and isinstance(getattr(kqx, n), type) and '__members__' not in vars(getattr(kqx, n))]")
                  .attr("__len__")()
                  .cast<int>(),
              70)
        << py::str(eval("[n for n in dir(kqx) if isinstance(getattr(kqx, n), type)]")).cast<std::string>();
    // The slice [1:4] skips Joint itself and fixes the order of its next three bases, not just
    // their presence.
    expectAll({
        "kqx.Joint.__mro__[1:4] == (kqx.Transform, kqx.RenderObject, kqx.Object)",
        "isinstance(kqx.Joint(scene.object('joint1')), kqx.Transform)",
        "issubclass(kqx.Scene, kqx.Database) and issubclass(kqx.Settings, kqx.Database)",
        "issubclass(kqx.PhysicsBody, kqx.Primitive) and issubclass(kqx.SelectionGroup, kqx.ObjectGroup)",
        "kqx.Vector3().magnitude() == 0 and len(kqx.ObjectArray()) == 0",
    });
    // A Joint is a view and needs an object to look at, so the call without arguments fails where
    // the one with 'joint1' above works.
    expectRaises({
        {"kqx.Scene()", "TypeError"},
        {"kqx.Selection()", "TypeError"},
        {"kqx.Application()", "TypeError"},
        {"kqx.Joint()", "TypeError"},
    });
}

TEST_F(PythonModuleTest, DocstringsShowPythonSignaturesOnly)
{
    // pybind11 writes a signature when the method is bound and falls back to the C++ name for a
    // type it does not know yet. Binding a method before the classes it mentions would therefore
    // leave "KQX::" in its docstring.
    for (const char* method : {"kqx.Vector3.add", "kqx.Scene.objects", "kqx.Matrix.mirror", "kqx.Selection.select",
                               "kqx.Scene.runCommand", "kqx.Quaternion.set", "kqx.Database.convertUnits"}) {
        const std::string doc = eval(std::string(method) + ".__doc__").cast<std::string>();
        // Takes the text after the last dot: "kqx.Vector3.add" gives "add", and the docstring must
        // then contain "add(self: kqx.".
        const std::string name = std::string(method).substr(std::string(method).rfind('.') + 1);
        // A search, not a comparison with the start, because pybind11 numbers the signatures of an
        // overloaded method and puts a heading before them.
        EXPECT_NE(doc.find(name + "(self: kqx."), std::string::npos) << doc;
        EXPECT_EQ(doc.find("KQX::"), std::string::npos) << doc;
        EXPECT_EQ(doc.find("std::"), std::string::npos) << doc;
        EXPECT_EQ(doc.find("KQutils::"), std::string::npos) << doc;
    }
    EXPECT_NE(eval("kqx.Application.activeScene.__doc__").cast<std::string>().find("Returns the currently active scene"),
              std::string::npos);
}

TEST_F(PythonModuleTest, StaticPropertiesAreReadOnlyConstants)
{
    // Gravity is held in single precision, and widened to a Python float it is about -9.8100004,
    // which does not equal the literal -9.81. Passing the literal through c_float rounds it the
    // same way, so exact equality works.
    expectAll({
        "kqx.SceneSettings.SceneSettings_DefaultFrameRate == 24",
        "type(kqx.SceneSettings.SceneSettings_DefaultFrameRate) is int",
        "kqx.SceneSettings.SceneSettings_DefaultName == 'SceneSettings'",
        "kqx.SceneSettings.SceneSettings_DefaultGravityY == __import__('ctypes').c_float(-9.81).value",
        "kqx.SceneSettings.SceneSettings_DefaultContinuousCollisions is True",
        "kqx.SceneSettings.SceneSettings_DefaultEndTime == 3.0",
        "scene.SceneSettings.SceneSettings_DefaultSolverAccuracy == 100",
        "kqx.PluginManager.PluginManager_PluginFileExtension == 'kdl'",
    });
    // Python normally lets an assignment on a class replace a property, so the class and an
    // instance are both tried.
    expectRaises({
        {"kqx.SceneSettings.SceneSettings_DefaultFrameRate = 25", "AttributeError"},
        {"scene.SceneSettings.SceneSettings_DefaultFrameRate = 25", "AttributeError"},
    });
}

TEST_F(PythonModuleTest, ValuesChainOnThemselvesAndCopyOut)
{
    // The scale check reads v again after the chain: its length goes from about 3.74 to 1 and then
    // to 2, so the calls changed v itself and not a copy. Components of a Colour are compared with
    // a tolerance because 0.1 and 0.4 have no exact single-precision form.
    expectAll({
        "abs(kqx.Vector3(1, 2, 3).normalize().magnitude() - 1) < 1e-6",
        "(lambda v: v.normalize().scale(2) and abs(v.magnitude() - 2) < 1e-6)(kqx.Vector3(1, 2, 3))",
        "(lambda s, t: s.copyTo(t) is not None and (s.x(), s.y(), s.z(), t.x(), t.y(), t.z()) == (1, 2, 3, 1, 2, "
        "3))(kqx.Vector3(1, 2, 3), kqx.Vector3())",
        "kqx.Vector3(1, 0, 0).crossProduct(kqx.Vector3(0, 1, 0)).z() == 1",
        "kqx.Quaternion().isIdentity()",
        "kqx.Matrix().setTranslation(1, 2, 3).translation().y() == 2",
        "kqx.Matrix().setTranslation(1, 2, 3).mirror(kqx.MirrorX, kqx.MirrorY).translation().x() == -1",
        "abs(kqx.Colour(0.1, 0.2, 0.3, 0.4).Red - 0.1) < 1e-7 and abs(kqx.Colour(0.1, 0.2, 0.3, 0.4).Alpha - 0.4) < 1e-7",
        "kqx.ObjectArray().size() == 0 and kqx.StringArray().capacity() == 0",
        "not kqx.BoundingBox().isValid()",
    });
    // mirror wants the axis enumeration, so the numbers 0 and 1 are refused. Reading an empty
    // array raises IndexError.
    expectRaises({
        {"kqx.Matrix().mirror(0, 1)", "TypeError"},
        {"kqx.Colour(0.1, 0.2, 0.3, 0.4).Red = 1", "AttributeError"},
        {"kqx.ObjectArray().at(0)", "IndexError"},
        {"kqx.Colour()", "TypeError"},
    });
}

TEST_F(PythonModuleTest, QuaternionTurnsTurnAndPointsConvertBothWays)
{
    // Angles are in radians. A turn of 0.4 about one axis stores the sine of half the angle in
    // that component, sin(0.2) = 0.19866933, and the outer abs accepts either sign. The matrix
    // turned by 0.5 gives cos(0.5) = 0.87758256 and sin(0.5) = 0.47942554 in the same way. For the
    // points, x = 11 seen from a matrix at x = 10 becomes 1.
    expectAll({
        "abs(kqx.Quaternion().rotateX(0.4).rotationAngle() - 0.4) < 1e-5",
        "abs(abs(kqx.Quaternion().rotateY(0.4).y()) - 0.19866933) < 1e-5",
        "abs(abs(kqx.Quaternion().rotateZ(0.4).z()) - 0.19866933) < 1e-5",
        "(lambda v: abs(v.x() - 1) < 1e-5 and abs(v.y() - 2) < 1e-5)("
        "kqx.Vector3(11, 2, 3).convertToLocalSpace(kqx.Matrix().setTranslation(10, 0, 0)))",
        "(lambda m: (lambda v: abs(v.x() - 11) < 1e-4 and abs(v.y() - 2) < 1e-4 and abs(v.z() - 3) < 1e-4)("
        "kqx.Vector3(11, 2, 3).convertToLocalSpace(m).convertToWorldSpace(m)))("
        "kqx.Matrix().setTranslation(10, -1, 2).rotateZ(0.5))",
        // A matrix turned about y keeps its y axis and turns x within xz.
        "(lambda m: abs(m.yAxis().y() - 1) < 1e-6 and abs(m.xAxis().y()) < 1e-6 and abs(m.xAxis().x() - 0.87758256) "
        "< 1e-5 and abs(abs(m.xAxis().z()) - 0.47942554) < 1e-5)(kqx.Matrix().rotateY(0.5))",
    });
}

TEST_F(PythonModuleTest, SetParentKeepsTheWorldTransformUnlessAskedNotTo)
{
    // Both children start at (5, 0, 0) under a parent at (1, 2, 3), so the extra arguments to
    // setParent are the sole difference between them.
    py::exec("p = scene.create('Transform')\np.setTranslation(1, 2, 3)\n"
             "a = scene.create('Transform')\na.setTranslation(5, 0, 0)\na.setParent(p)\n"
             "b = scene.create('Transform')\nb.setTranslation(5, 0, 0)\nb.setParent(p, False, False)\n",
             py::module_::import("__main__").attr("__dict__"));
    // a stays at (5, 0, 0) in the world. b keeps (5, 0, 0) as its local offset, so the parent's
    // position is added and it lands on (6, 2, 3).
    expectAll({
        "(lambda w: abs(w.x() - 5) < 1e-5 and abs(w.y()) < 1e-5 and abs(w.z()) < 1e-5)(a.worldTranslation())",
        "(lambda w: abs(w.x() - 6) < 1e-5 and abs(w.y() - 2) < 1e-5 and abs(w.z() - 3) < 1e-5)(b.worldTranslation())",
    });
}

TEST_F(PythonModuleTest, StringsReadAsTextAndMisspeltAttributesAreRefused)
{
    py::exec("j = scene.create('Joint')", py::module_::import("__main__").attr("__dict__"));
    // Equal objects must have equal hashes in Python; without the matching hash, a set holding 'a'
    // would miss kqx.String('a').
    expectAll({
        "kqx.String('abc') == 'abc' and 'abc' == kqx.String('abc') and kqx.String('abc') != 'abd'",
        "str(kqx.String('abc')) == 'abc' and '%s' % kqx.String('x') == 'x' and repr(kqx.String('a')) == \"'a'\"",
        "hash(kqx.String('a')) == hash('a') and kqx.String('a') in {'a'}",
        "j.name() == str(j.name()) and len(str(j.name())) > 0",
    });
    expectRaises({
        {"j.translationX = 1", "AttributeError"},
        {"j.TranslatoinX = 1", "AttributeError"},
    });
    // raisedBy gives just the class name, so the message is caught by hand. It is copied to its
    // own name because Python deletes `error` when the except block ends.
    py::exec("try:\n    j.translationX = 1\n    message = ''\nexcept AttributeError as error:\n    message = str(error)\n",
             py::module_::import("__main__").attr("__dict__"));
    const std::string message = eval("message").cast<std::string>();
    EXPECT_NE(message.find("did you mean TranslationX"), std::string::npos) << message;
    EXPECT_NE(message.find("TranslationY"), std::string::npos) << "the real attributes are named: " << message;
    // A real attribute sets its value; a lower-case name of no attribute
    // stays a plain Python attribute (the script layer keeps its own there).
    expectAll({"(lambda: (setattr(j, 'TranslationX', 2.5), j.TranslationX())[1] == 2.5)()",
               "(lambda: (setattr(j, 'note', 7), j.note)[1] == 7)()"});
}

// Every text a call answers is a Python str: a script joins, sorts, hashes,
// formats and writes it as JSON as it would any other.
TEST_F(PythonModuleTest, TextsAnsweredByCallsArePythonTexts)
{
    // The arrays are filled through the argument, so they must exist before the calls, and the
    // expressions below read their items.
    py::exec("import json\n"
             "j = scene.create('Joint')\n"
             "j.setName('Hips')\n"
             "note = j.addStringAttribute('Note', 'left knee')\n"
             "names = kqx.StringArray()\n"
             "j.attributeNames(names)\n"
             "paths = kqx.StringArray()\n"
             "j.attributePaths(paths)\n"
             "types = kqx.StringArray()\n"
             "j.objectTypes(types)\n"
             "order = j.attribute('RotationOrder')\n",
             py::module_::import("__main__").attr("__dict__"));
    const char* const texts[] = {
        "j.name()",
        "j.path()",
        "j.displayName()",
        "j.objectType()",
        "j.objectDisplayType()",
        "note.name()",
        "note.path()",
        "note.displayName()",
        "note.string()",
        "note.typeAsString()",
        "j.attribute('TranslationX').unitsAsString()",
        "order.enumerationString()",
        "kqx.Attribute.convertToDisplayName('TranslationX')",
        "names.at(0)",
        "names[-1]",
        "next(iter(paths))",
        "types.at(0)",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The answer is stored once as t, and the six checks below then use the same object.
        py::exec(std::string("t = ") + text, py::module_::import("__main__").attr("__dict__"));
        // A check that raises (a TypeError of a non-text) names the exception.
        for (const char* check : {
                 "isinstance(t, str)",
                 "t + '_L' == str(t) + '_L' and 'L_' + t == 'L_' + str(t)",
                 "sorted([t, 'zzz', '']) == sorted([str(t), 'zzz', '']) and max(t, '') == str(t)",
                 "f'{t}' == str(t) and '{0}'.format(t) == str(t) and f'{t!r}' == repr(str(t))",
                 "t in {str(t)} and {t: 1}[str(t)] == 1",
                 "json.dumps(t) == json.dumps(str(t)) and json.loads(json.dumps({'k': t}))['k'] == t",
             })
            EXPECT_EQ(raisedBy(std::string("assert ") + check), "") << check;
    }
    expectAll({"j.name() == 'Hips' and j.name() + '_L' == 'Hips_L' and j.name() in {'Hips'}",
               "sorted([j.name(), 'Abdomen']) == ['Abdomen', 'Hips']", "json.dumps([j.name()]) == '[\"Hips\"]'",
               "note.string() == 'left knee'"});
}

TEST_F(PythonModuleTest, TheApplicationReachesScenesCommandsAndHosts)
{
    ASSERT_TRUE(runPython(L"joints = kqx.ObjectArray()\n"
                          L"made = scene.runCommand('CreateJoint')\n"
                          L"scene.objects('Joint', kqx.IsObjectType, joints)\n"
                          L"lua = app.luaScript().runScript('x = 1')"));
    // `is` asks for the very same Python object, which is stricter than equality. The count of one
    // joint relies on the single CreateJoint above.
    expectAll({
        "kqx.Application.instance() is kqx.Application.instance()",
        "app.activeScene() is scene",
        "len(joints) == 1 and isinstance(kqx.Joint(joints.at(0)), kqx.RenderObject)",
        "lua == 0",
        "app.pythonScript() is app.pythonScript()",
        "not app.pluginManager().loadPlugin('/tmp/elsewhere.kdl')",
        "scene.sceneName() == scene.sceneName()",
        "scene.databaseID() >= 0",
    });
    // The scene's SceneSettings property and a typed view made from the
    // object name one database object.
    ASSERT_TRUE(runPython(L"fromProperty = scene.SceneSettings\n"
                          L"fromObject = kqx.SceneSettings(kqx.Object(fromProperty))\n"
                          L"fromProperty.setFrame(12)"));
    // The frame was set through the property's view, so reading 12 from the other view and from
    // C++ shows that neither holds a copy.
    EXPECT_FLOAT_EQ(eval("fromObject.frame()").cast<float>(), 12.0f);
    EXPECT_FLOAT_EQ(scene().SceneSettings().Frame(), 12.0f);
}

} // namespace python_module_test
} // namespace KQX::test
