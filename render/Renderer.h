#pragma once
/// \file
/// sg::Renderer: draws a scene into the viewports that belong to it, with
/// OpenGL 3.3 core in the context current when a viewport renders.
///
/// A frame of one viewport clears it and, looking through the viewport's
/// camera, draws the scene's drawable nodes (grids, primitive shapes and
/// physics bodies, mesh instances (MeshBuffers.h), joints with their bones, glyphs of locators, cameras and
/// lights; ShapeBatches.h) pass by pass: the plain pass, then the pass of the transforms below
/// selected objects, then the pass of the selected objects (2, 3, 4). The
/// guides (joint limits, trajectories) follow in the overlay passes 14, 16
/// and 17, drawn over everything, and the sub-objects of trajectories
/// (keys and tangent points in edit mode 1, timing handles in mode 2) in
/// pass 18, each coloured by `requestClientColour` with its index and kind;
/// the viewport's manipulator and its label (ManipulatorLabels.h) come last,
/// then the heads-up display. For each node in
/// each pass the renderer starts from the node's own "Visible" and "Colour"
/// and asks the scene (`sg::Scene::requestClientVisibility` and
/// `requestClientColour`, with the viewport's index as the client) whether
/// and in what colour to draw it; the scene reads the pass being drawn from
/// `getCurrentPass`. A scene that does not answer leaves the node's own
/// values.
///
/// Ownership: the renderer owns its GL objects (made on the first frame, in
/// the shared context) and must be destroyed with that context current, or
/// after it is gone; it never owns the scene, the viewports or the cameras.
/// Viewports register themselves (`GLViewport::initializeViewport`) and
/// unregister as they finalize.

#include "render/RenderPass.h"
#include "render/ShapeBatches.h"

#include <memory>
#include <vector>

namespace db {
class Attribute;
}

namespace sg {

class BoundingBox;
class CameraNode;
class Controller;
class GLInstancedMesh;
class GLViewport;
class GridNode;
class RenderableNode;
class Scene;

class Renderer {
public:
    /// A renderer of `scene` (not owned), without viewports.
    explicit Renderer(Scene* scene);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Scene* getScene() const { return m_scene; }

    /// The pass being drawn; `NoRenderPass` between frames.
    int getCurrentPass() const { return m_currentPass; }
    /// Sets the pass `getCurrentPass` answers. A frame sets each of its
    /// passes itself and `NoRenderPass` after the last; a caller that asks
    /// the scene's answers for a pass outside a frame (as a frame would, to
    /// measure or check them) sets it the same way.
    void setCurrentPass(int pass) { m_currentPass = pass; }
    /// The camera of the viewport being drawn; null between frames.
    CameraNode* getRenderCamera() const { return m_renderCamera; }

    int getViewportCount() const { return static_cast<int>(m_viewports.size()); }
    /// The viewport at `index`; null when there is none.
    GLViewport* getViewport(int index) const;
    /// The viewport's position in the renderer; -1 when it is not one of its.
    int getViewportIndex(const GLViewport* viewport) const;
    /// The viewport operations without an index act on; 0 at first. Indices
    /// outside the viewports are refused (unchanged).
    int getActiveViewportIndex() const { return m_activeViewport; }
    void setActiveViewportIndex(int index);

