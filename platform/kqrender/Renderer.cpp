/*
 * Draws a viewport's scene with OpenGL and, by the same route, finds the node shown at a pixel.
 * `beginFrame` clears the target and fills a `FrameState` with the view and the nodes to draw;
 * `drawFrame` then runs the passes over that list and must follow every successful `beginFrame`,
 * since it also ends the frame's shared state. In a pass the scene can override visibility, colour
 * and selectability for each node; grids are drawn at once, other shapes are gathered into batches
 * drawn at the end. Every viewport shares one set of GL objects, so drawing and picking need a
 * current GL context.
 */
#include "platform/kqrender/Renderer.h"

#include "platform/kqrender/Controller.h"
#include "platform/kqrender/GLMatrix.h"
#include "platform/kqrender/GLObjects.h"
#include "platform/kqrender/GLViewport.h"
#include "platform/kqrender/ShapeBatches.h"
#include "platform/kqrender/UnitMeshes.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "scenegraph/attributes/BoundingBox.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/nodetypes/GridNode.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/LightNode.h"
#include "scenegraph/nodetypes/PrimitiveNode.h"
#include "scenegraph/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {

// Serves the grid and manipulator lines, which set one matrix and one colour per draw call. The
// uniform names must match the lookups in `GLResources`.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 modelViewProjection;
void main() { gl_Position = modelViewProjection * vec4(position, 1.0); }
)";

/// Shapes drawn many at a time: each instance brings its matrix and colour.
const char* const kInstancedVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in mat4 modelViewProjection;
layout(location = 5) in vec4 instanceColour;
out vec4 colour;
void main()
{
    gl_Position = modelViewProjection * vec4(position, 1.0);
    colour = instanceColour;
}
)";

// `colour` must keep the name and type of the instanced vertex shader's output, or the program
// does not link. All vertices of an instance carry the same value, so a shape has one flat colour,
// which picking depends on.
const char* const kInstancedFragmentShader = R"(#version 330 core
in vec4 colour;
out vec4 fragmentColour;
void main() { fragmentColour = colour; }
)";

const char* const kFragmentShader = R"(#version 330 core
uniform vec4 colour;
out vec4 fragmentColour;
void main() { fragmentColour = colour; }
)";

/// The background every viewport is cleared to.
constexpr float kBackground[3] = {0.25f, 0.25f, 0.25f};
/// Grid lines between the main lines are drawn at this fraction of the
/// grid's colour.
constexpr float kSubdivisionShade = 0.6f;
/// The opacity factor of shapes in x-ray display mode.
constexpr float kXRayOpacity = 0.5f;
/// The most lines a grid draws along each axis; a finer grid is drawn with
/// its main lines only.
constexpr int kMostGridLines = 2001;

/// The lines of a grid in its own x-z plane, centred on its origin and
/// "Size" across: main lines every "Spacing", "Divisions" - 1 lines between
/// them. Main and subdivision lines go to separate lists.
void gridLines(GridNode& grid, std::vector<float>& mainLines, std::vector<float>& subLines)
{
    const float size = grid.option<GridAttributes::Size>()->getValue();
    const float spacing = grid.option<GridAttributes::Spacing>()->getValue();
    // At least 1, because the step is divided by it and the loop takes remainders by it.
    int divisions = std::max((*grid.option<GridAttributes::Divisions>())(), 1);
    // Written as negated comparisons so that NaN is refused too; both lists then stay empty.
    if (!(size > 0.0f) || !(spacing > 0.0f))
        return;
    const float half = size * 0.5f;
    // The small addend keeps the outermost line when the quotient rounds to just under a whole
    // number. Size 10 with spacing 1 gives 5 lines on each side of the centre; size 5 gives 2, so
    // the grid then reaches only 2 units out, not 2.5.
    const int mainCount = static_cast<int>(std::floor(half / spacing + 1e-4f));
    // Beyond 1000 main lines on each side nothing is drawn at all, not even the main lines.
    if (2 * mainCount + 1 > kMostGridLines)
        return;
    // The product is never less than the real count of 2 * `mainCount` * `divisions` + 1, so the
    // limit holds. With 5 main lines a side and 5 divisions it is 55 for 51 real lines.
    if ((2 * mainCount + 1) * divisions > kMostGridLines)
        divisions = 1;
    const float step = spacing / float(divisions);
    const int stepCount = mainCount * divisions;
    const KQP::Quat orientation = (*grid.option<GridAttributes::Orientation>())();
    const auto add = [&](std::vector<float>& list, const KQP::Vector3& a, const KQP::Vector3& b) {
        // The orientation turns the end points here, within the grid's own space; the node's world
        // matrix is applied later, in `drawGrid`.
        for (const KQP::Vector3& p : {KQP::rotateVector(orientation, a), KQP::rotateVector(orientation, b)})
            list.insert(list.end(), {p.x, p.y, p.z});
    };
    // Lines end at the outermost main line rather than at half the size, so the grid closes in a
    // full square without loose ends.
    const float extent = float(stepCount) * step;
    for (int i = -stepCount; i <= stepCount; ++i) {
        const float at = float(i) * step;
        // The remainder is only compared with 0, so negative steps sort correctly as well: with 5
        // divisions, steps -5, 0 and 5 are main lines and -4 to -1 are subdivisions.
        std::vector<float>& list = i % divisions == 0 ? mainLines : subLines;
        add(list, KQP::Vector3(at, 0.0f, -extent), KQP::Vector3(at, 0.0f, extent));
        add(list, KQP::Vector3(-extent, 0.0f, at), KQP::Vector3(extent, 0.0f, at));
    }
}

