#pragma once
/// \file
/// The data behind the object connections graph: a box per scene object
/// (`XObjectConnectionsEditorObjectData`), answering the network control
/// from a cache of the object's properties refreshed once per scene or
/// selection change, and turning the user's gestures into scene edits; and a
/// wire per parent-to-child link (`XObjectConnectionsEditorObjectConnectorData`).

#include "editorcontrols/KQNetworkControlData.h"

#include <string>

namespace KQX {
class XObject;
}

namespace KQXUI {

class XObjectConnectionsControl;

class XObjectConnectionsEditorObjectData : public wxUtils::KQNetworkControlObjectData {
public:
    XObjectConnectionsEditorObjectData(XObjectConnectionsControl* control, long objectId);

    wxString doGetName() const override;
    wxString doGetType() const override;
    wxColour doGetColour() const override;
    bool doIsSelected() const override;
    bool doSupportsParentConnection() const override;
    bool doSupportsChildConnection() const override;
    bool doHasParentConnection() const override;
    bool doHasChildConnection() const override;
    void doNotifySelectUnique() override;
    void doNotifySelectAppend() override;
    void doNotifyDeselect() override;
    /// Un-parents an object that supports re-parenting; the layout becomes
    /// user-defined.
    void doNotifyUnparent() override;
    /// Re-parents (keeping the world transform) when the object supports
    /// re-parenting and the new parent takes children; else nothing.
    void doNotifyReparent(long newParentId) override;

    /// The node colour: the editor colour of the object, 40 % toward mid grey.
    static wxColour nodeColour(const KQX::XObject& object);

private:
    KQX::XObject object() const;
    void updateCache() const;

    XObjectConnectionsControl* m_control;
    mutable std::wstring m_type;
    mutable std::wstring m_name;
    mutable wxColour m_colour{128, 128, 128};
    mutable bool m_selected = false;
    mutable bool m_supportsParent = false;
    mutable bool m_supportsChild = false;
    mutable bool m_hasParent = false;
    mutable bool m_hasChild = false;
};

class XObjectConnectionsEditorObjectConnectorData : public wxUtils::KQNetworkControlObjectConnectorData {
public:
    XObjectConnectionsEditorObjectConnectorData(long parentId, long childId)
        : KQNetworkControlObjectConnectorData(parentId, childId)
    {
    }
};

} // namespace KQXUI
