/*
 * A request for the output array drives the work here: compute takes the checked inputs, rebuilds
 * the follower records only if those inputs differ from the copies kept from the last build, then
 * fills one matrix per joint. The later steps read these copies, not the attributes, so takeInputs
 * must run before initializeNode. The run-time transforms are read afresh at each such request and
 * are not compared, so new motion alone causes no rebuild.
 */
#include "scenegraph/nodetypes/RuntimeToHierarchyNode.h"

#include "scenegraph/base/Log.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <climits>

namespace sg {

namespace {

/// Entry i of `values` when it lies in [0, limit), else -1.
int checkedIndex(const std::vector<int>& values, size_t i, int limit)
{
    // The size test comes first, so an index array shorter than the joint list gives -1 for its
    // missing entries instead of being read past its end.
    return i < values.size() && values[i] >= 0 && values[i] < limit ? values[i] : -1;
}

bool samePose(const std::vector<KQP::Matrix34>& a, const std::vector<KQP::Matrix34>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].compare(b[i], 0.0f))
            return false;
    return true;
}

} // namespace

RuntimeToHierarchyNodeDef::RuntimeToHierarchyNodeDef()
{
    using A = RuntimeToHierarchyAttributes;
    const KQP::Matrix34 identity(1);
    addMatrix34Array(L"RTHTransformsInput", A::RTHTransformsInput, 0, 0, identity);
    addIntArray(L"RTToHierarchyOffsetInput", A::RTToHierarchyOffsetInput, 0, 0, 0, INT_MIN, INT_MAX);
    addIntArray(L"HierarchyParentingInput", A::HierarchyParentingInput, 0, 0, 0, INT_MIN, INT_MAX);
    addMatrix34Array(L"GlobalHierarchyTransformsInput", A::GlobalHierarchyTransformsInput, 0, 0, identity);
    addMatrix34Array(L"HierarchyTransformsOutput", A::HierarchyTransformsOutput, 0, 0, identity);
}

RuntimeToHierarchyNode::RuntimeToHierarchyNode(const std::wstring& name, NodeDef* def, bool loading)
    : Node(name, def ? def : &Def, loading),
      m_runtime(getAttribute(RTHTransformsInput)->asMatrix34Array()),
      m_runtimeIndices(getAttribute(RTToHierarchyOffsetInput)->asIntArray()),
      m_parents(getAttribute(HierarchyParentingInput)->asIntArray()),
      m_reference(getAttribute(GlobalHierarchyTransformsInput)->asMatrix34Array()),
      m_output(getAttribute(HierarchyTransformsOutput)->asMatrix34Array())
{
}

void RuntimeToHierarchyNode::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    Node::getAffectedAttributes(attribute, out);
    appendAffected(*this, Affects, attribute, out);
}

bool RuntimeToHierarchyNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitRuntimeToHierarchyNode(this); }
bool RuntimeToHierarchyNode::sgPostAccept(SceneVisitor& visitor)
{
    return visitor.postVisitRuntimeToHierarchyNode(this);
}

KQP::Matrix34 RuntimeToHierarchyNode::rootOrientationInverse() const
{
    // An empty pose has no first joint to read, so the identity takes its place.
    KQP::Matrix34 n = m_pose.empty() ? KQP::Matrix34(1) : m_pose[0];
    n.translation().x = n.translation().y = n.translation().z = 0.0f;
    n.invert();
    return n;
}

bool RuntimeToHierarchyNode::takeInputs()
{
    const std::vector<KQP::Matrix34>& pose = m_reference->getValue();
    const std::vector<int>& drivers = m_runtimeIndices->getValue();
    const std::vector<int>& parents = m_parents->getValue();
    const int joints = int(pose.size());
    std::vector<int> driver(pose.size()), parent(pose.size());
    for (size_t i = 0; i < pose.size(); ++i) {
        // With INT_MAX as the limit this filters out little more than negative indices. The number
        // of run-time transforms can change without a rebuild, so compute tests the upper bound
        // itself.
        driver[i] = checkedIndex(drivers, i, INT_MAX);
        parent[i] = checkedIndex(parents, i, joints);
    }
    // This must come before the moves below, which overwrite the last build's copies.
    const bool changed = !m_built || driver != m_driver || parent != m_parent || !samePose(pose, m_pose);
    m_driver = std::move(driver);
    m_parent = std::move(parent);
    m_pose = pose;
    return changed;
}

void RuntimeToHierarchyNode::initializeNode()
{
    m_followers.clear();
    // Set ahead of the early return, so that an empty hierarchy also counts as built and is not
    // rebuilt at each request.
    m_built = true;
    const int joints = int(m_pose.size());
    if (joints == 0)
        return;
    const KQP::Matrix34 n = rootOrientationInverse();
    for (int i = 0; i < joints; ++i) {
        if (m_driver[size_t(i)] != -1)
            continue;
        // The nearest driven ancestor; a walk longer than the joint count
        // has gone round a cycle.
        int a = m_parent[size_t(i)];
        // Counts the undriven ancestors passed. With 3 joints a sound chain passes at most 2,
        // while a cycle brings the count to 4 and ends the walk.
        int steps = 0;
        while (a != -1 && m_driver[size_t(a)] == -1 && ++steps <= joints)
            a = m_parent[size_t(a)];
        if (steps > joints) {
            logWarning(L"Runtime to hierarchy node '%ls': the parents of joint %d go round in a cycle; it follows "
                       L"no joint.",
                       getName().c_str(), i);
            continue;
        }
        if (a == -1)
            continue;
        // The root orientation n cancels out, leaving e as the joint's pose times the inverse of
        // its ancestor's. With translations alone, a joint at x = 5 and an ancestor at x = 3 give
        // an offset of 2; once the ancestor is driven to x = 10, compute places the joint at 12.
        KQP::Matrix34 f = m_pose[size_t(i)] * n;
        f.invert();
        KQP::Matrix34 e = m_pose[size_t(a)] * n * f;
        e.invert();
        m_followers[i] = {a, e};
    }
}

void RuntimeToHierarchyNode::compute(db::Attribute* attribute)
{
    Node::compute(attribute);
    if (attribute != m_output)
        return;
    if (takeInputs())
        initializeNode();
    const std::vector<KQP::Matrix34>& runtime = m_runtime->getValue();
    const size_t joints = m_pose.size();
    std::vector<KQP::Matrix34> out(joints);
    if (runtime.empty()) {
        const KQP::Matrix34 n = rootOrientationInverse();
        for (size_t i = 0; i < joints; ++i)
            out[i] = m_pose[i] * n;
    } else {
        // A run-time index past the transforms present leaves the joint
        // (and its followers) at the reference pose.
        const auto driven = [&](int joint) { return size_t(m_driver[size_t(joint)]) < runtime.size(); };
        // A driven joint has no follower record, and a record's ancestor always has a driver, so
        // the lambda never sees an index of -1.
        for (size_t i = 0; i < joints; ++i) {
            const auto follower = m_followers.find(int(i));
            if (m_driver[i] != -1)
                out[i] = driven(int(i)) ? runtime[size_t(m_driver[i])] : m_pose[i];
            else if (follower != m_followers.end() && driven(follower->second.ancestor))
                out[i] = follower->second.offset * runtime[size_t(m_driver[size_t(follower->second.ancestor)])];
            else
                out[i] = m_pose[i];
        }
    }
    // The result has one entry per joint, so an empty reference pose empties the output.
    m_output->setValue(out);
}

} // namespace sg
