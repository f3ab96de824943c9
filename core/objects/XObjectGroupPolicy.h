#pragma once
/// \file
/// KQX::XObjectGroupPolicy: the membership rules of one family of object
/// groups (display, selection, collision groups each have one static
/// policy). A group asks it what may join, what joins or leaves together
/// with an object, and whether an object may belong to several groups of
/// one tree; the Affects answers say which object properties membership in
/// that family drives, for the scene and the editors (groups never ask
/// them).

#include "core/objects/XObject.h"
#include "platform/kqutils/Vector.h"

namespace KQX {

class XObjectGroupPolicy {
public:
    XObjectGroupPolicy() = default;
    XObjectGroupPolicy(const XObjectGroupPolicy&) = default;
    XObjectGroupPolicy& operator=(const XObjectGroupPolicy&) = default;
    virtual ~XObjectGroupPolicy() = default;

    virtual bool AffectsActivity() const = 0;
    virtual bool AffectsColour() const = 0;
    virtual bool AffectsEditability() const = 0;
    virtual bool AffectsSelectability() const = 0;
    virtual bool AffectsVisibility() const = 0;
    /// Fills `associated` with the objects that join or leave a group
    /// together with `object`; true when that list applies.
    virtual bool SupportsAssociatedObjects(const XObject& object, KQutils::Vector<XObject>& associated) const = 0;
    /// Whether one object may be a member of several groups of one tree.
    virtual bool SupportsMultipleGroupMembership() const = 0;
    /// Whether `object` itself may be a member.
    virtual bool SupportsObject(const XObject& object) const = 0;
};

} // namespace KQX
