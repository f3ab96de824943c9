// The dependency walks of sg::AttributeVisitor. They are declared with the
// visitor and implemented here, beside the scene whose records answer the
// relations they follow.
//
// A walk keeps its place in a vector of frames instead of recursing once per
// attribute it reaches: a chain of connected attributes may be far longer
// than the call stack could follow. The frames replay the recursive order
// exactly: a candidate's pre-visit runs when it is offered; when accepted,
// its own relations are walked next, then its post-visit runs, then the walk
// goes on with the next candidate of the attribute that offered it.

#include "database/attributes/CompositeAttribute.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/Node.h"
#include "scenegraph/scene/Scene.h"
#include "scenegraph/scene/SceneCasts.h"
#include "scenegraph/visitors/AttributeVisitor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sg {

namespace {

// The names of the members the hierarchy links join.
const std::wstring& worldMatrixName()
{
    static const std::wstring name = L"WorldMatrix";
    return name;
}
const std::wstring& parentWorldMatrixName()
{
    static const std::wstring name = L"ParentWorldMatrix";
    return name;
}
const std::wstring& redrawName()
{
    static const std::wstring name = L"Redraw";
    return name;
}
const std::wstring& redrawParentName()
{
    static const std::wstring name = L"RedrawParent";
    return name;
}

/// The scene node `attribute` is a direct member of when it is that node's
/// member named `name`; else null.
Node* ownerOfMemberNamed(db::Attribute* attribute, const std::wstring& name)
{
    if (!attribute || attribute->isNode())
        return nullptr;
    db::CompositeAttribute* parent = attribute->getParentAttribute();
    if (!parent || !parent->isNode() || attribute->getName() != name)
        return nullptr;
    return sceneNodeCast(parent->asNode());
}

db::Attribute* memberNamed(Node* node, const std::wstring& name) { return node ? node->findAttribute(name) : nullptr; }

/// The walks never enter pointer contents nor members outside the graph.
bool holdsPointers(const db::Attribute& attribute) { return attribute.isPointer() || attribute.isPointerArray(); }
bool outsideGraph(const db::Attribute& member) { return member.getDef().hasFlag(DefinitionOutsideGraph); }

/// Which relations a walk follows from each attribute it enters.
enum class WalkKind : std::uint8_t { Dependants, Affecting, Inputs };

/// The steps of entering one attribute, in the order they are taken.
enum class Step : std::uint8_t {
    // Dependants.
    Outputs,
    Affected,
    ChildrenParentWorldMatrix,
    ParentsRedraw,
    // Affecting.
    InputOrAffecting,
    AffectingList,
    ParentWorldMatrix,
    ChildrenRedrawParent,
    // Inputs.
    Input,
    InputWorldMatrix,
    Done,
};

/// One entry of a walk's stack.
struct Frame {
    enum class Kind : std::uint8_t {
        /// Follows the relations of `attribute`, one candidate at a time.
        Enter,
        /// Offers the members of the composite `attribute`, leaves to the
        /// visitor and composites entered in turn.
        Members,
        /// Runs the visitor's post-visit of `attribute`.
        PostVisit,
    };

    Kind kind;
    Step step;
    db::Attribute* attribute;
    /// The next entry of the relation list, member, child or parent.
    std::size_t index = 0;
    /// The node whose children or parents a hierarchy step goes through.
    Node* linked = nullptr;
};

/// A dependency walk with an explicit stack. Relation lists are read afresh
/// from the attribute's record at each step, never held: a visit may clear
/// and refill the record a list lives in.
class DependencyWalk {
public:
    DependencyWalk(AttributeVisitor& visitor, WalkKind kind) : m_visitor(visitor), m_kind(kind) {}

    /// Walks the relations of `start`, which is itself neither pre- nor
    /// post-visited.
    void run(db::Attribute* start)
    {
        pushEnter(start);
        while (!m_stack.empty())
            advanceTop();
    }

private:
    void pushEnter(db::Attribute* attribute)
    {
        const Step first = m_kind == WalkKind::Dependants  ? Step::Outputs
                           : m_kind == WalkKind::Affecting ? Step::InputOrAffecting
                                                           : Step::Input;
        m_stack.push_back({Frame::Kind::Enter, first, attribute});
    }

