// Members of the object and scene-object classes of the module `kqx`:
// `Object`, `SceneObject`, `RenderObject`, `Transform`, `DisplayGroup`,
// `ObjectGroup`, `Camera`, `Shape`, `Grid` and `Primitive` (the other object
// classes of this group have their constructor only). Overloads of one name
// are listed last-choice first. Core overloads whose only difference is a
// trailing argument with a default are one Python method with that default.
//
// Overloads taking a type with no Python class are not bound: the depth
// written back by isChildOf/isParentOf, the working frame of bakeAnimation,
// the update mode of setLocalMatrix/setWorldMatrix (mode 0 is used) and the
// group policies of ObjectGroup's addObject/removeObject.

#include "core/python/XPythonBindings.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XTrajectory.h"
#include "core/application/XScene.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransformObjects.h"
#include "core/values/XBoundingBox.h"
#include "core/values/XColour.h"
#include "core/values/XMatrix.h"

#include <memory>
#include <string>
#include <vector>

namespace KQX::python {

namespace {

// For a returned pointer that Python must delete: the wrapper becomes the owner, and the object
// goes when the wrapper is collected. The two createObject forms that hand back a new handle use
// it. On a pointer that the core still owns, it would lead to a double delete.
constexpr auto Owned = py::return_value_policy::take_ownership;
// For an object the core keeps: Python wraps it without owning or copying it, and the wrapper does
// not keep it alive. database() uses it. Left to its default, pybind11 would take ownership of a
// returned pointer, or copy what a returned reference refers to.
constexpr auto Existing = py::return_value_policy::reference;

using Objects = KQutils::Vector<XObject>;
using Strings = std::vector<std::wstring>;
using Str = const std::wstring&;

// Binds `Object`, the base named by RenderObject, DisplayGroup and ObjectGroup, so a method added
// here reaches those classes and the ones built on them. A derived class that binds the same name
// hides every overload given here, because pybind11 does not join the overload chains of two
// classes. The default limits of addFloatAttribute span all finite floats. Those of
// addIntegerAttribute start at -2147483647, one above the lowest int, so -2147483648 lies outside
// them.
void exportObject(py::module_& m)
{
    using O = XObject;
    // `overload_cast` picks one C++ overload by its parameter types, and `py::const_` asks for the
    // const one. Where a plain `&O::Name` is used, a second C++ overload of that name would be
    // ambiguous and stop the build. At run time the argument types decide: attribute(0) takes the
    // index form, attribute("x") the name form, and attribute(1.0) fits neither, since pybind11
    // refuses a float for an int. A method pointer carries no default arguments, so they are
    // written out: setParent(p, True) sets `flag`, while keepWorld alone needs a keyword, as in
    // setParent(p, keepWorld=False).
    classOf<O>(m, "Object")
        .def("attribute", py::overload_cast<int>(&O::Attribute, py::const_), py::arg("index"))
        .def("attribute", py::overload_cast<Str>(&O::Attribute, py::const_), py::arg("name"))
        .def("child", py::overload_cast<int>(&O::Child, py::const_), py::arg("index"))
        .def("child", py::overload_cast<Str>(&O::Child, py::const_), py::arg("name"))
        .def("childObjects", returnsSelf<O>(py::overload_cast<Objects&, Str, XComparisonMode>(&O::ChildObjects, py::const_)),
             py::arg("out"), py::arg("typeName"), py::arg("mode"), Self)
        .def("childObjects", returnsSelf<O>(py::overload_cast<Objects&>(&O::ChildObjects, py::const_)), py::arg("out"), Self)
        .def("childObjects", py::overload_cast<>(&O::ChildObjects, py::const_))
        .def("descendantObjects",
             returnsSelf<O>(py::overload_cast<Objects&, Str, XComparisonMode>(&O::DescendantObjects, py::const_)),
             py::arg("out"), py::arg("typeName"), py::arg("mode"), Self)
        .def("descendantObjects", returnsSelf<O>(py::overload_cast<Objects&>(&O::DescendantObjects, py::const_)),
             py::arg("out"), Self)
        .def("descendantObjects", py::overload_cast<>(&O::DescendantObjects, py::const_))
        // A new handle of the object's own type, in the Python class of that
        // type (Object when it has none); None without one.
        .def("createObject", py::overload_cast<Str>(&O::CreateObject, py::const_), py::arg("typeName"))
        .def("createObject", [](const O& o, XDatabase* database) { return database ? o.CreateObject(database) : nullptr; },
             py::arg("database").none(true), Owned)
        .def("createObject", py::overload_cast<>(&O::CreateObject, py::const_), Owned)
        .def("isChildOf", py::overload_cast<const O&>(&O::IsChildOf, py::const_), py::arg("other"))
        .def("isParentOf", py::overload_cast<const O&>(&O::IsParentOf, py::const_), py::arg("other"))
        .def("addBooleanAttribute", &O::AddBooleanAttribute, py::arg("name"), py::arg("value") = false,
             py::arg("array") = false)
        .def("addFloatAttribute", &O::AddFloatAttribute, py::arg("name"), py::arg("value") = 0.0f,
             py::arg("minimum") = -3.4028235e38f, py::arg("maximum") = 3.4028235e38f, py::arg("array") = false)
        .def("addIntegerAttribute", &O::AddIntegerAttribute, py::arg("name"), py::arg("value") = 0,
             py::arg("minimum") = -2147483647, py::arg("maximum") = 2147483647, py::arg("array") = false)
        .def("addStringAttribute", &O::AddStringAttribute, py::arg("name"), py::arg("value"), py::arg("array") = false)
        .def("addMatrixAttribute", &O::AddMatrixAttribute, py::arg("name"), py::arg("value"), py::arg("array") = false)
        .def("addVectorAttribute", &O::AddVectorAttribute, py::arg("name"), py::arg("value"), py::arg("array") = false)
        .def("copy", py::overload_cast<>(&O::Copy, py::const_))
        .def("copy", py::overload_cast<Str>(&O::Copy, py::const_), py::arg("name"))
        .def("deleteChild", returnsSelf<O>(py::overload_cast<int>(&O::DeleteChild)), py::arg("index"), Self)
        .def("deleteChild", returnsSelf<O>(py::overload_cast<Str>(&O::DeleteChild)), py::arg("name"), Self)
        .def("setName", &O::SetName, py::arg("name"), py::arg("force") = false, Self)
        .def("setParent", py::overload_cast<const O&, bool, bool>(&O::SetParent), py::arg("parent"),
             py::arg("flag") = false, py::arg("keepWorld") = true, Self)
        .def("setParent", py::overload_cast<Str>(&O::SetParent), py::arg("path"), Self)
        .def("attributeCount", &O::AttributeCount)
        .def("childCount", &O::ChildCount)
        .def("customAttributeCount", &O::CustomAttributeCount)
        .def("objectID", &O::ObjectID)
        .def("siblingCount", &O::SiblingCount)
        .def("hasCustomAttributes", &O::HasCustomAttributes)
        .def("hasChildObjects", &O::HasChildObjects)
        .def("hasInputAttributes", &O::HasInputAttributes)
        .def("hasOutputAttributes", &O::HasOutputAttributes)
        .def("hasParent", &O::HasParent)
        .def("isEditable", &O::IsEditable)
        .def("isValid", &O::IsValid)
        .def("supportsChildObjects", &O::SupportsChildObjects)
        .def("supportsDeletion", &O::SupportsDeletion)
        .def("supportsRenaming", &O::SupportsRenaming)
        .def("supportsReparenting", &O::SupportsReparenting)
        .def("displayName", &O::DisplayName)
        .def("objectDisplayType", &O::ObjectDisplayType)
        .def("objectType", &O::ObjectType)
        .def("path", &O::Path)
        .def("next", &O::Next)
        .def("parent", &O::Parent)
        .def("previous", &O::Previous)
        .def("name", &O::Name)
        // The database is the core's, in the Python class of its own type.
        .def("database", &O::Database, Existing)
        .def("hasAttribute", &O::HasAttribute, py::arg("name"))
        .def("isType", &O::IsType, py::arg("typeName"))
        .def("supportsType", &O::SupportsType, py::arg("typeName"))
        .def("supportsEditMode", &O::SupportsEditMode, py::arg("mode"))
        .def("is", &O::Is, py::arg("other"))
        .def("findChildObject", &O::FindChildObject, py::arg("typeName"), py::arg("mode"))
        .def("findParentObject", &O::FindParentObject, py::arg("typeName"), py::arg("mode"))
        .def("findAncestor", &O::FindAncestor, py::arg("typeName"), py::arg("mode"))
        .def("attributes", returnsSelf<O>(&O::Attributes), py::arg("out"), Self)
        .def("customAttributes", returnsSelf<O>(&O::CustomAttributes), py::arg("out"), Self)
        .def("attributeNames", returnsSelf<O>(&O::AttributeNames), py::arg("out"), Self)
        .def("attributePaths", returnsSelf<O>(&O::AttributePaths), py::arg("out"), Self)
        .def("objectTypes", returnsSelf<O>(&O::ObjectTypes), py::arg("out"), Self)
        .def("connectedObjects", returnsSelf<O>(&O::ConnectedObjects), py::arg("out"), Self)
        .def("inputObjects", returnsSelf<O>(&O::InputObjects), py::arg("out"), Self)
        .def("outputObjects", returnsSelf<O>(&O::OutputObjects), py::arg("out"), Self)
        .def("siblingObjects", returnsSelf<O>(&O::SiblingObjects), py::arg("out"), Self)
        .def("delete", &O::Delete, Self)
        .def("deleteChildObjects", returnsSelf<O>(&O::DeleteChildObjects), Self)
        .def("deleteIfUnconnected", returnsSelf<O>(&O::DeleteIfUnconnected), Self)
        .def("deleteInputObjects", returnsSelf<O>(&O::DeleteInputObjects), Self)
        .def("disconnectInputAttributes", &O::DisconnectInputAttributes, Self)
        .def("disconnectOutputAttributes", &O::DisconnectOutputAttributes, Self)
        .def("initialize", &O::Initialize, Self)
        .def("remove", &O::Remove, Self)
        .def("unparent", &O::Unparent, Self);
}

// Binds `SceneObject`. No method here passes Self, so the results of select(), selectAppend() and
// deselect() reach Python under pybind11's default return policy, unlike the setters of Object and
// Transform. Keep that in mind before a script relies on chaining them.
void exportSceneObject(py::module_& m)
{
    using S = XSceneObject;
    // selectionGroups goes through a lambda that drops whatever the core call returns. The script
    // passes its own container as `out`, and the call itself gives None.
    classOf<S>(m, "SceneObject")
        .def("isParentSelected", &S::IsParentSelected)
        .def("isSelectable", &S::IsSelectable)
        .def("isSelected", &S::IsSelected)
        .def("isVisible", &S::IsVisible)
        .def("supportsSelection", &S::SupportsSelection)
        .def("deselect", &S::Deselect)
        .def("select", &S::Select)
        .def("selectAppend", &S::SelectAppend)
        .def("displayGroup", &S::DisplayGroup)
        .def("selectionGroups", [](const S& s, Objects& out) { s.SelectionGroups(out); }, py::arg("out"));
}

// Binds `RenderObject`, the common base of Transform and Shape. The base named here is Object and
// not SceneObject, so `isVisible` needs its own binding: the one on SceneObject is not reached
// through this class.
void exportRenderObject(py::module_& m)
{
    using R = XRenderObject;
    // Each `py::arg` names one parameter, in order. Once one parameter of a def is named, all of
    // them must be, or pybind11 stops the build; a parameter added to ExpandWithAABoundingBox in
    // the core therefore needs a third name here.
    classOf<R, XObject>(m, "RenderObject")
        .def("getColour", &R::GetColour)
        .def("isVisible", &R::IsVisible)
        .def("setColour", &R::SetColour, py::arg("colour"), Self)
        .def("setVisible", &R::SetVisible, py::arg("visible"), Self)
        .def("expandWithAABoundingBox", &R::ExpandWithAABoundingBox, py::arg("box"), py::arg("matrix"));
}

// Binds `Transform`, the base of Camera and, in the physics bindings, of PhysicsCharacter and
// PhysicsConstraint. Several setters have a vector form and a three-float form. The argument count
// tells them apart, so it does not matter that setPreTranslation registers the vector form first
// and setScale the float form: setScale(1, 2, 3) fits only the float form, and its whole numbers
// are converted to float.
void exportTransform(py::module_& m)
{
    using T = XTransform;
    using V = XVector3;
    using Floats = KQutils::Vector<float>;
    // setLocalMatrix and setWorldMatrix are lambdas because a method pointer would lose the core's
    // default for the last parameter and make scripts pass it. Their explicit `-> T&` matters too:
    // without it a lambda returns by value, and a chained call would work on a copy. Methods bound
    // without `py::arg`, such as setTranslation and translate, take their arguments by position
    // only; a keyword call raises TypeError. alignAxis is chosen by its first argument, an
    // XDirection value or a string.
    classOf<T, XRenderObject>(m, "Transform")
        .def("alignAxis", py::overload_cast<XDirection, XAlignmentMode>(&T::AlignAxis), py::arg("direction"),
             py::arg("mode"), Self)
        .def("alignAxis", py::overload_cast<Str, XAlignmentMode>(&T::AlignAxis), py::arg("axis"), py::arg("mode"), Self)
        .def("createRotationAnimation", py::overload_cast<XAttribute, XAttribute, XAttribute>(&T::CreateRotationAnimation),
             py::arg("x"), py::arg("y"), py::arg("z"))
        .def("createRotationAnimation", py::overload_cast<>(&T::CreateRotationAnimation))
        .def("setLocalMatrix", [](T& t, const XMatrix& matrix) -> T& { return t.SetLocalMatrix(matrix); },
             py::arg("matrix"), Self)
        .def("setLocalMatrix", [](T& t, const Floats& values) -> T& { return t.SetLocalMatrix(values); },
             py::arg("values"), Self)
        .def("setWorldMatrix", [](T& t, const XMatrix& matrix) -> T& { return t.SetWorldMatrix(matrix); },
             py::arg("matrix"), Self)
        .def("setWorldMatrix", [](T& t, const Floats& values) -> T& { return t.SetWorldMatrix(values); },
             py::arg("values"), Self)
        .def("setPreTranslation", py::overload_cast<const V&>(&T::SetPreTranslation), Self)
        .def("setPreTranslation", py::overload_cast<float, float, float>(&T::SetPreTranslation), Self)
        .def("setRotationKeyframe", py::overload_cast<const V&, int>(&T::SetRotationKeyframe), py::arg("angles"),
             py::arg("index"))
        .def("setRotationKeyframe", py::overload_cast<const XAttribute&>(&T::SetRotationKeyframe), py::arg("channel"))
        .def("setScale", py::overload_cast<float, float, float>(&T::SetScale), Self)
        .def("setScale", py::overload_cast<const V&>(&T::SetScale), Self)
        .def("setTranslation", py::overload_cast<const V&>(&T::SetTranslation), Self)
        .def("setTranslation", py::overload_cast<float, float, float>(&T::SetTranslation), Self)
        .def("setWorldTranslation", py::overload_cast<float, float, float>(&T::SetWorldTranslation), Self)
        .def("setWorldTranslation", py::overload_cast<const V&>(&T::SetWorldTranslation), Self)
        .def("worldRotateByEulerAngles", py::overload_cast<const V&, int>(&T::WorldRotateByEulerAngles),
             py::arg("angles"), py::arg("order"), Self)
        .def("worldRotateByEulerAngles", py::overload_cast<const V&>(&T::WorldRotateByEulerAngles), Self)
        .def("depth", &T::Depth)
        .def("isAnimated", &T::IsAnimated)
        .def("localPostRotationMatrix", &T::LocalPostRotationMatrix)
        .def("localPreRotationMatrix", &T::LocalPreRotationMatrix)
        .def("localPreTranslationMatrix", &T::LocalPreTranslationMatrix)
        .def("localRotationMatrix", &T::LocalRotationMatrix)
        .def("localScaleMatrix", &T::LocalScaleMatrix)
        .def("localTranslationMatrix", &T::LocalTranslationMatrix)
        .def("localRotation", &T::LocalRotation)
        .def("postRotation", &T::PostRotation)
        .def("rotation", &T::Rotation)
        .def("rotationCombined", &T::RotationCombined)
        .def("preRotation", &T::PreRotation)
        .def("worldRotation", &T::WorldRotation)
        .def("localScale", &T::LocalScale)
        .def("localTranslation", &T::LocalTranslation)
        .def("preTranslation", &T::PreTranslation)
        .def("worldScale", &T::WorldScale)
        .def("worldTranslation", &T::WorldTranslation)
        .def("parentTransform", &T::ParentTransform)
        .def("rootTransform", &T::RootTransform)
        .def("characterize", &T::Characterize)
        .def("createPreRotationAnimation", &T::CreatePreRotationAnimation)
        .def("createPostRotationAnimation", &T::CreatePostRotationAnimation)
        .def("createTrajectory", &T::CreateTrajectory)
        .def("convertToLocalSpace", &T::ConvertToLocalSpace)
        .def("convertToWorldSpace", &T::ConvertToWorldSpace)
        .def("subtractPreTranslation", &T::SubtractPreTranslation)
        .def("subtractPrePostRotation", &T::SubtractPrePostRotation)
        .def("setTranslationKeyframe", &T::SetTranslationKeyframe, py::arg("value"), py::arg("index"))
        .def("childTransforms", returnsSelf<T>(&T::ChildTransforms), py::arg("out"), Self)
        .def("descendantTransforms", returnsSelf<T>(&T::DescendantTransforms), py::arg("out"), Self)
        .def("autoSetKeyframe", &T::AutoSetKeyframe, Self)
        .def("clearAnimation", &T::ClearAnimation, Self)
        .def("freezeRotation", &T::FreezeRotation, Self)
        .def("freezeTranslation", &T::FreezeTranslation, Self)
        .def("setIdentity", &T::SetIdentity, Self)
        .def("copyTransform", &T::CopyTransform, Self)
        .def("initializeAnimation", &T::InitializeAnimation, py::arg("sampleRate"), Self)
        .def("rotateByAxisAngle", &T::RotateByAxisAngle, py::arg("axis"), py::arg("angle"), Self)
        .def("setRotationAxisAngle", &T::SetRotationAxisAngle, py::arg("axis"), py::arg("angle"), Self)
        .def("setWorldRotationAxisAngle", &T::SetWorldRotationAxisAngle, py::arg("axis"), py::arg("angle"), Self)
        .def("worldRotateByAxisAngle", &T::WorldRotateByAxisAngle, py::arg("axis"), py::arg("angle"), Self)
        .def("rotateByEulerAngles", &T::RotateByEulerAngles, Self)
        .def("setRotationEulerAngles", &T::SetRotationEulerAngles, Self)
        .def("setPreRotationEulerAngles", &T::SetPreRotationEulerAngles, Self)
        .def("setPostRotationEulerAngles", &T::SetPostRotationEulerAngles, Self)
        .def("setWorldRotationEulerAngles", &T::SetWorldRotationEulerAngles, Self)
        .def("translate", &T::Translate, Self)
        .def("worldTranslate", &T::WorldTranslate, Self)
        .def("rotateByQuaternion", &T::RotateByQuaternion, Self)
        .def("setPreRotationQuaternion", &T::SetPreRotationQuaternion, Self)
        .def("setPostRotationQuaternion", &T::SetPostRotationQuaternion, Self)
        .def("setRotationQuaternion", &T::SetRotationQuaternion, Self)
        .def("setWorldRotationQuaternion", &T::SetWorldRotationQuaternion, Self);
    // The chain above ends in a temporary, so the class is fetched again under the same name to
    // receive its static value. Both calls reach one Python class, made before any members were
    // added; registering the same C++ type twice would make pybind11 throw.
    auto transform = classOf<T, XRenderObject>(m, "Transform");
    // Belongs to the class, so a script reads Transform.DefaultName without an instance. Derived
    // classes that bind the same name, such as Camera, show their own value instead.
    addStatic(transform, "DefaultName", T::DefaultName);
}

// Binds `DisplayGroup`. It derives from Object directly, so it has the naming and parenting
// methods but none of the colour, visibility or matrix methods that start at RenderObject and
// Transform.
void exportDisplayGroup(py::module_& m)
{
    using G = XDisplayGroup;
    // Held in a variable because the helper below needs the class object after the chain has
    // ended.
    auto group = classOf<G, XObject>(m, "DisplayGroup");
    // This displayGroup takes an index, while the method of the same name on SceneObject takes no
    // argument, so the two cannot be swapped in a script.
    group.def("displayGroup", py::overload_cast<int>(&G::DisplayGroup, py::const_), py::arg("index"))
        .def("addDisplayGroup", &G::AddDisplayGroup);
    // Adds the methods this class shares with CollisionGroup, which calls the same template in the
    // physics bindings. A change to the helper alters both Python classes and must compile for
    // both core types. ObjectGroup does not use it and binds its object methods by hand.
    addMembershipMethods<G>(group);
}

// Binds `ObjectGroup`. A child can be addressed by label or by index, and in the delete and remove
// calls also by the group itself. Each form is a separate def, and the argument's type selects it:
// deleteChildGroup(0) runs the index form, deleteChildGroup("a") the label form and
// deleteChildGroup(g) the group form.
void exportObjectGroup(py::module_& m)
{
    using G = XObjectGroup;
    auto group = classOf<G, XObject>(m, "ObjectGroup");
    // setGroupColour is chosen by argument count and type: three floats, four floats or one colour
    // object. subObjectData has one name for two uses: given a container it works on that
    // container and passes Self, given an int it returns the core's result for that index.
    // averageColour is added with def_static, so it has no instance argument and a script calls
    // ObjectGroup.averageColour(groups).
    group.def("childGroup", py::overload_cast<Str>(&G::ChildGroup, py::const_), py::arg("label"))
        .def("childGroup", py::overload_cast<int>(&G::ChildGroup, py::const_), py::arg("index"))
        .def("object", py::overload_cast<Str>(&G::Object, py::const_), py::arg("name"))
        .def("object", py::overload_cast<int>(&G::Object, py::const_), py::arg("index"))
        .def("subObjectData", py::overload_cast<KQutils::Vector<int>&>(&G::SubObjectData, py::const_), py::arg("out"),
             Self)
        .def("subObjectData", py::overload_cast<int>(&G::SubObjectData, py::const_), py::arg("index"))
        .def("addObjectsFromSelection", py::overload_cast<>(&G::AddObjectsFromSelection), Self)
        .def("removeObjectsFromSelection", py::overload_cast<>(&G::RemoveObjectsFromSelection), Self)
        .def("createChildFolder", py::overload_cast<>(&G::CreateChildFolder))
        .def("createChildFolder", py::overload_cast<Str>(&G::CreateChildFolder), py::arg("label"))
        .def("createChildGroup", py::overload_cast<>(&G::CreateChildGroup))
        .def("createChildGroup", py::overload_cast<Str>(&G::CreateChildGroup), py::arg("label"))
        .def("deleteChildGroup", py::overload_cast<const G&>(&G::DeleteChildGroup), py::arg("child"), Self)
        .def("deleteChildGroup", py::overload_cast<Str>(&G::DeleteChildGroup), py::arg("label"), Self)
        .def("deleteChildGroup", py::overload_cast<int>(&G::DeleteChildGroup), py::arg("index"), Self)
        .def("removeChildGroup", py::overload_cast<const G&>(&G::RemoveChildGroup), py::arg("child"), Self)
        .def("removeChildGroup", py::overload_cast<Str>(&G::RemoveChildGroup), py::arg("label"), Self)
        .def("removeChildGroup", py::overload_cast<int>(&G::RemoveChildGroup), py::arg("index"), Self)
        .def("setGroupColour", py::overload_cast<float, float, float>(&G::SetGroupColour), Self)
        .def("setGroupColour", py::overload_cast<float, float, float, float>(&G::SetGroupColour), Self)
        .def("setGroupColour", py::overload_cast<const XColour&>(&G::SetGroupColour), Self)
        .def("childGroupCount", &G::ChildGroupCount)
        .def("descendantGroupCount", &G::DescendantGroupCount)
        .def("focusGroupCount", &G::FocusGroupCount)
        .def("firstFolderIndex", &G::FirstFolderIndex)
        .def("lastFolderIndex", &G::LastFolderIndex)
        .def("objectCount", &G::ObjectCount)
        .def("subObjectCount", &G::SubObjectCount)
        .def("isActiveRecursive", &G::IsActiveRecursive)
        .def("isEditableRecursive", &G::IsEditableRecursive)
        .def("isFocusedRecursive", &G::IsFocusedRecursive)
        .def("isSelectableRecursive", &G::IsSelectableRecursive)
        .def("isVisibleRecursive", &G::IsVisibleRecursive)
        .def("isFolder", &G::IsFolder)
        .def("isSeparator", &G::IsSeparator)
        .def("groupColour", &G::GroupColour)
        .def("groupPath", &G::GroupPath)
        .def("nextSibling", &G::NextSibling)
        .def("nextSiblingFolder", &G::NextSiblingFolder)
        .def("nextAvailableFolder", &G::NextAvailableFolder)
        .def("parentGroup", &G::ParentGroup)
        .def("previousAvailableFolder", &G::PreviousAvailableFolder)
        .def("previousSibling", &G::PreviousSibling)
        .def("previousSiblingFolder", &G::PreviousSiblingFolder)
        .def("rootGroup", &G::RootGroup)
        .def("createChildSeparator", &G::CreateChildSeparator)
        .def("childGroupIndex", &G::ChildGroupIndex, py::arg("child"))
        .def("childGroups", &G::ChildGroups, py::arg("out"), Self)
        .def("descendantGroups", &G::DescendantGroups, py::arg("out"), Self)
        .def("focusGroups", &G::FocusGroups, py::arg("out"), Self)
        .def("objects", &G::Objects, py::arg("out"), Self)
        .def("findDescendantObject", &G::FindDescendantObject, py::arg("object"), py::arg("out"), Self)
        .def("addChildGroup", &G::AddChildGroup, py::arg("child"), Self)
        .def("insertChildGroup", &G::InsertChildGroup, py::arg("child"), py::arg("index"), Self)
        .def("addSubObjectData", &G::AddSubObjectData, Self)
        .def("removeSubObjectDataByValue", &G::RemoveSubObjectDataByValue, Self)
        .def("removeSubObjectDataByIndex", &G::RemoveSubObjectDataByIndex, Self)
        .def("reorderChildGroups", &G::ReorderChildGroups, py::arg("from"), py::arg("to"), Self)
        .def("reorderObjects", &G::ReorderObjects, py::arg("from"), py::arg("to"), Self)
        .def("setIsFolder", &G::SetIsFolder, Self)
        .def("setIsSeparator", &G::SetIsSeparator, Self)
        .def("clearFocusGroups", &G::ClearFocusGroups, Self)
        .def("clearObjects", &G::ClearObjects, Self)
        .def("clearSubObjects", &G::ClearSubObjects, Self)
        .def("deleteChildGroups", &G::DeleteChildGroups, Self)
        .def("initializeColour", &G::InitializeColour, Self)
        .def("moveDown", &G::MoveDown, Self)
        .def("moveUp", &G::MoveUp, Self)
        .def("removeChildGroups", &G::RemoveChildGroups, Self)
        .def("selectObjects", &G::SelectObjects, Self)
        .def_static("averageColour", &G::AverageColour, py::arg("groups"));
    // The quoted string is the name scripts see. Renaming the C++ member leaves scripts working as
    // long as the string stays; changing the string breaks them even if the C++ side is untouched.
    addStatic(group, "DefaultName", G::DefaultName);
    // None of these four names is bound on Object, so a dropped line makes a read from the class
    // fail at once; there is no base value to fall back on.
    addStatic(group, "HueDivisions", G::HueDivisions);
    addStatic(group, "Saturation", G::Saturation);
    addStatic(group, "Luminescence", G::Luminescence);
    addStatic(group, "RandomHueCount", G::RandomHueCount);
}

// Binds `Camera`. All of Transform's methods come by inheritance, so only what the camera adds or
// replaces is listed. A name bound here that Transform also has would hide all of Transform's
// overloads of it.
void exportCamera(py::module_& m)
{
    using C = XCamera;
    auto camera = classOf<C, XTransform>(m, "Camera");
    // Both lambdas discard the core's result, so zoomToFit and setPosition give None and cannot be
    // followed by another call, unlike the inherited setTranslation, which passes Self. Their
    // parameter lists also fix the accepted form: two vectors for the first, three floats for the
    // second. setPosition names no arguments, so x, y and z go by position.
    camera.def("zoomToFit", [](C& c, const XVector3& corner, const XVector3& opposite) { c.ZoomToFit(corner, opposite); },
                py::arg("corner"), py::arg("opposite"))
        .def("setPosition", [](C& c, float x, float y, float z) { c.SetPosition(x, y, z); });
    addStatic(camera, "FrontCameraName", C::FrontCameraName);
    addStatic(camera, "SideCameraName", C::SideCameraName);
    // Replaces Transform.DefaultName for this class. Without this line Camera.DefaultName would
    // not fail; it would quietly give the value of Transform.
    addStatic(camera, "DefaultName", C::DefaultName);
    addStatic(camera, "DefaultViewingAngle", C::DefaultViewingAngle);
    addStatic(camera, "DefaultViewingWidth", C::DefaultViewingWidth);
    addStatic(camera, "DefaultNearClipDistance", C::DefaultNearClipDistance);
    addStatic(camera, "DefaultFarClipDistance", C::DefaultFarClipDistance);
    addStatic(camera, "DefaultAspectRatio", C::DefaultAspectRatio);
    // Twelve values in four sets of three: perspective, top, front and side. They are single
    // values, not vectors, and stand in the order setPosition takes its arguments, as in
    // setPosition(Camera.DefaultTopTX, Camera.DefaultTopTY, Camera.DefaultTopTZ).
    addStatic(camera, "DefaultPerspectiveTX", C::DefaultPerspectiveTX);
    addStatic(camera, "DefaultPerspectiveTY", C::DefaultPerspectiveTY);
    addStatic(camera, "DefaultPerspectiveTZ", C::DefaultPerspectiveTZ);
    addStatic(camera, "DefaultTopTX", C::DefaultTopTX);
    addStatic(camera, "DefaultTopTY", C::DefaultTopTY);
    addStatic(camera, "DefaultTopTZ", C::DefaultTopTZ);
    addStatic(camera, "DefaultFrontTX", C::DefaultFrontTX);
    addStatic(camera, "DefaultFrontTY", C::DefaultFrontTY);
    addStatic(camera, "DefaultFrontTZ", C::DefaultFrontTZ);
    addStatic(camera, "DefaultSideTX", C::DefaultSideTX);
    addStatic(camera, "DefaultSideTY", C::DefaultSideTY);
    addStatic(camera, "DefaultSideTZ", C::DefaultSideTZ);
    // Grid and Primitive bind a DefaultColour as well, but they descend from Shape and not from
    // Camera, so neither value affects the other.
    addStatic(camera, "DefaultColour", C::DefaultColour);
}

// Binds `Shape` and the two classes built on it. Shape derives from RenderObject, beside Transform
// and not below it, so a shape has colour and visibility methods but no setTranslation or matrix
// methods of its own; a script goes through transform() for those.
void exportShapes(py::module_& m)
{
    auto shape = classOf<XShape, XRenderObject>(m, "Shape");
    // Bound once and inherited by Grid and Primitive, and by PhysicsBody through Primitive.
    shape.def("transform", &XShape::Transform);
    addStatic(shape, "DefaultName", XShape::DefaultName);
    // Neither Grid nor Primitive binds this name again, so Grid.DefaultSuffix and
    // Primitive.DefaultSuffix both read this value, whereas each of them has its own DefaultName.
    addStatic(shape, "DefaultSuffix", XShape::DefaultSuffix);

    // Grid gains no methods here, only class values; what a script can call on it comes from
    // Shape, RenderObject and Object.
    auto grid = classOf<XGrid, XShape>(m, "Grid");
    addStatic(grid, "DefaultName", XGrid::DefaultName);
    addStatic(grid, "DefaultSize", XGrid::DefaultSize);
    addStatic(grid, "DefaultSpacing", XGrid::DefaultSpacing);
    addStatic(grid, "DefaultColour", XGrid::DefaultColour);
    addStatic(grid, "DefaultDivisions", XGrid::DefaultDivisions);

    using P = XPrimitive;
    auto primitive = classOf<P, XShape>(m, "Primitive");
    // PhysicsBody, which derives from this class, binds all seven of these names again from its
    // own core type. A changed value here is therefore not seen through PhysicsBody, and an eighth
    // name added here would be inherited by it.
    addStatic(primitive, "DefaultName", P::DefaultName);
    addStatic(primitive, "DefaultShape", P::DefaultShape);
    addStatic(primitive, "DefaultRadius", P::DefaultRadius);
    addStatic(primitive, "DefaultWidth", P::DefaultWidth);
    addStatic(primitive, "DefaultHeight", P::DefaultHeight);
    addStatic(primitive, "DefaultLength", P::DefaultLength);
    addStatic(primitive, "DefaultColour", P::DefaultColour);
}

} // namespace

// The only way into the helpers above, which sit in an unnamed namespace: a new helper has no
// effect until it is called here. ExportPythonModule must have run exportEnums and exportClasses
// first, since members are added to classes that already exist.
void exportObjectMembers(py::module_& m)
{
    // These calls can run in any order. Each helper touches only its own classes, and Python
    // settles which class's method hides another when it looks the name up, not when it is bound.
    // The default arguments in the helpers are plain bool, int and float values; pybind11 converts
    // a default to a Python object during registration, so a default of a module type would need
    // that type registered beforehand.
    exportObject(m);
    exportSceneObject(m);
    exportRenderObject(m);
    exportTransform(m);
    exportDisplayGroup(m);
    exportObjectGroup(m);
    exportCamera(m);
    exportShapes(m);
}

} // namespace KQX::python
