// The interactive tools: collecting the selected objects with their
// controllers, and handing each gesture step to those controllers.

#include "core/objects/XTool.h"

#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XSelection.h"
#include "core/values/XMatrix.h"
#include "core/values/XVector3.h"

#include <unordered_set>

namespace KQX {

namespace {

/// Only this orientation changes what a step does.
bool isObjectOriented(const XAttribute& orientation) { return orientation.Enumeration() == ObjectToolOrientation; }

/// The rotation part of `m`, orthonormal, without translation.
XMatrix orthonormalRotation(XMatrix m)
{
    // Clearing the translation first leaves a matrix that can only turn a step or an axis, never
    // shift it by the position of the frame.
    m.SetTranslation(0.0f, 0.0f, 0.0f);
    // Orthonormalizing takes scale and shear out, so a step of length 1 keeps its length even when
    // the object it is run along is scaled.
    return m.Orthonormalize();
}

/// A step given in world axes, re-expressed along the manipulator's axes.
XVector3 alongToolAxes(XScene& scene, XVector3 step)
{
    // The inverse of the manipulator's rotation takes world axes to tool axes. With the
    // manipulator turned 90 degrees about z, its x axis points along world y, so the world step
    // (0, 1, 0) comes out as (1, 0, 0).
    XMatrix frame = orthonormalRotation(scene.ActiveToolFrame());
    return step.Multiply(frame.Invert());
}

/// A step given along the manipulator's axes, run along the object's own.
XVector3 alongObjectAxes(const XObject& object, XVector3 step)
{
    // The counterpart of alongToolAxes: the numbers of the step are kept but read along the
    // object's axes, then given back in world axes. For an object turned 90 degrees about z, (1,
    // 0, 0) becomes the world step (0, 1, 0).
    const XTransform transform = XObjectController::AsTransform(object);
    return step.Multiply(orthonormalRotation(transform.WorldMatrix().Matrix()));
}

/// Runs `step` in a change block of the tool's database while the tool is
/// valid and its scene interactive, then updates the viewports.
template <class Step>
void runInBlock(XTool& tool, Step&& step)
{
    // Inside Run this block is nested in the one onPreRun opened. The validity test is an addition
    // to the mode test that isRunAllowed has already made.
    XScene& scene = tool.Scene();
    if (!tool.IsValid() || scene.SceneMode() != InteractiveMode)
        return;
    {
        // The inner scope ends the block before the viewports are updated, so the redraw comes
        // after the whole step and not in the middle of it.
        XChangeBlock block(tool.Database(), std::wstring());
        step(scene);
    }
    scene.UpdateViewports();
}

} // namespace

// ---- The tool base -----------------------------------------------------------

XTool& XTool::Enter()
{
    onEnter();
    return *this;
}

XTool& XTool::Exit()
{
    // The collected lists are not cleared here, so the exit handlers see the same objects and
    // controllers as the last Enter.
    onExit();
    return *this;
}

XTool& XTool::Run()
{
    // The mode is tested before onPreRun, so a refused run neither opens nor closes a block. An
    // override of onPreRun or onPostRun has to keep the two balanced.
    if (isRunAllowed()) {
        onPreRun();
        onRun();
        onPostRun();
    }
    return *this;
}

float XTool::ToolWeight(int entityIndex, int subEntityIndex) const
{
    // The empty test must come first, since front() needs an element. Only the first object
    // counts: if its controller is null the weight is 0, even when later objects have controllers.
    if (m_objects.empty() || !m_controllers.front())
        return 0.0f;
    XObject first = m_objects.front();
    return m_controllers.front()->Weight(Scene(), first, entityIndex, subEntityIndex);
}

void XTool::UpdateToolWeights()
{
    if (m_objects.empty() || !m_controllers.front())
        return;
    m_controllers.front()->UpdateWeights(Scene(), m_objects.front());
}

void XTool::onEnter()
{
    // Both lists are emptied and refilled together, because an object and its controller are
    // matched by index alone.
    m_objects.clear();
    m_controllers.clear();
    XScene& scene = Scene();
    const XTransform origin = scene.Origin();
    KQutils::Vector<XObject> selected;
    scene.Selection().Objects(selected);
    std::unordered_set<int> collected;
    for (const XObject& object : selected) {
        // The set holds the ids already taken, so an object that is selected twice is collected
        // once, at its first position.
        if (collected.count(object.ObjectID()) || object == origin || !object.IsValid())
            continue;
        collected.insert(object.ObjectID());
        m_objects.push_back(object);
        // A null controller is stored as well. Leaving it out would shift the later controllers
        // against their objects.
        m_controllers.push_back(scene.FindObjectController(object));
    }
    // Needs the filled lists, and as a virtual call it does nothing for the select tool. Derived
    // tools call this onEnter first, so the weights are updated before their own enter handlers
    // run.
    UpdateToolWeights();
}

void XTool::onPreRun() { Database().BeginChangeBlock(); }

void XTool::onPostRun()
{
    Database().EndChangeBlock();
    Scene().UpdateViewports();
}

bool XTool::isRunAllowed() const { return Scene().SceneMode() == InteractiveMode; }

template <class Handler>
void XTool::forEachController(Handler&& handler)
{
    // Unlike runInBlock, this tests neither the scene mode nor the tool's validity and updates no
    // viewports, so enter and exit handlers also run outside interactive mode.
    XScene& scene = Scene();
    XChangeBlock block(Database(), std::wstring());
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        if (XObjectController* controller = m_controllers[i])
            handler(*controller, scene, m_objects[i]);
}

// ---- Select ------------------------------------------------------------------

void XSelectTool::onInitialize()
{
    XTool::onInitialize();
    Items().Clear();
    SubItems().Clear();
    SelectionMode().SetInteger(0);
}

void XSelectTool::onRun()
{
    if (!IsValid())
        return;
    // The mode of the selection decides which attribute is read: SubItems in sub-object edit mode,
    // Items otherwise. The other one is ignored.
    if (Scene().Selection().IsSubObjectEditMode())
        applySubItems();
    else
        applyItems();
}

void XSelectTool::applyItems()
{
    XScene& scene = Scene();
    {
        XChangeBlock block(Database(), std::wstring());
        XSelection selection = scene.Selection();
        XSelection dynamic = scene.DynamicSelection();
        const int mode = SelectionMode().Integer();
        // Clearing happens before the ids are looked at, so an empty pick in mode 0 leaves nothing
        // selected, while in modes 1 and 2 it changes nothing.
        if (mode == 0)
            selection.Clear();
        else if (mode == 3)
            dynamic.Clear();

        XAttribute items = Items();
        KQutils::Vector<int> ids;
        items.Integers(ids);
        bool transforms = false;
        bool shapes = false;
        for (int id : ids) {
            const XObject object = Database().Object(id);
            transforms = transforms || XTransform(object).IsValid();
            shapes = shapes || XShape(object).IsValid();
        }
        // A pick through a transform and the shape under it keeps the
        // transform.
        if (transforms && shapes) {
            // Runs from the back so that a deletion does not move the entries still to be tested.
            // With a transform, a shape and a shape at 0, 1 and 2, it deletes 2, then 1, and keeps
            // 0.
            for (int i = static_cast<int>(ids.size()) - 1; i >= 0; --i)
                if (XShape(Database().Object(ids[static_cast<std::size_t>(i)])).IsValid())
                    items.Delete(i);
            // The deletions were made in the attribute, not in ids, so the ids are read again for
            // the loop below.
            items.Integers(ids);
        }

        for (int id : ids) {
            const XObject object = Database().Object(id);
            if (!object.IsValid())
                continue;
            // In mode 2 each id is tested on its own: with A selected, a pick of A and B deselects
            // A and appends B.
            if (mode == 0 || mode == 1)
                selection.Append(object);
            else if (mode == 2 && selection.IsSelected(object))
                selection.Deselect(object);
            else if (mode == 2)
                selection.Append(object);
            else if (mode == 3)
                dynamic.Append(object);
        }
    }
    scene.UpdateActiveToolDisplay();
    scene.UpdateViewports();
}

void XSelectTool::applySubItems()
{
    XScene& scene = Scene();
    {
        XChangeBlock block(Database(), std::wstring());
        XSelection selection = scene.Selection();
        const int mode = SelectionMode().Integer();
        // Only modes 0, 1 and 2 have an effect on sub-objects; mode 3 matches no branch here or in
        // the loop.
        if (mode == 0)
            selection.ClearSubObjects();
        KQutils::Vector<int> indexes;
        SubItems().Integers(indexes);
        for (int index : indexes) {
            // Negative indexes are skipped and never reach the selection.
            if (index < 0)
                continue;
            if (mode == 0 || mode == 1)
                selection.AppendSubObject(index);
            else if (mode == 2 && selection.IsSelectedSubObject(index))
                selection.DeselectSubObject(index);
            else if (mode == 2)
                selection.AppendSubObject(index);
        }
    }
    scene.UpdateViewports();
}

// ---- Move --------------------------------------------------------------------

void XMoveTool::onInitialize()
{
    XTool::onInitialize();
    Orientation().SetEnumeration(DefaultOrientation);
    TranslationX().SetFloat(0.0f);
    TranslationY().SetFloat(0.0f);
    TranslationZ().SetFloat(0.0f);
}

void XMoveTool::onEnter()
{
    // The base must run first: it collects the objects that the handlers are called for. In the
    // other order they would get those of the previous gesture.
    XTool::onEnter();
    forEachController([](XObjectController& c, XScene& s, XObject& o) { c.onMoveToolEnter(s, o); });
}

void XMoveTool::onExit()
{
    forEachController([](XObjectController& c, XScene& s, XObject& o) { c.onMoveToolExit(s, o); });
}

void XMoveTool::onRun()
{
    runInBlock(*this, [this](XScene& scene) {
        XVector3 step(TranslationX().Float(), TranslationY().Float(), TranslationZ().Float());
        // The manipulator takes the step in world axes, before it is re-expressed for the objects.
        // Its move does not disturb alongToolAxes, which drops the frame's translation.
        scene.TranslateActiveTool(step);
        const bool perObject = isObjectOriented(Orientation());
        if (perObject)
            step = alongToolAxes(scene, step);
        const auto& objects = Objects();
        const auto& controllers = Controllers();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            XObject object = objects[i];
            // Worked out for each object from its own world matrix, so one drag can send
            // differently turned objects in different directions.
            const XVector3 objectStep = perObject ? alongObjectAxes(object, step) : step;
            if (controllers[i])
                controllers[i]->onMoveToolRun(scene, object, objectStep);
        }
    });
}