/// A plain transform with nothing below it: drawn as a locator. (Types
/// built on the transform draw as themselves; a transform holding other
/// nodes is seen through them.)
bool isLocator(Node& node)
{
    return node.getClassID() == L"Transform" && node.getChildCount() == 0;
}

/// The camera's projection for a viewport of `aspect` width over height.
/// Clip distances that cannot work (a near distance of 0 for a perspective
/// view, a far one not beyond it) are replaced by usable ones.
GLMatrix projectionOf(CameraNode& camera, float aspect)
{
    float nearClip = camera.option<CameraAttributes::NearClipDistance>()->getValue();
    float farClip = camera.option<CameraAttributes::FarClipDistance>()->getValue();
    const bool perspective = (*camera.option<CameraAttributes::CameraType>())() == CameraAttributes::Perspective;
    // Only a perspective view needs a positive near distance; an orthographic one keeps 0 or a
    // negative value.
    if (perspective && !(nearClip > 0.0f))
        nearClip = 0.01f;
    // Runs after the near distance is settled, so the far one is compared with the value really
    // used.
    if (!(farClip > nearClip))
        farClip = nearClip + 10000.0f;
    if (perspective) {
        float angle = camera.option<CameraAttributes::ViewingAngle>()->getValue();
        if (!(angle > 0.0f && angle < 3.14f))
            angle = 3.14f; // nearly the whole half space, as "0" asks
        return GLMatrix::perspective(angle, aspect, nearClip, farClip);
    }
    float halfWidth = camera.option<CameraAttributes::ViewingWidth>()->getValue() * 0.5f;
    if (!(halfWidth > 0.0f))
        halfWidth = 1e-3f;
    // The viewing width sets the horizontal extent and the height follows from the aspect: width
    // 30 at aspect 2 gives half extents of 15 and 7.5. `beginFrame` refuses empty viewports first,
    // so the aspect is above 0.
    return GLMatrix::orthographic(halfWidth, halfWidth / aspect, nearClip, farClip);
}

} // namespace

/// What the renderer keeps in the GL context.
struct Renderer::GLResources {
    // Must stay declared before the two locations, whose initialisers query it; members are
    // initialised in declaration order.
    GLProgram program{kVertexShader, kFragmentShader};
    GLint matrixLocation = program.uniform("modelViewProjection");
    GLint colourLocation = program.uniform("colour");
    // One buffer for grid and manipulator lines; each user uploads its points right before drawing
    // them.
    GLVertexBuffer lines;
    GLProgram instancedProgram{kInstancedVertexShader, kInstancedFragmentShader};
    /// One mesh per `MeshKind`, in its order.
    GLInstancedMesh meshes[kMeshKindCount] = {
        GLInstancedMesh(unitCubeTriangles()),   GLInstancedMesh(unitSphereTriangles()),
        GLInstancedMesh(unitCylinderTriangles()), GLInstancedMesh(unitCircleLines()),
        GLInstancedMesh(unitSegmentLines()),     GLInstancedMesh(axisCrossLines()),
        GLInstancedMesh(cameraGlyphLines()),     GLInstancedMesh(arrowLines())};

