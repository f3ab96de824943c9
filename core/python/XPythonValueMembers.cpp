// Members of the value and container classes of the module `kqx`. Chaining
// methods change the value they are called on and hand that same value back
// (kept alive by the result); out-parameters must be instances the caller
// made. Overloads of one name are listed last-choice first.

#include "core/python/XPythonBindings.h"

#include "core/objects/XAttribute.h"
#include "core/python/XPythonString.h"
#include "core/values/XBoundingBox.h"
#include "core/values/XColour.h"
#include "core/values/XMatrix.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace KQX::python {

namespace {

// Return policy for the methods that hand a C++ reference back. If the returned address already
// has a Python object of that type, pybind11 gives that object back; otherwise it makes one that
// refers to the value without owning it and keeps the object the method was called on alive for as
// long. For a returned reference with no Python object yet, the default policy would copy the
// value instead. A new method that returns a reference for chaining needs this policy; the queries
// below do without it, so a result they return by value becomes a new Python object of its own.
constexpr auto Chain = py::return_value_policy::reference_internal;

// Binds the vector's methods under camel-case names. A name bound twice is told apart by the
// number or the types of its arguments: `v.add(a)` reaches the one-vector `Add` and `v.add(a, b)`
// the two-vector one. `py::overload_cast` names the C++ overload meant, because the address of an
// overloaded method is ambiguous by itself. Where the argument count is the same, as in the
// one-argument forms of `set`, the argument's type decides, so the place in the list matters
// there.
void exportVector3(py::module_& m)
{
    using V = XVector3;
    // `isEqual`, `isNormal`, `isZero` and `rotationAxis` are each bound twice because a member
    // function pointer carries no default arguments: bound through `&V::IsEqual`, Python has to
    // pass the tolerance. The lambda without it makes an ordinary C++ call, in which the method's
    // own default applies, so `v.isZero()` and `v.isZero(0.01)` both work and the default stays in
    // one place, the C++ class. Parameters can be passed by keyword only where a `py::arg` names
    // them; the rest are positional.
    classOf<V>(m, "Vector3")
        .def(py::init<const XQuaternion&>())
        .def(py::init<float, float, float>(), py::arg("x"), py::arg("y"), py::arg("z"))
        .def(py::init<const V&>())
        .def("x", &V::X)
        .def("y", &V::Y)
        .def("z", &V::Z)
        .def("magnitude", &V::Magnitude)
        .def("magnitudeSquared", &V::MagnitudeSquared)
        .def("polarAngleXZ", &V::PolarAngleXZ)
        .def("distanceTo", &V::DistanceTo)
        .def("distanceSquaredTo", &V::DistanceSquaredTo)
        .def("dotProduct", &V::DotProduct)
        .def("relativeAngle", &V::RelativeAngle)
        .def("isEqual", [](const V& v, const V& other) { return v.IsEqual(other); })
        .def("isEqual", &V::IsEqual, py::arg("other"), py::arg("tolerance"))
        .def("isNormal", [](const V& v) { return v.IsNormal(); })
        .def("isNormal", &V::IsNormal, py::arg("tolerance"))
        .def("isZero", [](const V& v) { return v.IsZero(); })
        .def("isZero", &V::IsZero, py::arg("tolerance"))
        .def("copyTo", &V::CopyTo, py::arg("target"), Chain)
        .def("add", py::overload_cast<const V&, const V&>(&V::Add), Chain)
        .def("add", py::overload_cast<const V&>(&V::Add), Chain)
        .def("subtract", py::overload_cast<const V&, const V&>(&V::Subtract), Chain)
        .def("subtract", py::overload_cast<const V&>(&V::Subtract), Chain)
        .def("crossProduct", py::overload_cast<const V&, const V&>(&V::CrossProduct), Chain)
        .def("crossProduct", py::overload_cast<const V&>(&V::CrossProduct), Chain)
        .def("interpolate", py::overload_cast<const V&, const V&, float>(&V::Interpolate), Chain)
        .def("interpolate", py::overload_cast<const V&, float>(&V::Interpolate), Chain)
        .def("sphericalInterpolate", &V::SphericalInterpolate, Chain)
        .def("multiply", py::overload_cast<float, const V&>(&V::Multiply), Chain)
        .def("multiply", py::overload_cast<const XMatrix&>(&V::Multiply), Chain)
        .def("negate", &V::Negate, Chain)
        .def("normalize", &V::Normalize, Chain)
        .def("setZero", &V::SetZero, Chain)
        .def("rotate", &V::Rotate, Chain)
        .def("rotateAxisAngle", &V::RotateAxisAngle, py::arg("axis"), py::arg("angle"), Chain)
        .def("rotateX", &V::RotateX, Chain)
        .def("rotateY", &V::RotateY, Chain)
        .def("rotateZ", &V::RotateZ, Chain)
        .def("rotationAxis", [](V& v, const V& a, const V& b) -> V& { return v.RotationAxis(a, b); }, Chain)
        .def("rotationAxis", &V::RotationAxis, py::arg("a"), py::arg("b"), py::arg("tolerance"), Chain)
        .def("scale", &V::Scale, Chain)
        .def("set", py::overload_cast<float, float, float>(&V::Set), Chain)
        .def("set", py::overload_cast<const XQuaternion&>(&V::Set), Chain)
        .def("set", py::overload_cast<const V&>(&V::Set), Chain)
        .def("setX", &V::SetX, Chain)
        .def("setY", &V::SetY, Chain)
        .def("setZ", &V::SetZ, Chain)
        .def("convertParentSpace", &V::ConvertParentSpace, Chain)
        .def("convertToLocalSpace", &V::ConvertToLocalSpace, Chain)
        .def("convertToWorldSpace", &V::ConvertToWorldSpace, Chain);
}

// Binds the quaternion in the same style as the vector: queries without `Chain`, changing methods
// with it. The scalar part comes last in the constructor, although `w` heads the accessors:
// `Quaternion(0, 0, 0, 1)` passes 1 as `w`.
void exportQuaternion(py::module_& m)
{
    using Q = XQuaternion;
    // The tolerance forms of `isEqual` and `isIdentity` are lambdas too, since a lambda leaves the
    // choice to C++ overload resolution, while a bare `&Q::IsEqual` compiles only if the name
    // stands for a single function. Keyword names differ from the vector's: `rotateAxisAngle` has
    // none here, so `q.rotateAxisAngle(axis=a, angle=t)` raises TypeError, while the same keywords
    // work on a `Vector3`.
    classOf<Q>(m, "Quaternion")
        .def(py::init<float, float, float, float>(), py::arg("x"), py::arg("y"), py::arg("z"), py::arg("w"))
        .def(py::init<const Q&>())
        .def(py::init<const XVector3&>())
        .def("w", &Q::W)
        .def("x", &Q::X)
        .def("y", &Q::Y)
        .def("z", &Q::Z)
        .def("magnitude", &Q::Magnitude)
        .def("magnitudeSquared", &Q::MagnitudeSquared)
        .def("rotationAngle", &Q::RotationAngle)
        .def("asVector3", &Q::AsVector3)
        .def("rotationAxis", &Q::RotationAxis)
        .def("rotationEulerAngles", &Q::RotationEulerAngles)
        .def("rotationTwistSwing", &Q::RotationTwistSwing)
        .def("rotationTwistSwingAngles", &Q::RotationTwistSwingAngles)
        .def("dotProduct", &Q::DotProduct)
        .def("relativeAngle", &Q::RelativeAngle)
        .def("isEqual", [](const Q& q, const Q& other) { return q.IsEqual(other); })
        .def("isEqual", [](const Q& q, const Q& other, float tolerance) { return q.IsEqual(other, tolerance); },
             py::arg("other"), py::arg("tolerance"))
        .def("isNormal", [](const Q& q) { return q.IsNormal(); })
        .def("isNormal", &Q::IsNormal, py::arg("tolerance"))
        .def("isIdentity", [](const Q& q) { return q.IsIdentity(); })
        .def("isIdentity", [](const Q& q, float tolerance) { return q.IsIdentity(tolerance); }, py::arg("tolerance"))
        .def("copyTo", &Q::CopyTo, py::arg("target"), Chain)
        .def("conjugate", &Q::Conjugate, Chain)
        .def("normalize", &Q::Normalize, Chain)
        .def("setIdentity", &Q::SetIdentity, Chain)
        .def("convertParentSpace", &Q::ConvertParentSpace, Chain)
        .def("convertToLocalSpace", &Q::ConvertToLocalSpace, Chain)
        .def("convertToWorldSpace", &Q::ConvertToWorldSpace, Chain)
        .def("crossProduct", py::overload_cast<const Q&>(&Q::CrossProduct), Chain)
        .def("crossProduct", py::overload_cast<const Q&, const Q&>(&Q::CrossProduct), Chain)
        .def("interpolate", py::overload_cast<const Q&, const Q&, float>(&Q::Interpolate), Chain)
        .def("interpolate", py::overload_cast<const Q&, float>(&Q::Interpolate), Chain)
        .def("sphericalInterpolate", &Q::SphericalInterpolate, Chain)
        .def("multiply", py::overload_cast<const Q&, const Q&>(&Q::Multiply), Chain)
        .def("multiply", py::overload_cast<const XMatrix&>(&Q::Multiply), Chain)
        .def("rotateAxisAngle", &Q::RotateAxisAngle, Chain)
        .def("rotateX", &Q::RotateX, Chain)
        .def("rotateY", &Q::RotateY, Chain)
        .def("rotateZ", &Q::RotateZ, Chain)
        .def("set", py::overload_cast<float, float, float, float>(&Q::Set), Chain)
        .def("set", py::overload_cast<const Q&>(&Q::Set), Chain)
        .def("set", py::overload_cast<const XVector3&>(&Q::Set), Chain)
        .def("setRotationEulerAngles", py::overload_cast<float, float, float>(&Q::SetRotationEulerAngles), Chain)
        .def("setRotationEulerAngles", py::overload_cast<const XVector3&>(&Q::SetRotationEulerAngles), Chain)
        .def("setRotationMatrix", &Q::SetRotationMatrix, Chain)
        .def("setRotationAxisAngle", &Q::SetRotationAxisAngle, Chain)
        .def("setRotationTwistSwing", &Q::SetRotationTwistSwing, Chain)
        .def("setRotationTwistSwingAngles", &Q::SetRotationTwistSwingAngles, Chain);
}

// Binds the matrix. Some names that look alike behave differently across the classes: `scale` has
// no `Chain` here and is a query, with `scaleBy` as the changing method, whereas `scale` on a
// `Vector3` is a chaining method. `rotationAxis` differs in the same way: on a vector it takes two
// vectors and chains, here it is a query.
void exportMatrix(py::module_& m)
{
    using M = XMatrix;
    using V = XVector3;
    using Axis = XMatrix::MirrorAxisEnums;
    // The rotation order of `setRotationEulerAngles` may be a text, an integer or left out; the
    // lambda without it lets C++ settle the order. `rotateByEulerAngles` and `rotationEulerAngles`
    // likewise have a short form and one that takes the order. The axis and translation setters
    // accept either three floats or one vector, so `m.setTranslation(1, 2, 3)` and
    // `m.setTranslation(v)` are both valid.
    classOf<M>(m, "Matrix")
        .def(py::init<const V&, float>(), py::arg("axis"), py::arg("angle"))
        .def(py::init<const XQuaternion&>())
        .def(py::init<const KQutils::Vector<float>&>())
        .def(py::init<const V&, const V&, const V&, const V&>(), py::arg("x"), py::arg("y"), py::arg("z"),
             py::arg("t"))
        .def("determinant", &M::Determinant)
        .def("rotationAngle", &M::RotationAngle)
        .def("isIsotropic", &M::IsIsotropic)
        .def("isIdentity", [](const M& x) { return x.IsIdentity(); })
        .def("isIdentity", &M::IsIdentity, py::arg("tolerance"))
        .def("isEqual", [](const M& x, const M& other) { return x.IsEqual(other); })
        .def("isEqual", &M::IsEqual, py::arg("other"), py::arg("tolerance"))
        .def("isTranslationEqual", [](const M& x, const M& other) { return x.IsTranslationEqual(other); })
        .def("isTranslationEqual", &M::IsTranslationEqual, py::arg("other"), py::arg("tolerance"))
        .def("isRotationEqual", [](const M& x, const M& other) { return x.IsRotationEqual(other); })
        .def("isRotationEqual", &M::IsRotationEqual, py::arg("other"), py::arg("tolerance"))
        .def("rotationEulerAngles", [](const M& x) { return x.RotationEulerAngles(); })
        .def("rotationEulerAngles", &M::RotationEulerAngles, py::arg("rotationOrder"))
        .def("rotationAxis", &M::RotationAxis)
        .def("rotationTwistSwing", &M::RotationTwistSwing)
        .def("rotationTwistSwingAngles", &M::RotationTwistSwingAngles)
        .def("scale", &M::Scale)
        .def("translation", &M::Translation)
        .def("xAxis", &M::XAxis)
        .def("yAxis", &M::YAxis)
        .def("zAxis", &M::ZAxis)
        .def("rotationQuaternion", &M::RotationQuaternion)
        .def("convertParentSpace", &M::ConvertParentSpace, Chain)
        .def("convertToLocalSpace", &M::ConvertToLocalSpace, Chain)
        .def("convertToWorldSpace", &M::ConvertToWorldSpace, Chain)
        .def("invert", &M::Invert, Chain)
        .def("orthonormalize", &M::Orthonormalize, Chain)
        .def("setIdentity", &M::SetIdentity, Chain)
        .def("setZero", &M::SetZero, Chain)
        .def("transpose", &M::Transpose, Chain)
        .def("transpose3x3", &M::Transpose3x3, Chain)
        .def("mirror", [](M& x, Axis mirrorAxis, Axis flipAxis) -> M& { return x.Mirror(mirrorAxis, flipAxis); },
             py::arg("mirrorAxis"), py::arg("flipAxis"), Chain)
        .def("mirror", py::overload_cast<const XQuaternion&>(&M::Mirror), py::arg("plane"), Chain)
        .def("mirrorTranslation", [](M& x, Axis axis) -> M& { return x.MirrorTranslation(axis); }, Chain)
        .def("mirrorRotation", [](M& x, Axis mirrorAxis, Axis flipAxis) -> M& {
                 // The lambdas that chain spell out `-> M&` because a deduced return type drops
                 // the reference. Python would then receive a new matrix, and in
                 // `m.mirrorRotation(a, b).invert()` the inversion would change that copy and
                 // leave `m` only mirrored.
                 return x.MirrorRotation(mirrorAxis, flipAxis);
             }, Chain)
        .def("multiply", py::overload_cast<const M&, const M&>(&M::Multiply), Chain)
        .def("multiply", py::overload_cast<const M&>(&M::Multiply), Chain)
        .def("rotateByAxisAngle", &M::RotateByAxisAngle, Chain)
        .def("rotateByEulerAngles", [](M& x, const V& angles) -> M& { return x.RotateByEulerAngles(angles); }, Chain)
        .def("rotateByEulerAngles", &M::RotateByEulerAngles, py::arg("angles"), py::arg("rotationOrder"), Chain)
        .def("rotateByQuaternion", &M::RotateByQuaternion, Chain)
        .def("rotateX", &M::RotateX, Chain)
        .def("rotateY", &M::RotateY, Chain)
        .def("rotateZ", &M::RotateZ, Chain)
        .def("scaleBy", py::overload_cast<float>(&M::ScaleBy), Chain)
        .def("set", py::overload_cast<const V&, const V&, const V&, const V&>(&M::Set), Chain)
        .def("set", py::overload_cast<const M&>(&M::Set), Chain)
        .def("setRotationAxisAngle", &M::SetRotationAxisAngle, Chain)
        .def("setRotationEulerAngles", py::overload_cast<const V&, const std::wstring&>(&M::SetRotationEulerAngles),
             py::arg("angles"), py::arg("rotationOrder"), Chain)
        .def("setRotationEulerAngles", [](M& x, const V& angles) -> M& { return x.SetRotationEulerAngles(angles); },
             Chain)
        .def("setRotationEulerAngles", py::overload_cast<const V&, int>(&M::SetRotationEulerAngles),
             py::arg("angles"), py::arg("rotationOrder"), Chain)
        .def("setRotationQuaternion", &M::SetRotationQuaternion, Chain)
        .def("setRotationTwistSwing", &M::SetRotationTwistSwing, Chain)
        .def("setRotationTwistSwingAngles", &M::SetRotationTwistSwingAngles, Chain)
        .def("setTranslation", py::overload_cast<float, float, float>(&M::SetTranslation), Chain)
        .def("setTranslation", py::overload_cast<const V&>(&M::SetTranslation), Chain)
        .def("setXAxis", py::overload_cast<float, float, float>(&M::SetXAxis), Chain)
        .def("setXAxis", py::overload_cast<const V&>(&M::SetXAxis), Chain)
        .def("setYAxis", py::overload_cast<float, float, float>(&M::SetYAxis), Chain)
        .def("setYAxis", py::overload_cast<const V&>(&M::SetYAxis), Chain)
        .def("setZAxis", py::overload_cast<float, float, float>(&M::SetZAxis), Chain)
        .def("setZAxis", py::overload_cast<const V&>(&M::SetZAxis), Chain)
        .def("translate", &M::Translate, Chain);
}

// The changing methods are wrapped in lambdas that return nothing, which drops whatever the C++
// method returns and makes Python see None. Chaining therefore fails: `box.set(p).expand(1.0)`
// sets the box and then raises AttributeError on None. Binding `&B::Set` directly would expose its
// return value. `expand` picks its meaning from the argument's type: another box, a point or a
// float margin.
void exportBoundingBox(py::module_& m)
{
    using B = XBoundingBox;
    using V = XVector3;
    // No method hands the box back: each answers None.
    classOf<B>(m, "BoundingBox")
        .def("isValid", &B::IsValid)
        .def("radius", &B::Radius)
        .def("minimum", &B::Minimum, py::arg("out"))
        .def("maximum", &B::Maximum, py::arg("out"))
        .def("vertices", &B::Vertices)
        .def("clear", [](B& box) { box.Clear(); })
        .def("set", [](B& box, const V& point) { box.Set(point); })
        .def("set", [](B& box, const B& other) { box.Set(other); })
        .def("expand", [](B& box, const B& other) { box.Expand(other); })
        .def("expand", [](B& box, const V& point) { box.Expand(point); })
        .def("expand", [](B& box, float margin) { box.Expand(margin); })
        .def("multiply", [](B& box, const XMatrix& matrix) { box.Multiply(matrix); });
}

void exportColour(py::module_& m)
{
    // The channels are attributes, not methods: a script reads `colour.Red` without parentheses,
    // unlike `v.x()`. Assigning to one raises AttributeError.
    classOf<XColour>(m, "Colour")
        .def_readonly("Red", &XColour::Red)
        .def_readonly("Green", &XColour::Green)
        .def_readonly("Blue", &XColour::Blue)
        .def_readonly("Alpha", &XColour::Alpha);
}

/// An element access that raises IndexError below zero and from the size
/// on; the element is a copy.
template <class Container>
auto elementAt()
{
    // The deduced return type is a plain value, so changing a fetched element leaves the container
    // as it was. In a container of pointers that value is the pointer itself, and the copy policy
    // given where `at` is bound makes pybind11 copy the object pointed to, unless the address
    // already has a Python object. A null pointer becomes None.
    return [](const Container& container, unsigned index) {
        // Checked here because `operator[]` of a `std::vector` does no check of its own. With
        // three elements, indices 0 to 2 pass and 3 raises IndexError with "index 3 out of range";
        // in an empty container index 0 already raises.
        if (index >= container.size())
            throw py::index_error("index " + std::to_string(index) + " out of range");
        return container[index];
    };
}

// Gives a container type its read access from Python. The type needs `capacity()`, `size()` and a
// const `operator[]`; nothing bound here adds, removes or replaces elements.
template <class Container>
void exportContainer(py::module_& m, const char* name)
{
    // `__len__` serves `len(c)` and also decides truth, so an empty container counts as false in
    // `if c:`. Elements are read with `c.at(i)`, as no `__getitem__` is defined here.
    classOf<Container>(m, name)
        .def("capacity", [](const Container& c) { return static_cast<unsigned>(c.capacity()); })
        .def("size", [](const Container& c) { return static_cast<unsigned>(c.size()); })
        .def("__len__", [](const Container& c) { return c.size(); })
        .def("at", elementAt<Container>(), py::arg("index"), py::return_value_policy::copy);
}

} // namespace

