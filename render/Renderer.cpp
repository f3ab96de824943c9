#include "render/Renderer.h"

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/changes/ChangeSet.h"
#include "database/changes/DatabaseObserver.h"
#include "render/Controller.h"
#include "render/GLMatrix.h"
#include "render/GLObjects.h"
#include "render/GLViewport.h"
#include "render/HeadsUpText.h"
#include "render/JointLook.h"
#include "render/ManipulatorLabels.h"
#include "render/Manipulators.h"
#include "render/MeshBuffers.h"
#include "render/PrimitiveLook.h"
#include "render/ShapeBatches.h"
#include "render/TextPainter.h"
#include "render/UnitMeshes.h"
#include "scenegraph/attributes/BoundingBox.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/nodetypes/GridNode.h"
#include "scenegraph/nodetypes/JointLimitNode.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/LightNode.h"
#include "scenegraph/nodetypes/MeshInstanceNode.h"
#include "scenegraph/nodetypes/PrimitiveNode.h"
#include "scenegraph/nodetypes/TrajectoryNode.h"
#include "scenegraph/scene/Scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace sg {

namespace {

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

/// Grid lines, faded towards the background by their distance from the eye
/// when fog is on (fogMode 0 linear, 1 exponential, 2 exponential squared;
/// -1 off).
const char* const kGridVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 modelViewProjection;
uniform mat4 model;
out vec3 worldPosition;
void main()
{
    gl_Position = modelViewProjection * vec4(position, 1.0);
    worldPosition = (model * vec4(position, 1.0)).xyz;
}
)";

const char* const kGridFragmentShader = R"(#version 330 core
in vec3 worldPosition;
uniform vec4 colour;
uniform vec3 background;
uniform vec3 eye;
uniform int fogMode;
uniform float fogDensity;
uniform float fogStart;
uniform float fogEnd;
out vec4 fragmentColour;
void main()
{
    float distance = length(worldPosition - eye);
    float visible = 1.0;
    if (fogMode == 0)
        visible = fogEnd > fogStart ? (fogEnd - distance) / (fogEnd - fogStart) : float(distance < fogEnd);
    else if (fogMode == 1)
        visible = exp(-fogDensity * distance);
    else if (fogMode == 2)
        visible = exp(-(fogDensity * distance) * (fogDensity * distance));
    fragmentColour = vec4(mix(background, colour.rgb, clamp(visible, 0.0, 1.0)), colour.a);
}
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

/// The lines of a grid in its own x-z plane, main lines every "Spacing"
/// and "Divisions" - 1 lines between them, out to `half` either side of
/// `centre` (a point on a main line crossing). Main and subdivision lines
/// go to separate lists. Too many lines for `kMostGridLines` drop the
/// subdivisions, then draw nothing.
void gridLines(GridNode& grid, float half, const KQP::Vector3& centre, std::vector<float>& mainLines,
               std::vector<float>& subLines)
{
    const float spacing = grid.option<GridAttributes::Spacing>()->getValue();
    int divisions = std::max((*grid.option<GridAttributes::Divisions>())(), 1);
    if (!(half > 0.0f) || !(spacing > 0.0f))
        return;
    const int mainCount = static_cast<int>(std::floor(half / spacing + 1e-4f));
    if (2 * mainCount + 1 > kMostGridLines)
        return;
    if ((2 * mainCount + 1) * divisions > kMostGridLines)
        divisions = 1;
    const float step = spacing / float(divisions);
    const int stepCount = mainCount * divisions;
    const KQP::Quat orientation = (*grid.option<GridAttributes::Orientation>())();
    const auto add = [&](std::vector<float>& list, const KQP::Vector3& a, const KQP::Vector3& b) {
        for (const KQP::Vector3& p :
             {KQP::rotateVector(orientation, centre + a), KQP::rotateVector(orientation, centre + b)})
            list.insert(list.end(), {p.x, p.y, p.z});
    };
    const float extent = float(stepCount) * step;
    for (int i = -stepCount; i <= stepCount; ++i) {
        const float at = float(i) * step;
        std::vector<float>& list = i % divisions == 0 ? mainLines : subLines;
        add(list, KQP::Vector3(at, 0.0f, -extent), KQP::Vector3(at, 0.0f, extent));
        add(list, KQP::Vector3(-extent, 0.0f, at), KQP::Vector3(extent, 0.0f, at));
    }
}

/// Where an infinite grid is drawn: centred below the eye (on the main line
/// crossing nearest to it, so lines keep their places as the eye moves),
/// as far out as the view reaches or as many main lines as are drawn.
void infiniteGridExtent(GridNode& grid, const KQP::Vector3& eye, float reach, float& half, KQP::Vector3& centre)
{
    const float spacing = grid.option<GridAttributes::Spacing>()->getValue();
    half = std::min(reach, spacing * float(kMostGridLines / 2));
    KQP::Matrix34 toGrid = grid.getWorldMatrix();
    if (!toGrid.invert())
        toGrid = KQP::Matrix34(1);
    const KQP::Vector3 local =
        KQP::inverseRotateVector((*grid.option<GridAttributes::Orientation>())(), KQP::transformPoint(toGrid, eye));
    const auto snap = [spacing](float value) { return spacing > 0.0f ? std::round(value / spacing) * spacing : 0.0f; };
    centre = KQP::Vector3(snap(local.x), 0.0f, snap(local.z));
}

/// A plain transform with nothing below it: drawn as a locator. (Types
/// built on the transform draw as themselves; a transform holding other
/// nodes is seen through them.)
bool isLocator(Node& node) { return node.getClassID() == L"Transform" && node.getChildCount() == 0; }