    // Checked for each frame. After a failed build the object is kept and not rebuilt, so
    // viewports show only the cleared background.
    bool isValid() const { return program.isValid() && instancedProgram.isValid(); }
};

/// What one frame of one viewport draws with.
struct Renderer::FrameState {
    int viewportIndex = 0;
    bool xray = false;
    /// Drawing object identities (the drawable's position + 1, as RGB)
    /// for picking instead of colours.
    bool picking = false;
    // Takes world space to clip space.
    GLMatrix viewProjection{};
    PixelScale pixelScale;
    // A node's position here is its picking identity, so the list must not change between
    // `beginFrame` and the reading of the pixel in `pick`.
    std::vector<RenderableNode*> drawable;
    /// The viewport's controller, whose manipulator is drawn; may be null.
    const Controller* controller = nullptr;
};

// A null scene is accepted: `beginFrame` then clears the viewport and reports that there is
// nothing to draw.
Renderer::Renderer(Scene* scene) : m_scene(scene) {}

Renderer::~Renderer()
{
    // Walks a copy, so that a viewport calling `removeViewport` while it is finalised cannot
    // invalidate the loop.
    for (GLViewport* viewport : std::vector<GLViewport*>(m_viewports))
        viewport->finalizeViewport();
}

// Null for an index out of range, which `updateZoomToFit` relies on when there are no viewports.
GLViewport* Renderer::getViewport(int index) const
{
    return index >= 0 && index < getViewportCount() ? m_viewports[static_cast<size_t>(index)] : nullptr;
}

// Gives -1 for a viewport that was not added; `beginFrame` and `pick` refuse such a viewport on
// that basis.
int Renderer::getViewportIndex(const GLViewport* viewport) const
{
    const auto found = std::find(m_viewports.begin(), m_viewports.end(), viewport);
    return found == m_viewports.end() ? -1 : static_cast<int>(found - m_viewports.begin());
}

void Renderer::setActiveViewportIndex(int index)
{
    if (index >= 0 && index < getViewportCount())
        m_activeViewport = index;
}

void Renderer::requestNeedToRedraw()
{
    m_needsRedraw = true;
    for (GLViewport* viewport : m_viewports)
        viewport->requestRedraw();
}

void Renderer::requestRebuildManipulators()
{
    // The arrows are computed from the controller's state in each frame, so the redraw requested
    // below is enough to show a change here.
    ++m_manipulatorRevision;
    requestNeedToRedraw();
}

void Renderer::zoomToFit(const BoundingBox& box)
{
    // Keeps a copy of the box, replacing one still waiting. If the active viewport has no camera
    // or no size yet, the box waits for a later `updateZoomToFit`.
    m_pendingZoom = std::make_unique<BoundingBox>(box);
    updateZoomToFit();
}

void Renderer::updateZoomToFit()
{
    if (!m_pendingZoom)
        return;
    GLViewport* viewport = getViewport(m_activeViewport);
    CameraNode* camera = viewport ? viewport->getCamera() : nullptr;
    if (!camera || viewport->getWidth() == 0 || viewport->getHeight() == 0)
        return;
    // Taking the box out first leaves nothing pending, so a nested call to this method returns at
    // once instead of zooming again.
    const std::unique_ptr<BoundingBox> box = std::move(m_pendingZoom);
    camera->zoomToFit(viewport, *box);
    requestNeedToRedraw();
}

void Renderer::addViewport(GLViewport* viewport)
{
    // Null and viewports already in the list are ignored, which keeps indices unique.
    if (viewport && getViewportIndex(viewport) < 0)
        m_viewports.push_back(viewport);
}

void Renderer::removeViewport(GLViewport* viewport)
{
    const auto found = std::find(m_viewports.begin(), m_viewports.end(), viewport);
    if (found != m_viewports.end())
        m_viewports.erase(found);
    // Removing the last of three viewports while index 2 is active makes index 0 active. With none
    // left the index is 0 as well, and `getViewport` answers null.
    if (m_activeViewport >= getViewportCount())
        m_activeViewport = 0;
}

