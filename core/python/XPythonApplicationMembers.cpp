// Members of the application, database and scene classes of the module
// `kqx`. Every method calls the core method of the same name; objects the
// core owns come back as references ("existing"), typed views by value.
// Overloads of one name are listed last-choice first.

#include "core/python/XPythonBindings.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/commands/XCommand.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/plugins/XPluginManager.h"
#include "core/python/XPythonChangeBlock.h"
#include "core/python/XPythonScript.h"
#include "core/values/XBoundingBox.h"

#include <string>
#include <vector>

namespace KQX::python {

namespace {

// Builds the pybind11 classes through which Python scripts drive the running application, its
// scene, selection, plugins and script hosts. exportApplicationMembers is the way in and runs one
// helper per area, with Database registered before the classes derived from it. A script typically
// starts at Application.instance(), takes the active scene or a manager from it, and calls on
// through those wrappers to the C++ objects. Lambdas stand in where a default argument, a pointer
// or a range check needs handling. Existing yields a wrapper that does not own its object;
// pybind11's default would copy a returned reference that has no wrapper yet, or take ownership of
// a returned pointer.
constexpr auto Existing = py::return_value_policy::reference;

using Objects = KQutils::Vector<XObject>;
using Strings = std::vector<std::wstring>;

// Registers the root object of the scripting interface. The members returning the scene, settings,
// interpreters and plug-in manager name classes that are registered later. That works because
// pybind11 looks up a result's Python type when the method is called, not when it is defined.
void exportApplication(py::module_& m)
{
    using A = XApplication;
    // The nodelete holder means that a Python wrapper going away never runs the C++ destructor, so
    // a script may drop its last reference to the application without ending it. Keep it together
    // with the Existing policy on the members that return core objects.
    classOf<A, std::unique_ptr<A, py::nodelete>>(m, "Application")
        .def("activeScene", &A::ActiveScene, Existing, "Returns the currently active scene")
        .def("settings", &A::Settings, Existing, "Returns the applications settings")
        .def_static("instance", &A::Instance, Existing, "Returns the application instance. This is a global object.")
        .def("pythonScript", &A::PythonScript, Existing,
             "Returns the python interpreter. This is used to redirect stdout and stderror")
        // The logger's levels as numbers: 0 Info, 1 Warn, 2 ERR, 3 Debug, 4 StdOut.
        .def("log", [](A& application, int level, const std::wstring& text) -> A& {
                 // The test has to come before the cast below, because a cast from int to the enum
                 // accepts any number and would pass on a level with no name. Level 5 is above
                 // StdOut (4) and raises ValueError with "log level 5 is not 0 to 4"; -1 is below
                 // Info (0) and fails the same way.
                 if (level < KQutils::BasicLogger::Info || level > KQutils::BasicLogger::StdOut)
                     throw py::value_error("log level " + std::to_string(level) + " is not 0 to 4");
                 // Here level is known to lie between 0 and 4, so the cast gives a real
                 // enumerator, for example 1 for Warn. The returned application lets a script
                 // chain another call onto log.
                 return application.Log(static_cast<KQutils::BasicLogger::Level>(level), text);
             }, py::arg("level"), py::arg("text"), Existing)
        .def("luaScript", &A::LuaScript, Existing,
             "Returns the lua interpreter. You can use this to execute lua scripts")
        .def("pluginManager", &A::PluginManager, Existing,
             "\n           Returns the application's plug-in manager.\n"
             "           The plug-in manager is responsible for loading and unloading plugins\n           ")
        .def("saveSettings", &A::SaveSettings, py::arg("path"),
             "Saves the application settings to the application settings file.")
        .def("loadSettings", &A::LoadSettings, py::arg("path"),
             "Loads the application settings from the application settings file.");
}

// Registers the object store interface that Scene and Settings inherit in Python. Several C++
// names have more than one signature, so overload_cast picks one by its parameter list, and
// py::const_ is added where the chosen member function is const; without that the pointer to
// member would be ambiguous or fail to match.
void exportDatabase(py::module_& m)
{
    using D = XDatabase;
    // A function pointer carries no C++ default arguments, so the lambda form of beginChangeBlock
    // exists to let the core supply its own default for transient. A script that calls begin and
    // end by hand needs try/finally, since an exception between them skips endChangeBlock. For the
    // overloads pybind11 compares argument count and type: objects("x", out) cannot use the
    // list-of-patterns form, as a str is not taken for a list of strings, and so reaches the
    // single-pattern form. Likewise object(7) looks up an id and object("x") a path.
    classOf<D, std::unique_ptr<D, py::nodelete>>(m, "Database")
        .def("beginChangeBlock", [](D& d) { d.BeginChangeBlock(); })
        .def("beginChangeBlock", &D::BeginChangeBlock, py::arg("transient"))
        .def("cancelChangeBlock", &D::CancelChangeBlock)
        .def("commitTransient", &D::CommitTransient)
        .def("endChangeBlock", &D::EndChangeBlock, py::arg("label"))
        .def("convertUnits", py::overload_cast<XUnitConversionType, KQutils::Vector<float>&>(&D::ConvertUnits, py::const_),
             py::arg("type"), py::arg("values"))
        .def("convertUnits", py::overload_cast<XUnitConversionType, XMatrix&>(&D::ConvertUnits, py::const_),
             py::arg("type"), py::arg("matrix"))
        .def("databaseID", &D::DatabaseID)
        .def("createObject", py::overload_cast<const std::wstring&, const XObject&>(&D::CreateObject),
             py::arg("typeName"), py::arg("parent"))
        .def("createObject", py::overload_cast<const std::wstring&>(&D::CreateObject), py::arg("typeName"))
        .def("createNode", py::overload_cast<const std::wstring&, const XObject&>(&D::CreateNode),
             py::arg("nodeType"), py::arg("parent"))
        .def("createNode", py::overload_cast<const std::wstring&>(&D::CreateNode), py::arg("nodeType"))
        .def("copyObjects", &D::CopyObjects, py::arg("paths"))
        .def("deleteObjects", py::overload_cast<const Strings&>(&D::DeleteObjects), py::arg("paths"))
        .def("deleteObjects", py::overload_cast<const std::wstring&>(&D::DeleteObjects), py::arg("path"))
        .def("removeObjects", py::overload_cast<const Strings&>(&D::RemoveObjects), py::arg("paths"))
        .def("removeObjects", py::overload_cast<const std::wstring&>(&D::RemoveObjects), py::arg("path"))
        .def("unparentObjects", py::overload_cast<const Strings&>(&D::UnparentObjects), py::arg("paths"))
        .def("unparentObjects", py::overload_cast<const std::wstring&>(&D::UnparentObjects), py::arg("path"))
        .def("renameObjects", py::overload_cast<const Strings&, const std::wstring&>(&D::RenameObjects),
             py::arg("paths"), py::arg("name"))
        .def("renameObjects", py::overload_cast<const std::wstring&, const std::wstring&>(&D::RenameObjects),
             py::arg("path"), py::arg("name"))
        .def("reparentObjects", py::overload_cast<const Strings&, const std::wstring&>(&D::ReparentObjects),
             py::arg("paths"), py::arg("parentPath"))
        .def("reparentObjects", py::overload_cast<const std::wstring&, const std::wstring&>(&D::ReparentObjects),
             py::arg("path"), py::arg("parentPath"))
        .def("reparentChildObjects", &D::ReparentChildObjects, py::arg("object"))
        .def("object", py::overload_cast<const std::wstring&>(&D::Object, py::const_), py::arg("path"))
        .def("object", py::overload_cast<int>(&D::Object, py::const_), py::arg("id"))
        .def("objects", py::overload_cast<const std::wstring&, XComparisonMode, Objects&>(&D::Objects, py::const_),
             py::arg("typeName"), py::arg("mode"), py::arg("out"))
        .def("objects", py::overload_cast<const Strings&, Objects&>(&D::Objects, py::const_), py::arg("patterns"),
             py::arg("out"))
        .def("objects", py::overload_cast<const std::wstring&, Objects&>(&D::Objects, py::const_),
             py::arg("pattern"), py::arg("out"))
        .def("objects", py::overload_cast<Objects&>(&D::Objects, py::const_), py::arg("out"))
        .def("isObject", &D::IsObject, py::arg("path"))
        .def("isObjectID", &D::IsObjectID, py::arg("id"));
}

// Registers the scene in two steps on one class object: first the methods, then the read-only
// properties for its fixed nodes. Database has to be registered already, because pybind11 refuses
// a class whose named base is unknown and the module import would fail.
void exportScene(py::module_& m)
{
    using S = XScene;
    // Naming XDatabase as the base gives a Python scene the database methods as well and lets it
    // be passed where a Database is expected. The holder is not inherited from that base, so
    // nodelete has to be repeated here.
    auto scene = classOf<S, std::unique_ptr<S, py::nodelete>, XDatabase>(m, "Scene");
    // Members bound with Existing hand back an object without copying it, which allows chains such
    // as scene.hideAllObjectTypes().showObjectType("x"). The lambdas with fewer arguments leave
    // the viewport or parent path to the C++ default. Index and name overloads are told apart by
    // type: setActiveTool(2) selects by index and setActiveTool("x") by name, while
    // setActiveTool(-1) fits neither, since a negative number does not convert to unsigned int,
    // and raises TypeError. runPython passes a bare character pointer, valid for the length of the
    // call, so text after an embedded null character is not seen.
    scene.def("activeToolFrame", &S::ActiveToolFrame,
              "Retrieves the coordinate frame of the currently active tool as a matrix.")
        .def("activeToolIndex", &S::ActiveToolIndex, "Retrieves the index of the currently active tool.")
        .def("activeToolName", &S::ActiveToolName, "Retrieves the name of the currently active tool.")
        .def("activeToolWeight", &S::ActiveToolWeight,
             "Retrieves the weighting of the currently active tool. This is used for when we want selection to have "
             "a droppoff.")
        .def("assets", &S::Assets, py::arg("path"), py::arg("filter"), py::arg("out"), Existing,
             "Given a path and a filter. Populates an array of strings with the names of the assets in the path "
             "which match the filter.")
        .def("attribute", py::overload_cast<const std::wstring&>(&S::Attribute, py::const_), py::arg("path"),
             "Returns an attribute given its full path. If no attribute with the path exists then an invalid "
             "attribute is returned.")
        .def("attribute", py::overload_cast<int>(&S::Attribute, py::const_), py::arg("id"),
             "Given a unique identifier returns an attribute. If no attribute with the given identifier exists then "
             "an invalid attribute is returned.")
        .def("isObjectTypeShown", &S::IsObjectTypeShown, py::arg("typeName"), py::arg("viewport"))
        .def("isPlaying", &S::IsPlaying)
        .def("isSimulating", &S::IsSimulating)
        .def("isValid", &S::IsValid)
        .def("sceneName", &S::SceneName)
        .def("units", &S::Units, py::arg("unit"))
        .def("changeEditMode", &S::ChangeEditMode, Existing)
        .def("clearAnimation", &S::ClearAnimation, Existing)
        .def("computeBoundingBox", &S::ComputeBoundingBox, py::arg("all"), py::arg("selected"), Existing)
        .def("copySelection", &S::CopySelection, Existing)
        .def("deleteSelection", &S::DeleteSelection, Existing)
        .def("goToFirstFrame", &S::GoToFirstFrame, Existing)
        .def("goToNextFrame", &S::GoToNextFrame, Existing)
        .def("goToLastFrame", &S::GoToLastFrame, Existing)
        .def("goToPreviousFrame", &S::GoToPreviousFrame, Existing)
        .def("hideAllObjectTypes", [](S& s) -> S& { return s.HideAllObjectTypes(); }, Existing)
        .def("hideAllObjectTypes", &S::HideAllObjectTypes, py::arg("viewport"), Existing)
        .def("hideObjectType", [](S& s, const std::wstring& type) -> S& { return s.HideObjectType(type); }, Existing)
        .def("hideObjectType", &S::HideObjectType, py::arg("typeName"), py::arg("viewport"), Existing)
        .def("new", &S::New, Existing)
        .def("open", &S::Open, Existing)
        .def("loadScripts", py::overload_cast<>(&S::LoadScripts))
        .def("loadScripts", py::overload_cast<const std::wstring&>(&S::LoadScripts), py::arg("folder"))
        .def("notifySceneCreated", &S::NotifySceneCreated, Existing)
        .def("notifySceneLoaded", &S::NotifySceneLoaded, Existing)
        .def("notifySceneRegistered", &S::NotifySceneRegistered, Existing)
        .def("play", &S::Play, Existing)
        .def("playReverse", &S::PlayReverse, Existing)
        .def("redo", &S::Redo, Existing)
        .def("redraw", &S::Redraw, Existing)
        .def("register", py::overload_cast<>(&S::Register))
        .def("removeSelection", &S::RemoveSelection, Existing)
        .def("renameSelection", &S::RenameSelection, py::arg("name"), Existing)
        .def("reparentSelection", [](S& s) -> S& { return s.ReparentSelection(); }, Existing)
        .def("reparentSelection", py::overload_cast<std::wstring>(&S::ReparentSelection), py::arg("parentPath"), Existing)
        .def("rotateActiveTool", py::overload_cast<const XVector3&, int>(&S::RotateActiveTool), py::arg("angles"),
             py::arg("rotationOrder"), Existing)
        .def("rotateActiveTool", py::overload_cast<float, const XVector3&>(&S::RotateActiveTool), py::arg("angle"),
             py::arg("axis"), Existing)
        .def("runCommand", py::overload_cast<const std::wstring&, Objects&>(&S::RunCommand), py::arg("name"),
             py::arg("out"))
        .def("runCommand", py::overload_cast<const std::wstring&>(&S::RunCommand), py::arg("name"))
        .def("runPython", [](S& s, const std::wstring& text) { s.RunPython(text.c_str()); }, py::arg("text"))
        .def("scaleActiveTool", &S::ScaleActiveTool, Existing)
        .def("setActiveTool", py::overload_cast<unsigned int>(&S::SetActiveTool), py::arg("index"), Existing)
        .def("setActiveTool", py::overload_cast<const std::wstring&>(&S::SetActiveTool), py::arg("name"), Existing)
        .def("setActiveViewportIndex", &S::SetActiveViewportIndex, Existing)
        .def("setActiveCamera", py::overload_cast<const std::wstring&>(&S::SetActiveCamera), Existing)
        .def("setActiveCamera", py::overload_cast<const std::wstring&, int>(&S::SetActiveCamera), Existing)
        .def("setActiveColourMode", py::overload_cast<XColourMode>(&S::SetActiveColourMode), Existing)
        .def("setActiveColourMode", py::overload_cast<XColourMode, int>(&S::SetActiveColourMode), Existing)
        .def("setActiveColourMode", py::overload_cast<const std::wstring&>(&S::SetActiveColourMode), Existing)
        .def("setActiveColourMode", py::overload_cast<const std::wstring&, int>(&S::SetActiveColourMode), Existing)
        .def("setActiveDisplayMode", py::overload_cast<unsigned int>(&S::SetActiveDisplayMode), Existing)
        .def("setActiveDisplayMode", py::overload_cast<unsigned int, int>(&S::SetActiveDisplayMode), Existing)
        .def("setActiveDisplayMode", py::overload_cast<const std::wstring&>(&S::SetActiveDisplayMode), Existing)
        .def("setActiveDisplayMode", py::overload_cast<const std::wstring&, int>(&S::SetActiveDisplayMode), Existing)
        .def("setSceneMode", &S::SetSceneMode, Existing)
        .def("setScriptPath", &S::SetScriptPath, Existing)
        .def("showAllObjectTypes", [](S& s) -> S& { return s.ShowAllObjectTypes(); }, Existing)
        .def("showAllObjectTypes", &S::ShowAllObjectTypes, py::arg("viewport"), Existing)
        .def("showObjectType", [](S& s, const std::wstring& type) -> S& { return s.ShowObjectType(type); }, Existing)
        .def("showObjectType", &S::ShowObjectType, py::arg("typeName"), py::arg("viewport"), Existing)
        .def("toggleActiveDisplayMode", py::overload_cast<>(&S::ToggleActiveDisplayMode), Existing)
        .def("toggleActiveDisplayMode", py::overload_cast<int>(&S::ToggleActiveDisplayMode), Existing)
        .def("toggleActiveToolOrientation", &S::ToggleActiveToolOrientation, Existing)
        .def("toggleObjectTypeShown", [](S& s, const std::wstring& type) -> S& { return s.ToggleObjectTypeShown(type); },
             Existing)
        .def("toggleObjectTypeShown", &S::ToggleObjectTypeShown, py::arg("typeName"), py::arg("viewport"), Existing)
        .def("translateActiveTool", &S::TranslateActiveTool, Existing)
        .def("unparentSelection", &S::UnparentSelection, Existing)
        .def("unregister", py::overload_cast<>(&S::Unregister))
        .def("updateAll", &S::UpdateAll, Existing)
        .def("updateFrame", &S::UpdateFrame, Existing)
        .def("updateDisplay", &S::UpdateDisplay, Existing)
        .def("updateActiveToolLabels", &S::UpdateActiveToolLabels, Existing)
        .def("updateActiveToolDisplay", &S::UpdateActiveToolDisplay, Existing)
        .def("updateActiveToolTransform", &S::UpdateActiveToolTransform, Existing)
        .def("updateActiveToolWeights", py::overload_cast<>(&S::UpdateActiveToolWeights), Existing)
        .def("updateViewports", &S::UpdateViewports, Existing)
        .def("stop", &S::Stop, Existing)
        .def("undo", &S::Undo, Existing)
        .def("zoomToFit", &S::ZoomToFit, Existing);
    // The scene's fixed objects: handles of the scene's own nodes.
    scene.def_property_readonly("Grid", &S::Grid)
        .def_property_readonly("Origin", &S::Origin)
        .def_property_readonly("Selection", &S::Selection)
        .def_property_readonly("AnimationLayers", &S::AnimationLayers)
        .def_property_readonly("DisplayGroups", &S::DisplayGroups)
        .def_property_readonly("CollisionGroups", &S::CollisionGroups)
        .def_property_readonly("SelectionGroups", &S::SelectionGroups)
        .def_property_readonly("SceneSettings", &S::SceneSettings)
        .def_property_readonly("PerspectiveCamera", &S::PerspectiveCamera)
        .def_property_readonly("TopCamera", &S::TopCamera)
        .def_property_readonly("FrontCamera", &S::FrontCamera)
        .def_property_readonly("SideCamera", &S::SideCamera);
}

// Registers the application settings as a kind of Database, so exportDatabase must have run first.
// Scripts get the object from Application.settings(), and it stays owned by the core.
void exportSettings(py::module_& m)
{
    using S = XSettings;
    // Both lambdas return nothing, so Python receives None whatever the core call gives back; a
    // script cannot judge success from the result. Each passes only the path and leaves any
    // further parameters to their C++ defaults. The keyword for the argument is path in both
    // methods.
    classOf<S, std::unique_ptr<S, py::nodelete>, XDatabase>(m, "Settings")
        .def("exportFile", [](S& s, const std::wstring& path) { s.ExportFile(path); }, py::arg("path"), "")
        .def("importFile", [](S& s, const std::wstring& path) { s.ImportFile(path); }, py::arg("path"),
             "Imports the file at the path given by 'filename'.\n"
             "This will look for any translators that match the extension of file given by 'filename' and invoke "
             "the one that matches.\n"
             "If no file translators are found then an error is reported to the log.\n");
}

// Registers the view of the scene's timing and default settings. Its base XObject must already be
// known to pybind11 when this runs, and no helper called by exportApplicationMembers registers it,
// so the caller has to see to that first.
void exportSceneSettings(py::module_& m)
{
    using S = XSceneSettings;
    // No nodelete holder is named here, unlike Scene or Settings: this is one of the views handed
    // out by value, so the wrapper may destroy its own copy. The defaults are static properties,
    // readable from the class without an instance, as in SceneSettings.SceneSettings_DefaultTime.
    // pybind11 passes the class object to a static getter, which is why the frame rate lambda
    // takes an argument it ignores. Its cast to int gives Python a plain number, with no need for
    // the C++ type of that constant to be registered.
    classOf<S, XObject>(m, "SceneSettings")
        .def("frame", &S::Frame)
        .def("startFrame", &S::StartFrame)
        .def("endFrame", &S::EndFrame)
        .def("playbackStartFrame", &S::PlaybackStartFrame)
        .def("playbackEndFrame", &S::PlaybackEndFrame)
        .def("simulationTimeStep", &S::SimulationTimeStep)
        .def("setFrame", &S::SetFrame, Self)
        .def("setStartFrame", &S::SetStartFrame, Self)
        .def("setEndFrame", &S::SetEndFrame, Self)
        .def("setPlaybackStartFrame", &S::SetPlaybackStartFrame, Self)
        .def("setPlaybackEndFrame", &S::SetPlaybackEndFrame, Self)
        .def_property_readonly_static("SceneSettings_DefaultName", staticValue(S::DefaultName))
        .def_property_readonly_static("SceneSettings_DefaultFrameRate",
                                      [](const py::object&) { return static_cast<int>(S::DefaultFrameRate); })
        .def_property_readonly_static("SceneSettings_DefaultAngularUnits", staticValue(S::DefaultAngularUnits))
        .def_property_readonly_static("SceneSettings_DefaultLinearUnits", staticValue(S::DefaultLinearUnits))
        .def_property_readonly_static("SceneSettings_DefaultMassUnits", staticValue(S::DefaultMassUnits))
        .def_property_readonly_static("SceneSettings_DefaultTime", staticValue(S::DefaultTime))
        .def_property_readonly_static("SceneSettings_DefaultStartTime", staticValue(S::DefaultStartTime))
        .def_property_readonly_static("SceneSettings_DefaultEndTime", staticValue(S::DefaultEndTime))
        .def_property_readonly_static("SceneSettings_DefaultStartPlaybackTime",
                                      staticValue(S::DefaultStartPlaybackTime))
        .def_property_readonly_static("SceneSettings_DefaultEndPlaybackTime", staticValue(S::DefaultEndPlaybackTime))
        .def_property_readonly_static("SceneSettings_DefaultSimulationRate", staticValue(S::DefaultSimulationRate))
        .def_property_readonly_static("SceneSettings_DefaultSolverAccuracy", staticValue(S::DefaultSolverAccuracy))
        .def_property_readonly_static("SceneSettings_DefaultSolverSubsteps", staticValue(S::DefaultSolverSubsteps))
        .def_property_readonly_static("SceneSettings_DefaultContinuousCollisions",
                                      staticValue(S::DefaultContinuousCollisions))
        .def_property_readonly_static("SceneSettings_DefaultPlayDuringSimulation",
                                      staticValue(S::DefaultPlayDuringSimulation))
        .def_property_readonly_static("SceneSettings_DefaultGravityX", staticValue(S::DefaultGravityX))
        .def_property_readonly_static("SceneSettings_DefaultGravityY", staticValue(S::DefaultGravityY))
        .def_property_readonly_static("SceneSettings_DefaultGravityZ", staticValue(S::DefaultGravityZ))
        .def_property_readonly_static("SceneSettings_DefaultScriptingLanguage",
                                      staticValue(S::DefaultScriptingLanguage));
}

// Registers the view of the current selection, which a script reaches through the scene's
// Selection property. Queries come first, then the members that change the selection; most of the
// latter are bound with Self so that calls can be chained. XObject must be registered beforehand.
void exportSelection(py::module_& m)
{
    using S = XSelection;
    // append, select and deselect each accept one object, one path or a list of paths, and select
    // also takes a vector of objects. A single str reaches the one-path form even though the list
    // form is registered ahead of it, because pybind11 does not read a str as a list of strings;
    // select("x") therefore selects one path, not one per character. paths() returns the paths,
    // while paths(out) works on the container the caller supplies and returns through Self.
    classOf<S, XObject>(m, "Selection")
        .def("count", &S::Count)
        .def("editMode", &S::EditMode)
        .def("subObjectCount", &S::SubObjectCount)
        .def("hasSelection", &S::HasSelection)
        .def("isObjectEditMode", &S::IsObjectEditMode)
        .def("isSelected", &S::IsSelected, py::arg("object"))
        .def("isSelectedSubObject", &S::IsSelectedSubObject, py::arg("index"))
        .def("isSubObjectEditMode", py::overload_cast<const XObject&>(&S::IsSubObjectEditMode, py::const_))
        .def("isSubObjectEditMode", py::overload_cast<>(&S::IsSubObjectEditMode, py::const_))
        .def("object", py::overload_cast<const std::wstring&, XComparisonMode>(&S::Object, py::const_),
             py::arg("typeName"), py::arg("mode"))
        .def("object", py::overload_cast<int>(&S::Object, py::const_), py::arg("index"))
        .def("path", py::overload_cast<int>(&S::Path, py::const_), py::arg("index"))
        .def("paths", py::overload_cast<>(&S::Paths, py::const_))
        .def("paths", py::overload_cast<Strings&>(&S::Paths, py::const_), py::arg("out"), Self)
        .def("objects", py::overload_cast<const std::wstring&, Objects&>(&S::Objects, py::const_),
             py::arg("typeName"), py::arg("out"), Self)
        .def("objects", py::overload_cast<Objects&>(&S::Objects, py::const_), py::arg("out"), Self)
        .def("objectToolFrame", &S::ObjectToolFrame)
        .def("objectToolFrameWorldAligned", &S::ObjectToolFrameWorldAligned)
        .def("subObjectToolFrame", &S::SubObjectToolFrame, py::arg("size"))
        .def("subObjectToolFrameWorldAligned", &S::SubObjectToolFrameWorldAligned, py::arg("size"))
        .def("append", py::overload_cast<const Strings&>(&S::Append), py::arg("paths"), Self)
        .def("append", py::overload_cast<const std::wstring&>(&S::Append), py::arg("path"), Self)
        .def("append", py::overload_cast<const XObject&>(&S::Append), py::arg("object"), Self)
        .def("appendSubObject", &S::AppendSubObject, Self)
        .def("clear", &S::Clear, Self)
        .def("clearSubObjects", &S::ClearSubObjects, Self)
        .def("deselect", py::overload_cast<const XObject&>(&S::Deselect), py::arg("object"), Self)
        .def("deselect", py::overload_cast<const Strings&>(&S::Deselect), py::arg("paths"), Self)
        .def("deselect", py::overload_cast<const std::wstring&>(&S::Deselect), py::arg("path"), Self)
        .def("deselectSubObject", &S::DeselectSubObject, Self)
        .def("select", py::overload_cast<const Strings&>(&S::Select), py::arg("paths"), Self)
        .def("select", py::overload_cast<const std::wstring&>(&S::Select), py::arg("path"), Self)
        .def("select", py::overload_cast<const Objects&>(&S::Select), py::arg("objects"), Self)
        .def("select", py::overload_cast<const XObject&>(&S::Select), py::arg("object"), Self)
        .def("selectAll", &S::SelectAll, Self)
        .def("selectByType", &S::SelectByType, py::arg("typeName"), py::arg("mode"), Self)
        .def("selectChild", &S::SelectChild, Self)
        .def("selectNext", &S::SelectNext, Self)
        .def("selectParent", &S::SelectParent, Self)
        .def("selectPrevious", &S::SelectPrevious, Self)
        .def("setEditMode", &S::SetEditMode, Self);
}

// Registers groups that can hold further selection groups next to the usual membership calls.
// XObjectGroup is the base, so it has to be registered before this runs.
void exportSelectionGroup(py::module_& m)
{
    using G = XSelectionGroup;
    auto group = classOf<G, XObjectGroup>(m, "SelectionGroup");
    // Only the members particular to this group type are listed here; nested groups are fetched by
    // index and added through the group itself.
    group.def("selectionGroup", &G::SelectionGroup, py::arg("index")).def("addSelectionGroup", &G::AddSelectionGroup);
    // The membership methods come from a shared template that is given the class object, which is
    // why group is kept in a variable rather than built as one chained expression. G tells the
    // template which C++ type the methods belong to.
    addMembershipMethods<G>(group);
}

// Registers the scoped form of a change block. __enter__ returns the same block, so a name after
// "as" refers to the object that will be closed. Python passes __exit__ the exception type, value
// and traceback; py::args accepts all three and the lambda ignores them, so Close runs the same
// way after success and after an error. As the lambda returns nothing, Python sees None, which is
// not true, and an exception from the body carries on to the caller.
void exportChangeBlock(py::module_& m)
{
    // A context manager as well: `with kqx.ChangeBlock(scene, "label", False):`
    // closes the block at the end of the statement, whatever happens in it.
    classOf<XPythonChangeBlock>(m, "ChangeBlock")
        .def("__enter__", [](XPythonChangeBlock& block) -> XPythonChangeBlock& { return block; }, Self)
        .def("__exit__", [](XPythonChangeBlock& block, const py::args&) { block.Close(); });
}

// Registers commands as scripts see them: give one a scene, run it, then read its results. XObject
// is the base and must be registered first.
void exportCommand(py::module_& m)
{
    using C = XCommand;
    // The lambdas take the scene by reference and pass on its address. pybind11 cannot bind None
    // to a reference and raises TypeError, so Run and SetWorkingScene never receive a null scene
    // from Python, which a direct binding of the pointer parameter would let through. scene() uses
    // Existing so that Python does not become the owner of the scene it gets back.
    classOf<C, XObject>(m, "Command")
        .def("results", &C::Results, py::arg("out"), Self)
        .def("scene", &C::Scene, Existing)
        .def("run", [](C& c, XScene& scene, Objects& out) { return c.Run(&scene, out); }, py::arg("scene"),
             py::arg("out"))
        .def("setWorkingScene", [](C& c, XScene& scene) -> C& { return c.SetWorkingScene(&scene); }, Self);
}

// Registers the plug-in manager that scripts obtain from Application.pluginManager(). It names no
// base class, so its place in the order of registration is free.
void exportPluginManager(py::module_& m)
{
    using P = XPluginManager;
    // One text serves both startup overloads, so help() shows it under each of the two signatures.
    // It points to a string literal, which lives as long as the program, so it stays valid after
    // this function returns.
    const char* startupDoc = "\n            Loads all the enabled plugins in the plugin paths.\n"
                             "            The plugin paths are stored in the SceneSettings of the currently active scene.\n"
                             "\n"
                             "            The optional main plugin directory parameter allows the caller to specify a\n"
                             "            plugin directory path in addition to the plugin directory paths stored in the "
                             "scene settings.\n           ";
    // startup() and startup(folder) differ only in argument count, so a call cannot be ambiguous.
    // loadPlugin and unloadPlugin expose just the overload that takes a file name; overload_cast
    // fixes that choice, and a new C++ overload will not show up in Python by itself.
    classOf<P, std::unique_ptr<P, py::nodelete>>(m, "PluginManager")
        .def("startup", py::overload_cast<const std::wstring&>(&P::Startup), py::arg("folder"), startupDoc)
        .def("startup", py::overload_cast<>(&P::Startup), startupDoc)
        .def("shutdown", &P::Shutdown, "\n            Shutdown all the currently loaded plugins.\n           ")
        .def("loadPlugin", py::overload_cast<const std::wstring&>(&P::LoadPlugin), py::arg("fileName"),
             "           Loads a plug-in given it's file name.\n"
             "           The plug-in must have existed in the one of the plug-in directories\n"
             "           on the last call to Startup.\n"
             "           If it did not, then call Shutdown, then Startup again. Then LoadPlugin.\n"
             "           Alternatively you can add the plugin to the SceneSettings.Plugins\n"
             "           attribute and call Shutdown and Startup.")
        .def("unloadPlugin", py::overload_cast<const std::wstring&>(&P::UnloadPlugin), py::arg("fileName"),
             "\n            Unloads a plug-in which is currently loaded.\n           ")
        .def_property_readonly_static("PluginManager_PluginFileExtension", staticValue(P::PluginFileExtension));
}

// Registers the two script interpreters, Lua and Python, as objects owned by the core. Neither has
// a base class here, and both are reached through the application: luaScript() and pythonScript().
void exportScriptHosts(py::module_& m)
{
    using L = XLuaScript;
    // runScript takes the source text itself and runScriptFromFile takes a path. Both parameters
    // are strings, so passing one for the other raises no type error; the method name alone
    // decides how the string is read.
    classOf<L, std::unique_ptr<L, py::nodelete>>(m, "LuaScript")
        .def("runScript", py::overload_cast<const std::wstring&>(&L::RunScript), py::arg("text"),
             "Execute a piece of lua script.")
        .def("runScriptFromFile", &L::RunScriptFromFile, py::arg("path"), "Executate a lua script file");
    using P = XPythonScript;
    // The methods are not called write and flush, the names Python's print uses on sys.stdout.
    // Redirecting output therefore takes a small Python object whose write and flush forward to
    // writeStdOut and flushStdOut, and a second one for the error stream.
    classOf<P, std::unique_ptr<P, py::nodelete>>(m, "PythonScript")
        .def("writeStdOut", &P::WriteStdOut, py::arg("text"), "Writes to standard output; this is the same as calling print")
        .def("writeStdError", &P::WriteStdError, py::arg("text"),
             "Writes to standard error; This is what is used for reporting failed exceptions")
        .def("flushStdOut", &P::FlushStdOut, "Flush the contents of stdout to the logger")
        .def("flushStdError", &P::FlushStdError, "Flush the contents of stderror to the logger");
}

} // namespace

// Adds all classes of this group to the module, once, while the module is being initialised;
// registering the same C++ type again makes pybind11 raise an error. XObject and XObjectGroup must
// be registered before the call, since classes below derive from them. The order of the calls
// matters only where one class is the base of another.
void exportApplicationMembers(py::module_& m)
{
    // Safe to run first although its methods return classes registered further down: only base
    // classes must exist at definition time. The signatures in the help text, however, show the
    // C++ name of a type that is not registered yet.
    exportApplication(m);
    exportChangeBlock(m);
    // Needs XObject from an earlier registration. XScene, which run() takes as an argument, may
    // follow later, because arguments are matched to their types at call time.
    exportCommand(m);
    // Must stay ahead of exportScene and exportSettings, which both name XDatabase as their base.
    // Moved below either of them, the import of the module would fail with an unknown base type.
    exportDatabase(m);
    exportPluginManager(m);
    exportScriptHosts(m);
    // Comes after Database for its base class. Its properties return SceneSettings and Selection
    // objects, whose classes follow below; they are needed only once a script reads the property.
    exportScene(m);
    exportSceneSettings(m);
    exportSelection(m);
    // Depends on XObjectGroup being registered by the caller, not on exportSelection above:
    // Selection and SelectionGroup are separate classes with different bases.
    exportSelectionGroup(m);
    // Can stand anywhere after exportDatabase, as Database is the only class it needs at
    // definition time.
    exportSettings(m);
}

} // namespace KQX::python