// ---- Rotate ------------------------------------------------------------------

void XRotateTool::onInitialize()
{
    XTool::onInitialize();
    Orientation().SetEnumeration(DefaultOrientation);
    RotationAngle().SetFloat(0.0f);
    RotationAxis().SetVector(XVector3(1.0f, 0.0f, 0.0f));
}

void XRotateTool::onEnter()
{
    XTool::onEnter();
    forEachController([](XObjectController& c, XScene& s, XObject& o) { c.onRotateToolEnter(s, o); });
}

void XRotateTool::onExit()
{
    forEachController([](XObjectController& c, XScene& s, XObject& o) { c.onRotateToolExit(s, o); });
}

void XRotateTool::onRun()
{
    runInBlock(*this, [this](XScene& scene) {
        XVector3 axis = RotationAxis().Vector();
        const float angle = RotationAngle().Float();
        scene.RotateActiveTool(angle, axis);
        const bool perObject = isObjectOriented(Orientation());
        // Reading the frame after the manipulator has turned does no harm, because a rotation
        // leaves its own axis in place. The angle is passed on unchanged; only the axis is
        // re-expressed.
        if (perObject)
            axis = alongToolAxes(scene, axis);
        const auto& objects = Objects();
        const auto& controllers = Controllers();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            XObject object = objects[i];
            const XVector3 objectAxis = perObject ? alongObjectAxes(object, axis) : axis;
            if (controllers[i])
                controllers[i]->onRotateToolRun(scene, object, objectAxis, angle);
        }
    });
}

