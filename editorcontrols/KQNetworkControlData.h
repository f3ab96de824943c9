#pragma once
/// \file
/// The data behind the boxes and wires of a KQNetworkControl. The control
/// owns every data object it is given and asks it, on each paint, for what
/// it draws; it tells an object's data of the user's gestures (select,
/// re-parent, un-parent). A derived editor answers from its own model.

#include "widgets/nodecanvas/GuiNode.h"

#include <wx/colour.h>
#include <wx/string.h>

namespace wxUtils {

class KQNetworkControl;

/// A node's placement (origin relative to the parent node, and scale) and
/// the node it belongs to.
class KQNetworkControlData : public GuiNodeData {
public:
    void getOrigin(KQutils::KQPoint2D& origin) const override { origin = m_origin; }
    void setOrigin(const KQutils::KQPoint2D& origin) override { m_origin = origin; }
    void getScale(KQutils::KQPoint2D& scale) const override { scale = m_scale; }
    void setScale(const KQutils::KQPoint2D& scale) override { m_scale = scale; }
    void setNode(GuiNode* node) { m_node = node; }
    GuiNode* getNode() const { return m_node; }

private:
    KQutils::KQPoint2D m_origin{0.0f, 0.0f};
    KQutils::KQPoint2D m_scale{1.0f, 1.0f};
    GuiNode* m_node = nullptr;
};

/// One object's box. The queries are const: an implementation may refresh
/// a cache behind them.
class KQNetworkControlObjectData : public KQNetworkControlData {
public:
    explicit KQNetworkControlObjectData(long objectId) : m_objectId(objectId) {}
    long getObjectId() const { return m_objectId; }
    wxString getName() const { return doGetName(); }
    wxString getType() const { return doGetType(); }

    virtual wxString doGetName() const = 0;
    virtual wxString doGetType() const = 0;
    virtual wxColour doGetColour() const = 0;
    virtual bool doIsSelected() const = 0;
    /// Whether the box shows attribute rows.
    virtual bool doSupportsAttributes() const { return false; }
    /// Whether the object may be given a parent (its box has a parent handle).
    virtual bool doSupportsParentConnection() const = 0;
    /// Whether the object may take children.
    virtual bool doSupportsChildConnection() const = 0;
    virtual bool doHasParentConnection() const = 0;
    virtual bool doHasChildConnection() const = 0;
    /// Whether the object itself is an end of an attribute connection (an
    /// object reference): its title row shows a handle on that side
    /// (Direction: 0 input, 1 output).
    virtual bool doHasAttributeConnection(int /*direction*/) const { return false; }
    virtual void doNotifySelectUnique() = 0;
    virtual void doNotifySelectAppend() = 0;
    virtual void doNotifyDeselect() = 0;
    virtual void doNotifyUnparent() = 0;
    virtual void doNotifyReparent(long newParentId) = 0;

private:
    long m_objectId;
};

/// One attribute row of an object's box. A row has an input handle at the
/// box's left edge and an output handle at its right edge; the control
/// shows each as the derived control asks (ShowAttributeHandle).
class KQNetworkControlAttributeData : public KQNetworkControlData {
public:
    explicit KQNetworkControlAttributeData(long attributeId) : m_attributeId(attributeId) {}
    long getAttributeId() const { return m_attributeId; }

    virtual wxString doGetName() const = 0;
    virtual wxColour doGetColour() const = 0;
    virtual bool doGetIsArray() const = 0;
    virtual bool doGetIsComputed() const = 0;
    /// Direction: 0 input, 1 output.
    virtual bool doHasConnection(int direction) const = 0;
    /// The user dropped a wire from the source's output on this row's input;
    /// a source attribute id of -1 is the source object itself.
    virtual void doNotifyConnectInput(long sourceObjectId, long sourceAttributeId) = 0;
    /// The user pulled this row's input wire off into empty space.
    virtual void doNotifyDisconnectInput() = 0;

private:
    long m_attributeId;
};

/// The line between an object's title and its rows.
class KQNetworkControlAttributeSeparatorData : public KQNetworkControlData {};

/// A wire from a source to a destination; an attribute id of -1 makes that
/// end the object itself (its title row's handle). A wire whose attribute
/// row is not shown ends at its object's title row.
class KQNetworkControlAttributeConnectorData : public KQNetworkControlData {
public:
    KQNetworkControlAttributeConnectorData(long sourceObjectId, long destinationObjectId, long sourceAttributeId,
                                           long destinationAttributeId)
        : m_objects{sourceObjectId, destinationObjectId}, m_attributes{sourceAttributeId, destinationAttributeId}
    {
    }
    virtual wxColour doGetColour() const = 0;
    virtual int doGetLineWidth() const = 0;
    /// Direction 0: the source end, 1: the destination end.
    long getObject(int direction) const { return m_objects[direction ? 1 : 0]; }
    long getAttribute(int direction) const { return m_attributes[direction ? 1 : 0]; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    bool isSelectable() const { return m_selectable; }

private:
    long m_objects[2];
    long m_attributes[2];
    bool m_selectable = true;
};

/// A wire from a parent's box to a child's box.
class KQNetworkControlObjectConnectorData : public KQNetworkControlData {
public:
    KQNetworkControlObjectConnectorData(long parentId, long childId) : m_parentId(parentId), m_childId(childId) {}
    long getParentId() const { return m_parentId; }
    long getChildId() const { return m_childId; }

private:
    long m_parentId;
    long m_childId;
};

} // namespace wxUtils
