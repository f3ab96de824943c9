#pragma once
/// \file
/// sg::IndexListAttribute: a list of variable-length integer lists packed
/// into two integer arrays (both with flags 0): "Indices" holds every
/// list's elements, one list after the other; "Lookup" holds two entries
/// per list, the start of list k in Indices at 2k and its length at 2k + 1.
///
/// The lookup entries come from scene data and are not trusted: an
/// operation whose list or element lies outside the arrays is refused with
/// a warning through the library's logger.
///
/// The number of lists is listCount(), not size(): the database walks a
/// compound's children by size() when it saves, compares and records undo
/// data, so size() keeps answering the child count.

#include "scenegraph/attributes/CompoundType.h"

#include <vector>

namespace db {
class IntArrayAttribute;
} // namespace db

namespace sg {

class IndexListAttribute;

class IndexListAttributeDef : public CompoundTypeDef<IndexListAttribute> {
public:
    IndexListAttributeDef(const std::wstring& name, int flags);
};

class IndexListAttribute : public db::CompoundAttribute {
public:
    using Def = IndexListAttributeDef;
    IndexListAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    /// Number of lists: half the length of Lookup, rounded down.
    int listCount() const;
    /// Empties Lookup, then Indices.
    void clearArray() override;
    /// Length of list k as Lookup records it; 0, with a warning, for a list
    /// that does not exist.
    int listSize(int k);
    /// Element j of list k; 0, with a warning, when list k does not exist or
    /// element j lies outside it or outside Indices.
    int getListElement(int k, int j);
    int operator()(int k, int j) { return getListElement(k, j); }
    /// Sets element j of list k to `value`; false, with a warning and
    /// nothing written, where getListElement would refuse.
    bool setListElement(int k, int j, int value);
    /// Appends a list of `count` values and answers its start in Indices
    /// (not its number); -1, with a warning and nothing changed, for a
    /// negative count or null values with a positive count.
    int push_backList(const int* values, int count);
    int push_backList(const std::vector<int>& values);
    /// Makes `values` list k. A list of another length is spliced in place:
    /// the later elements of Indices move, and the starts of the lists
    /// stored after it move with them. False, with a warning and nothing
    /// changed, when list k does not exist or lies outside Indices.
    bool setList(int k, const std::vector<int>& values);

    db::IntArrayAttribute* m_indices = nullptr;
    db::IntArrayAttribute* m_lookup = nullptr;

private:
    /// Start and length of list k, checked against both arrays.
    struct Span {
        int start = 0;
        int length = 0;
    };
    bool findList(int k, Span& span, const wchar_t* operation);
    /// Position of element j of list k in Indices; -1 (with a warning) when
    /// it lies outside the list or the array.
    int elementPosition(int k, int j, const wchar_t* operation);

    void destruct() override { this->~IndexListAttribute(); }
};

} // namespace sg