/// A plain transform holding other nodes: drawn as its lines to them
/// ("ShowHierarchy").
bool isGroup(Node& node) { return node.getClassID() == L"Transform" && node.getChildCount() > 0; }

/// One instanced mesh per `MeshKind`, in its order.
template <size_t... kinds>
std::array<GLInstancedMesh, sizeof...(kinds)> makeUnitMeshes(std::index_sequence<kinds...>)
{
    return {GLInstancedMesh(unitMeshPositions(static_cast<MeshKind>(kinds)))...};
}

/// The heads-up axes: a square of this many pixels in the lower left
/// corner (odd, so the axes cross in the middle of a pixel and lines along
/// them land on one column and row), each axis reaching this fraction of
/// half of it.
constexpr int kHeadsUpPixels = 61;
/// Frames a round mesh variant stays unused before it is dropped: twice
/// one frame of each of four viewports.
constexpr int kRoundMeshIdleFrames = 8;
constexpr float kHeadsUpAxisReach = 0.8f;
/// The detailed heads-up mode adds its text (HeadsUpText.h), white,
/// kHeadsUpTextMargin pixels in from the upper left corner.
constexpr int kDetailedHeadsUp = 2;
constexpr int kHeadsUpTextMargin = 4;
constexpr float kHeadsUpTextColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
/// The camera's projection for a viewport of `aspect` width over height.
/// Clip distances that cannot work (a near distance of 0 for a perspective
/// view, a far one not beyond it) are replaced by usable ones.
GLMatrix projectionOf(CameraNode& camera, float aspect)
{
    float nearClip = camera.option<CameraAttributes::NearClipDistance>()->getValue();
    float farClip = camera.option<CameraAttributes::FarClipDistance>()->getValue();
    const bool perspective = (*camera.option<CameraAttributes::CameraType>())() == CameraAttributes::Perspective;
    if (perspective && !(nearClip > 0.0f))
        nearClip = 0.01f;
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
    return GLMatrix::orthographic(halfWidth, halfWidth / aspect, nearClip, farClip);
}

/// Picking draws only a few pixels around the one asked for: a frame of
/// the whole viewport costs the rasteriser every shape's pixels to read
/// one, and pieces wholly outside the narrowed view are dropped before they
/// reach it (ShapeBatches). The window is odd, so one pixel is its centre,
/// and wide enough that the clipping at its edges lies away from that pixel.
constexpr int kPickWindowPixels = 5;

/// Applied after a viewport's projection: the window of kPickWindowPixels
/// square centred on pixel (x, y) of a width x height viewport (from its
/// top-left corner) fills the clip volume, each of its pixels covering what
/// one pixel of the viewport does, at unchanged depth.
GLMatrix pickWindowMatrix(int x, int y, int width, int height)
{
    const float scaleX = float(width) / float(kPickWindowPixels);
    const float scaleY = float(height) / float(kPickWindowPixels);
    // The pixel's centre in normalised device coordinates (y up).
    const float centreX = 2.0f * (float(x) + 0.5f) / float(width) - 1.0f;
    const float centreY = 1.0f - 2.0f * (float(y) + 0.5f) / float(height);
    GLMatrix narrowing = GLMatrix::identity();
    narrowing.m[0] = scaleX;
    narrowing.m[5] = scaleY;
    narrowing.m[12] = -scaleX * centreX;
    narrowing.m[13] = -scaleY * centreY;
    return narrowing;
}

} // namespace

/// What a drawable node is drawn as.
enum class Renderer::DrawableKind : unsigned char {
    Grid,
    Joint,
    Primitive,
    Mesh,
    Camera,
    Light,
    Locator,
    Group,
    JointLimit,
    Trajectory
};

bool Renderer::isGuide(DrawableKind kind)
{
    return kind == DrawableKind::JointLimit || kind == DrawableKind::Trajectory;
}

/// What the renderer keeps in the GL context.
struct Renderer::GLResources {
    GLProgram program{kVertexShader, kFragmentShader};
    GLint matrixLocation = program.uniform("modelViewProjection");
    GLint colourLocation = program.uniform("colour");
    GLVertexBuffer lines;
    GLProgram gridProgram{kGridVertexShader, kGridFragmentShader};
    GLint gridMatrixLocation = gridProgram.uniform("modelViewProjection");
    GLint gridModelLocation = gridProgram.uniform("model");
    GLint gridColourLocation = gridProgram.uniform("colour");
    GLint gridBackgroundLocation = gridProgram.uniform("background");
    GLint gridEyeLocation = gridProgram.uniform("eye");
    GLint gridFogModeLocation = gridProgram.uniform("fogMode");
    GLint gridFogDensityLocation = gridProgram.uniform("fogDensity");
    GLint gridFogStartLocation = gridProgram.uniform("fogStart");
    GLint gridFogEndLocation = gridProgram.uniform("fogEnd");
    GLProgram instancedProgram{kInstancedVertexShader, kInstancedFragmentShader};
    /// One mesh per `MeshKind`, in its order.
    std::array<GLInstancedMesh, kMeshKindCount> meshes = makeUnitMeshes(std::make_index_sequence<kMeshKindCount>());
    MeshBuffers meshBuffers;
    /// A round mesh of primitives' own segment counts, made when first
    /// drawn, with the frames drawn since it was last used.
    struct RoundMesh {
        std::unique_ptr<GLInstancedMesh> mesh;
        int idleFrames = 0;
    };
    std::map<RoundMeshKey, RoundMesh> roundMeshes;
    TextPainter text;

    bool isValid() const
    {
        return program.isValid() && instancedProgram.isValid() && gridProgram.isValid() && text.isValid();
    }
};

/// A mesh instance one pass draws, in its colour.
struct Renderer::MeshDraw {
    MeshInstanceNode* instance;
    float colour[4];
};

