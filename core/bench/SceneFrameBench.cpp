// A frame and a pick of the renderer's benchmark crowd with the scene's own
// answers: 100 skeletons of 60 joints (BenchSkeleton.h, each joint 0.3 above
// its parent and turned a little), a capsule body under every joint and a
// grid, in a real scene whose renderer draws through a 1,024 x 768 viewport
// in an off-screen context; nothing selected (arg 0) or one skeleton's
// joints selected (arg 1: those in the selected passes, what is below them
// in the secondary ones). Reference: the answers alone, asked as such a
// frame asks them (visibility in each of the three main passes, the colour
// where visible), without drawing.

#include "core/bench/BenchApplication.h"
#include "core/bench/BenchSkeleton.h"
#include "core/bench/BenchToolScene.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTool.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "render/GLObjects.h"
#include "render/GLViewport.h"
#include "render/RenderPass.h"
#include "render/Renderer.h"
#include "render/tests/OffscreenGLContext.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/nodetypes/GridNode.h"
#include "scenegraph/nodetypes/PrimitiveNode.h"
#include "scenegraph/nodetypes/TransformNodes.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr int kFrameWidth = 1024;
constexpr int kFrameHeight = 768;
constexpr int kSkeletons = 100;

/// The crowd in a scene of the running application, with a viewport of its
/// renderer looking at it. The context outlives the application, whose
/// renderer's objects live in it.
struct CrowdScene {
    CrowdScene()
    {
        KQX::XScene& scene = app.scene();
        using namespace KQX;
        // The crowd's shapes and bodies beside the tool scene's definitions.
        for (XObjectDef* definition : std::initializer_list<XObjectDef*>{new XShapeDef, new XPrimitiveDef,
                                                                        new XPhysicsBodyDef})
            scene.CoreModule().Register(definition);
        bench::bindScene(scene);
        XSceneGraph& graph = *scene.SceneGraph();
        XChangeBlock block(scene, L"crowd");
        camera = dynamic_cast<sg::CameraNode*>(graph.makeNode(L"Camera", L"benchEye"));
        camera->option<sg::CameraNode::TranslationY>()->setValue(20.0f);
        camera->option<sg::CameraNode::TranslationZ>()->setValue(45.0f);
        camera->option<sg::CameraNode::RotationX>()->setValue(-0.3f);
        camera->option<sg::CameraAttributes::ViewingAngle>()->setValue(0.8f);
        camera->option<sg::CameraAttributes::NearClipDistance>()->setValue(0.1f);
        camera->option<sg::CameraAttributes::FarClipDistance>()->setValue(1000.0f);
        auto* grid = dynamic_cast<sg::GridNode*>(graph.makeNode(L"Grid", L"benchGrid"));
        grid->option<sg::GridAttributes::Size>()->setValue(40.0f);
        for (int s = 0; s < kSkeletons; ++s) {
            const std::vector<XJoint> joints = bench::buildSkeleton(scene);
            roots.push_back(joints.front());
            for (size_t j = 0; j < joints.size(); ++j) {
                auto* joint = dynamic_cast<sg::TransformNode*>(joints[j].getNode());
                if (j == 0) {
                    joint->option<sg::TransformNode::TranslationX>()->setValue(float(s % 10) * 3.0f - 15.0f);
                    joint->option<sg::TransformNode::TranslationZ>()->setValue(float(s / 10) * 3.0f - 15.0f);
                } else {
                    joint->option<sg::TransformNode::TranslationY>()->setValue(0.3f);
                    joint->option<sg::TransformNode::RotationZ>()->setValue(0.05f);
                }
                sg::Node* body = graph.makeNode(L"PhysicsBody", L"body" + std::to_wstring(s) + L"_" + std::to_wstring(j));
                joint->addChild(body);
                auto* shape = dynamic_cast<sg::PrimitiveNode*>(body);
                shape->option<sg::PrimitiveShapeAttributes::Shape>()->setValue(sg::PrimitiveShapeAttributes::Capsule);
                shape->option<sg::PrimitiveShapeAttributes::Radius>()->setValue(0.08f);
                shape->option<sg::PrimitiveShapeAttributes::Length>()->setValue(0.15f);
                renderables.push_back(static_cast<sg::RenderableNode*>(joint));
                renderables.push_back(static_cast<sg::RenderableNode*>(body));
            }
        }
    }