// ---- Scale -------------------------------------------------------------------

void XScaleTool::onInitialize()
{
    XTool::onInitialize();
    // A factor of 1 leaves sizes alone, where the move tool's neutral value is 0.
    ScaleX().SetFloat(1.0f);
    ScaleY().SetFloat(1.0f);
    ScaleZ().SetFloat(1.0f);
}

void XScaleTool::onEnter()
{
    XTool::onEnter();
    forEachController([](XObjectController& c, XScene& s, XObject& o) { c.onScaleToolEnter(s, o); });
}

void XScaleTool::onExit()
{
    forEachController([](XObjectController& c, XScene& s, XObject& o) { c.onScaleToolExit(s, o); });
}

void XScaleTool::onRun()
{
    runInBlock(*this, [this](XScene& scene) {
        // The factors count from the start of the gesture: 1.5 followed by 2 means twice the
        // starting size, not three times. The same factors go to each object, with no change of
        // axes.
        const XVector3 scale(ScaleX().Float(), ScaleY().Float(), ScaleZ().Float());
        scene.ScaleActiveTool(scale);
        const auto& objects = Objects();
        const auto& controllers = Controllers();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            XObject object = objects[i];
            if (controllers[i])
                controllers[i]->onScaleToolRun(scene, object, scale);
        }
    });
}

// ---- Timing ------------------------------------------------------------------

void XTimingTool::onInitialize()
{
    XTool::onInitialize();
    Orientation().SetEnumeration(DefaultOrientation);
    // Both values start at 0, Scale included, unlike the factors of the scale tool, which start at
    // 1.
    Slide().SetFloat(0.0f);
    Scale().SetFloat(0.0f);
}

void XTimingTool::onEnter()
{
    XTool::onEnter();
    forEachController([](XObjectController& c, XScene& s, XObject& o) { c.onTimingToolEnter(s, o); });
}

void XTimingTool::onExit()
{
    forEachController([](XObjectController& c, XScene& s, XObject& o) { c.onTimingToolExit(s, o); });
}

void XTimingTool::onRun()
{
    runInBlock(*this, [this](XScene& scene) {
        const auto& objects = Objects();
        const auto& controllers = Controllers();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            XObject object = objects[i];
            // Slide and Scale are read from the attributes for each object, inside the loop,
            // whereas the other tools read their step once before it.
            if (controllers[i])
                controllers[i]->onTimingToolRun(scene, object, Slide().Float(), Scale().Float());
        }
    });
}

} // namespace KQX