/// A grid one pass draws, in its colour.
struct Renderer::GridDraw {
    GridNode* grid;
    float colour[4];
};

/// The looks of the drawable joints (JointLook.h) and who holds whom among
/// them, and the looks of the drawable primitives and bodies
/// (PrimitiveLook.h), kept from frame to frame: reading the display values
/// of thousands of joints and bodies, and telling the children of each
/// joint, took a good part of a frame in which only their matrices had changed.
struct Renderer::KeptLooks {
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    /// Per drawable position, the index of its joint or primitive below
    /// (whichever its kind is), or kNone.
    std::vector<std::uint32_t> lookAt;
    /// The joints and their looks, by joint index; the primitives' looks,
    /// by primitive index.
    std::vector<JointNode*> nodes;
    std::vector<JointLook> looks;
    std::vector<PrimitiveLook> primitives;
    /// The child joints of joint i, in child order, are
    /// children[childStart[i] .. childStart[i + 1]).
    std::vector<std::uint32_t> childStart;
    std::vector<std::uint32_t> children;
    /// Per joint: drawn from its node in every frame (a child joint that is
    /// not among the drawable nodes).
    std::vector<bool> fromNode;
    /// The attributes the kept looks come from, as a list and as a set.
    std::vector<db::Attribute*> watched;
    std::unordered_set<const db::Attribute*> watchedSet;
    /// Per joint, its world matrix as read in frame `readIn` (the joints a
    /// frame draws, and their children, are read as it asks for them).
    std::vector<KQP::Matrix34> worlds;
    std::vector<std::uint32_t> readIn;
    std::uint32_t frame = 0;
    /// The origins of one joint's visible children (reused).
    std::vector<KQP::Vector3> childOrigins;
    std::uint64_t structureStamp = 0;
    /// The looks hold: made since the last change of what they come from.
    bool current = false;

    /// The world matrix of joint `index` in this frame.
    const KQP::Matrix34& worldOf(std::uint32_t index)
    {
        if (readIn[index] != frame) {
            worlds[index] = nodes[index]->getWorldMatrix();
            readIn[index] = frame;
        }
        return worlds[index];
    }

    /// Whether the commit reported a change of an attribute a kept look
    /// comes from (either list walked, whichever is shorter).
    bool changedBy(const db::ChangeSet& changes) const
    {
        const db::ChangeSet::AttributeList& changed = changes.ChangedAttributes();
        if (changed.size() < watched.size())
            return std::any_of(changed.begin(), changed.end(),
                               [&](const db::Attribute* attribute) { return watchedSet.count(attribute) != 0; });
        return std::any_of(watched.begin(), watched.end(),
                           [&](db::Attribute* attribute) { return changes.hasChanged(attribute, false, false); });
    }
};

/// Hears the scene's commits (undo, redo and a transient block's reports
/// and rollback among them) and lets go of the kept looks when one
/// reports a change of what they come from.
class Renderer::LookWatcher : public db::DatabaseObserver {
public:
    // Added after a notification that is under way, taken out of one at
    // once (ObserverManager's modes).
    LookWatcher(Scene& scene, KeptLooks& kept) : m_scene(scene), m_kept(kept) { m_scene.observers.add(this, 2); }
    ~LookWatcher() override { m_scene.observers.remove(this, 1); }
    LookWatcher(const LookWatcher&) = delete;
    LookWatcher& operator=(const LookWatcher&) = delete;

    void onDatabaseChanged(db::Database*, const db::ChangeSet& changes, bool) override
    {
        // A moved structure stamp makes them again anyway; the attributes
        // listed may be gone then.
        if (m_kept.current && m_scene.getStructureStamp() == m_kept.structureStamp && m_kept.changedBy(changes))
            m_kept.current = false;
    }

private:
    Scene& m_scene;
    KeptLooks& m_kept;
};

/// What frames keep from one to the next.
struct Renderer::FrameCache {
    /// The scene's drawable nodes, in the scene's order, with what each is
    /// drawn as. Listing the scene and telling each node's type took a good
    /// part of a crowded frame; what decides them (the nodes, their types
    /// and whether they hold children) changes only with the scene's
    /// structure stamp, so the lists are made again only when it moved.
    std::vector<RenderableNode*> drawable;
    std::vector<DrawableKind> kinds;
    std::uint64_t structureStamp = 0;
    bool listed = false;
    /// The pieces of the pass being drawn and its mesh instances, emptied
    /// by each pass: their memory stays from frame to frame.
    ShapeBatches batches{GLMatrix{}, PixelScale{}};
    std::vector<MeshDraw> meshes;
    std::vector<GridDraw> grids;
    KeptLooks looks;
};

/// What one frame of one viewport draws with.
struct Renderer::FrameState {
    explicit FrameState(const FrameCache& cache) : drawable(cache.drawable), kinds(cache.kinds) {}

    int viewportIndex = 0;
    bool xray = false;
    /// Drawing object identities (the drawable's position + 1, as RGB)
    /// for picking instead of colours.
    bool picking = false;
    /// Picking around one pixel (kPickWindowPixels): drawn into a
    /// framebuffer of that many pixels square whose centre is pixel
    /// (pickX, pickY) of the viewport.
    bool pickWindow = false;
    int pickX = 0, pickY = 0;
    GLMatrix viewProjection{};
    PixelScale pixelScale;
    /// How far the view reaches from the eye (the far clip distance; for an
    /// orthographic view at least its width).
    float reach = 0.0f;
    /// The scene's drawable nodes (FrameCache), listed for this frame once
    /// `listed`; before, they may name nodes gone since.
    const std::vector<RenderableNode*>& drawable;
    /// Per drawable, what it is, so each pass sorts the nodes without a
    /// type test each.
    const std::vector<DrawableKind>& kinds;
    bool listed = false;
    /// The viewport's controller, whose manipulator is drawn; may be null.
    const Controller* controller = nullptr;
    /// The round mesh variants the frame drew with.
    std::set<RoundMeshKey> roundMeshesUsed;
};

