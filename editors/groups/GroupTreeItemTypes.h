#pragma once
/// \file
/// The item types of the object-group trees: `GroupManagerType`, the base
/// that holds the group editor the type belongs to, and its three kinds of
/// item: plain groups (`GroupItemType`, "ObjectGroupType"), folders and the
/// root group (`GroupFolderType`, "ObjectGroupFolderType") and separators
/// (`GroupSeparatorType`, "ObjectGroupSeparatorType"). A copy serves the
/// same editor.

#include "widgets/tree/NavigatorTree.h"

namespace KQXUI {

class XObjectGroupEditor;

class GroupManagerType : public wxUtils::NavigatorItemType {
public:
    explicit GroupManagerType(XObjectGroupEditor* editor) : m_editor(editor) {}
    GroupManagerType(const GroupManagerType&) = default;
    GroupManagerType& operator=(const GroupManagerType&) = default;

    XObjectGroupEditor* Editor() const { return m_editor; }
    /// A blank icon of the tree's 16-pixel size.
    wxImage getTypeIcon(wxUtils::TreeControl::TreeItemState) const override;

private:
    XObjectGroupEditor* m_editor;
};

class GroupItemType : public GroupManagerType {
public:
    using GroupManagerType::GroupManagerType;
    static const wxString TypeName; ///< "ObjectGroupType"
    wxString getTypeName() const override { return TypeName; }
};

class GroupFolderType : public GroupManagerType {
public:
    using GroupManagerType::GroupManagerType;
    static const wxString TypeName; ///< "ObjectGroupFolderType"
    wxString getTypeName() const override { return TypeName; }
};

class GroupSeparatorType : public GroupManagerType {
public:
    using GroupManagerType::GroupManagerType;
    static const wxString TypeName; ///< "ObjectGroupSeparatorType"
    wxString getTypeName() const override { return TypeName; }
};

} // namespace KQXUI