    /// The draw calls of the last frame drawn (or pick): shapes of one mesh
    /// kind share one call per pass.
    int getLastFrameDrawCalls() const { return m_drawCalls; }
    /// How many times a mesh's buffers were uploaded (MeshBuffers.h): once
    /// per mesh, then only when its values change.
    int getMeshUploadCount() const;
    /// Whether small round shapes are drawn from coarse meshes (on at
    /// first; BatchOptions::levelOfDetail).
    void setLevelOfDetail(bool on) { m_levelOfDetail = on; }
    /// Whether capsules' ends are filled from half spheres outside X-ray
    /// (BatchOptions::halfCapsuleEnds); off only to compare.
    void setHalfCapsuleEnds(bool on) { m_halfCapsuleEnds = on; }
    /// Whether `pick` draws only a few pixels around the one asked for (on
    /// at first); off, it draws the whole viewport, only to compare the two.
    void setNarrowPicking(bool on) { m_narrowPicking = on; }
    /// Whether frames draw joints, primitives and bodies from the looks
    /// they keep (on at first): each joint's display values (JointLook.h)
    /// and which drawn joints are its children, and each primitive's or
    /// body's shape, dimensions and styles (PrimitiveLook.h), kept while the
    /// scene's structure stamp holds and no commit reports a change of an
    /// attribute they come from, so that a frame of moved joints and bodies
    /// (playback, a drag, a simulation) reads only their matrices. A display
    /// value driven by a connection is let go with the rest when the
    /// dirtying a commit reports lists it. Off, every frame reads every
    /// joint and primitive afresh, only to compare the two.
    void setKeptLooks(bool on) { m_keptLooks = on; }
    /// Gathers the pieces that pass `pass` of a frame of `viewport` draws
    /// (but its grids and mesh instances), as the frame would, into
    /// `pieces`; needs no GL context. False, with `pieces` left as it was,
    /// when the viewport would draw nothing (no camera, no size, not this
    /// renderer's).
    bool gatherPass(GLViewport& viewport, int pass, ShapeBatches& pieces);

    /// Marks the scene as needing a new frame and asks every viewport to
    /// redraw.
    void requestNeedToRedraw();
    /// Whether a redraw was requested since the last frame.
    bool needsRedraw() const { return m_needsRedraw; }

    /// Marks the manipulators as changed (tool, frame, scale, visibility or
    /// labels) and asks for a redraw; every frame draws the manipulator of
    /// its viewport's controller from the controller's current state.
    void requestRebuildManipulators();
    /// Counts the rebuild requests: the revision of the manipulators' state.
    unsigned getManipulatorRevision() const { return m_manipulatorRevision; }

    /// Moves the camera of the active viewport back along its axis so the box
    /// fills that viewport (`sg::CameraNode::zoomToFit`) and asks for a
    /// redraw. While the active viewport has no camera or no size yet (a
    /// window not laid out), the box waits for `updateZoomToFit`; a later
    /// request replaces it.
    void zoomToFit(const BoundingBox& box);
    /// Fits a waiting box once the active viewport can show it (the scene
    /// calls this on its idle ticks); nothing when none waits.
    void updateZoomToFit();
    /// Whether a zoom to fit waits for a viewport that can show it.
    bool hasPendingZoomToFit() const { return m_pendingZoom != nullptr; }

    /// Draws one frame of `viewport` (one of this renderer's) into the bound
    /// framebuffer at the viewport's size, with a context current.
    void renderViewport(GLViewport& viewport);

    /// The selectable shape or joint nearest the eye under pixel (x, y) of `viewport`
    /// (from the top-left corner), or null. Draws object identities into a
    /// framebuffer of its own, of a few pixels around (x, y) seen through
    /// the viewport's projection narrowed to them (setNarrowPicking), asking
    /// the scene for visibility per pass and for selectability; the bound
    /// framebuffer is restored.
    RenderableNode* pick(GLViewport& viewport, int x, int y);

    /// Appends the world matrix of every placed node a frame draws (the
    /// drawable nodes as a frame lists them; of a node that is no transform,
    /// such as a primitive or a body, the parent's world matrix it stands
    /// by): what a redraw reads of the scene, for
    /// a schedule that brings those values up to date before it
    /// (sg::FlatSchedule). Needs no viewport and no GL context.
    void listDrawnWorldMatrices(std::vector<db::Attribute*>& out);

    /// Called by viewports as they attach and detach.
    void addViewport(GLViewport* viewport);
    void removeViewport(GLViewport* viewport);

private:
    struct GLResources;
    struct FrameCache;
    struct FrameState;
    struct MeshDraw;
    struct GridDraw;
    struct KeptLooks;
    class LookWatcher;
    /// What a drawable node is drawn as (Renderer.cpp).
    enum class DrawableKind : unsigned char;
    /// Guides are drawn in the overlay passes, the rest in the main ones.
    static bool isGuide(DrawableKind kind);