Renderer::Renderer(Scene* scene)
    : m_scene(scene), m_frameCache(std::make_unique<FrameCache>()),
      m_lookWatcher(scene ? std::make_unique<LookWatcher>(*scene, m_frameCache->looks) : nullptr)
{
}

Renderer::~Renderer()
{
    for (GLViewport* viewport : std::vector<GLViewport*>(m_viewports))
        viewport->finalizeViewport();
}

GLViewport* Renderer::getViewport(int index) const
{
    return index >= 0 && index < getViewportCount() ? m_viewports[static_cast<size_t>(index)] : nullptr;
}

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
    ++m_manipulatorRevision;
    requestNeedToRedraw();
}

void Renderer::zoomToFit(const BoundingBox& box)
{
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
    const std::unique_ptr<BoundingBox> box = std::move(m_pendingZoom);
    camera->zoomToFit(viewport, *box);
    requestNeedToRedraw();
}

void Renderer::addViewport(GLViewport* viewport)
{
    if (viewport && getViewportIndex(viewport) < 0)
        m_viewports.push_back(viewport);
}

void Renderer::removeViewport(GLViewport* viewport)
{
    const auto found = std::find(m_viewports.begin(), m_viewports.end(), viewport);
    if (found != m_viewports.end())
        m_viewports.erase(found);
    if (m_activeViewport >= getViewportCount())
        m_activeViewport = 0;
}

bool Renderer::beginFrame(GLViewport& viewport, FrameState& frame)
{
    m_drawCalls = 0;
    frame.viewportIndex = getViewportIndex(&viewport);
    if (frame.viewportIndex < 0)
        return false;
    if (!m_gl)
        m_gl = std::make_unique<GLResources>();
    if (frame.pickWindow)
        glViewport(0, 0, kPickWindowPixels, kPickWindowPixels);
    else
        glViewport(0, 0, static_cast<int>(viewport.getWidth()), static_cast<int>(viewport.getHeight()));
    if (frame.picking)
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f); // identity 0: nothing
    else
        glClearColor(kBackground[0], kBackground[1], kBackground[2], 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return m_gl->isValid() && prepareFrame(viewport, frame);
}

bool Renderer::prepareFrame(GLViewport& viewport, FrameState& frame)
{
    frame.viewportIndex = getViewportIndex(&viewport);
    const int width = static_cast<int>(viewport.getWidth());
    const int height = static_cast<int>(viewport.getHeight());
    CameraNode* camera = viewport.getCamera();
    if (frame.viewportIndex < 0 || !camera || width <= 0 || height <= 0 || !m_scene)
        return false;
    KQP::Matrix34 view = camera->getWorldMatrixAttribute().getValue();
    if (!view.invert())
        view = KQP::Matrix34(1);
    const GLMatrix projection = projectionOf(*camera, float(width) / float(height));
    frame.viewProjection = projection * GLMatrix::fromMatrix34(view);
    if (frame.pickWindow)
        frame.viewProjection = pickWindowMatrix(frame.pickX, frame.pickY, width, height) * frame.viewProjection;
    KQP::Matrix34 eye = camera->getWorldMatrixAttribute().getValue();
    eye.orthonormalise();
    frame.pixelScale.perspective = projection.at(3, 2) != 0.0f; // w takes the depth
    frame.pixelScale.eye = eye.rows[3];
    frame.pixelScale.forward = -eye.rows[2];
    frame.pixelScale.pixelSize = 2.0f / (projection.at(1, 1) * float(height));
    frame.xray = viewport.getDisplayMode() == 1 && !frame.picking;
    frame.controller = viewport.getController();
    frame.reach = camera->option<CameraAttributes::FarClipDistance>()->getValue();
    if (!frame.pixelScale.perspective)
        frame.reach = std::max(frame.reach, frame.pixelScale.pixelSize * float(std::max(width, height)));
    listDrawables();
    if (m_keptLooks)
        keepLooks();
    frame.listed = true;
    m_renderCamera = camera;
    return true;
}

void Renderer::listDrawables()
{
    FrameCache& cache = *m_frameCache;
    if (cache.listed && cache.structureStamp == m_scene->getStructureStamp())
        return;
    cache.drawable.clear();
    cache.kinds.clear();
    std::vector<Node*> nodes;
    m_scene->listAllNodes(nodes);
    for (Node* node : nodes) {
        DrawableKind kind;
        if (dynamic_cast<GridNode*>(node))
            kind = DrawableKind::Grid;
        else if (dynamic_cast<JointNode*>(node))
            kind = DrawableKind::Joint;
        else if (dynamic_cast<PrimitiveNode*>(node))
            kind = DrawableKind::Primitive;
        else if (dynamic_cast<MeshInstanceNode*>(node))
            kind = DrawableKind::Mesh;
        else if (dynamic_cast<JointLimitNode*>(node))
            kind = DrawableKind::JointLimit;
        else if (dynamic_cast<TrajectoryNode*>(node))
            kind = DrawableKind::Trajectory;
        else if (dynamic_cast<LightNode*>(node))
            kind = DrawableKind::Light;
        else if (dynamic_cast<CameraNode*>(node))
            kind = DrawableKind::Camera;
        else if (isLocator(*node))
            kind = DrawableKind::Locator;
        else if (isGroup(*node))
            kind = DrawableKind::Group;
        else
            continue;
        cache.drawable.push_back(static_cast<RenderableNode*>(node));
        cache.kinds.push_back(kind);
    }
    cache.structureStamp = m_scene->getStructureStamp();
    cache.listed = true;
}

