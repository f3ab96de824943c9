#pragma once
/// \file
/// The data behind the attribute connections graph: a box per object, a row
/// per attribute, a wire per connection and a box's separator line. Each
/// answers the network control from a cache of what it draws, refreshed
/// from the scene the first time it is asked after the control marked its
/// items dirty (every rebuild, scene change, selection change and expansion
/// change), and turns the user's gestures into scene edits.

#include "editorcontrols/KQNetworkControlData.h"

#include <string>

namespace KQX {
class XAttribute;
class XObject;
} // namespace KQX

namespace KQXUI {

class XAttributeConnectionsControl;

class XAttributeConnectionsEditorObjectData : public wxUtils::KQNetworkControlObjectData {
public:
    XAttributeConnectionsEditorObjectData(XAttributeConnectionsControl* control, long objectId);

    /// XAttributeConnectionsControl::ExpansionState, 1 at construction.
    int GetExpansionState() const { return m_state; }
    void SetExpansionState(int state) { m_state = state; }

    wxString doGetName() const override;
    wxString doGetType() const override;
    wxColour doGetColour() const override;
    bool doIsSelected() const override;
    /// False in the hide-attributes state.
    bool doSupportsAttributes() const override;
    bool doSupportsParentConnection() const override { return false; }
    bool doSupportsChildConnection() const override { return false; }
    bool doHasParentConnection() const override { return false; }
    bool doHasChildConnection() const override { return false; }
    /// Output: the object is referenced by a shown attribute.
    bool doHasAttributeConnection(int direction) const override;
    void doNotifySelectUnique() override;
    void doNotifySelectAppend() override;
    void doNotifyDeselect() override;
    void doNotifyUnparent() override {}
    void doNotifyReparent(long) override {}

private:
    KQX::XObject object() const;
    void updateCache() const;

    XAttributeConnectionsControl* m_control;
    int m_state = 1;
    mutable std::wstring m_type;
    mutable std::wstring m_name;
    mutable wxColour m_colour{128, 128, 128};
    mutable bool m_selected = false;
    mutable bool m_connected[2] = {false, false};
};

class XAttributeConnectionsEditorAttributeData : public wxUtils::KQNetworkControlAttributeData {
public:
    // The colours of the value types (arrays take their element's colour).
    static const wxColour BooleanColour, CompoundColour, DoubleColour, EnumerationColour, FloatColour,
        IntegerColour, MatrixColour, QuaternionColour, StringColour, VectorColour;
    /// Any other type, an invalid attribute included.
    static const wxColour OtherColour;

    XAttributeConnectionsEditorAttributeData(XAttributeConnectionsControl* control, long attributeId);

    wxString doGetName() const override;
    wxColour doGetColour() const override;
    bool doGetIsArray() const override;
    bool doGetIsComputed() const override;
    bool doHasConnection(int direction) const override;
    /// An object reference takes the source object (never its own object);
    /// any other attribute is fed by the source attribute.
    void doNotifyConnectInput(long sourceObjectId, long sourceAttributeId) override;
    /// Clears an object reference, or drops the input connection.
    void doNotifyDisconnectInput() override;

    /// The row text: the display name without a "prefix> " part, three
    /// blanks per enclosing attribute.
    static std::wstring getName(const KQX::XAttribute& attribute);
    static std::wstring rowText(std::wstring displayName, int depth);
    /// The colour of the attribute's value type.
    static wxColour TypeColour(const KQX::XAttribute& attribute);
    /// The colour of the object a reference points at (or, without one, of
    /// its first output object); the connector colour when neither has one.
    static wxColour ReferenceColour(const KQX::XAttribute& attribute);

private:
    KQX::XAttribute attribute() const;
    void updateCache() const;

    XAttributeConnectionsControl* m_control;
    mutable std::wstring m_name;
    mutable wxColour m_colour{128, 128, 128};
    mutable bool m_isArray = false;
    mutable bool m_isComputed = false;
    mutable bool m_hasInput = false;
    mutable bool m_hasOutput = false;
};

class XAttributeConnectionsEditorAttributeConnectorData : public wxUtils::KQNetworkControlAttributeConnectorData {
public:
    XAttributeConnectionsEditorAttributeConnectorData(XAttributeConnectionsControl* control, long sourceObjectId,
                                                      long destinationObjectId, long sourceAttributeId,
                                                      long destinationAttributeId);

    /// A reference's colour for a reference destination, else the source's
    /// type colour.
    wxColour doGetColour() const override;
    int doGetLineWidth() const override;

private:
    void updateCache() const;

    XAttributeConnectionsControl* m_control;
    mutable wxColour m_colour{128, 128, 128};
    mutable int m_lineWidth = 0;
};

class XAttributeConnectionsEditorAttributeSeparatorData : public wxUtils::KQNetworkControlAttributeSeparatorData {
public:
    explicit XAttributeConnectionsEditorAttributeSeparatorData(XAttributeConnectionsControl* control)
        : m_control(control)
    {
    }

private:
    [[maybe_unused]] XAttributeConnectionsControl* m_control;
};

} // namespace KQXUI
