/*
 * Walks two skeletons in step, collects one entry per pair of transforms, and wires nodes so that
 * the second follows the first in mirror image. Each entry carries a key, its name without the
 * side token, and sorting by that key brings left and right partners next to each other.
 * `verifyTransformPairs` then clears the side of entries without a partner, and
 * `mirrorRotationPairs` relies on that when it takes the following entry as the partner. The root
 * pair is set aside before the sort, since its translation is wired separately at the end.
 */
#include "core/creation/XCreateMirrorConstraints.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/creation/XMirrorTokens.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XSelection.h"
#include "scenegraph/nodetypes/MirrorConstraintNode.h"
#include "scenegraph/nodetypes/UtilityNodes.h"

#include <algorithm>

namespace KQX {

namespace {

using MirrorConstraintAttribute = sg::MirrorConstraintAttributes;

// Logged for a failed root selection and for a failed walk alike, so after a name mismatch it
// follows the more specific message.
void logNoPairs()
{
    XApplication::Instance().LogError(L"Unable to build a list of Transform pairs.");
    XApplication::Instance().LogError(L"Please select at least two root transforms.");
}

} // namespace

void XCreateMirrorConstraints::onRun()
{
    const std::wstring left = LeftName().String();
    const std::wstring right = RightName().String();
    // Checked before the block is opened and before the scene is touched, so rejected tokens leave
    // nothing behind.
    if (!AreMirrorTokensSafe(TypeID, left, right))
        return;
    // On the command's own scene, so the block nests in the run's undo step.
    XChangeBlock block(Scene(), L"Creating mirror constraints");
    XTransformEntries list;
    list.reserve(256);
    XTransform first;
    XTransform second;
    if (!getRootTransforms(first, second) || !getDescendants(first, second, left, right, list)) {
        logNoPairs();
        return;
    }
    if (list.empty())
        return;
    // Taken by value and before the sort: the walk appends the root pair first, but after sorting
    // the front is just the entry with the lowest key.
    const XTransformEntry roots = list.front();
    // The three steps depend on this order. Without the sort partners would not be neighbours, and
    // without the check a lone left or right entry would be paired with whatever follows it.
    std::sort(list.begin(), list.end(), sortEntriesByName);
    verifyTransformPairs(list);
    mirrorRotationPairs(list);
    mirrorRootTranslation(roots);
}

bool XCreateMirrorConstraints::getRootTransforms(XTransform& first, XTransform& second) const
{
    const XSelection selection = Scene().Selection();
    if (selection.Count() < 2)
        return false;
    // The selection order decides the direction: the first object is the skeleton that is read,
    // the second the one that is driven.
    first = XTransform(selection.Object(0));
    second = XTransform(selection.Object(1));
    return first.IsValid() && second.IsValid();
}

bool XCreateMirrorConstraints::getDescendants(const XTransform& first, const XTransform& second,
                                              const std::wstring& left, const std::wstring& right,
                                              XTransformEntries& list) const
{
    if (!first.IsValid() || !second.IsValid()) {
        XApplication::Instance().LogError(L"The roots of the skeletons you are trying to constrain are not valid "
                                          L"transforms. It is only possible to constrain transforms.");
        return false;
    }
    // The entry is filled in place, and the reference to it is finished with before the recursion
    // below appends more. Holding it across those calls would be wrong, as a growing list may move
    // its elements.
    list.emplace_back();
    if (!fillTransformEntry(first, second, left, right, list.back()))
        return false;
    const int count = first.ChildCount();
    // Children are matched by index, counted on the first skeleton. Where either child is not a
    // valid transform, that index is skipped with everything below it and the walk goes on. A
    // false from a deeper pair, in contrast, ends the whole walk.
    for (int i = 0; i < count; ++i) {
        const XTransform firstChild(first.Child(i));
        const XTransform secondChild(second.Child(i));
        if (firstChild.IsValid() && secondChild.IsValid() &&
            !getDescendants(firstChild, secondChild, left, right, list))
            return false;
    }
    return true;
}

bool XCreateMirrorConstraints::fillTransformEntry(const XTransform& first, const XTransform& second,
                                                  const std::wstring& left, const std::wstring& right,
                                                  XTransformEntry& entry) const
{
    entry.first = first;
    entry.second = second;
    entry.side = 0;
    // The full names are compared, side token included: "LeftArm" must face "LeftArm", not
    // "RightArm". The crossing of sides comes later, in `mirrorRotationPairs`.
    if (first.Name() != second.Name()) {
        XApplication::Instance().LogError(
            L"\"%ls\" and \"%ls\" have differing names but should be in identical hierarchies. Please ensure that "
            L"the skeletons you are trying to constrain are identical both topologically and by name.",
            first.Name().c_str(), second.Name().c_str());
        return false;
    }
    entry.name.reserve(256);
    entry.name = first.Name();
    // With the tokens "Left" and "Right", "LeftArm" gets side 1 and "RightArm" side 2, both with
    // the key "Arm". The left token is looked for first, so a name holding both counts as left and
    // keeps the right token in its key. Only the first occurrence is removed, and the search is
    // case-sensitive.
    if (const std::size_t leftAt = entry.name.find(left); leftAt != std::wstring::npos) {
        entry.side = 1;
        entry.name.erase(leftAt, left.size());
    } else if (const std::size_t rightAt = entry.name.find(right); rightAt != std::wstring::npos) {
        entry.side = 2;
        entry.name.erase(rightAt, right.size());
    }
    return true;
}

// The side takes no part in the order, so of two partners either may come first. The later steps
// accept both orders.
bool XCreateMirrorConstraints::sortEntriesByName(const XTransformEntry& a, const XTransformEntry& b)
{
    return a.name < b.name;
}

// Example with sorted keys and sides Arm 1, Arm 2, Hip 0, Tail 1: the two Arm entries match and
// are stepped over together, Hip is already neutral, and Tail, being last, is set to 0. Afterwards
// a side other than 0 means that the entry belongs to an adjacent pair.
void XCreateMirrorConstraints::verifyTransformPairs(XTransformEntries& list) const
{
    std::size_t i = 0;
    while (i < list.size()) {
        XTransformEntry& entry = list[i];
        if (entry.side == 0) {
            ++i;
            continue;
        }
        // The last entry has no neighbour to compare with; this test also keeps the read of
        // `list[i + 1]` inside the list.
        if (i + 1 == list.size()) {
            entry.side = 0;
            break;
        }
        const XTransformEntry& next = list[i + 1];
        if (next.name == entry.name && next.side != 0 && next.side != entry.side) {
            i += 2;
            continue;
        }
        // No partner: constrained to itself; the next entry is examined in
        // its own right.
        entry.side = 0;
        ++i;
    }
}

void XCreateMirrorConstraints::mirrorRotationPairs(const XTransformEntries& list) const
{
    std::size_t i = 0;
    while (i < list.size()) {
        const XTransformEntry& entry = list[i];
        // An entry with side 0 is both driver and driven, so the second skeleton's transform
        // follows its own counterpart in the first.
        if (entry.side == 0 || i + 1 == list.size()) {
            mirrorRotationPair(entry, entry);
            ++i;
            continue;
        }
        const XTransformEntry& partner = list[i + 1];
        // Both directions are needed: the first skeleton's left arm drives the second's right arm,
        // and its right arm drives the second's left. Stepping by two then keeps the partner from
        // being handled again.
        mirrorRotationPair(partner, entry);
        mirrorRotationPair(entry, partner);
        i += 2;
    }
}

// Three transforms take part: the driver's in the first skeleton gives the motion, the driven
// entry's in the first gives the bind pose, and the driven entry's in the second receives the
// rotation. The driver's own counterpart in the second skeleton is not used.
void XCreateMirrorConstraints::mirrorRotationPair(const XTransformEntry& driver, const XTransformEntry& driven) const
{
    const XObject node = Scene().CreateNode(L"MirrorConstraint");
    if (!node.IsValid())
        return;
    const XTransform& source = driver.first;
    const XTransform& bind = driven.first;
    const XTransform& target = driven.second;
    node.Attribute(MirrorConstraintAttribute::MirrorAxis).SetEnumeration(MirrorAxis().Enumeration());
    // This matrix and the inverse below are stored as values taken when the command runs, so the
    // pose at that moment is the reference. The connections that follow are live.
    node.Attribute(MirrorConstraintAttribute::Bind).SetMatrix(bind.WorldMatrix().Matrix());
    XMatrix inverseSource = source.WorldMatrix().Matrix();
    node.Attribute(MirrorConstraintAttribute::InverseMirrorBind).SetMatrix(inverseSource.Invert());
    source.WorldMatrix().ConnectOutputTo(node.Attribute(MirrorConstraintAttribute::Input));
    target.ParentWorldMatrix().ConnectOutputTo(node.Attribute(MirrorConstraintAttribute::ParentWorldIn));
    // The parent matrix and these channels come from the target, not from the source, because the
    // node's result goes into the target's own rotation channels.
    const std::pair<XAttribute, unsigned> inputs[] = {
        {target.PreRotationX(), MirrorConstraintAttribute::PreRotationX},
        {target.PreRotationY(), MirrorConstraintAttribute::PreRotationY},
        {target.PreRotationZ(), MirrorConstraintAttribute::PreRotationZ},
        {target.PostRotationX(), MirrorConstraintAttribute::PostRotationX},
        {target.PostRotationY(), MirrorConstraintAttribute::PostRotationY},
        {target.PostRotationZ(), MirrorConstraintAttribute::PostRotationZ},
        {target.PreTranslationX(), MirrorConstraintAttribute::PreTranslationX},
        {target.PreTranslationY(), MirrorConstraintAttribute::PreTranslationY},
        {target.PreTranslationZ(), MirrorConstraintAttribute::PreTranslationZ},
    };
    for (auto [channel, index] : inputs)
        channel.ConnectOutputTo(node.Attribute(index));
    node.Attribute(MirrorConstraintAttribute::RotationX).ConnectOutputTo(target.RotationX());
    node.Attribute(MirrorConstraintAttribute::RotationY).ConnectOutputTo(target.RotationY());
    node.Attribute(MirrorConstraintAttribute::RotationZ).ConnectOutputTo(target.RotationZ());
}

void XCreateMirrorConstraints::mirrorRootTranslation(const XTransformEntry& roots) const
{
    const XObject product = Scene().CreateNode(L"FloatProduct");
    // Without the product node none of the three translation channels is connected.
    if (!product.IsValid())
        return;
    const XTransform& from = roots.first;
    const XTransform& to = roots.second;
    // The mirrored channel first, then the two that are copied.
    using Channel = XAttribute (XTransform::*)() const;
    // One row for each mirror axis, holding pointers to the channel getters so that the same three
    // connections serve all axes. Row 1, for instance, mirrors Y and copies X and Z.
    static constexpr Channel ByAxis[3][3] = {
        {&XTransform::TranslationX, &XTransform::TranslationY, &XTransform::TranslationZ},
        {&XTransform::TranslationY, &XTransform::TranslationX, &XTransform::TranslationZ},
        {&XTransform::TranslationZ, &XTransform::TranslationX, &XTransform::TranslationY},
    };
    // Keeps the table index in range: -1 becomes 0 and 5 becomes 2.
    const int axis = std::clamp(MirrorAxis().Enumeration(), 0, 2);
    const Channel* channels = ByAxis[axis];
    // The node multiplies A by this factor. With axis 0, a first root at (3, 1, 2) puts the second
    // at (-3, 1, 2).
    product.Attribute(sg::FloatProductAttributes::B).SetFloat(-1.0f);
    (from.*channels[0])().ConnectOutputTo(product.Attribute(sg::FloatProductAttributes::A));
    product.Attribute(sg::FloatProductAttributes::Product).ConnectOutputTo((to.*channels[0])());
    (from.*channels[1])().ConnectOutputTo((to.*channels[1])());
    (from.*channels[2])().ConnectOutputTo((to.*channels[2])());
}

} // namespace KQX