void Renderer::keepLooks()
{
    KeptLooks& kept = m_frameCache->looks;
    // While a block is open (but a transient one, whose reports and
    // rollback the watcher hears, as a drag or playback tick commits before
    // it redraws), or while the commit's observers are told, values may
    // have changed that no report has named yet: the looks are read afresh
    // and serve this frame only.
    const bool reportsPending =
        (m_scene->getChangeBlockDepth() > 0 && !m_scene->hasState(db::Database::STATE_TRANSIENT)) ||
        m_scene->isCallingObservers();
    if (!kept.current || reportsPending || kept.structureStamp != m_scene->getStructureStamp()) {
        kept.watched.clear();
        keepJointLooks(kept); // first: it sizes lookAt afresh
        keepPrimitiveLooks(kept);
        kept.watchedSet = std::unordered_set<const db::Attribute*>(kept.watched.begin(), kept.watched.end());
        kept.structureStamp = m_scene->getStructureStamp();
        kept.current = !reportsPending;
    }
    kept.worlds.resize(kept.nodes.size());
    kept.readIn.resize(kept.nodes.size(), kept.frame);
    // Frame 0 names no frame: each read before it is read again.
    if (++kept.frame == 0)
        std::fill(kept.readIn.begin(), kept.readIn.end(), kept.frame++);
}

void Renderer::keepJointLooks(KeptLooks& kept)
{
    const std::vector<RenderableNode*>& drawable = m_frameCache->drawable;
    kept.lookAt.assign(drawable.size(), KeptLooks::kNone);
    kept.nodes.clear();
    for (size_t position = 0; position < drawable.size(); ++position)
        if (m_frameCache->kinds[position] == DrawableKind::Joint) {
            kept.lookAt[position] = static_cast<std::uint32_t>(kept.nodes.size());
            kept.nodes.push_back(static_cast<JointNode*>(drawable[position]));
        }
    std::unordered_map<const Node*, std::uint32_t> indexOf;
    for (std::uint32_t index = 0; index < kept.nodes.size(); ++index)
        indexOf.emplace(kept.nodes[index], index);
    kept.looks.clear();
    kept.childStart.assign(1, 0);
    kept.children.clear();
    kept.fromNode.assign(kept.nodes.size(), false);
    for (std::uint32_t index = 0; index < kept.nodes.size(); ++index) {
        JointNode& joint = *kept.nodes[index];
        kept.looks.push_back(jointLookOf(joint));
        for (int i = 0, n = joint.getChildCount(); i < n; ++i) {
            Node* child = joint.getChild(i);
            if (!child || !child->isOfType(JointNode::Def))
                continue;
            const auto found = indexOf.find(child);
            if (found == indexOf.end())
                kept.fromNode[index] = true;
            else
                kept.children.push_back(found->second);
        }
        kept.childStart.push_back(static_cast<std::uint32_t>(kept.children.size()));
        appendJointLookAttributes(joint, kept.watched);
    }
}

void Renderer::keepPrimitiveLooks(KeptLooks& kept)
{
    const std::vector<RenderableNode*>& drawable = m_frameCache->drawable;
    kept.primitives.clear();
    for (size_t position = 0; position < drawable.size(); ++position)
        if (m_frameCache->kinds[position] == DrawableKind::Primitive) {
            auto& primitive = *static_cast<PrimitiveNode*>(drawable[position]);
            kept.lookAt[position] = static_cast<std::uint32_t>(kept.primitives.size());
            kept.primitives.push_back(primitiveLookOf(primitive));
            appendPrimitiveLookAttributes(primitive, kept.watched);
        }
}

void Renderer::addJoint(size_t position, ShapeBatches& batches, const float colour[4])
{
    KeptLooks& kept = m_frameCache->looks;
    auto& node = *static_cast<JointNode*>(m_frameCache->drawable[position]);
    // Without kept looks (setKeptLooks) the frame made none.
    const std::uint32_t index = m_keptLooks ? kept.lookAt[position] : KeptLooks::kNone;
    if (index == KeptLooks::kNone || kept.fromNode[index]) {
        batches.addJoint(node, colour);
        return;
    }
    const JointLook& look = kept.looks[index];
    kept.childOrigins.clear();
    for (std::uint32_t at = kept.childStart[index]; look.showsHierarchy && at < kept.childStart[index + 1]; ++at) {
        const std::uint32_t child = kept.children[at];
        if (kept.looks[child].visible)
            kept.childOrigins.push_back(kept.worldOf(child).rows[3]);
    }
    batches.addJoint(look, kept.worldOf(index), kept.childOrigins, colour);
}

void Renderer::addPrimitive(size_t position, ShapeBatches& batches, const float colour[4])
{
    auto& node = *static_cast<PrimitiveNode*>(m_frameCache->drawable[position]);
    if (!m_keptLooks) {
        batches.addPrimitive(node, colour);
        return;
    }
    batches.addPrimitive(m_frameCache->looks.primitives[m_frameCache->looks.lookAt[position]], node.getWorldMatrix(),
                         colour);
}

void Renderer::listDrawnWorldMatrices(std::vector<db::Attribute*>& out)
{
    if (!m_scene)
        return;
    listDrawables();
    // A placed node that is no transform (a primitive, a body) stands where
    // its parent's world matrix puts it: that is what a frame reads of it.
    for (RenderableNode* node : m_frameCache->drawable)
        if (auto* transform = dynamic_cast<TransformBaseNode*>(node))
            out.push_back(&transform->getWorldMatrixAttribute());
        else if (auto* placed = dynamic_cast<ParentableNode*>(node))
            out.push_back(&placed->getParentWorldMatrixAttribute());
}

