// Frames and picks of the benchmark scene: 100 characters of 60 joints in a
// chain, each joint with a capsule body (6,000 bones, 6,000 bodies), and a
// grid, at 1024 x 768 in Mesa's surfaceless EGL, seen through a camera of a
// 0.8 radian field of view that frames the crowd. The scene answers as the
// program's does with nothing selected: everything in the plain pass.
//
// Where a frame's time goes:
// - BM_SceneFrameByDetail: the crowd's frame with round fills chosen by
//   their size on screen against the same at the bodies' own counts;
// - BM_ClearOnly: clearing the framebuffer;
// - BM_ClearAndGridOnly: a frame of a scene of the camera and the grid;
// - BM_SameInstancesWithoutScene: the instances of the crowd's frame,
//   gathered once, drawn with the renderer's meshes and states each time:
//   the rasteriser's share of the crowd, without the scene's work;
// - BM_ReferenceOneCallPerShape: the same shapes one draw call each, without
//   the scene: what the renderer would cost without batching;
// - BM_SceneFrameWhileJointsMove: a frame after every character's root moved
//   (one commit, as a playback tick or a drag makes; the drawn nodes' world
//   matrices brought up to date outside the timing), with the looks of the
//   joints and bodies kept between frames (0) or read afresh in every frame
//   (1, the way it compares against);
//   BM_DrawListsWhileJointsMove: the same commit and the pieces of the
//   frame's main passes gathered, without drawing them.
// Picks: around the clicked pixel (the renderer's way) and from a frame of
// the whole viewport (the way it compares against).
#include "render/GLMatrix.h"
#include "render/GLObjects.h"
#include "render/GLViewport.h"
#include "render/Renderer.h"
#include "render/RenderPass.h"
#include "render/ShapeBatches.h"
#include "render/UnitMeshes.h"
#include "render/tests/OffscreenGLContext.h"

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/changes/Database.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/nodetypes/GridNode.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/PhysicsBodyNode.h"
#include "scenegraph/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace sg;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kCharacters = 100;
constexpr int kJoints = 60;

class PlainPassScene : public Scene {
public:
    PlainPassScene() : Scene(L"BenchScene") {}
    using Scene::requestClientColour;
    bool requestClientVisibility(int, RenderableNode*, bool& visible) override
    {
        visible = visible && renderer->getCurrentPass() == PlainPass;
        return true;
    }
    Renderer* renderer = nullptr;
};

/// The one context every benchmark draws in, made before any scene's
/// renderer and gone after them.
test::OffscreenGLContext& benchContext()
{
    static test::OffscreenGLContext context;
    return context;
}

/// A scene with its renderer and a 1024 x 768 viewport looking at the crowd
/// (or, without it, at the grid alone).
struct BenchScene {
    PlainPassScene scene;
    Renderer renderer{&scene};
    GLViewport viewport;
    CameraNode* camera = nullptr;