// Binds the members of all the classes above into `m`. The order need not follow the dependencies
// between the types: `BoundingBox` methods take a `Vector3`, which comes last, and this works
// because pybind11 looks argument types up when a call is made. A type still unknown to it when a
// method is defined merely appears under its C++ name in that method's docstring.
void exportValueMembers(py::module_& m)
{
    exportBoundingBox(m);
    exportColour(m);
    exportMatrix(m);
    exportQuaternion(m);
    exportContainer<KQutils::Vector<XAttribute>>(m, "AttributeArray");
    // Holds pointers, so `at` relies on the copy policy to copy the attribute itself;
    // `AttributeArray` holds the attributes by value.
    exportContainer<KQutils::Vector<XAttribute*>>(m, "AttributePtrs");
    exportContainer<KQutils::Vector<XObject>>(m, "ObjectArray");
    exportContainer<KQutils::Vector<float>>(m, "FloatArray");
    // A `std::vector`, unlike the other containers. Where pybind11's `stl.h` is included, such a
    // vector is converted to a Python list unless its type is declared opaque, and a list has
    // neither `at` nor `capacity`.
    exportContainer<std::vector<std::wstring>>(m, "StringArray");
    exportContainer<KQutils::Vector<bool>>(m, "BooleanArray");
    exportContainer<KQutils::Vector<int>>(m, "IntIDArray");
    // Also a container of pointers: a null entry reads as None, so a script should test an element
    // before calling methods on it.
    exportContainer<KQutils::Vector<XObject*>>(m, "CreateObjectArray");
    exportContainer<KQutils::Vector<XMatrix>>(m, "MatrixArray");
    exportContainer<KQutils::Vector<XQuaternion>>(m, "QuaternionArray");
    exportContainer<KQutils::Vector<XVector3>>(m, "Vector3Array");
    exportVector3(m);
}

} // namespace KQX::python