void Renderer::drawFrame(FrameState& frame)
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL); // a later pass redraws the same surface over the earlier one
    for (int pass : {PlainPass, BelowSelectedPass, SelectedPass})
        drawPass(pass, frame);
    // Guides stay visible through the shapes in front of them.
    glDisable(GL_DEPTH_TEST);
    for (int pass : {PlainOverlayPass, BelowSelectedOverlayPass, SelectedOverlayPass})
        drawPass(pass, frame);
    if (!frame.picking)
        drawSubObjectPass(frame);
    glEnable(GL_DEPTH_TEST);
    if (!frame.picking && frame.controller)
        drawManipulator(*frame.controller, frame);
    if (!frame.picking && frame.controller)
        m_drawCalls += drawManipulatorLabel(*frame.controller, *getViewport(frame.viewportIndex), frame.viewProjection,
                                            m_gl->text);
    glUseProgram(0);
    m_currentPass = NoRenderPass;
    m_renderCamera = nullptr;
}

void Renderer::renderViewport(GLViewport& viewport)
{
    FrameState frame(*m_frameCache);
    if (getViewportIndex(&viewport) >= 0)
        m_needsRedraw = false;
    if (beginFrame(viewport, frame)) {
        drawFrame(frame);
        if (viewport.getHeadsUpMode() != 0)
            drawHeadsUp(viewport, frame);
    }
    forgetMeshesNotIn(frame);
}

void Renderer::drawHeadsUp(GLViewport& viewport, FrameState& frame)
{
    if (viewport.getHeadsUpMode() == kDetailedHeadsUp)
        m_drawCalls +=
            m_gl->text.draw(headsUpText(*viewport.getCamera(), *m_scene), kHeadsUpTextMargin, kHeadsUpTextMargin,
                            kHeadsUpTextColour, int(viewport.getWidth()), int(viewport.getHeight()));
    const int side = std::min({kHeadsUpPixels, int(viewport.getWidth()), int(viewport.getHeight())});
    KQP::Matrix34 turn = viewport.getCamera()->getWorldMatrixAttribute().getValue();
    turn.orthonormalise();
    turn.rows[3] = KQP::Vector3(0, 0, 0);
    if (!turn.invert())
        return;
    // The world axes turned as the camera sees them, drawn over the frame.
    glViewport(0, 0, side, side);
    glDisable(GL_DEPTH_TEST);
    const float half = 1.0f / kHeadsUpAxisReach;
    ShapeBatches axes(GLMatrix::orthographic(half, half, -2.0f, 2.0f) * GLMatrix::fromMatrix34(turn), PixelScale{});
    const float colours[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        KQP::Vector3 tip(0, 0, 0);
        (axis == 0 ? tip.x : axis == 1 ? tip.y : tip.z) = 1.0f;
        axes.addLine(KQP::Vector3(0, 0, 0), tip, colours[axis]);
    }
    drawBatches(axes, frame);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, int(viewport.getWidth()), int(viewport.getHeight()));
}

void Renderer::forgetMeshesNotIn(const FrameState& frame)
{
    if (!m_gl)
        return;
    std::unordered_set<const MeshInstanceNode*> kept;
    for (size_t position = 0; frame.listed && position < frame.drawable.size(); ++position)
        if (frame.kinds[position] == DrawableKind::Mesh)
            kept.insert(static_cast<MeshInstanceNode*>(frame.drawable[position]));
    m_gl->meshBuffers.keepOnly(kept);
    // Variants no shape asked for in a while go; not after one frame, since
    // a viewport hiding the shapes draws between those showing them.
    for (auto entry = m_gl->roundMeshes.begin(); entry != m_gl->roundMeshes.end();) {
        int& idle = entry->second.idleFrames;
        idle = frame.roundMeshesUsed.count(entry->first) ? 0 : idle + 1;
        entry = idle > kRoundMeshIdleFrames ? m_gl->roundMeshes.erase(entry) : std::next(entry);
    }
}

int Renderer::getMeshUploadCount() const { return m_gl ? m_gl->meshBuffers.uploadCount() : 0; }