    /// Attaches the viewport to the scene's renderer, looking through the
    /// bench's camera, and selects `selected` skeletons.
    void prepare(int selected)
    {
        KQX::XScene& scene = app.scene();
        viewport.initializeViewport(scene.SceneGraph(), &scene.Renderer(), &scene.Controller());
        viewport.resize(kFrameWidth, kFrameHeight);
        viewport.setCamera(camera);
        KQutils::Vector<KQX::XObject> selection;
        for (int s = 0; s < selected; ++s)
            selection.push_back(roots[size_t(s) * 37 % roots.size()]);
        scene.Selection().Select(selection);
    }

    sg::test::OffscreenGLContext context;
    KQX::bench::ApplicationScope app;
    sg::GLViewport viewport;
    sg::CameraNode* camera = nullptr;
    std::vector<KQX::XJoint> roots;
    std::vector<sg::RenderableNode*> renderables;
};

void BM_CrowdFrameWithTheScenesAnswers(benchmark::State& state)
{
    CrowdScene crowd;
    crowd.prepare(int(state.range(0)));
    sg::GLFramebuffer target(kFrameWidth, kFrameHeight);
    target.bind();
    // The first frame builds the meshes and the drawable lists: drawn
    // before timing, as the renderer's own frame benchmark does.
    crowd.viewport.render();
    glFinish();
    for (auto _ : state) {
        crowd.viewport.render();
        glFinish();
    }
    state.counters["drawCalls"] = crowd.app.scene().Renderer().getLastFrameDrawCalls();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
BENCHMARK(BM_CrowdFrameWithTheScenesAnswers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CrowdPickWithTheScenesAnswers(benchmark::State& state)
{
    CrowdScene crowd;
    crowd.prepare(0);
    sg::RenderableNode* body = crowd.renderables[crowd.renderables.size() / 2 + 11];
    const KQP::Vector3 at = crowd.camera->convertLocalToScreen(
        crowd.viewport, crowd.camera->convertWorldToLocal(dynamic_cast<sg::ParentableNode&>(*body).getWorldMatrix().rows[3]));
    sg::RenderableNode* picked = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(picked = crowd.app.scene().Renderer().pick(crowd.viewport, int(at.x), int(at.y)));
    state.counters["hit"] = picked != nullptr;
}
BENCHMARK(BM_CrowdPickWithTheScenesAnswers)->Unit(benchmark::kMillisecond);

void BM_ReferenceCrowdAnswersAlone(benchmark::State& state)
{
    CrowdScene crowd;
    crowd.prepare(int(state.range(0)));
    KQX::XScene& scene = crowd.app.scene();
    KQX::XSceneGraph& graph = *scene.SceneGraph();
    for (auto _ : state) {
        for (int pass : {sg::PlainPass, sg::BelowSelectedPass, sg::SelectedPass}) {
            scene.Renderer().setCurrentPass(pass);
            for (sg::RenderableNode* node : crowd.renderables) {
                bool visible = node->getVisible()();
                graph.requestClientVisibility(0, node, visible);
                if (!visible)
                    continue;
                float r, g, b, a;
                node->getColour().getColour(r, g, b, a);
                graph.requestClientColour(0, node, r, g, b, a);
                benchmark::DoNotOptimize(r);
            }
        }
        scene.Renderer().setCurrentPass(sg::NoRenderPass);
    }
    state.SetItemsProcessed(state.iterations() * 3 * int64_t(crowd.renderables.size()));
}
BENCHMARK(BM_ReferenceCrowdAnswersAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
