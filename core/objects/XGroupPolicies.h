#pragma once
/// \file
/// The membership policies of the three kinds of object group: what each
/// kind admits, what joins with an object, whether an object may be in
/// several groups of one tree, and which object properties membership
/// drives. Each kind keeps one constant instance (`XDisplayGroup::Policy`,
/// `XSelectionGroup::Policy`, `XCollisionGroup::Policy`); the group
/// editors may make their own. The policies hold no data.
///
/// | answer                          | display | selection | collision |
/// |---------------------------------|---------|-----------|-----------|
/// | AffectsActivity                 | false   | false     | true      |
/// | AffectsColour                   | true    | true      | true      |
/// | AffectsEditability              | true    | false     | false     |
/// | AffectsSelectability            | true    | false     | false     |
/// | AffectsVisibility               | true    | true      | true      |
/// | SupportsMultipleGroupMembership | false   | true      | true      |
/// | SupportsObject                  | any     | any       | type exactly "PhysicsJoint" |
/// | SupportsAssociatedObjects       | none    | none      | a physics body's physics joint |

#include "core/objects/XObjectGroupPolicy.h"

namespace KQX {

/// The answers a group kind gives whatever the object.
struct XGroupPolicyAnswers {
    bool activity;
    bool colour;
    bool editability;
    bool selectability;
    bool visibility;
    bool multipleMembership;
};

/// A policy of fixed answers that admits any object and associates none;
/// the collision policy replaces the two object questions.
template <XGroupPolicyAnswers Answers>
class XFixedAnswersGroupPolicy : public XObjectGroupPolicy {
public:
    bool AffectsActivity() const override { return Answers.activity; }
    bool AffectsColour() const override { return Answers.colour; }
    bool AffectsEditability() const override { return Answers.editability; }
    bool AffectsSelectability() const override { return Answers.selectability; }
    bool AffectsVisibility() const override { return Answers.visibility; }
    bool SupportsAssociatedObjects(const XObject&, KQutils::Vector<XObject>&) const override { return false; }
    bool SupportsMultipleGroupMembership() const override { return Answers.multipleMembership; }
    bool SupportsObject(const XObject&) const override { return true; }
};

class XDisplayGroupPolicy
    : public XFixedAnswersGroupPolicy<XGroupPolicyAnswers{.activity = false, .colour = true, .editability = true,
                                                          .selectability = true, .visibility = true,
                                                          .multipleMembership = false}> {
public:
    ~XDisplayGroupPolicy() override;
};

class XSelectionGroupPolicy
    : public XFixedAnswersGroupPolicy<XGroupPolicyAnswers{.activity = false, .colour = true, .editability = false,
                                                          .selectability = false, .visibility = true,
                                                          .multipleMembership = true}> {
public:
    ~XSelectionGroupPolicy() override;
};

class XCollisionGroupPolicy
    : public XFixedAnswersGroupPolicy<XGroupPolicyAnswers{.activity = true, .colour = true, .editability = false,
                                                          .selectability = false, .visibility = true,
                                                          .multipleMembership = true}> {
public:
    ~XCollisionGroupPolicy() override;

    /// For a valid physics body that has a physics joint: appends the joint
    /// and answers true. Otherwise `associated` stays and the answer is
    /// false (a body without a joint brings no empty member along).
    bool SupportsAssociatedObjects(const XObject& object, KQutils::Vector<XObject>& associated) const override;
    /// Only an object of type exactly "PhysicsJoint".
    bool SupportsObject(const XObject& object) const override;
};

} // namespace KQX