RenderableNode* Renderer::pick(GLViewport& viewport, int x, int y)
{
    const int width = static_cast<int>(viewport.getWidth());
    const int height = static_cast<int>(viewport.getHeight());
    if (x < 0 || y < 0 || x >= width || y >= height || getViewportIndex(&viewport) < 0)
        return nullptr;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    RenderableNode* picked = nullptr;
    {
        FrameState frame(*m_frameCache);
        frame.picking = true;
        frame.pickWindow = m_narrowPicking;
        frame.pickX = x;
        frame.pickY = y;
        GLFramebuffer target(m_narrowPicking ? kPickWindowPixels : width, m_narrowPicking ? kPickWindowPixels : height);
        if (target.isComplete()) {
            target.bind();
            if (beginFrame(viewport, frame)) {
                drawFrame(frame);
                unsigned char pixel[4] = {};
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                if (m_narrowPicking)
                    glReadPixels(kPickWindowPixels / 2, kPickWindowPixels / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
                else
                    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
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
    ShapeBatches& batches = m_frameCache->batches;
    gatherPass(pass, frame, batches);
    for (const GridDraw& grid : m_frameCache->grids)
        drawGrid(*grid.grid, grid.colour, frame);
    drawMeshes(m_frameCache->meshes, pass == SelectedPass && !frame.picking, frame);
    drawBatches(batches, frame);
}

bool Renderer::gatherPass(GLViewport& viewport, int pass, ShapeBatches& pieces)
{
    FrameState frame(*m_frameCache);
    const bool drawn = prepareFrame(viewport, frame);
    if (drawn)
        gatherPass(pass, frame, pieces);
    m_currentPass = NoRenderPass;
    m_renderCamera = nullptr;
    return drawn;
}

void Renderer::gatherPass(int pass, FrameState& frame, ShapeBatches& batches)
{
    m_currentPass = pass;
    batches.restart(frame.viewProjection, frame.pixelScale,
                    {pass == SelectedPass || pass == SelectedOverlayPass, frame.picking, m_levelOfDetail, frame.xray,
                     m_halfCapsuleEnds});
    std::vector<MeshDraw>& meshes = m_frameCache->meshes;
    meshes.clear();
    m_frameCache->grids.clear();
    const bool overlay = pass == PlainOverlayPass || pass == BelowSelectedOverlayPass || pass == SelectedOverlayPass;
    for (size_t position = 0; position < frame.drawable.size(); ++position) {
        const DrawableKind kind = frame.kinds[position];
        if (isGuide(kind) != overlay)
            continue;
        RenderableNode* node = frame.drawable[position];
        // Not the eye itself; the grid is a guide, never picked.
        if ((kind == DrawableKind::Camera && node == m_renderCamera) || (kind == DrawableKind::Grid && frame.picking))
            continue;
        bool visible = node->getVisible()();
        m_scene->requestClientVisibility(frame.viewportIndex, node, visible);
        if (!visible)
            continue;
        float colour[4];
        if (frame.picking) {
            bool selectable = true;
            m_scene->requestClientSelectability(frame.viewportIndex, node, selectable);
            if (!selectable)
                continue;
            const size_t identity = position + 1;
            colour[0] = float(identity & 0xff) / 255.0f;
            colour[1] = float(identity >> 8 & 0xff) / 255.0f;
            colour[2] = float(identity >> 16 & 0xff) / 255.0f;
            colour[3] = 1.0f;
        } else {
            node->getColour().getColour(colour[0], colour[1], colour[2], colour[3]);
            m_scene->requestClientColour(frame.viewportIndex, node, colour[0], colour[1], colour[2], colour[3]);
        }

        switch (kind) {
        case DrawableKind::Grid:
            m_frameCache->grids.push_back({static_cast<GridNode*>(node), {colour[0], colour[1], colour[2], colour[3]}});
            break;
        case DrawableKind::Joint:
            addJoint(position, batches, colour);
            break;
        case DrawableKind::Primitive:
            addPrimitive(position, batches, colour);
            break;
        case DrawableKind::JointLimit:
            batches.addJointLimit(*static_cast<JointLimitNode*>(node), colour);
            break;
        case DrawableKind::Trajectory:
            batches.addTrajectory(*static_cast<TrajectoryNode*>(node), colour);
            break;
        case DrawableKind::Mesh:
            meshes.push_back({static_cast<MeshInstanceNode*>(node), {colour[0], colour[1], colour[2], colour[3]}});
            if (!frame.picking)
                batches.addMeshNormals(*static_cast<MeshInstanceNode*>(node));
            break;
        case DrawableKind::Camera:
            batches.addCamera(*static_cast<CameraNode*>(node), colour);
            break;
        case DrawableKind::Light:
            batches.addLight(*static_cast<LightNode*>(node), colour);
            break;
        case DrawableKind::Locator:
            batches.addLocator(*static_cast<TransformNode*>(node), colour);
            break;
        case DrawableKind::Group:
            batches.addHierarchy(*static_cast<TransformNode*>(node), colour);
            break;
        }
    }
}

void Renderer::drawSubObjectPass(FrameState& frame)
{
    m_currentPass = SubObjectPass;
    int editMode = 0;
    m_scene->requestClientEditMode(editMode);
    ShapeBatches batches(frame.viewProjection, frame.pixelScale);
    for (size_t position = 0; position < frame.drawable.size(); ++position) {
        if (frame.kinds[position] != DrawableKind::Trajectory)
            continue;
        auto* trajectory = static_cast<TrajectoryNode*>(frame.drawable[position]);
        bool visible = trajectory->getVisible()();
        m_scene->requestClientVisibility(frame.viewportIndex, trajectory, visible);
        if (!visible)
            continue;
        batches.addTrajectorySubObjects(*trajectory, editMode, [&](int index, int kind, float colour[4]) {
            trajectory->getColour().getColour(colour[0], colour[1], colour[2], colour[3]);
            m_scene->requestClientColour(frame.viewportIndex, trajectory, index, colour[0], colour[1], colour[2],
                                         colour[3], kind);
        });
    }
    drawBatches(batches, frame);
}

void Renderer::drawManipulator(const Controller& controller, FrameState& frame)
{
    if (const GLViewport* viewport = getViewport(frame.viewportIndex))
        m_drawCalls += drawManipulatorHandles(manipulatorHandles(controller, *viewport), *viewport,
                                              {m_gl->program, m_gl->matrixLocation, m_gl->colourLocation}, m_gl->lines);
}

void Renderer::drawMeshes(const std::vector<MeshDraw>& meshes, bool highlightEdges, FrameState& frame)
{
    if (meshes.empty())
        return;
    glUseProgram(m_gl->program.id());
    if (frame.xray) {
        // Half transparent and hiding nothing behind; meshes need not be
        // closed or wound one way, so no face is culled.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    for (const MeshDraw& draw : meshes) {
        const GLIndexedMesh* buffers = m_gl->meshBuffers.buffersOf(*draw.instance);
        if (!buffers)
            continue;
        const GLMatrix matrix = frame.viewProjection * GLMatrix::fromMatrix34(draw.instance->getWorldMatrix());
        glUniformMatrix4fv(m_gl->matrixLocation, 1, GL_FALSE, matrix.m);
        glUniform4f(m_gl->colourLocation, draw.colour[0], draw.colour[1], draw.colour[2],
                    frame.xray ? draw.colour[3] * kXRayOpacity : draw.colour[3]);
        if (!highlightEdges) {
            m_drawCalls += buffers->draw();
            continue;
        }
        // Selected: the fill pushed back a little, and the edges of its
        // triangles over it at the shade of lines over a fill.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
        m_drawCalls += buffers->draw();
        glDisable(GL_POLYGON_OFFSET_FILL);
        glUniform4f(m_gl->colourLocation, draw.colour[0] * kEdgeOverFillShade, draw.colour[1] * kEdgeOverFillShade,
                    draw.colour[2] * kEdgeOverFillShade, draw.colour[3]);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        m_drawCalls += buffers->draw();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glUseProgram(0);
}

void Renderer::drawGrid(GridNode& grid, const float colour[4], FrameState& frame)
{
    float half = 0.5f * grid.option<GridAttributes::Size>()->getValue();
    KQP::Vector3 centre(0.0f, 0.0f, 0.0f);
    if ((*grid.option<GridAttributes::DisplayStyle>())() == GridAttributes::Infinite)
        infiniteGridExtent(grid, frame.pixelScale.eye, frame.reach, half, centre);
    std::vector<float> mainLines, subLines;
    gridLines(grid, half, centre, mainLines, subLines);
    const GLMatrix model = GLMatrix::fromMatrix34(grid.getWorldMatrix());
    const GLMatrix matrix = frame.viewProjection * model;
    glUseProgram(m_gl->gridProgram.id());
    glUniformMatrix4fv(m_gl->gridMatrixLocation, 1, GL_FALSE, matrix.m);
    glUniformMatrix4fv(m_gl->gridModelLocation, 1, GL_FALSE, model.m);
    glUniform3fv(m_gl->gridBackgroundLocation, 1, kBackground);
    const KQP::Vector3& eye = frame.pixelScale.eye;
    glUniform3f(m_gl->gridEyeLocation, eye.x, eye.y, eye.z);
    // Fog measures the distance from the eye, which an orthographic view
    // has none of: it fogs perspective views only.
    const bool fog = (*grid.option<GridAttributes::EnableFog>())() && frame.pixelScale.perspective;
    glUniform1i(m_gl->gridFogModeLocation, fog ? (*grid.option<GridAttributes::FogFallOff>())() : -1);
    glUniform1f(m_gl->gridFogDensityLocation, grid.option<GridAttributes::FogDensity>()->getValue());
    glUniform1f(m_gl->gridFogStartLocation, grid.option<GridAttributes::FogStart>()->getValue());
    glUniform1f(m_gl->gridFogEndLocation, grid.option<GridAttributes::FogEnd>()->getValue());
    glUniform4f(m_gl->gridColourLocation, colour[0] * kSubdivisionShade, colour[1] * kSubdivisionShade,
                colour[2] * kSubdivisionShade, colour[3]);
    m_gl->lines.upload(subLines);
    m_drawCalls += m_gl->lines.draw(GL_LINES);
    glUniform4fv(m_gl->gridColourLocation, 1, colour);
    m_gl->lines.upload(mainLines);
    m_drawCalls += m_gl->lines.draw(GL_LINES);
    glUseProgram(0);
}

void Renderer::drawBatches(const ShapeBatches& batches, FrameState& frame)
{
    glUseProgram(m_gl->instancedProgram.id());
    for (int index = 0; index < kMeshKindCount; ++index) {
        const auto kind = static_cast<MeshKind>(index);
        drawInstances(m_gl->meshes[index], isSolidMesh(kind), batches.lists(kind), frame);
    }
    for (const auto& [key, lists] : batches.variants()) {
        if (lists[0].empty() && lists[1].empty() && lists[2].empty())
            continue; // kept from an earlier pass (ShapeBatches::restart)
        std::unique_ptr<GLInstancedMesh>& mesh = m_gl->roundMeshes[key].mesh;
        if (!mesh)
            mesh = std::make_unique<GLInstancedMesh>(roundMeshPositions(key));
        frame.roundMeshesUsed.insert(key);
        drawInstances(*mesh, isSolidMesh(key.kind), lists, frame);
    }
    glUseProgram(0);
}

void Renderer::drawInstances(const GLInstancedMesh& mesh, bool solid, const InstanceLists& lists, FrameState& frame)
{
    if (!solid) {
        m_drawCalls += mesh.draw(GL_LINES, lists[0]);
        return;
    }
    if (!lists[2].empty()) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        m_drawCalls += mesh.draw(GL_TRIANGLES, lists[2]);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    for (bool mirrored : {false, true}) {
        const std::vector<float>& instances = lists[mirrored ? 1 : 0];
        if (instances.empty())
            continue;
        if (!frame.xray) {
            // Pushed back a little, so the lines drawn on a surface are
            // not lost in it.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.0f, 1.0f);
            m_drawCalls += mesh.draw(GL_TRIANGLES, instances);
            glDisable(GL_POLYGON_OFFSET_FILL);
            continue;
        }
        // X-ray: shapes are half transparent and hide nothing behind
        // them; only their outward faces are drawn, so each shape is one
        // layer (a mirroring matrix turns the faces inward).
        std::vector<float> faded(instances);
        for (size_t alpha = 19; alpha < faded.size(); alpha += GLInstancedMesh::kFloatsPerInstance)
            faded[alpha] *= kXRayOpacity;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glEnable(GL_CULL_FACE);
        glFrontFace(mirrored ? GL_CW : GL_CCW);
        m_drawCalls += mesh.draw(GL_TRIANGLES, faded);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
    }
}

} // namespace sg