    explicit BenchScene(bool crowd)
    {
        benchContext();
        scene.renderer = &renderer;
        viewport.initializeViewport(&scene, &renderer, nullptr);
        viewport.resize(kWidth, kHeight);
        camera = dynamic_cast<CameraNode*>(scene.makeNode(L"Camera", L"eye"));
        camera->option<CameraNode::TranslationY>()->setValue(20.0f);
        camera->option<CameraNode::TranslationZ>()->setValue(45.0f);
        camera->option<CameraNode::RotationX>()->setValue(-0.3f);
        camera->option<CameraAttributes::ViewingAngle>()->setValue(0.8f);
        camera->option<CameraAttributes::NearClipDistance>()->setValue(0.1f);
        camera->option<CameraAttributes::FarClipDistance>()->setValue(1000.0f);
        viewport.setCamera(camera);
        auto* grid = dynamic_cast<GridNode*>(scene.makeNode(L"Grid", L"grid"));
        grid->option<GridAttributes::Size>()->setValue(40.0f);
        for (int c = 0; crowd && c < kCharacters; ++c) {
            Node* parent = nullptr;
            for (int j = 0; j < kJoints; ++j) {
                auto* joint = dynamic_cast<JointNode*>(scene.makeNode(L"Joint", L"j"));
                if (parent) {
                    parent->addChild(joint);
                    joint->option<TransformNode::TranslationY>()->setValue(0.3f);
                    joint->option<TransformNode::RotationZ>()->setValue(0.05f);
                } else {
                    joint->option<TransformNode::TranslationX>()->setValue(float(c % 10) * 3.0f - 15.0f);
                    joint->option<TransformNode::TranslationZ>()->setValue(float(c / 10) * 3.0f - 15.0f);
                }
                auto* body = dynamic_cast<PhysicsBodyNode*>(scene.makeNode(L"PhysicsBody", L"b"));
                joint->addChild(body);
                body->option<PrimitiveShapeAttributes::Shape>()->setValue(PrimitiveShapeAttributes::Capsule);
                body->option<PrimitiveShapeAttributes::Radius>()->setValue(0.08f);
                body->option<PrimitiveShapeAttributes::Length>()->setValue(0.15f);
                parent = joint;
            }
        }
    }
};

BenchScene& crowdScene()
{
    static BenchScene bench(true);
    return bench;
}

/// The share of the frame's pixels not of the background (percent).
double coveredPercent(const GLFramebuffer& target)
{
    const std::vector<unsigned char> pixels = target.readRGBA();
    size_t covered = 0;
    for (size_t at = 0; at + 3 < pixels.size(); at += 4)
        covered += pixels[at] != 64 || pixels[at + 1] != 64 || pixels[at + 2] != 64;
    return 100.0 * double(covered) / double(pixels.size() / 4);
}

void renderFrames(benchmark::State& state, BenchScene& bench)
{
    GLFramebuffer target(kWidth, kHeight);
    target.bind();
    // The first frame builds the meshes and the drawable lists: it is drawn
    // before timing so that every timed frame is a steady one.
    bench.viewport.render();
    glFinish();
    for (auto _ : state) {
        bench.viewport.render();
        glFinish();
    }
    state.counters["drawCalls"] = bench.renderer.getLastFrameDrawCalls();
    state.counters["coveredPercent"] = coveredPercent(target);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void BM_SceneFrame(benchmark::State& state) { renderFrames(state, crowdScene()); }
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond);

