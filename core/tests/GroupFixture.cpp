/*
 * Builds trees of display groups in the fixture's scene and flattens them into strings that a test
 * can compare. A tree starts with root() and grows through child(), whose result can serve as the
 * next folder; labels() and members() then read it back in order.
 */
#include "core/tests/GroupFixture.h"

namespace KQX::test {

// Returns false and leaves `associated` untouched when there is no valid parent; otherwise
// appends, keeping earlier entries.
bool TestGroupPolicy::SupportsAssociatedObjects(const XObject& object, KQutils::Vector<XObject>& associated) const
{
    if (!withParent || !object.Parent().IsValid())
        return false;
    associated.push_back(object.Parent());
    return true;
}

XObjectGroup GroupFixture::root(const std::wstring& label)
{
    XObjectGroup group(scene().CreateObject(L"DisplayGroup"));
    group.SetIsFolder(true).Label().SetString(label);
    return group;
}

XObjectGroup GroupFixture::child(XObjectGroup& folder, const std::wstring& label, bool isFolder)
{
    XObjectGroup group(scene().CreateObject(L"DisplayGroup"));
    group.SetIsFolder(isFolder).Label().SetString(label);
    folder.AddChildGroup(group);
    return group;
}

std::vector<std::wstring> GroupFixture::labels(const XObjectGroup& folder)
{
    std::vector<std::wstring> out;
    for (int i = 0; i < folder.ChildGroupCount(); ++i)
        out.push_back(folder.ChildGroup(i).Label().String());
    return out;
}

std::vector<std::wstring> GroupFixture::members(const XObjectGroup& group)
{
    KQutils::Vector<XObject> objects;
    group.Objects(objects);
    return names(objects);
}

} // namespace KQX::test
