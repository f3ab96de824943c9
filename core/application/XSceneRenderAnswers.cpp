// KQX::XScene: the renderer's questions, answered from the facts kept per
// node (XRenderAnswerCache in XSceneRenderCaches.h says why). Each answer
// is the general path's (XSceneRender.cpp) from the same caches; a node of
// another document, the sub-object pass and a group colour not stored yet
// take the general path itself.

#include "core/application/XScene.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XSelection.h"
#include "scenegraph/nodetypes/RenderableNodes.h"

namespace KQX {

namespace {

void setSelectionRGB(const XColour& colour, float& red, float& green, float& blue)
{
    red = colour.Red;
    green = colour.Green;
    blue = colour.Blue;
}

} // namespace

const XRenderFacts* XScene::renderFactsOf(const sg::Node* node)
{
    const XSceneGraph* graph = SceneGraph();
    // A node of this graph has this scene as its document; the facts of
    // any other are not kept, as no change of theirs reaches this scene.
    if (!graph || node->getDatabase() != graph)
        return nullptr;
    XRenderAnswerCache& answers = m_renderCaches.answers;
    if (const XRenderFacts* kept = answers.Find(node, graph->getStructureStamp()))
        return kept;
    const XSceneObject object(const_cast<sg::Node*>(node));
    XRenderFacts facts;
    facts.visible = object.IsVisible();
    facts.selectable = object.IsSelectable();
    const int id = object.ObjectID();
    facts.selected = m_renderCaches.selected.count(id) != 0;
    facts.below = m_renderCaches.belowSelected.count(id) != 0;
    for (int viewport = 0; viewport < ViewportCount; ++viewport) {
        const auto& hidden = m_renderCaches.hiddenTypes[viewport];
        if (!hidden.empty() && hidden.count(node->getClassID()))
            facts.hiddenInViewport |= static_cast<std::uint8_t>(1u << viewport);
    }
    return &answers.Keep(node, facts);
}

bool XScene::renderSubObjectEditMode()
{
    int& known = m_renderCaches.answers.subObjectEditMode;
    if (known < 0)
        known = Selection().IsSubObjectEditMode() ? 1 : 0;
    return known != 0;
}

int XScene::renderColourMode(int viewport)
{
    if (!XSceneRenderCaches::IsViewportIndex(viewport))
        return ByObjectColourMode;
    XRenderAnswerCache& answers = m_renderCaches.answers;
    if (!answers.colourModesKnown) {
        const XViewportSettings settings = ViewportSettings();
        for (int v = 0; v < ViewportCount; ++v)
            answers.colourModes[v] = settings.ColourMode().Integer(v);
        answers.colourModesKnown = true;
    }
    return answers.colourModes[viewport];
}

// ---- Requests of the renderer --------------------------------------------------

bool XScene::onRequestColour(sg::Scene*, int viewport, sg::RenderableNode* node, int subObject, float& red,
                             float& green, float& blue, float& alpha, int subObjectKind)
{
    // Outside the sub-object pass the general path changes nothing.
    if (node && passGroupOf(Renderer().getCurrentPass()) == XPassGroup::SubObject)
        RenderColour(viewport, XSceneObject(static_cast<sg::Node*>(node)), subObject, red, green, blue, alpha,
                     subObjectKind);
    return true;
}

bool XScene::onRequestColour(sg::Scene*, int viewport, sg::RenderableNode* node, float& red, float& green,
                             float& blue, float& alpha)
{
    if (!node || !SceneGraph())
        return true;
    switch (passGroupOf(Renderer().getCurrentPass())) {
    case XPassGroup::Primary:
        setSelectionRGB(PrimarySelectionColour, red, green, blue);
        return true;
    case XPassGroup::Secondary:
        setSelectionRGB(SecondarySelectionColour, red, green, blue);
        return true;
    default:
        break;
    }
    const int mode = renderColourMode(viewport);
    const XColourMap& stored = ColourCache(viewport);
    if (stored.Size() > 0) {
        if (const XColour* colour = stored.Find(static_cast<sg::Node*>(node)->getRuntimeID())) {
            red = colour->Red;
            green = colour->Green;
            blue = colour->Blue;
            alpha = colour->Alpha;
            return true;
        }
    }
    // The object colour mode keeps the node's own colour; a group colour
    // mode works the colour out once and stores it.
    if (mode == ByDisplayGroupMode || mode == BySelectionGroupMode || mode == ByCollisionGroupMode)
        RenderColour(viewport, XSceneObject(static_cast<sg::Node*>(node)), red, green, blue, alpha);
    return true;
}

bool XScene::onRequestSelectability(sg::Scene*, int viewport, sg::RenderableNode* node, bool& selectable)
{
    if (!node)
        return true;
    if (const XRenderFacts* facts = renderFactsOf(static_cast<sg::Node*>(node)))
        selectable = facts->selectable;
    else
        getRenderSelectability(viewport, XSceneObject(static_cast<sg::Node*>(node)), selectable);
    return true;
}

bool XScene::onRequestVisibility(sg::Scene*, int viewport, sg::RenderableNode* node, bool& visible)
{
    if (!node)
        return true;
    const XRenderFacts* facts = renderFactsOf(static_cast<sg::Node*>(node));
    if (!facts) {
        getRenderVisibility(viewport, XSceneObject(static_cast<sg::Node*>(node)), visible);
        return true;
    }
    const bool hiddenHere = XSceneRenderCaches::IsViewportIndex(viewport) && (facts->hiddenInViewport >> viewport & 1u);
    if (!facts->visible || hiddenHere) {
        visible = false;
        return true;
    }
    visible = drawnInPass(passGroupOf(Renderer().getCurrentPass()), facts->selected, facts->below,
                          facts->selected && renderSubObjectEditMode());
    return true;
}

} // namespace KQX
