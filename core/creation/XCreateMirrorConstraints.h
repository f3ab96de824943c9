#pragma once
/// \file
/// "CreateMirrorConstraints": makes the second of two selected skeletons
/// play the mirror image of the first's motion. The two roots are the first
/// and second selected transforms; the skeletons must match child by child
/// and name by name. Every transform of the second skeleton gets a mirror
/// constraint node (sg::MirrorConstraintNode) driving its rotation from the
/// first skeleton's transform of the opposite side (names that differ only
/// by the `LeftName` / `RightName` token), or from its own counterpart when
/// it has no partner; the second root's translation follows the first's,
/// the `MirrorAxis` channel through a "FloatProduct" node with B = -1.
/// Everything is made in one labelled block "Creating mirror constraints"
/// on the command's scene, nested in the command's undo step; a selection
/// or hierarchy that does not fit logs its errors and makes nothing.

#include "core/commands/XCommandClass.h"
#include "core/objects/XTransform.h"

#include <string>

namespace KQX {

KQX_OPTIONS_COMMAND(CreateMirrorConstraints, XCommand, CreateMirrorConstraintsNode,
    XAttribute LeftName() const { return Attribute(sg::CreateMirrorConstraintsOptions::LeftName); }
    XAttribute RightName() const { return Attribute(sg::CreateMirrorConstraintsOptions::RightName); }
    XAttribute MirrorAxis() const { return Attribute(sg::CreateMirrorConstraintsOptions::MirrorAxis); }

    /// One transform of the first skeleton with its counterpart in the second.
    struct XTransformEntry {
        /// 0 no token, 1 the left token, 2 only the right token.
        int side = 0;
        XTransform first;
        XTransform second;
        /// The first transform's name without its first side token: the
        /// key that pairs left with right.
        std::wstring name;
    };
    using XTransformEntries = KQutils::Vector<XTransformEntry>;

protected:
    void onRun() override;

    /// The first two selected objects as transforms; false when fewer than
    /// two are selected or either is no transform.
    bool getRootTransforms(XTransform& first, XTransform& second) const;
    /// Appends the entry of the pair, then those of their children paired
    /// by index (depth first); false, logging why, when a pair's names
    /// differ or a root is no transform.
    bool getDescendants(const XTransform& first, const XTransform& second, const std::wstring& left,
                        const std::wstring& right, XTransformEntries& list) const;
    /// Fills the entry; false, logging both names, when they differ.
    bool fillTransformEntry(const XTransform& first, const XTransform& second, const std::wstring& left,
                            const std::wstring& right, XTransformEntry& entry) const;
    /// Ordinal order of the keys.
    static bool sortEntriesByName(const XTransformEntry& a, const XTransformEntry& b);
    /// Over the sorted list: an entry keeps its side only when the next one
    /// has the same key and the other side (and then that one keeps its too).
    void verifyTransformPairs(XTransformEntries& list) const;
    /// Each pair drives the other side crosswise; each unpaired entry
    /// drives its own counterpart.
    void mirrorRotationPairs(const XTransformEntries& list) const;
    /// A mirror constraint from the driver's first transform to the driven
    /// entry's second transform's rotation channels.
    void mirrorRotationPair(const XTransformEntry& driver, const XTransformEntry& driven) const;
    /// The second root's translation from the first's, mirrored on the axis.
    void mirrorRootTranslation(const XTransformEntry& roots) const;
)

} // namespace KQX
