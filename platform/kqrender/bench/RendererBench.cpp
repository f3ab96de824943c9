// Frames and picks of the benchmark scene: 100 characters of 60 joints in a
// chain, each joint with a capsule body (6,000 bones, 6,000 bodies), and a
// grid, at 1024 x 768 in Mesa's surfaceless EGL. The scene answers as the
// program's does with nothing selected: everything in the plain pass. The
// reference draws the same meshes one draw call per shape, without the
// scene: what the renderer would cost without batching.
#include "platform/kqrender/GLObjects.h"
#include "platform/kqrender/GLViewport.h"
#include "platform/kqrender/Renderer.h"
#include "platform/kqrender/RenderPass.h"
#include "platform/kqrender/UnitMeshes.h"
#include "platform/kqrender/tests/OffscreenGLContext.h"

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/nodetypes/GridNode.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/PhysicsBodyNode.h"
#include "scenegraph/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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
    // Narrows the answer it is given: a node that comes in as not visible stays so, and outside
    // the plain pass nothing is shown. It reads the pass from the renderer, so the pointer below
    // must be set before the first frame or pick.
    bool requestClientVisibility(int, RenderableNode*, bool& visible) override
    {
        visible = visible && renderer->getCurrentPass() == PlainPass;
        return true;
    }
    Renderer* renderer = nullptr;
};

// The order of the members matters. The context is built first and destroyed last, so the GL
// objects of the members after it are created and released while it exists. The renderer takes the
// address of the scene, so the scene comes before it, and the constructor then hands the renderer
// back to the scene.
struct BenchScene {
    test::OffscreenGLContext context;
    PlainPassScene scene;
    Renderer renderer{&scene};
    GLViewport viewport;
    CameraNode* camera = nullptr;

    BenchScene()
    {
        scene.renderer = &renderer;
        viewport.initializeViewport(&scene, &renderer, nullptr);
        viewport.resize(kWidth, kHeight);
        camera = dynamic_cast<CameraNode*>(scene.makeNode(L"Camera", L"eye"));
        camera->option<CameraNode::TranslationY>()->setValue(20.0f);
        camera->option<CameraNode::TranslationZ>()->setValue(45.0f);
        camera->option<CameraNode::RotationX>()->setValue(-0.3f);
        camera->option<CameraAttributes::FarClipDistance>()->setValue(1000.0f);
        viewport.setCamera(camera);
        auto* grid = dynamic_cast<GridNode*>(scene.makeNode(L"Grid", L"grid"));
        grid->option<GridAttributes::Size>()->setValue(40.0f);
        // Characters stand in ten rows of ten, 3 units apart, from -15 to 12 in x and z: character
        // 23 is at x = 3 * 3 - 15 = -6 and z = 2 * 3 - 15 = -9. Only the first joint of a chain is
        // placed that way. The others sit 0.3 above their parent and turn 0.05 further, so the
        // 60th joint is turned by 59 * 0.05 = 2.95 radians and the chain curls over.
        for (int c = 0; c < kCharacters; ++c) {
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
                // The next joint hangs from this one, beside the capsule body, which is a child of
                // the joint too.
                parent = joint;
            }
        }
    }
};

BenchScene& benchScene()
{
    // Built on the first call and shared by the benchmarks, so making the 6,000 joints and bodies
    // is not repeated for each of them. The calls stand before the timing loops, which keeps that
    // work out of the measured time.
    static BenchScene bench;
    return bench;
}

void BM_SceneFrame(benchmark::State& state)
{
    BenchScene& bench = benchScene();
    GLFramebuffer target(kWidth, kHeight);
    target.bind();
    for (auto _ : state) {
        bench.viewport.render();
        // Waits until the GL has carried out the frame. Without it the loop could measure little
        // more than the queueing of commands.
        glFinish();
    }
    state.counters["drawCalls"] = bench.renderer.getLastFrameDrawCalls();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond);

void BM_ScenePick(benchmark::State& state)
{
    BenchScene& bench = benchScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.renderer.pick(bench.viewport, kWidth / 2, kHeight / 2));
}
BENCHMARK(BM_ScenePick)->Unit(benchmark::kMillisecond);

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

/// The same counts of shapes (per character and joint: a capsule of a
/// cylinder and two spheres, a wire locator, a bone line), one call each.
void BM_ReferenceOneCallPerShape(benchmark::State& state)
{
    // Called for its side effect: building the scene creates the GL context that the framebuffer,
    // program and meshes below need.
    benchScene();
    GLFramebuffer target(kWidth, kHeight);
    target.bind();
    GLProgram program(kReferenceVertex, kReferenceFragment);
    GLInstancedMesh sphere(unitSphereTriangles()), cylinder(unitCylinderTriangles()), circles(unitCircleLines()),
        segment(unitSegmentLines());
    std::vector<float> instance(GLInstancedMesh::kFloatsPerInstance, 0.0f);
    // The first 16 floats are the matrix by columns and the last four the colour. Entries 0, 5 and
    // 10 scale the shape to a hundredth, 15 is the w of the translation column and 19 the opacity.
    for (int i : {0, 5, 10})
        instance[size_t(i)] = 0.01f;
    instance[15] = 1.0f;
    instance[19] = 1.0f;
    for (auto _ : state) {
        glViewport(0, 0, kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glUseProgram(program.id());
        // Makes 6,000 * 5 = 30,000 draw calls a frame. Entries 12 and 13 move the shapes over a
        // raster of 100 columns and 60 rows: shape 250 lands at x = 50 * 0.01 - 0.5 = 0 and y = 2
        // * 0.01 - 0.3 = -0.28.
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