/// The crowd's frame with the bodies' round fills chosen by their size on
/// screen (detail 1) or at their own counts everywhere (0, the reference:
/// the joints' coarse meshes off too), shaded or in X-ray (the program's
/// viewports open in it), seen from the framing camera (near 0: bodies
/// about a pixel and a half across) or from among the crowd (1: bodies up
/// to some tens of pixels, as a figure fills a viewport).
void BM_SceneFrameByDetail(benchmark::State& state)
{
    BenchScene& bench = crowdScene();
    const bool near = state.range(2) != 0;
    bench.renderer.setLevelOfDetail(state.range(0) != 0);
    bench.viewport.setDisplayMode(state.range(1) != 0 ? 1 : 0);
    bench.camera->option<CameraNode::TranslationY>()->setValue(near ? 4.0f : 20.0f);
    bench.camera->option<CameraNode::TranslationZ>()->setValue(near ? 2.0f : 45.0f);
    bench.camera->option<CameraNode::RotationX>()->setValue(near ? -0.1f : -0.3f);
    renderFrames(state, bench);
    bench.renderer.setLevelOfDetail(true);
    bench.viewport.setDisplayMode(0);
    bench.camera->option<CameraNode::TranslationY>()->setValue(20.0f);
    bench.camera->option<CameraNode::TranslationZ>()->setValue(45.0f);
    bench.camera->option<CameraNode::RotationX>()->setValue(-0.3f);
}
BENCHMARK(BM_SceneFrameByDetail)
    ->ArgNames({"detail", "xray", "near"})
    ->ArgsProduct({{1, 0}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

/// The crowd's joints, the roots among them and what a frame reads.
struct CrowdJoints {
    explicit CrowdJoints(BenchScene& bench)
    {
        bench.scene.listNodesByExactType(JointNode::TypeID, joints);
        for (Node* node : joints)
            if (node->getParentCount() == 0)
                roots.push_back(static_cast<JointNode*>(node));
        bench.renderer.listDrawnWorldMatrices(drawn);
    }
    /// Turns every root a little further, in one commit.
    void sway(Scene& scene)
    {
        angle += 0.01f;
        db::ChangeBlock block(&scene, L"move");
        for (JointNode* root : roots)
            root->option<TransformNode::RotationZ>()->setValue(angle);
    }
    /// Brings what a frame reads up to date, as the playback schedule does
    /// before a redraw.
    void evaluate() const
    {
        float sum = 0.0f;
        for (db::Attribute* matrix : drawn)
            sum += matrix->asMatrix34()->getValue().rows[3].x;
        benchmark::DoNotOptimize(sum);
    }
    std::vector<Node*> joints;
    std::vector<db::Attribute*> drawn;
    std::vector<JointNode*> roots;
    float angle = 0.0f;
};

void BM_SceneFrameWhileJointsMove(benchmark::State& state)
{
    BenchScene& bench = crowdScene();
    bench.renderer.setKeptLooks(state.range(0) == 0);
    CrowdJoints crowd(bench);
    GLFramebuffer target(kWidth, kHeight);
    target.bind();
    bench.viewport.render();
    glFinish();
    for (auto _ : state) {
        crowd.sway(bench.scene);
        state.PauseTiming();
        crowd.evaluate();
        state.ResumeTiming();
        bench.viewport.render();
        glFinish();
    }
    state.counters["drawCalls"] = bench.renderer.getLastFrameDrawCalls();
    bench.renderer.setKeptLooks(true);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
BENCHMARK(BM_SceneFrameWhileJointsMove)->ArgName("afresh")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// The same without drawing: the commit (which the renderer's watcher
/// hears) and the pieces of the three main passes gathered.
void BM_DrawListsWhileJointsMove(benchmark::State& state)
{
    BenchScene& bench = crowdScene();
    bench.renderer.setKeptLooks(state.range(0) == 0);
    CrowdJoints crowd(bench);
    ShapeBatches pieces(GLMatrix{}, PixelScale{});
    bench.renderer.gatherPass(bench.viewport, PlainPass, pieces);
    double commitSeconds = 0.0, gatherSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        crowd.sway(bench.scene);
        commitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        crowd.evaluate();
        state.ResumeTiming();
        const auto gather = std::chrono::steady_clock::now();
        for (int pass : {PlainPass, BelowSelectedPass, SelectedPass})
            bench.renderer.gatherPass(bench.viewport, pass, pieces);
        gatherSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - gather).count();
    }
    // Per iteration, in milliseconds: the commit, the passes gathered.
    state.counters["commit_ms"] = 1e3 * commitSeconds / double(state.iterations());
    state.counters["gather_ms"] = 1e3 * gatherSeconds / double(state.iterations());
    bench.renderer.setKeptLooks(true);
}
BENCHMARK(BM_DrawListsWhileJointsMove)->ArgName("afresh")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ClearAndGridOnly(benchmark::State& state)
{
    static BenchScene gridOnly(false);
    renderFrames(state, gridOnly);
}
BENCHMARK(BM_ClearAndGridOnly)->Unit(benchmark::kMillisecond);

void BM_ClearOnly(benchmark::State& state)
{
    crowdScene();
    GLFramebuffer target(kWidth, kHeight);
    target.bind();
    for (auto _ : state) {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond);

/// Picks over a body of a character in the middle of the crowd (arg 0) and
/// near a corner, over nothing (arg 1), around the pixel or from the whole
/// frame.
void picks(benchmark::State& state, bool narrow)
{
    BenchScene& bench = crowdScene();
    bench.renderer.setNarrowPicking(narrow);
    std::vector<Node*> bodies;
    bench.scene.listNodesByExactType(PhysicsBodyNode::TypeID, bodies);
    auto& body = static_cast<PhysicsBodyNode&>(*bodies[bodies.size() / 2 + 5]);
    const KQP::Vector3 onBody = bench.camera->convertLocalToScreen(
        bench.viewport, bench.camera->convertWorldToLocal(body.getWorldMatrix().rows[3]));
    const int x = state.range(0) == 0 ? int(onBody.x) : 20;
    const int y = state.range(0) == 0 ? int(onBody.y) : 20;
    RenderableNode* picked = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(picked = bench.renderer.pick(bench.viewport, x, y));
    state.counters["hit"] = picked != nullptr;
    state.counters["drawCalls"] = bench.renderer.getLastFrameDrawCalls();
    bench.renderer.setNarrowPicking(true);
}

void BM_ScenePick(benchmark::State& state) { picks(state, true); }
BENCHMARK(BM_ScenePick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ScenePickWholeFrame(benchmark::State& state) { picks(state, false); }
BENCHMARK(BM_ScenePickWholeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

const char* const kReferenceVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in mat4 modelViewProjection;
layout(location = 5) in vec4 instanceColour;
out vec4 colour;
void main() { gl_Position = modelViewProjection * vec4(position, 1.0); colour = instanceColour; }
)";
const char* const kReferenceFragment = R"(#version 330 core
in vec4 colour;
out vec4 fragmentColour;
void main() { fragmentColour = colour; }
)";

/// The crowd's pieces of one plain pass, gathered as a frame gathers them:
/// through the viewport's camera, every joint and body in its own colour.
ShapeBatches crowdBatches(BenchScene& bench)
{
    CameraNode& camera = *bench.camera;
    const GLMatrix projection = GLMatrix::perspective(camera.option<CameraAttributes::ViewingAngle>()->getValue(),
                                                      float(kWidth) / float(kHeight),
                                                      camera.option<CameraAttributes::NearClipDistance>()->getValue(),
                                                      camera.option<CameraAttributes::FarClipDistance>()->getValue());
    KQP::Matrix34 eye = camera.getWorldMatrixAttribute().getValue();
    KQP::Matrix34 view = eye;
    view.invert();
    eye.orthonormalise();
    PixelScale pixelScale;
    pixelScale.perspective = true;
    pixelScale.eye = eye.rows[3];
    pixelScale.forward = -eye.rows[2];
    pixelScale.pixelSize = 2.0f / (projection.at(1, 1) * float(kHeight));
    ShapeBatches batches(projection * GLMatrix::fromMatrix34(view), pixelScale);
    std::vector<Node*> nodes;
    bench.scene.listAllNodes(nodes);
    for (Node* node : nodes) {
        auto* renderable = static_cast<RenderableNode*>(node);
        float colour[4];
        renderable->getColour().getColour(colour[0], colour[1], colour[2], colour[3]);
        if (auto* joint = dynamic_cast<JointNode*>(node))
            batches.addJoint(*joint, colour);
        else if (auto* body = dynamic_cast<PrimitiveNode*>(node))
            batches.addPrimitive(*body, colour);
    }
    return batches;
}

/// Draws one kind's lists as the renderer does (solid fills pushed back).
int drawLists(const GLInstancedMesh& mesh, bool solid, const InstanceLists& lists)
{
    int calls = 0;
    if (!solid)
        return mesh.draw(GL_LINES, lists[0]);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    for (const std::vector<float>& instances : {lists[0], lists[1]})
        calls += mesh.draw(GL_TRIANGLES, instances);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return calls;
}

void BM_SameInstancesWithoutScene(benchmark::State& state)
{
    BenchScene& bench = crowdScene();
    const ShapeBatches batches = crowdBatches(bench);
    GLFramebuffer target(kWidth, kHeight);
    target.bind();
    GLProgram program(kReferenceVertex, kReferenceFragment);
    std::vector<std::unique_ptr<GLInstancedMesh>> meshes;
    for (int kind = 0; kind < kMeshKindCount; ++kind)
        meshes.push_back(std::make_unique<GLInstancedMesh>(unitMeshPositions(static_cast<MeshKind>(kind))));
    std::map<RoundMeshKey, std::unique_ptr<GLInstancedMesh>> variants;
    for (const auto& entry : batches.variants())
        variants[entry.first] = std::make_unique<GLInstancedMesh>(roundMeshPositions(entry.first));
    size_t instances = 0;
    for (int kind = 0; kind < kMeshKindCount; ++kind)
        for (const std::vector<float>& list : batches.lists(static_cast<MeshKind>(kind))) {
            instances += list.size() / GLInstancedMesh::kFloatsPerInstance;
            if (!list.empty())
                state.counters["kind" + std::to_string(kind)] +=
                    double(list.size() / GLInstancedMesh::kFloatsPerInstance);
        }
    for (const auto& [key, lists] : batches.variants())
        for (const std::vector<float>& list : lists)
            if (!list.empty())
                state.counters["variant" + std::to_string(int(key.kind)) + "_" + std::to_string(key.radial)] +=
                    double(list.size() / GLInstancedMesh::kFloatsPerInstance);
    int calls = 0;
    for (auto _ : state) {
        calls = 0;
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glUseProgram(program.id());
        for (int kind = 0; kind < kMeshKindCount; ++kind)
            calls += drawLists(*meshes[size_t(kind)], isSolidMesh(static_cast<MeshKind>(kind)),
                               batches.lists(static_cast<MeshKind>(kind)));
        for (const auto& [key, lists] : batches.variants())
            calls += drawLists(*variants[key], isSolidMesh(key.kind), lists);
        glUseProgram(0);
        glFinish();
    }
    state.counters["drawCalls"] = calls;
    state.counters["instances"] = double(instances);
    state.counters["coveredPercent"] = coveredPercent(target);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
BENCHMARK(BM_SameInstancesWithoutScene)->Unit(benchmark::kMillisecond);

/// The same counts of shapes (per character and joint: a capsule of a
/// cylinder and two spheres, a wire locator, a bone line), one call each.
void BM_ReferenceOneCallPerShape(benchmark::State& state)
{
    crowdScene();
    GLFramebuffer target(kWidth, kHeight);
    target.bind();
    GLProgram program(kReferenceVertex, kReferenceFragment);
    GLInstancedMesh sphere(unitSphereTriangles()), cylinder(unitCylinderTriangles()), circles(unitCircleLines()),
        segment(unitSegmentLines());
    std::vector<float> instance(GLInstancedMesh::kFloatsPerInstance, 0.0f);
    for (int i : {0, 5, 10})
        instance[size_t(i)] = 0.01f;
    instance[15] = 1.0f;
    instance[19] = 1.0f;
    for (auto _ : state) {
        glViewport(0, 0, kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glUseProgram(program.id());
        for (int shape = 0; shape < kCharacters * kJoints; ++shape) {
            instance[12] = float(shape % 100) * 0.01f - 0.5f;
            instance[13] = float(shape / 100) * 0.01f - 0.3f;
            sphere.draw(GL_TRIANGLES, instance);
            sphere.draw(GL_TRIANGLES, instance);
            cylinder.draw(GL_TRIANGLES, instance);
            circles.draw(GL_LINES, instance);
            segment.draw(GL_LINES, instance);
        }
        glUseProgram(0);
        glFinish();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
BENCHMARK(BM_ReferenceOneCallPerShape)->Unit(benchmark::kMillisecond);

} // namespace
