#pragma once
/// \file
/// Test set-up for object groups: trees of display groups built under a
/// root folder of their own, a membership policy whose rules the test sets,
/// and readers of labels and member names.

#include "core/objects/XGroupsAndSettings.h"
#include "core/tests/SceneTreeFixture.h"

#include <set>
#include <string>
#include <vector>

namespace KQX::test {

/// Refuses the objects named in `refused`; lists an object's parent as its
/// associated object when `withParent` is set; multiple membership as
/// `multiple` says.
class TestGroupPolicy : public XObjectGroupPolicy {
public:
    bool AffectsActivity() const override { return false; }
    bool AffectsColour() const override { return true; }
    bool AffectsEditability() const override { return false; }
    bool AffectsSelectability() const override { return false; }
    bool AffectsVisibility() const override { return true; }
    bool SupportsAssociatedObjects(const XObject& object, KQutils::Vector<XObject>& associated) const override;
    bool SupportsMultipleGroupMembership() const override { return multiple; }
    bool SupportsObject(const XObject& object) const override { return !refused.count(object.Name()); }

    bool multiple = false;
    bool withParent = false;
    std::set<std::wstring> refused;
};

class GroupFixture : public SceneTreeFixture {
protected:
    /// A new display group made a folder labelled `label`, parent of none.
    XObjectGroup root(const std::wstring& label);
    /// A new display group labelled `label`, appended to `folder` (a folder
    /// itself when `isFolder`).
    XObjectGroup child(XObjectGroup& folder, const std::wstring& label, bool isFolder = false);
    /// The labels of a folder's children, in order.
    static std::vector<std::wstring> labels(const XObjectGroup& folder);
    /// The names of a group's members, in order.
    static std::vector<std::wstring> members(const XObjectGroup& group);
};

} // namespace KQX::test