bool Renderer::beginFrame(GLViewport& viewport, FrameState& frame)
{
    m_drawCalls = 0;
    frame.viewportIndex = getViewportIndex(&viewport);
    if (frame.viewportIndex < 0)
        return false;
    // Made at the first frame rather than in the constructor, because creating GL objects needs a
    // current context.
    if (!m_gl)
        m_gl = std::make_unique<GLResources>();
    const int width = static_cast<int>(viewport.getWidth());
    const int height = static_cast<int>(viewport.getHeight());
    glViewport(0, 0, width, height);
    if (frame.picking)
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f); // identity 0: nothing
    else
        glClearColor(kBackground[0], kBackground[1], kBackground[2], 1.0f);
    glClearDepth(1.0);
    // Clearing depth works only while depth writes are on, so code that turns them off, as the
    // x-ray drawing does, must turn them on again.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    CameraNode* camera = viewport.getCamera();
    // Tested after the clear, so a viewport that cannot draw its scene still shows the plain
    // background instead of stale pixels.
    if (!camera || width <= 0 || height <= 0 || !m_gl->isValid() || !m_scene)
        return false;

    KQP::Matrix34 view = camera->getWorldMatrixAttribute().getValue();
    // A camera matrix that cannot be inverted, such as one with zero scale, falls back to the
    // identity view.
    if (!view.invert())
        view = KQP::Matrix34(1);
    const GLMatrix projection = projectionOf(*camera, float(width) / float(height));
    frame.viewProjection = projection * GLMatrix::fromMatrix34(view);
    KQP::Matrix34 eye = camera->getWorldMatrixAttribute().getValue();
    // Removes scale and shear from the camera's frame, so that `forward` has unit length.
    eye.orthonormalise();
    frame.pixelScale.perspective = projection.at(3, 2) != 0.0f; // w takes the depth
    frame.pixelScale.eye = eye.rows[3];
    frame.pixelScale.forward = -eye.rows[2];
    // World height of one pixel: clip space is 2 high and the projection's y scale is 1 over the
    // half height. An orthographic half height of 7.5 on 300 pixels gives 15 / 300 = 0.05 units.
    // In perspective this is the size at depth 1.
    frame.pixelScale.pixelSize = 2.0f / (projection.at(1, 1) * float(height));
    frame.xray = viewport.getDisplayMode() == 1 && !frame.picking;
    frame.controller = viewport.getController();
    std::vector<Node*> nodes;
    m_scene->listAllNodes(nodes);
    for (Node* node : nodes) {
        if (auto* grid = dynamic_cast<GridNode*>(node)) {
            if (!frame.picking) // the grid is a guide, never picked
                frame.drawable.push_back(grid);
        } else if (dynamic_cast<PrimitiveNode*>(node) || dynamic_cast<JointNode*>(node) ||
                   dynamic_cast<LightNode*>(node) || isLocator(*node) ||
                   (dynamic_cast<CameraNode*>(node) && node != camera)) { // not the eye itself
            // The cast requires every type accepted above to derive from `RenderableNode`. A type
            // added here also needs a branch in `drawPass`, whose last branch treats whatever
            // remains as a transform.
            frame.drawable.push_back(static_cast<RenderableNode*>(node));
        }
    }
    m_renderCamera = camera;
    return true;
}

void Renderer::drawFrame(FrameState& frame)
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL); // a later pass redraws the same surface over the earlier one
    // Each pass goes through the whole list, and depth is not cleared in between, so later passes
    // are tested against what earlier ones drew.
    for (int pass : {PlainPass, BelowSelectedPass, SelectedPass})
        drawPass(pass, frame);
    if (!frame.picking && frame.controller)
        drawMoveManipulator(*frame.controller, frame);
    glUseProgram(0);
    m_currentPass = NoRenderPass;
    m_renderCamera = nullptr;
}

void Renderer::renderViewport(GLViewport& viewport)
{
    FrameState frame;
    // Cleared before drawing, so a redraw requested while the frame is drawn is not lost.
    if (getViewportIndex(&viewport) >= 0)
        m_needsRedraw = false;
    if (beginFrame(viewport, frame))
        drawFrame(frame);
}

