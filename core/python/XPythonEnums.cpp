// The enumerations of the module `kqx`, in their fixed order. Each is an
// integer type whose members compare with numbers, and whose members are
// also attributes of the module; a plain number is never accepted where an
// enumeration is expected.

#include "core/python/XPythonBindings.h"

#include "core/application/XScenePlayback.h"
#include "core/application/XSceneRenderCaches.h"
#include "core/database/XDatabase.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XTransform.h"
#include "core/python/XPythonEnums.h"
#include "core/values/XMatrix.h"

#include <initializer_list>
#include <utility>

namespace KQX::python {

namespace {

/// Docstring of most enumerations: a line break and fourteen spaces.
const char* const IndentedDoc = "\n              ";

// Turns lists of name and enumerator pairs into Python enumeration types on the module. One helper
// creates the type, adds its members and copies them to the module, and exportEnums calls it once
// for each type with the Python names to use. The enumeration has to be spelled out at each call,
// since C++ cannot deduce it from the nested braces. A Python name and its C++ name are tied only
// by the pair in the list, so renaming a core enumerator leaves scripts unaffected as long as the
// string stays.
template <class Enum>
void exportEnum(py::module_& module, const char* name, const char* doc,
                std::initializer_list<std::pair<const char*, Enum>> members)
{
    // The arithmetic tag is what gives members their ordering and integer operators; without it
    // they could not be used as numbers in expressions such as a bitwise or.
    py::enum_<Enum> type(module, name, doc, py::arithmetic());
    // Each member takes its integer from the core enumerator, not from its place in the list, so
    // reordering a list does not change the values scripts see. A name repeated within one list
    // makes pybind11 throw.
    for (const auto& [memberName, value] : members)
        type.value(memberName, value);
    // Runs after the loop because it copies only the members added so far. The copies of all
    // enumerations land in one module namespace, where a later member of the same name silently
    // replaces an earlier one.
    type.export_values();
}

} // namespace

// Must run once per module: pybind11 refuses to register the same C++ type again.
void exportEnums(py::module_& m)
{
    using Tool = XTrajectoryController;
    exportEnum<XMatrix::MirrorAxisEnums>(m, "MirrorAxisEnums", "Enumerations for the Matrices mirror methods",
                                         {{"MirrorX", XMatrix::MirrorX},
                                          {"MirrorY", XMatrix::MirrorY},
                                          {"MirrorZ", XMatrix::MirrorZ}});
    exportEnum<XSceneMode>(m, "XSceneMode", "",
                           {{"InteractiveMode", InteractiveMode},
                            {"PlayingForwardMode", PlayingForwardMode},
                            {"PlayingReverseMode", PlayingReverseMode},
                            {"SimulationMode", SimulationMode},
                            {"ReadOnlyMode", ReadOnlyMode}});
    exportEnum<XComparisonMode>(m, "XComparisonMode", IndentedDoc,
                                {{"IsObjectType", IsObjectType}, {"SupportsObjectType", SupportsObjectType}});
    exportEnum<XUnitConversionType>(m, "XUnitConversionType", IndentedDoc,
                                    {{"ToInternalUnits", ToInternalUnits}, {"ToExternalUnits", ToExternalUnits}});
    exportEnum<XGroupMode>(m, "XGroupMode", IndentedDoc,
                           {{"NotVisibleGroup", NotVisibleGroup},
                            {"NotEditableGroup", NotEditableGroup},
                            {"NotSelectableGroup", NotSelectableGroup}});
    exportEnum<XColourMode>(m, "XColourMode", IndentedDoc,
                            {{"ByObjectColourMode", ByObjectColourMode},
                             {"ByDisplayGroupMode", ByDisplayGroupMode},
                             {"BySelectionGroupMode", BySelectionGroupMode},
                             {"ByCollisionGroupMode", ByCollisionGroupMode}});
    exportEnum<XDirection>(m, "XDirection", IndentedDoc, {{"XAxis", XAxis}, {"YAxis", YAxis}, {"ZAxis", ZAxis}});
    exportEnum<XAlignmentMode>(m, "XAlignmentMode", IndentedDoc,
                               {{"AlignToFirstChild", AlignToFirstChild},
                                {"AlignToChildAverage", AlignToChildAverage}});
    exportEnum<XPlane>(m, "XPlane", "", {{"XYPlane", XYPlane}, {"YZPlane", YZPlane}, {"XZPlane", XZPlane}});
    // The Python type name differs from the C++ one here; scripts know only RotationToolModes.
    exportEnum<Tool::RotationModes>(m, "RotationToolModes", IndentedDoc, {{"Swirl", Tool::Swirl}, {"Bend", Tool::Bend}});
    exportEnum<Tool::BentSides>(m, "BentSides", IndentedDoc, {{"StartTip", Tool::StartTip}, {"EndTip", Tool::EndTip}});
    // TranslationKeysEditMode becomes a module attribute as a member of this type, so no type on
    // the module can also take that plain name.
    exportEnum<TrajectoryControllerNodeEditModes>(m, "TrajectoryControllerNodeEditModes", IndentedDoc,
                                                  {{"TranslationKeysEditMode", TranslationKeysEditMode},
                                                   {"TimingHandlesEditMode", TimingHandlesEditMode}});
    exportEnum<Tool::SubEntityKinds>(m, "TranslationKeysEditMode_subObjects", IndentedDoc,
                                     {{"ControlPoint", Tool::ControlPoint}, {"TangentsPoint", Tool::TangentsPoint}});
}

} // namespace KQX::python