    /// Clears the viewport and gathers what a frame draws; false when there
    /// is nothing to draw (no camera, no size, not this renderer's).
    bool beginFrame(GLViewport& viewport, FrameState& frame);
    /// What beginFrame gathers without GL: the view through the viewport's
    /// camera, the drawable nodes and the joints' looks and matrices.
    bool prepareFrame(GLViewport& viewport, FrameState& frame);
    /// Lists the scene's drawable nodes into the frame cache, unless the
    /// scene's structure is the same as when they were last listed.
    void listDrawables();
    /// Brings the kept looks up to date (made again when the structure
    /// stamp moved or the watcher saw one of their attributes change) and
    /// starts a frame of the joints' world matrices, each read once as the
    /// frame first asks for it.
    void keepLooks();
    /// Makes the joints' looks and who holds whom, and the primitives'
    /// looks, again, adding the attributes they come from to the watched ones.
    void keepJointLooks(KeptLooks& kept);
    void keepPrimitiveLooks(KeptLooks& kept);
    void drawFrame(FrameState& frame);
    /// Draws the pass: grids first, the other nodes gathered by kind and
    /// drawn one instanced call per kind.
    void drawPass(int pass, FrameState& frame);
    /// Gathers what the pass draws: the pieces into `batches`, the mesh
    /// instances and grids into the frame cache.
    void gatherPass(int pass, FrameState& frame, ShapeBatches& batches);
    /// Adds the joint at `position` of the drawable nodes.
    void addJoint(size_t position, ShapeBatches& batches, const float colour[4]);
    /// Adds the primitive or body at `position` of the drawable nodes.
    void addPrimitive(size_t position, ShapeBatches& batches, const float colour[4]);
    void drawGrid(GridNode& grid, const float colour[4], FrameState& frame);
    /// The manipulator of the viewport's controller, over the scene
    /// (Manipulators.h).
    void drawManipulator(const Controller& controller, FrameState& frame);
    void drawBatches(const ShapeBatches& batches, FrameState& frame);
    /// Pass 18: the sub-objects of the nodes the scene shows in it, in the
    /// edit mode it answers, each in the colour it answers for it.
    void drawSubObjectPass(FrameState& frame);
    /// Draws each mesh instance with its own buffers, one call each; with
    /// `highlightEdges` (the selected pass), the lines of its triangles too.
    void drawMeshes(const std::vector<MeshDraw>& meshes, bool highlightEdges, FrameState& frame);
    /// Draws the pieces of one unit mesh (ShapeBatches' lists of it).
    void drawInstances(const GLInstancedMesh& mesh, bool solid, const InstanceLists& lists, FrameState& frame);
    /// Heads-up display over a drawn frame: the world axes (x red, y green,
    /// z blue) turned as the viewport's camera sees them, in a square of
    /// the lower left corner; in the detailed mode (2) also the camera's
    /// name and the scene's current frame in white text in the upper left
    /// corner (HeadsUpText.h).
    void drawHeadsUp(GLViewport& viewport, FrameState& frame);
    /// Drops the buffers of meshes the frame no longer has, and the round
    /// mesh variants no frame has used for a while.
    void forgetMeshesNotIn(const FrameState& frame);

    Scene* m_scene;
    std::vector<GLViewport*> m_viewports;
    int m_activeViewport = 0;
    int m_currentPass = NoRenderPass;
    CameraNode* m_renderCamera = nullptr;
    bool m_needsRedraw = true;
    unsigned m_manipulatorRevision = 0;
    std::unique_ptr<BoundingBox> m_pendingZoom;
    int m_drawCalls = 0;
    bool m_levelOfDetail = true;
    bool m_halfCapsuleEnds = true;
    bool m_narrowPicking = true;
    bool m_keptLooks = true;
    std::unique_ptr<FrameCache> m_frameCache;
    std::unique_ptr<LookWatcher> m_lookWatcher;
    std::unique_ptr<GLResources> m_gl;
};

} // namespace sg