RenderableNode* Renderer::pick(GLViewport& viewport, int x, int y)
{
    const int width = static_cast<int>(viewport.getWidth());
    const int height = static_cast<int>(viewport.getHeight());
    if (x < 0 || y < 0 || x >= width || y >= height || getViewportIndex(&viewport) < 0)
        return nullptr;
    // Remembered because the caller may be drawing into a framebuffer other than 0.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    RenderableNode* picked = nullptr;
    {
        // The inner scope destroys the target before the old binding is restored below.
        GLFramebuffer target(width, height);
        FrameState frame;
        // Must be set before `beginFrame`, which chooses the clear colour and leaves out grids by
        // it.
        frame.picking = true;
        if (target.isComplete()) {
            target.bind();
            if (beginFrame(viewport, frame)) {
                drawFrame(frame);
                unsigned char pixel[4] = {};
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                // GL counts rows from the bottom, the pointer from the top: in a viewport 300
                // high, y = 0 reads row 299.
                glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
                // Reverses the encoding in `drawPass`: red 44 and green 1 give 44 + 256 = 300, the
                // node at position 299. 0 is the background.
                const size_t identity = size_t(pixel[0]) | size_t(pixel[1]) << 8 | size_t(pixel[2]) << 16;
                if (identity > 0 && identity <= frame.drawable.size())
                    picked = frame.drawable[identity - 1];
            }
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return picked;
}

void Renderer::drawPass(int pass, FrameState& frame)
{
    // Set before the scene is asked anything, so its answers can depend on the pass.
    m_currentPass = pass;
    ShapeBatches batches(frame.viewProjection, frame.pixelScale);
    for (size_t position = 0; position < frame.drawable.size(); ++position) {
        RenderableNode* node = frame.drawable[position];
        bool visible = node->getVisible()();
        // The node's own flag is the starting value, which the scene may change.
        m_scene->requestClientVisibility(frame.viewportIndex, node, visible);
        if (!visible)
            continue;
        float colour[4];
        if (frame.picking) {
            bool selectable = true;
            m_scene->requestClientSelectability(frame.viewportIndex, node, selectable);
            // An unselectable node is left out of the picking image altogether, so it does not
            // block a selectable one behind it.
            if (!selectable)
                continue;
            // Taken from the list position, not from a count of drawn nodes, so skipped nodes do
            // not shift the identities. Three bytes hold up to 16777215.
            const size_t identity = position + 1;
            colour[0] = float(identity & 0xff) / 255.0f;
            colour[1] = float(identity >> 8 & 0xff) / 255.0f;
            colour[2] = float(identity >> 16 & 0xff) / 255.0f;
            colour[3] = 1.0f;
        } else {
            node->getColour().getColour(colour[0], colour[1], colour[2], colour[3]);
            m_scene->requestClientColour(frame.viewportIndex, node, colour[0], colour[1], colour[2], colour[3]);
        }

        // The first matching type decides how a node is drawn, so the order matters for any type
        // that matches more than one test.
        if (auto* grid = dynamic_cast<GridNode*>(node))
            drawGrid(*grid, colour, frame);
        else if (auto* joint = dynamic_cast<JointNode*>(node))
            batches.addJoint(*joint, colour);
        else if (auto* primitive = dynamic_cast<PrimitiveNode*>(node))
            batches.addPrimitive(*primitive, colour);
        else if (auto* camera = dynamic_cast<CameraNode*>(node))
            batches.addCamera(*camera, colour);
        else if (auto* light = dynamic_cast<LightNode*>(node))
            batches.addLight(*light, colour);
        else
            batches.addLocator(*static_cast<TransformNode*>(node), colour);
    }
    drawBatches(batches, frame);
}

void Renderer::drawMoveManipulator(const Controller& controller, FrameState& frame)
{
    if (!controller.isVisible() || controller.getActiveToolIndex() != Controller::MoveTool)
        return;
    const KQP::Matrix34& manipulator = controller.getCurrentTransform();
    const KQP::Vector3 origin = manipulator.rows[3];
    // Arrows of a steady length on screen, over everything else.
    const float length = Controller::kArrowPixels * frame.pixelScale.at(origin);
    static constexpr float axisColours[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    // Without this, scene shapes in front of the frame would hide the arrows.
    glDisable(GL_DEPTH_TEST);
    glUseProgram(m_gl->program.id());
    // The arrow points are already in world space, so no model matrix is involved.
    glUniformMatrix4fv(m_gl->matrixLocation, 1, GL_FALSE, frame.viewProjection.m);
    for (int axis = 0; axis < 3; ++axis) {
        KQP::Vector3 direction = manipulator.rows[axis];
        const float size = direction.magnitude();
        // A collapsed axis has no direction and would divide by zero below.
        if (!(size > 0.0f))
            continue;
        // Dividing by the axis length cancels any scale in the frame. At 0.05 units per pixel, 60
        // pixels are 3 units; an axis of length 2 is multiplied by 1.5 and the arrow is still 3
        // long.
        const KQP::Vector3 tip = origin + direction * (length / size);
        m_gl->lines.upload({origin.x, origin.y, origin.z, tip.x, tip.y, tip.z});
        glUniform4fv(m_gl->colourLocation, 1, axisColours[axis]);
        m_drawCalls += m_gl->lines.draw(GL_LINES);
    }
    glUseProgram(0);
    glEnable(GL_DEPTH_TEST);
}

void Renderer::drawGrid(GridNode& grid, const float colour[4], FrameState& frame)
{
    std::vector<float> mainLines, subLines;
    gridLines(grid, mainLines, subLines);
    const GLMatrix matrix = frame.viewProjection * GLMatrix::fromMatrix34(grid.getWorldMatrix());
    glUseProgram(m_gl->program.id());
    glUniformMatrix4fv(m_gl->matrixLocation, 1, GL_FALSE, matrix.m);
    glUniform4f(m_gl->colourLocation, colour[0] * kSubdivisionShade, colour[1] * kSubdivisionShade,
                colour[2] * kSubdivisionShade, colour[3]);
    // Subdivision lines go first: at equal depth the later main lines pass the depth test and win
    // where the two cross.
    m_gl->lines.upload(subLines);
    m_drawCalls += m_gl->lines.draw(GL_LINES);
    glUniform4fv(m_gl->colourLocation, 1, colour);
    m_gl->lines.upload(mainLines);
    m_drawCalls += m_gl->lines.draw(GL_LINES);
    glUseProgram(0);
}

void Renderer::drawBatches(const ShapeBatches& batches, FrameState& frame)
{
    glUseProgram(m_gl->instancedProgram.id());
    for (int index = 0; index < kMeshKindCount; ++index) {
        // The index serves both as `MeshKind` and as position in `meshes`, so that array must
        // follow the enum's order.
        const auto kind = static_cast<MeshKind>(index);
        if (!isSolidMesh(kind)) {
            // Lines have no facing, so the mirrored list is not consulted for them, and they keep
            // full opacity in x-ray mode.
            m_drawCalls += m_gl->meshes[index].draw(GL_LINES, batches.instances(kind, false));
            continue;
        }
        for (bool mirrored : {false, true}) {
            const std::vector<float>& instances = batches.instances(kind, mirrored);
            if (instances.empty())
                continue;
            if (!frame.xray) {
                m_drawCalls += m_gl->meshes[index].draw(GL_TRIANGLES, instances);
                continue;
            }
            // X-ray: shapes are half transparent and hide nothing behind
            // them; only their outward faces are drawn, so each shape is one
            // layer (a mirroring matrix turns the faces inward).
            std::vector<float> faded(instances);
            // An instance is 16 matrix floats followed by 4 colour floats, so its alpha is float
            // 19. The work is done on a copy because `batches` is read-only here.
            for (size_t alpha = 19; alpha < faded.size(); alpha += GLInstancedMesh::kFloatsPerInstance)
                faded[alpha] *= kXRayOpacity;
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glEnable(GL_CULL_FACE);
            // Needs no resetting: the winding matters only while culling is on, and it is set anew
            // each time culling is enabled.
            glFrontFace(mirrored ? GL_CW : GL_CCW);
            m_drawCalls += m_gl->meshes[index].draw(GL_TRIANGLES, faded);
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);
            // Left off, this would stop later shapes from writing depth and the next frame from
            // clearing it.
            glDepthMask(GL_TRUE);
        }
    }
    glUseProgram(0);
}

} // namespace sg