    /// The visitor's pre-visit; when it accepts, the attribute's relations
    /// are walked next and its post-visit follows them.
    void offer(db::Attribute* candidate)
    {
        if (!m_visitor.preVisit(candidate))
            return;
        m_stack.push_back({Frame::Kind::PostVisit, Step::Done, candidate});
        pushEnter(candidate);
    }

    /// The leaf visitor's view of `attribute`: offered itself when it is a
    /// leaf, then every leaf below it.
    void offerLeaves(db::Attribute* attribute)
    {
        if (!attribute)
            return;
        // Below the offer, so that the members follow the leaf's own walk.
        if (attribute->asComposite())
            m_stack.push_back({Frame::Kind::Members, Step::Done, attribute});
        if (!attribute->isComposite())
            offer(attribute);
    }

    void advanceTop()
    {
        const std::size_t top = m_stack.size() - 1;
        switch (m_stack[top].kind) {
        case Frame::Kind::PostVisit: {
            db::Attribute* attribute = m_stack[top].attribute;
            m_stack.pop_back();
            m_visitor.postVisit(attribute);
            return;
        }
        case Frame::Kind::Members:
            advanceMembers(top);
            return;
        case Frame::Kind::Enter:
            advanceEnter(top);
            return;
        }
    }

    void advanceMembers(std::size_t top)
    {
        db::Attribute* parent = m_stack[top].attribute;
        db::CompositeAttribute* composite = parent->asComposite();
        const std::size_t i = m_stack[top].index;
        if (!composite || holdsPointers(*parent) || i >= composite->size()) {
            m_stack.pop_back();
            return;
        }
        ++m_stack[top].index;
        db::Attribute* member = composite->getAttribute(static_cast<unsigned>(i));
        if (member && !outsideGraph(*member))
            offerLeaves(member);
    }

    /// Takes the next candidate of the frame's current step, or moves to the
    /// next step; pops the frame after the last.
    void advanceEnter(std::size_t top)
    {
        Frame& frame = m_stack[top];
        db::Attribute* attribute = frame.attribute;
        switch (frame.step) {
        case Step::Outputs: {
            const std::vector<db::Attribute*>& outputs = Scene::getOutputAttributes(attribute);
            if (frame.index >= outputs.size())
                return nextStep(frame, Step::Affected);
            db::Attribute* output = outputs[frame.index++];
            // Composite outputs are passed over.
            if (output && !output->isComposite())
                offer(output);
            return;
        }
        case Step::Affected: {
            const std::vector<db::Attribute*>& affected = Scene::getAffectedAttributes(attribute);
            if (frame.index >= affected.size())
                return enterChildrenParentWorldMatrix(frame);
            offerLeaves(affected[frame.index++]);
            return;
        }
        case Step::ChildrenParentWorldMatrix: {
            Node* node = frame.linked;
            if (static_cast<int>(frame.index) >= node->getChildCount())
                return enterParentsRedraw(frame);
            Node* child = node->getChild(static_cast<int>(frame.index++));
            if (child && child->asParentable())
                offerLeaves(memberNamed(child, parentWorldMatrixName()));
            return;
        }
        case Step::ParentsRedraw: {
            Node* node = frame.linked;
            if (static_cast<int>(frame.index) >= node->getParentCount())
                return nextStep(frame, Step::Done);
            Node* parent = node->getParent(static_cast<int>(frame.index++));
            if (parent && parent->asRenderable())
                offerLeaves(memberNamed(parent, redrawName()));
            return;
        }
        case Step::InputOrAffecting: {
            // An attribute fed by a connection depends on that alone.
            db::Attribute* input = Scene::getInputAttribute(attribute);
            nextStep(frame, input ? Step::ParentWorldMatrix : Step::AffectingList);
            offerLeaves(input);
            return;
        }
        case Step::AffectingList: {
            const std::vector<db::Attribute*>& affecting = Scene::getAffectingAttributes(attribute);
            if (frame.index >= affecting.size())
                return nextStep(frame, Step::ParentWorldMatrix);
            offerLeaves(affecting[frame.index++]);
            return;
        }
        case Step::ParentWorldMatrix: {
            db::Attribute* world = trueParentWorldMatrix(attribute);
            enterChildrenRedrawParent(frame);
            offerLeaves(world);
            return;
        }
        case Step::ChildrenRedrawParent: {
            Node* node = frame.linked;
            if (static_cast<int>(frame.index) >= node->getChildCount())
                return nextStep(frame, Step::Done);
            Node* child = node->getChild(static_cast<int>(frame.index++));
            if (child && child->asRenderable())
                offerLeaves(memberNamed(child, redrawParentName()));
            return;
        }
        case Step::Input: {
            db::Attribute* input = attribute ? Scene::getInputAttribute(attribute) : nullptr;
            nextStep(frame, attribute ? Step::InputWorldMatrix : Step::Done);
            if (input)
                offer(input);
            return;
        }
        case Step::InputWorldMatrix: {
            nextStep(frame, Step::Done);
            // A refused world matrix is not walked: the visitor has seen it,
            // and walking it again could go round a loop for ever.
            if (db::Attribute* world = trueParentWorldMatrix(attribute))
                offer(world);
            return;
        }
        case Step::Done:
            m_stack.pop_back();
            return;
        }
    }

