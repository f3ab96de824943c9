// Members of the attribute and animation classes of the module `kqx`:
// `Attribute`, `Animation`, `Keyframe`, `Trajectory` and `DropOff`
// (`AnimationLayers` has its constructor only). Overloads of one name are
// listed last-choice first; a trailing element index of an array attribute
// is an argument with the default 0, as in the core.
//
// Overloads taking a type with no Python class are not bound: the double
// vectors of setDouble/doubles, the integer pointer of setInteger (so
// `setInteger(None, n)` is refused with TypeError and never reaches the
// core), the floats written back by ensureCyclicContinuity and the ray
// look-ups of Trajectory, the 2-D point list of curvePoints, the attach
// point lists of Trajectory's rotation-key edits and the double vector and
// matrix of fitSampledCurveTranslation_interactive. The index lists of the
// translation-key edits are the core's integer vectors: they take an
// `IntIDArray`.

#include "core/python/XPythonBindings.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XDropOff.h"
#include "core/animation/XKeyframe.h"
#include "core/animation/XTrajectory.h"
#include "core/application/XScene.h"
#include "core/objects/XAttribute.h"
#include "core/python/XPythonString.h"
#include "core/values/XMatrix.h"

#include <string>
#include <vector>

namespace KQX::python {

namespace {

using Str = const std::wstring&;
using Ints = KQutils::Vector<int>;
using Floats = KQutils::Vector<float>;

/// The Attribute constructors after the first (a database and an
/// attribute identifier), which the class was created with.
void exportAttributeConstructors(py::class_<XAttribute>& attribute)
{
    using D = const XDatabase&;
    // pybind11 tries overloads in the order they are defined, first without converting arguments
    // and then with conversion. No two forms here share both argument count and argument types, so
    // the types decide: after a database, two integers are object and index, an integer and a
    // string are object and attribute name, one string is a path, and two strings are object path
    // and name. A keyword narrows the choice too, because a form without a parameter of that name
    // does not match.
    attribute.def(py::init<D, int, int>(), py::arg("database"), py::arg("objectID"), py::arg("index"))
        .def(py::init<D, int, Str>(), py::arg("database"), py::arg("objectID"), py::arg("name"))
        .def(py::init<D, Str>(), py::arg("database"), py::arg("path"))
        .def(py::init<D, Str, Str>(), py::arg("database"), py::arg("objectPath"), py::arg("name"))
        .def(py::init<const XObject&, int>(), py::arg("object"), py::arg("index"))
        .def(py::init<const XObject&, Str>(), py::arg("object"), py::arg("name"));
}

// Adds the reading methods to the class object passed in, so they land on the same Python class as
// those of the sibling functions. A member pointer serves where the C++ method can be called as it
// is. A lambda stands where Python is to see a fixed call without arguments, as for `strings` and
// `__str__`.
void exportAttributeValues(py::class_<XAttribute>& attribute)
{
    using A = XAttribute;
    // A member pointer carries no default arguments, so the default has to be stated again here;
    // without it a Python caller would have to pass the index in each call. `a.float()` reads
    // element 0, and both `a.float(2)` and `a.float(index=2)` read element 2.
    const auto index = py::arg("index") = 0;
    // A plain `&A::Name` compiles only while the core has a single method of that name; once an
    // overload is added there, the line here needs overload_cast, with py::const_ when the chosen
    // method is const. `asDisplayFloat`, `enumerationStrings` and `enumerationDisplayStrings` have
    // two forms each, told apart by whether an argument is given. `str(a)` calls String without an
    // index, so the core's own default picks the element.
    attribute.def("boolean", &A::Boolean, index)
        .def("integer", &A::Integer, index)
        .def("enumeration", &A::Enumeration, index)
        .def("float", &A::Float, index)
        .def("double", &A::Double, index)
        .def("displayFloat", &A::DisplayFloat, index)
        .def("displayDouble", &A::DisplayDouble, index)
        .def("sortedFloat", &A::SortedFloat, index)
        .def("sortedDouble", &A::SortedDouble, index)
        .def("sortedInteger", &A::SortedInteger, index)
        .def("enumerationString", &A::EnumerationString, index)
        .def("enumerationDisplayString", &A::EnumerationDisplayString, index)
        .def("sortedString", &A::SortedString, index)
        .def("string", &A::String, index)
        .def("matrix", &A::Matrix, index)
        .def("quaternion", &A::Quaternion, index)
        .def("vector", &A::Vector, index)
        .def("objectRef", &A::ObjectRef, index)
        .def("asDisplayFloat", py::overload_cast<const float&>(&A::AsDisplayFloat, py::const_), py::arg("value"))
        .def("asDisplayFloat", py::overload_cast<>(&A::AsDisplayFloat, py::const_))
        .def("asInternalFloat", &A::AsInternalFloat, py::arg("value"))
        .def("enumerationStrings", returnsSelf<A>(py::overload_cast<std::vector<std::wstring>&>(&A::EnumerationStrings, py::const_)),
             py::arg("out"), Self)
        .def("enumerationStrings", py::overload_cast<>(&A::EnumerationStrings, py::const_))
        .def("enumerationDisplayStrings",
             returnsSelf<A>(py::overload_cast<std::vector<std::wstring>&>(&A::EnumerationDisplayStrings, py::const_)),
             py::arg("out"), Self)
        .def("enumerationDisplayStrings", py::overload_cast<>(&A::EnumerationDisplayStrings, py::const_))
        .def("strings", [](const A& a) { return a.Strings(); })
        .def("matrices", &A::Matrices)
        .def("quaternions", &A::Quaternions)
        .def("vectors", &A::Vectors)
        .def("objectRefs", &A::ObjectRefs)
        .def("booleans", returnsSelf<A>(&A::Booleans), py::arg("out"), Self)
        .def("enumerations", returnsSelf<A>(&A::Enumerations), py::arg("out"), Self)
        .def("integers", returnsSelf<A>(&A::Integers), py::arg("out"), Self)
        .def("floats", returnsSelf<A>(&A::Floats), py::arg("out"), Self)
        .def("findFloat", &A::FindFloat, py::arg("value"))
        .def("findDouble", &A::FindDouble, py::arg("value"))
        .def("findInteger", &A::FindInteger, py::arg("value"))
        .def("findString", &A::FindString, py::arg("value"))
        .def("displayValue", &A::DisplayValue)
        .def("__str__", [](const A& a) { return a.String(); });
}

// Adds the writing methods, whose argument shape tells the families apart. The set methods for a
// single value take the value and then an optional index; the insert methods for typed values take
// the value and then a required index. Python cannot tell two integers apart, so their order
// matters: `insertInteger(7, 0)` passes value 7 and index 0, and swapped arguments are accepted
// without an error. The keywords `value` and `index` make such a call explicit.
void exportAttributeSetters(py::class_<XAttribute>& attribute)
{
    using A = XAttribute;
    // The same restated default as for the reading methods. It also applies to `delete`,
    // `clearObjectRef` and `clearAttributeRef`, so calling one of them without an argument passes
    // index 0.
    const auto index = py::arg("index") = 0;
    // `setFloat`, `setInteger` and `setEnumeration` have a form for a vector beside those for a
    // single value. The vector form has no index, so `setFloat(values, 2)` with a vector matches
    // nothing and raises TypeError. In `setEnumeration` a string goes to the form by name and an
    // integer to the form by value. `delete`, `setArraySize`, `insertValue`, `addValue` and
    // `addAttribute` are registered without Self and hand back the core's own answer;
    // XPluginManagerState tests that of AddAttribute for success.
    attribute.def("setBoolean", &A::SetBoolean, py::arg("value"), index, Self)
        .def("setFloat", py::overload_cast<const Floats&>(&A::SetFloat), py::arg("values"), Self)
        .def("setFloat", py::overload_cast<float, int>(&A::SetFloat), py::arg("value"), index, Self)
        .def("setDouble", py::overload_cast<double, int>(&A::SetDouble), py::arg("value"), index, Self)
        .def("setDisplayFloat", &A::SetDisplayFloat, py::arg("value"), index, Self)
        .def("setDisplayDouble", &A::SetDisplayDouble, py::arg("value"), index, Self)
        .def("setInteger", py::overload_cast<const Ints&>(&A::SetInteger), py::arg("values"), Self)
        .def("setInteger", py::overload_cast<int, int>(&A::SetInteger), py::arg("value"), index, Self)
        .def("setEnumeration", py::overload_cast<const Ints&>(&A::SetEnumeration), py::arg("values"), Self)
        .def("setEnumeration", py::overload_cast<Str, int>(&A::SetEnumeration), py::arg("name"), index, Self)
        .def("setEnumeration", py::overload_cast<int, int>(&A::SetEnumeration), py::arg("value"), index, Self)
        .def("setString", &A::SetString, py::arg("value"), index, Self)
        .def("setVector", py::overload_cast<const XVector3&, int>(&A::SetVector), py::arg("value"), index, Self)
        .def("setMatrix", py::overload_cast<const XMatrix&, int>(&A::SetMatrix), py::arg("value"), index, Self)
        .def("setQuaternion", &A::SetQuaternion, py::arg("value"), index, Self)
        .def("setObjectRef", &A::SetObjectRef, py::arg("value"), index, Self)
        .def("setAttributeRef", &A::SetAttributeRef, py::arg("value"), index, Self)
        .def("clearObjectRef", &A::ClearObjectRef, index, Self)
        .def("clearAttributeRef", &A::ClearAttributeRef, index, Self)
        .def("delete", &A::Delete, index)
        .def("copyValue", &A::CopyValue, py::arg("source"), Self)
        .def("setArraySize", &A::SetArraySize, py::arg("size"))
        .def("insertValue", &A::InsertValue, py::arg("index"))
        .def("addValue", &A::AddValue)
        .def("addAttribute", &A::AddAttribute)
        .def("addBoolean", &A::AddBoolean, Self)
        .def("addInteger", &A::AddInteger, Self)
        .def("addEnumeration", &A::AddEnumeration, Self)
        .def("addFloat", &A::AddFloat, Self)
        .def("addDouble", &A::AddDouble, Self)
        .def("addString", &A::AddString, Self)
        .def("addVector", &A::AddVector, Self)
        .def("addMatrix", &A::AddMatrix, Self)
        .def("addQuaternion", &A::AddQuaternion, Self)
        .def("addObjectRef", &A::AddObjectRef, Self)
        .def("addAttributeRef", &A::AddAttributeRef, Self)
        .def("insertBoolean", &A::InsertBoolean, py::arg("value"), py::arg("index"), Self)
        .def("insertInteger", &A::InsertInteger, py::arg("value"), py::arg("index"), Self)
        .def("insertEnumeration", &A::InsertEnumeration, py::arg("value"), py::arg("index"), Self)
        .def("insertFloat", &A::InsertFloat, py::arg("value"), py::arg("index"), Self)
        .def("insertDouble", &A::InsertDouble, py::arg("value"), py::arg("index"), Self)
        .def("insertString", &A::InsertString, py::arg("value"), py::arg("index"), Self)
        .def("insertVector", &A::InsertVector, py::arg("value"), py::arg("index"), Self)
        .def("insertMatrix", &A::InsertMatrix, py::arg("value"), py::arg("index"), Self)
        .def("insertQuaternion", &A::InsertQuaternion, py::arg("value"), py::arg("index"), Self)
        .def("insertObjectRef", &A::InsertObjectRef, py::arg("value"), py::arg("index"), Self)
        .def("clear", &A::Clear, Self);
}

// Adds child look-up, identifiers, names and the yes-or-no questions. The named methods are
// chained one by one because their signatures differ; the questions share one signature and are
// registered from a table after the chain.
void exportAttributeStructure(py::class_<XAttribute>& attribute)
{
    using A = XAttribute;
    // `attribute` takes a child's name or its index, and the argument's type picks the form:
    // `attribute(0)` goes to the int form, `attribute("x")` to the string form. A Python string
    // cannot be changed in place, so `localPathName` takes an XPythonString, lets the core work on
    // its `value` and returns None. `convertToDisplayName` is static and is called on the class,
    // without an attribute at hand.
    attribute.def("attribute", py::overload_cast<Str>(&A::Attribute, py::const_), py::arg("name"))
        .def("attribute", py::overload_cast<int>(&A::Attribute, py::const_), py::arg("index"))
        .def("attributes", returnsSelf<A>(&A::Attributes), py::arg("out"), Self)
        .def("attributeCount", &A::AttributeCount)
        .def("arraySize", &A::ArraySize)
        .def("attributeID", &A::AttributeID)
        .def("index", &A::Index)
        .def("objectID", &A::ObjectID)
        .def("type", &A::Type)
        .def("units", &A::Units)
        .def("conciseDisplayName", &A::ConciseDisplayName)
        .def("displayName", &A::DisplayName)
        .def("equivalentObjectName", &A::EquivalentObjectName)
        .def("name", &A::Name)
        .def("path", &A::Path)
        .def("shortPath", &A::ShortPath)
        .def("typeAsString", &A::TypeAsString)
        .def("unitsAsString", &A::UnitsAsString)
        .def("localPathName", [](const A& a, XPythonString& out) { a.LocalPathName(out.value); }, py::arg("out"))
        .def("object", &A::Object)
        .def("is", &A::Is, py::arg("other"))
        .def_static("convertToDisplayName", &A::ConvertToDisplayName, py::arg("name"));
    // Each row pairs a Python name with a pointer to a const method that takes nothing and answers
    // bool. The list's type is written out because a bare braced list gives the compiler no type
    // to work with, and the written one also selects the right method should a name be overloaded.
    // A new question of this shape needs one more row; one that takes an argument does not fit the
    // pointer type and belongs in the chain above.
    for (const auto& [name, question] : std::initializer_list<std::pair<const char*, bool (A::*)() const>>{
             {"isAnimatable", &A::IsAnimatable},         {"isAnimated", &A::IsAnimated},
             {"isArrayAttribute", &A::IsArrayAttribute}, {"isAttributeArray", &A::IsAttributeArray},
             {"isAttributeContainer", &A::IsAttributeContainer}, {"isCompositeAttribute", &A::IsCompositeAttribute},
             {"isConnected", &A::IsConnected},           {"isConnectedInput", &A::IsConnectedInput},
             {"isConnectedOutput", &A::IsConnectedOutput}, {"isEditable", &A::IsEditable},
             {"isNode", &A::IsNode},                     {"isSingleValue", &A::IsSingleValue},
             {"isValid", &A::IsValid},                   {"isVisible", &A::IsVisible},
             {"isInt", &A::IsInt},                       {"isBool", &A::IsBool},
             {"isDouble", &A::IsDouble},                 {"isEnum", &A::IsEnum},
             {"isFloat", &A::IsFloat},                   {"isString", &A::IsString},
             {"isVector", &A::IsVector},                 {"isMatrix", &A::IsMatrix},
             {"isQuaternion", &A::IsQuaternion},         {"isIntArray", &A::IsIntArray},
             {"isBoolArray", &A::IsBoolArray},           {"isDoubleArray", &A::IsDoubleArray},
             {"isEnumArray", &A::IsEnumArray},           {"isFloatArray", &A::IsFloatArray},
             {"isStringArray", &A::IsStringArray},       {"isVectorArray", &A::IsVectorArray},
             {"isMatrixArray", &A::IsMatrixArray},       {"isQuaternionArray", &A::IsQuaternionArray},
             {"isObjectRefArray", &A::IsObjectRefArray}})
        attribute.def(name, question);
}

// Adds the methods that link attributes to one another and those that reach an attribute's
// animation. A link can be made from either end: `connect` and `>>` start from the output side,
// `<<` from the input side.
void exportAttributeConnections(py::class_<XAttribute>& attribute)
{
    using A = XAttribute;
    // The one-argument form is picked once and the pointer used twice, so `connect` and `>>` run
    // the same core method and cannot drift apart.
    const auto connectOutput = py::overload_cast<const A&>(&A::ConnectOutputTo);
    // `a >> b` calls ConnectOutputTo on a with b; `a << b` calls ConnectInputTo on a with b, so
    // there the right operand is the source. The operators are defined without py::is_operator, so
    // an operand that cannot be taken as an attribute raises TypeError at once, and Python does
    // not try the other operand's method. `outputAttribute` and `outputObject` require their
    // index, unlike the value readers. `setKeyframe` takes a time and a value, or nothing.
    attribute.def("connect", connectOutput, py::arg("target"))
        .def("__rshift__", connectOutput, py::arg("target"))
        .def("__lshift__", py::overload_cast<const A&>(&A::ConnectInputTo), py::arg("source"))
        .def("inputAttribute", &A::InputAttribute)
        .def("outputAttribute", &A::OutputAttribute, py::arg("index"))
        .def("inputObject", &A::InputObject)
        .def("outputObject", &A::OutputObject, py::arg("index"))
        .def("outputConnectionCount", &A::OutputConnectionCount)
        .def("outputAttributes", returnsSelf<A>(&A::OutputAttributes), py::arg("out"), Self)
        .def("outputObjects", returnsSelf<A>(&A::OutputObjects), py::arg("out"), Self)
        .def("disconnect", &A::Disconnect, Self)
        .def("disconnectInput", &A::DisconnectInput, Self)
        .def("disconnectOutputs", &A::DisconnectOutputs, Self)
        .def("compute", &A::Compute, Self)
        .def("animation", &A::Animation)
        .def("createAnimation", &A::CreateAnimation)
        .def("setKeyframe", py::overload_cast<float, float>(&A::SetKeyframe), py::arg("time"), py::arg("value"))
        .def("setKeyframe", py::overload_cast<>(&A::SetKeyframe))
        .def("clearAnimation", &A::ClearAnimation, Self)
        .def("deleteAnimation", &A::DeleteAnimation, Self)
        .def("deleteEmptyAnimation", &A::DeleteEmptyAnimation, Self);
}

// A keyframe is addressed in one of three ways: by integer position, by float input value or by
// attribute index. The first two share method names, because int and float tell them apart. An
// attribute index is an integer like a position, so an overload could not separate the two; those
// methods have names of their own ending in ByAttributeIndex.
void exportAnimation(py::module_& m)
{
    using A = XAnimation;
    using Q = const XQuaternion&;
    // Where a name has both, the position form stands before the float form, and pybind11 does not
    // turn a Python float into an int. `keyframe(2)` asks for position 2, `keyframe(2.0)` for
    // input 2.0. `deleteKeyframes(0, 10)` goes by position, but `deleteKeyframes(0, 10.0)` falls
    // to the float form, with 0 converted to 0.0. With the float forms first, an integer could be
    // taken for an input value. Methods listed without py::arg accept positional arguments only,
    // and the optional trailing integers are separate overloads.
    classOf<A, XObject>(m, "Animation")
        .def("keyframe", py::overload_cast<int>(&A::Keyframe, py::const_), py::arg("position"))
        .def("keyframe", py::overload_cast<float>(&A::Keyframe, py::const_), py::arg("input"))
        .def("setKeyframe", py::overload_cast<Q>(&A::SetKeyframe))
        .def("setKeyframe", py::overload_cast<float, Q>(&A::SetKeyframe))
        .def("setKeyframe", py::overload_cast<float, float>(&A::SetKeyframe))
        .def("setKeyframe", py::overload_cast<float, float, int>(&A::SetKeyframe))
        .def("setKeyframe", py::overload_cast<float, float, int, int>(&A::SetKeyframe))
        .def("createKeyframe", py::overload_cast<float, Q>(&A::CreateKeyframe))
        .def("createKeyframe", py::overload_cast<float, float>(&A::CreateKeyframe))
        .def("createKeyframe", py::overload_cast<float, float, int>(&A::CreateKeyframe))
        .def("createKeyframe", py::overload_cast<float, float, int, int>(&A::CreateKeyframe))
        .def("editKeyframe", py::overload_cast<int, float, Q>(&A::EditKeyframe))
        .def("editKeyframe", py::overload_cast<int, float, float>(&A::EditKeyframe))
        .def("editKeyframe", py::overload_cast<int, float, float, int>(&A::EditKeyframe))
        .def("editKeyframe", py::overload_cast<int, float, float, int, int>(&A::EditKeyframe))
        .def("editKeyframe", py::overload_cast<float, Q>(&A::EditKeyframe))
        .def("editKeyframe", py::overload_cast<float, float>(&A::EditKeyframe))
        .def("editKeyframe", py::overload_cast<float, float, int>(&A::EditKeyframe))
        .def("editKeyframe", py::overload_cast<float, float, int, int>(&A::EditKeyframe))
        .def("editKeyframeByAttributeIndex", py::overload_cast<int, float, Q>(&A::EditKeyframeByAttributeIndex))
        .def("editKeyframeByAttributeIndex", py::overload_cast<int, float, float>(&A::EditKeyframeByAttributeIndex))
        .def("editKeyframeByAttributeIndex", py::overload_cast<int, float, float, int>(&A::EditKeyframeByAttributeIndex))
        .def("editKeyframeByAttributeIndex",
             py::overload_cast<int, float, float, int, int>(&A::EditKeyframeByAttributeIndex))
        .def("initializeKeyframes", py::overload_cast<int, float, float, Q>(&A::InitializeKeyframes), Self)
        .def("initializeKeyframes", py::overload_cast<int, float, float, float, int, int>(&A::InitializeKeyframes), Self)
        .def("deleteKeyframe", py::overload_cast<int>(&A::DeleteKeyframe), Self)
        .def("deleteKeyframe", py::overload_cast<float>(&A::DeleteKeyframe), Self)
        .def("deleteKeyframes", py::overload_cast<int, int>(&A::DeleteKeyframes), Self)
        .def("deleteKeyframes", py::overload_cast<float, float>(&A::DeleteKeyframes), Self)
        .def("moveKeyframes", py::overload_cast<int, int, float, float>(&A::MoveKeyframes), Self)
        .def("moveKeyframes", py::overload_cast<float, float, float, float>(&A::MoveKeyframes), Self)
        .def("scaleKeyframe", py::overload_cast<int, float, float, float, float>(&A::ScaleKeyframe), Self)
        .def("scaleKeyframe", py::overload_cast<float, float, float, float, float>(&A::ScaleKeyframe), Self)
        .def("scaleKeyframes", py::overload_cast<int, int, float, float, float, float>(&A::ScaleKeyframes), Self)
        .def("scaleKeyframes", py::overload_cast<float, float, float, float, float, float>(&A::ScaleKeyframes), Self)
        .def("snapKeyframe", py::overload_cast<int>(&A::SnapKeyframe), Self)
        .def("snapKeyframe", py::overload_cast<float>(&A::SnapKeyframe), Self)
        .def("snapKeyframes", py::overload_cast<int, int>(&A::SnapKeyframes), Self)
        .def("snapKeyframes", py::overload_cast<float, float>(&A::SnapKeyframes), Self)
        .def("keyframeCount", &A::KeyframeCount)
        .def("postGradient", &A::PostGradient)
        .def("preGradient", &A::PreGradient)
        .def("interpolate", &A::Interpolate, py::arg("input"))
        .def("keyframeByAttributeIndex", &A::KeyframeByAttributeIndex, py::arg("attributeIndex"))
        .def("fitSampledCurve", py::overload_cast<int, float, int, int, int>(&A::FitSampledCurve))
        .def("clearAnimation", &A::ClearAnimation, Self)
        .def("deleteKeyframeByAttributeIndex", &A::DeleteKeyframeByAttributeIndex, Self)
        .def("setKeyframeCount", &A::SetKeyframeCount, Self)
        .def("deleteKeyframesByAttributeIndex", &A::DeleteKeyframesByAttributeIndex, Self)
        .def("snapKeyframesByAttributeIndex", &A::SnapKeyframesByAttributeIndex, Self)
        .def("moveKeyframe", &A::MoveKeyframe, Self)
        .def("moveKeyframesByAttributeIndex", &A::MoveKeyframesByAttributeIndex, Self)
        .def("scaleKeyframesByAttributeIndex", &A::ScaleKeyframesByAttributeIndex, Self);
}

// No set method is registered for a keyframe: scripts change keys through Animation, for example
// with `editKeyframe`, and look at the result here.
void exportKeyframe(py::module_& m)
{
    using K = XKeyframe;
    // `scene` names the reference policy because the default one would make Python the owner of a
    // returned pointer, or copy a returned reference. With it the Python object neither deletes
    // the scene nor keeps it alive, so a script must not use it after the scene is gone.
    classOf<K>(m, "Keyframe")
        .def("attributeIndex", &K::AttributeIndex)
        .def("continuityIndex", &K::ContinuityIndex)
        .def("index", &K::Index)
        .def("interpolationIndex", &K::InterpolationIndex)
        .def("objectID", &K::ObjectID)
        .def("inputValue", &K::InputValue)
        .def("inTangentX", &K::InTangentX)
        .def("inTangentY", &K::InTangentY)
        .def("outputValue", &K::OutputValue)
        .def("outTangentX", &K::OutTangentX)
        .def("outTangentY", &K::OutTangentY)
        .def("continuity", &K::Continuity)
        .def("interpolation", &K::Interpolation)
        .def("isValid", &K::IsValid)
        .def("outputQuatValue", &K::OutputQuatValue)
        .def("animation", &K::Animation, Self)
        .def("scene", &K::Scene, py::return_value_policy::reference);
}

// Translation keys are addressed by an integer or a vector of integers, rotation keys by a float.
// Python shows the difference in what it accepts: `deleteTranslationKeyframe(2.0)` raises
// TypeError, since a float is not taken as an index, while `deleteRotationKeyframe(2)` is accepted
// and passes 2.0.
void exportTrajectory(py::module_& m)
{
    using T = XTrajectory;
    using V = const XVector3&;
    using D = const XDropOff&;
    using M = const XMatrix&;
    // Held in a variable because the statics after the chain are added to the same class object.
    auto trajectory = classOf<T, XTransform>(m, "Trajectory");
    // The overloads of one name differ in argument count or in the type of the first argument, so
    // a call fits one form. In `scaleTranslationKeyframePosition`, four arguments mean a vector of
    // indexes with a drop-off; with three, the first argument is either a vector or a single
    // index. The default of `minDistance` is restated because the member pointer does not carry
    // it: `fitSampledCurveTranslation(4, 3)` calls the core with 4, 3 and 1e-5. The methods
    // without py::arg take positional arguments only.
    trajectory.def("appendTranslationKeyframe", py::overload_cast<V, V, V>(&T::AppendTranslationKeyframe), Self)
        .def("appendTranslationKeyframe", py::overload_cast<V, V>(&T::AppendTranslationKeyframe), Self)
        .def("appendTranslationKeyframe", py::overload_cast<V>(&T::AppendTranslationKeyframe), Self)
        .def("insertTranslationKeyframe", py::overload_cast<int, V, V, V>(&T::InsertTranslationKeyframe), Self)
        .def("insertTranslationKeyframe", py::overload_cast<int, V, V>(&T::InsertTranslationKeyframe), Self)
        .def("insertTranslationKeyframe", py::overload_cast<int, V>(&T::InsertTranslationKeyframe), Self)
        .def("editTranslationKeyframePosition", py::overload_cast<const Ints&, D, V>(&T::EditTranslationKeyframePosition), Self)
        .def("editTranslationKeyframePosition", py::overload_cast<const Ints&, V>(&T::EditTranslationKeyframePosition), Self)
        .def("editTranslationKeyframePosition", py::overload_cast<int, V>(&T::EditTranslationKeyframePosition), Self)
        .def("scaleTranslationKeyframePosition",
             py::overload_cast<const Ints&, D, M, V>(&T::ScaleTranslationKeyframePosition), Self)
        .def("scaleTranslationKeyframePosition",
             py::overload_cast<const Ints&, M, V>(&T::ScaleTranslationKeyframePosition), Self)
        .def("scaleTranslationKeyframePosition", py::overload_cast<int, M, V>(&T::ScaleTranslationKeyframePosition), Self)
        .def("rotateTranslationKeyframePosition",
             py::overload_cast<const Ints&, D, M, V>(&T::RotateTranslationKeyframePosition), Self)
        .def("rotateTranslationKeyframePosition",
             py::overload_cast<const Ints&, M, V>(&T::RotateTranslationKeyframePosition), Self)
        .def("rotateTranslationKeyframePosition",
             py::overload_cast<int, M, V>(&T::RotateTranslationKeyframePosition), Self)
        .def("editTranslationKeyframeInterpolationType",
             py::overload_cast<const Ints&, Str>(&T::EditTranslationKeyframeInterpolationType), Self)
        .def("editTranslationKeyframeInterpolationType",
             py::overload_cast<int, Str>(&T::EditTranslationKeyframeInterpolationType), Self)
        .def("editTranslationKeyframeContinuityType",
             py::overload_cast<const Ints&, Str>(&T::EditTranslationKeyframeContinuityType), Self)
        .def("editTranslationKeyframeContinuityType",
             py::overload_cast<int, Str>(&T::EditTranslationKeyframeContinuityType), Self)
        .def("deleteTranslationKeyframe", py::overload_cast<const Ints&>(&T::DeleteTranslationKeyframe), Self)
        .def("deleteTranslationKeyframe", py::overload_cast<int>(&T::DeleteTranslationKeyframe), Self)
        .def("attachRotationKeyframe",
             py::overload_cast<float, V, const XQuaternion&, V>(&T::AttachRotationKeyframe), Self)
        .def("attachRotationKeyframe", py::overload_cast<float, const XQuaternion&, V>(&T::AttachRotationKeyframe), Self)
        .def("attachRotationKeyframe", py::overload_cast<float, const XQuaternion&>(&T::AttachRotationKeyframe), Self)
        .def("editRotationKeyframeOrientation",
             py::overload_cast<float, const XQuaternion&>(&T::EditRotationKeyframeOrientation), Self)
        .def("editRotationKeyframeAttachPoint", py::overload_cast<float, float>(&T::EditRotationKeyframeAttachPoint), Self)
        .def("editRotationKeyframeInterpolationType",
             py::overload_cast<float, Str>(&T::EditRotationKeyframeInterpolationType), Self)
        .def("editRotationKeyframeContinuityType",
             py::overload_cast<float, Str>(&T::EditRotationKeyframeContinuityType), Self)
        .def("deleteRotationKeyframe", py::overload_cast<float>(&T::DeleteRotationKeyframe), Self)
        .def("fitSampledCurveTranslation", py::overload_cast<int, int, float>(&T::FitSampledCurveTranslation),
             py::arg("segments"), py::arg("window"), py::arg("minDistance") = 1e-5f)
        .def("parameterIndex", &T::ParameterIndex)
        .def("arcLengthMap", &T::ArcLengthMap)
        .def("inverseArcLengthMap", &T::InverseArcLengthMap)
        .def("getInputTangentControlPoint", &T::GetInputTangentControlPoint, py::arg("index"), py::arg("out"))
        .def("getOutputTangentControlPoint", &T::GetOutputTangentControlPoint, py::arg("index"), py::arg("out"))
        .def("computePosition", returnsSelf<T>(&T::ComputePosition), py::arg("s"), py::arg("out"), Self)
        .def("editRotationKeyframeInTangent", &T::EditRotationKeyframeInTangent, Self)
        .def("editRotationKeyframeOutTangent", &T::EditRotationKeyframeOutTangent, Self)
        .def("quaternionFromAttribute", returnsSelf<T>(&T::QuaternionFromAttribute), Self)
        .def("setQuaternionFromAttribute", &T::SetQuaternionFromAttribute, Self)
        .def("computeTimeWeights", returnsSelf<T>(&T::ComputeTimeWeights), Self)
        .def("computeTranslationWeights", returnsSelf<T>(&T::ComputeTranslationWeights), Self)
        .def("editTranslationKeyframeInputTangent", &T::EditTranslationKeyframeInputTangent, Self)
        .def("editTranslationKeyframeOutputTangent", &T::EditTranslationKeyframeOutputTangent, Self)
        .def("insertInBetweenTranslationKeyframe", &T::InsertInBetweenTranslationKeyframe, Self)
        .def("editTranslationKeyframePosition_interactive", &T::EditTranslationKeyframePosition_interactive, Self)
        .def("scaleTranslationKeyframePosition_interactive", &T::ScaleTranslationKeyframePosition_interactive, Self)
        .def("rotateTranslationKeyframePosition_interactive", &T::RotateTranslationKeyframePosition_interactive, Self)
        .def("bendTranslationKeyframePosition_interactive", &T::BendTranslationKeyframePosition_interactive, Self)
        .def("bendTranslationKeyframePosition", &T::BendTranslationKeyframePosition, Self)
        .def("editTranslationKeyframePositionBallOfInfluence", &T::EditTranslationKeyframePositionBallOfInfluence, Self)
        .def("scaleTranslationKeyframePositionBallOfInfluence", &T::ScaleTranslationKeyframePositionBallOfInfluence,
             Self)
        .def("rotateTranslationKeyframePositionBallOfInfluence", &T::RotateTranslationKeyframePositionBallOfInfluence,
             Self)
        .def("editRotationKeyframeOrientationBallOfInfluence", &T::EditRotationKeyframeOrientationBallOfInfluence, Self)
        .def("editRotationKeyframeAttachPointBallOfInfluence", &T::EditRotationKeyframeAttachPointBallOfInfluence, Self)
        .def("useSafeGuards", py::overload_cast<bool>(&T::UseSafeGuards), Self)
        .def("addSafeGuard", &T::AddSafeGuard, Self)
        .def("editSafeGuard", &T::EditSafeGuard, Self)
        .def("deleteSafeGuard", &T::DeleteSafeGuard, Self)
        .def("slideTimingOnTrajectory", &T::SlideTimingOnTrajectory, Self)
        .def("slideTimingOnTrajectory_interactive", &T::SlideTimingOnTrajectory_interactive, Self)
        .def("scaleTimingOnTrajectory_interactive", &T::ScaleTimingOnTrajectory_interactive, Self);
    // def registers functions, so the class's constants take another route, one addStatic call
    // each. The string is the name scripts use, and renaming the C++ static does not change it.
    addStatic(trajectory, "DefaultName", T::DefaultName);
    addStatic(trajectory, "DefaultTimingName", T::DefaultTimingName);
    addStatic(trajectory, "DefaultColour", T::DefaultColour);
}

// Registers the members of the drop-off type that Trajectory's position, scale and rotate edits
// accept as second argument, next to a vector of indexes.
void exportDropOff(py::module_& m)
{
    using D = XDropOff;
    // def_readonly creates properties without a setter, so reading `d.m_range` works and assigning
    // to it raises AttributeError. The Python names repeat the C++ member names, prefix included;
    // they are separate strings, and changing one breaks the scripts that read it.
    classOf<D>(m, "DropOff")
        .def("computeWeight", &D::ComputeWeight, py::arg("distance"))
        .def_readonly("m_range", &D::m_range)
        .def_readonly("m_innerTangent", &D::m_innerTangent)
        .def_readonly("m_outerTangent", &D::m_outerTangent)
        .def_readonly("m_mode", &D::m_mode);
}

} // namespace

// Fills in the five classes on the module passed in. The default values used in these functions
// are plain numbers, which pybind11 converts at registration without needing a registered class,
// so they put no condition on the order of the calls.
void exportAnimationMembers(py::module_& m)
{
    // One class object is handed by reference to the five calls below. Apart from the
    // constructors, the overloads of a method name sit together in one of those functions, so
    // changing the order of the calls does not change which overload is tried first. A new
    // overload belongs beside its siblings for the same reason.
    auto attribute = classOf<XAttribute>(m, "Attribute");
    exportAttributeConstructors(attribute);
    exportAttributeValues(attribute);
    exportAttributeSetters(attribute);
    exportAttributeStructure(attribute);
    exportAttributeConnections(attribute);
    // pybind11 looks up argument types when a method is called, not when it is defined.
    // Trajectory's methods can therefore name a DropOff although exportDropOff runs after them, as
    // long as the class exists by the time a script makes the call.
    exportAnimation(m);
    exportKeyframe(m);
    exportTrajectory(m);
    exportDropOff(m);
}

} // namespace KQX::python
