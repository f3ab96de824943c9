#pragma once
/// \file
/// sg::AttributeVisitor and sg::DualAttributeVisitor: walks over the members
/// below an attribute, one tree or two side by side. A pre-visit answering
/// false keeps the walk out of that member; the post-visit follows the walk
/// below it. Members whose definitions lie outside the dependency graph
/// (definition flag 512) and the elements of pointers and pointer arrays are
/// never entered.

namespace db {
class Attribute;
}

namespace sg {

class AttributeVisitor {
public:
    AttributeVisitor() = default;
    AttributeVisitor(const AttributeVisitor&) = default;
    AttributeVisitor& operator=(const AttributeVisitor&) = default;

    /// True: the walk goes below the attribute.
    virtual bool preVisit(const db::Attribute* attribute);
    virtual bool preVisit(db::Attribute* attribute);
    /// Nothing.
    virtual void postVisit(const db::Attribute* attribute);
    virtual void postVisit(db::Attribute* attribute);
    virtual ~AttributeVisitor() = default;

    /// For each member of a composite `parent`, in index order: pre-visit,
    /// and when that answers true the same walk below the member, then its
    /// post-visit. The parent itself is not visited; nothing for a leaf.
    void visitChildAttributes(db::Attribute* parent);
    /// The same through the const visits.
    void visitChildAttributes(const db::Attribute* parent);
};

class DualAttributeVisitor {
public:
    DualAttributeVisitor() = default;
    DualAttributeVisitor(const DualAttributeVisitor&) = default;
    DualAttributeVisitor& operator=(const DualAttributeVisitor&) = default;

    /// The pair step; true lets the walk go below the pair.
    virtual bool preVisit(db::Attribute* a, db::Attribute* b) = 0;
    /// Nothing.
    virtual void postVisit(db::Attribute* a, db::Attribute* b);
    virtual ~DualAttributeVisitor() = default;

    /// For both `a` and `b` composite: the members of equal index, up to the
    /// smaller member count, each pair as visitChildAttributes visits one
    /// member. Surplus members of the larger side are not visited.
    void visitChildAttributes(db::Attribute* a, db::Attribute* b);
};

} // namespace sg