    static void nextStep(Frame& frame, Step step)
    {
        frame.step = step;
        frame.index = 0;
    }

    /// A transform's world matrix feeds the parent world matrix of each
    /// parentable child, true and instance children alike.
    static void enterChildrenParentWorldMatrix(Frame& frame)
    {
        Node* node = ownerOfMemberNamed(frame.attribute, worldMatrixName());
        frame.linked = node;
        if (node && node->asTransform())
            return nextStep(frame, Step::ChildrenParentWorldMatrix);
        enterParentsRedraw(frame);
    }

    /// A renderable's "RedrawParent" feeds the "Redraw" of each renderable parent.
    static void enterParentsRedraw(Frame& frame)
    {
        Node* node = ownerOfMemberNamed(frame.attribute, redrawParentName());
        frame.linked = node;
        nextStep(frame, node && node->asRenderable() ? Step::ParentsRedraw : Step::Done);
    }

    /// A renderable's "Redraw" depends on each renderable child's "RedrawParent".
    static void enterChildrenRedrawParent(Frame& frame)
    {
        Node* node = ownerOfMemberNamed(frame.attribute, redrawName());
        frame.linked = node;
        nextStep(frame, node && node->asRenderable() ? Step::ChildrenRedrawParent : Step::Done);
    }

    /// For the parent world matrix of a parentable node whose true parent is
    /// a transform: that parent's world matrix (the true parent only).
    static db::Attribute* trueParentWorldMatrix(db::Attribute* attribute)
    {
        Node* node = ownerOfMemberNamed(attribute, parentWorldMatrixName());
        if (!node || !node->asParentable() || node->getParentCount() < 1)
            return nullptr;
        Node* parent = node->getParent(0);
        return parent && parent->asTransform() ? memberNamed(parent, worldMatrixName()) : nullptr;
    }

    AttributeVisitor& m_visitor;
    WalkKind m_kind;
    std::vector<Frame> m_stack;
};

} // namespace

void AttributeVisitor::visitDependantAttributes(db::Attribute* attribute)
{
    DependencyWalk(*this, WalkKind::Dependants).run(attribute);
}

void AttributeVisitor::visitAffectingAttributes(db::Attribute* attribute)
{
    DependencyWalk(*this, WalkKind::Affecting).run(attribute);
}

void AttributeVisitor::visitInputAttributes(db::Attribute* attribute)
{
    DependencyWalk(*this, WalkKind::Inputs).run(attribute);
}

} // namespace sg
