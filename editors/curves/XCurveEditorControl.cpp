#include "editors/curves/XCurveEditorControl.h"

#include "core/animation/XAnimation.h"
#include "core/application/XApplication.h"
#include "core/application/XObservers.h"
#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XSceneSettings.h"
#include "editors/curves/XCurveEditorAttribute.h"
#include "editors/curves/XCurveEditorCurve.h"
#include "widgets/nodecanvas/GuiNodeStates.h"

#include <wx/menu.h>

#include <utility>
#include <vector>

namespace KQXUI {

namespace {

/// The change touched the keys of the animation or its extrapolation, not
/// merely its output (which every new time changes).
bool keysChanged(const KQX::XSceneChange& change, const KQX::XAnimation& animation)
{
    for (const KQX::XAttribute& keys :
         {animation.KeyframeInputValues(), animation.KeyframeOutputValues(), animation.KeyframeOutputValuesQuat(),
          animation.KeyframeInTangentsX(), animation.KeyframeInTangentsY(), animation.KeyframeOutTangentsX(),
          animation.KeyframeOutTangentsY(), animation.KeyframeInterpolations(), animation.KeyframeContinuities(),
          animation.PreExtrapolation(), animation.PostExtrapolation()})
        if (change.IsAttributeChanged(keys))
            return true;
    return false;
}

KQX::XScene* activeScene()
{
    KQX::XApplication* application = KQX::XApplication::Existing();
    return application ? &application->ActiveScene() : nullptr;
}

} // namespace

XCurveEditorControl::XCurveEditorControl(KQX::XScene& scene)
    : XEditor(scene)
    , m_zoomToFitId(wxNewId())
{
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->AddSceneObserver(this);
    Bind(wxEVT_MENU, &XCurveEditorControl::onZoomToFit, this, m_zoomToFitId);
}

XCurveEditorControl::~XCurveEditorControl()
{
    // A drag cut short by the window going ends as the step it made.
    doUnlock();
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->RemoveSceneObserver(this);
}

bool XCurveEditorControl::Create(wxWindow* parent, VEK::LayoutManager* layoutManager)
{
    XEditor::Create(parent, layoutManager);
    if (!KQAnimationControl::Create(parent))
        return false;
    createSliderNode();
    return true;
}

void XCurveEditorControl::createSliderNode()
{
    if (wxUtils::KQAnimationControlBackground* background = getBackgroundNode())
        background->CreateSliderNode(new XCurveEditorSlider(*this));
}

void XCurveEditorControl::AddCurve(const std::wstring& attributePath)
{
    wxUtils::KQAnimationControlBackground* background = getBackgroundNode();
    if (!background)
        return;
    XCurveEditorCurve* curve = lookupCurve(attributePath);
    if (!curve) {
        curve = new XCurveEditorCurve(attributePath);
        if (wxUtils::GuiNode* node = background->CreateCurveNode(curve))
            getCurveMap().add(attributePath, node);
        else
            return;
    }
    curve->CreatePoints();
    curve->Refresh();
}

void XCurveEditorControl::ClearCurves()
{
    if (wxUtils::KQAnimationControlBackground* background = getBackgroundNode()) {
        background->DeleteCurveNodes();
        getCurveMap().clear();
    }
}

XCurveEditorCurve* XCurveEditorControl::lookupCurve(const std::wstring& attributePath)
{
    wxUtils::GuiNode* node = getCurveMap().getValue(attributePath);
    return node ? dynamic_cast<XCurveEditorCurve*>(node->getData()) : nullptr;
}

XCurveEditorSettings XCurveEditorControl::EditorSettings() const
{
    // Asked on every paint, also before a new scene has its settings object:
    // a missing one is no error worth a log line.
    KQX::XScene* scene = activeScene();
    if (!scene || !scene->SceneGraph() || !scene->SceneGraph()->Node(XCurveEditorSettings::TypeID))
        return XCurveEditorSettings();
    return XCurveEditorSettings(scene->Object(XCurveEditorSettings::TypeID));
}

void XCurveEditorControl::OnSceneTimeChanged(KQX::XScene*, bool immediate)
{
    refreshSlider();
    if (immediate)
        Update();
}

void XCurveEditorControl::OnSceneChanged(const KQX::XSceneChange& change, bool)
{
    // The view's own drag has its points where the keys are.
    if (m_dragScene || &change.Scene() != activeScene())
        return;
    std::vector<std::wstring> touched;
    for (const auto& [path, node] : getCurveMap()) {
        XCurveEditorAttribute attribute(path);
        // A curve that lost its animation, or whose keys changed.
        if (attribute.Counts() ? keysChanged(change, attribute.Animation()) : node && node->getNumChildren() > 0)
            touched.push_back(path);
    }
    if (touched.empty())
        return;
    // New points once the change is over: the write may have come from one
    // of the points themselves (a key set from a script). A drag begun
    // meanwhile keeps its points.
    CallAfter([this, touched = std::move(touched)] {
        if (m_dragScene)
            return;
        for (const std::wstring& path : touched)
            if (lookupCurve(path))
                AddCurve(path);
        Refresh(true);
    });
}

void XCurveEditorControl::onContextMenuShown(wxUtils::GuiNodeEvent& event)
{
    wxMenu menu(DisplayMenuTitle);
    menu.Append(m_zoomToFitId, CommandNames[0]);
    const wxPoint where = event.getScreenPosition();
    PopupMenu(&menu, where.x, where.y);
}

void XCurveEditorControl::onZoomToFit(wxCommandEvent&) { ZoomToFit(); }

float XCurveEditorControl::doGetSliderPosition() { return Scene().SceneSettings().Frame(); }

void XCurveEditorControl::doSetSliderPosition(float frame) { Scene().SceneSettings().SetFrame(frame); }

void XCurveEditorControl::doLock()
{
    doUnlock();
    m_dragScene = activeScene();
    m_dragMovedKeys = false;
    if (m_dragScene)
        m_dragScene->BeginChangeBlock(true);
}

void XCurveEditorControl::doOnMoveEvent()
{
    m_dragMovedKeys = true;
    reportDrag();
}

void XCurveEditorControl::reportDrag()
{
    if (m_dragScene)
        m_dragScene->CommitTransient();
}

void XCurveEditorControl::doUnlock()
{
    if (!m_dragScene)
        return;
    // The block closes under the label of what the drag did.
    KQX::XScene* scene = std::exchange(m_dragScene, nullptr);
    scene->EndChangeBlock(m_dragMovedKeys ? MoveKeysLabel : SetTimeLabel);
}

float XCurveEditorSlider::doGetPosition()
{
    KQX::XScene* scene = activeScene();
    return scene ? scene->SceneSettings().Frame() : 0.0f;
}

void XCurveEditorSlider::doSetPosition(float frame)
{
    if (KQX::XScene* scene = activeScene())
        scene->SceneSettings().SetFrame(frame);
    if (auto* control = dynamic_cast<XCurveEditorControl*>(GetCurveEditor()))
        control->reportDrag();
}

} // namespace KQXUI
