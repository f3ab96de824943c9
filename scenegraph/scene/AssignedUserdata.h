#pragma once
/// \file
/// sg::AssignedUserdata: the scene graph's record on one attribute. It
/// caches four relations of the attribute (its input, its outputs, the
/// attributes affecting it and those it affects), each computed on first
/// demand and kept until cleared, and holds the anchor of weak handles to
/// the attribute.
///
/// Made by sg::Scene::getAssignedUserdata and attached to the attribute,
/// which owns it and frees it when the attribute dies. The cached
/// attributes are not owned; a returned list stays valid until its cache is
/// cleared or the attribute dies.

#include "database/attributes/AssignedUserdata.h"
#include "database/attributes/Attribute.h"
#include "database/base/ObjectHeap.h"
#include "scenegraph/handles/AttributeHandle.h"
#include "scenegraph/scene/RecordedAffectingWalk.h"
#include "scenegraph/scene/RecordedDependantWalk.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

namespace sg {

class Node;

class AssignedUserdata : public db::AssignedUserdata {
public:
    /// Records live beside the attributes, in the database's object heap:
    /// the update walks read them for every attribute they pass.
    static void* operator new(std::size_t size) { return db::allocateObject(size); }
    static void operator delete(void* block, std::size_t size) noexcept { db::releaseObject(block, size); }

    /// The end of a link built into the hierarchy that an attribute is: a
    /// transform's "WorldMatrix", a parentable node's "ParentWorldMatrix", a
    /// renderable node's "Redraw" or "RedrawParent"; else None.
    enum class HierarchyLink : unsigned char { None, WorldMatrix, ParentWorldMatrix, Redraw, RedrawParent };

    /// Flag bits of the record: the cache holds a computed value.
    enum CacheBit : unsigned {
        InputCached = 4,
        OutputsCached = 8,
        AffectedCached = 16,
        AffectingCached = 32,
    };

    /// Empty caches and an anchor with this record as target; attaches
    /// nothing by itself.
    explicit AssignedUserdata(db::Attribute& attribute);
    /// Empties every handle to the attribute first, then the caches go.
    ~AssignedUserdata() override;

    /// The record on `attribute`, as Scene::getAssignedUserdata gives it:
    /// one already attached is answered inline.
    static AssignedUserdata& of(db::Attribute& attribute)
    {
        db::AssignedUserdata* attached = attribute.getAssignedUserdata();
        if (!attached)
            return attach(attribute);
        // The scene graph is the one library that attaches records to attributes.
        assert(dynamic_cast<AssignedUserdata*>(attached) && "attribute carries a record of another library");
        return *static_cast<AssignedUserdata*>(attached);
    }

    /// Starts fetching the record of `attribute`, if it has one: its flags
    /// and the relation lists a walk reads on entering the attribute.
    static void fetchAhead(const db::Attribute& attribute)
    {
        if (const db::AssignedUserdata* attached = attribute.getAssignedUserdata()) {
            const auto* record = static_cast<const AssignedUserdata*>(attached);
            // Three lines at most: the record starts anywhere in its first.
            const char* first = reinterpret_cast<const char*>(record);
            __builtin_prefetch(first);
            __builtin_prefetch(first + 64);
            __builtin_prefetch(&record->m_affected);
        }
    }
    /// Starts fetching the cached lists a dependant walk reads in turn, the
    /// outputs and then the affected attributes, so that neither waits for
    /// the other.
    void fetchDependantListsAhead() const
    {
        __builtin_prefetch(m_outputs.data());
        __builtin_prefetch(m_affected.data());
    }
    /// The input (Scene::findInputAttribute), cached.
    db::Attribute* getInput() const
    {
        if (!hasFlag(InputCached))
            fillInput();
        return m_input;
    }
    /// The input, known to be cached.
    db::Attribute* cachedInput() const
    {
        assert(hasFlag(InputCached) && "the input is not cached");
        return m_input;
    }
    /// The outputs (Scene::findOutputAttributes), cached.
    const std::vector<db::Attribute*>& getOutputs() const
    {
        if (!hasFlag(OutputsCached))
            fillOutputs();
        return m_outputs;
    }
    /// The affecting attributes (Scene::findAffectingAttributes), cached.
    const std::vector<db::Attribute*>& getAffecting() const
    {
        if (!hasFlag(AffectingCached))
            fillAffecting();
        return m_affecting;
    }
    /// The affected attributes (Scene::findAffectedAttributes), cached.
    const std::vector<db::Attribute*>& getAffected() const
    {
        if (!hasFlag(AffectedCached))
            fillAffected();
        return m_affected;
    }
    /// Which hierarchy link the attribute is an end of; worked out once for
    /// a member its node's type declares (its name and node never change),
    /// every time for a dynamic one.
    HierarchyLink getHierarchyLink() const
    {
        return m_hierarchyLinkKnown ? m_hierarchyLink : workOutHierarchyLink();
    }
    /// True when the filled caches show that updating the attribute can do
    /// nothing but clear its dirty mark: no input, nothing affecting it and
    /// no hierarchy link that feeds it. False while they are not filled;
    /// fills nothing. Stays true until a cache is cleared.
    bool isKnownSource() const
    {
        return hasFlag(InputCached) && !m_input && hasFlag(AffectingCached) && m_affecting.empty() &&
               m_hierarchyLinkKnown && m_hierarchyLink != HierarchyLink::ParentWorldMatrix &&
               m_hierarchyLink != HierarchyLink::Redraw;
    }
    /// True when isKnownSource answers false until a cache is cleared: the
    /// filled caches show an input, something affecting the attribute or a
    /// hierarchy link that feeds it.
    bool isKnownFed() const
    {
        return (hasFlag(InputCached) && m_input) || (hasFlag(AffectingCached) && !m_affecting.empty()) ||
               (m_hierarchyLinkKnown &&
                (m_hierarchyLink == HierarchyLink::ParentWorldMatrix || m_hierarchyLink == HierarchyLink::Redraw));
    }
    /// The scene node the attribute is a member of, when it is an end of a
    /// hierarchy link; else null.
    Node* getLinkedNode() const;
    void clearInput();
    void clearOutputs();
    void clearAffected();
    void clearAffecting();

    /// The anchor of weak handles to the attribute.
    AttributeAnchor& getAnchor() { return m_anchor; }

    /// The recording of the walk from the attribute of type `Walk`
    /// (RecordedDependantWalk or RecordedAffectingWalk); both are made empty
    /// on the first use of either.
    template <typename Walk>
    Walk& getRecordedWalk()
    {
        if (!m_walks)
            makeRecordedWalks();
        return std::get<Walk>(*m_walks);
    }
    /// True once the attribute carries its recordings (made on a walk's
    /// second run at a structure version, or by getRecordedWalk).
    bool hasRecordedWalks() const { return m_walks != nullptr; }
    /// The recording to run the walk of type `Walk` from the attribute with
    /// (walkRecorded), or null for a walk to run afresh: its first run at
    /// the structure version, unless Walk::recordsFirstRun. The recordings
    /// are made on a second run only. Most attributes start a walk once per
    /// version (a key written by a simulation dirties its dependants once),
    /// and a pair of empty recordings on each of them was the largest part
    /// of the memory of a long run after its keys.
    template <typename Walk>
    Walk* recordedWalkToRun()
    {
        if (!m_walks) {
            const auto now = static_cast<std::uint32_t>(RecordedWalk::structureVersion());
            std::uint32_t& firstRun = firstRunStamp<Walk>();
            if (firstRun != now) {
                firstRun = now;
                if (!Walk::recordsFirstRun(getAttribute()))
                    return nullptr;
            }
            makeRecordedWalks();
        }
        return &std::get<Walk>(*m_walks);
    }

protected:
    void deleteThis() override { delete this; }

private:
    /// Scene::getAssignedUserdata for an attribute without a record.
    static AssignedUserdata& attach(db::Attribute& attribute);

    // The walks read the relations at every step: the cached answers are
    // inline, the fills below run once per cache.
    void fillInput() const;
    void fillOutputs() const;
    void fillAffecting() const;
    void fillAffected() const;
    /// findHierarchyLink, kept for a member its node's type declares.
    HierarchyLink workOutHierarchyLink() const;

    /// Works out the hierarchy link from the attribute's name and node.
    HierarchyLink findHierarchyLink() const;

    /// Makes both recordings empty, each noting the run its walk made
    /// without one at the current version.
    void makeRecordedWalks();

    friend class RecordedDependantWalk;

    /// The structure version (its low 32 bits: a stamp that matches by
    /// chance only records a walk one run early) of the first run of the
    /// walk of type `Walk` while no recording was made.
    template <typename Walk>
    std::uint32_t& firstRunStamp()
    {
        if constexpr (std::is_same_v<Walk, RecordedDependantWalk>)
            return m_firstDependantRun;
        else
            return m_firstAffectingRun;
    }

    /// The recording that has parked the attribute (RecordedDependantWalk.h),
    /// and the index of its step there; null when none.
    RecordedDependantWalk* m_parkedIn = nullptr;
    std::uint32_t m_parkedStep = 0;
    /// firstRunStamp; each fills room left before a pointer.
    std::uint32_t m_firstDependantRun = 0;
    mutable db::Attribute* m_input = nullptr;
    mutable HierarchyLink m_hierarchyLink = HierarchyLink::None;
    mutable bool m_hierarchyLinkKnown = false;
    std::uint32_t m_firstAffectingRun = 0;
    mutable std::vector<db::Attribute*> m_outputs;
    mutable std::vector<db::Attribute*> m_affecting;
    mutable std::vector<db::Attribute*> m_affected;
    /// The recorded dependant and affecting walks, when made.
    using RecordedWalks = std::tuple<RecordedDependantWalk, RecordedAffectingWalk>;
    std::unique_ptr<RecordedWalks> m_walks;
    /// Last, so that it is destroyed first.
    AttributeAnchor m_anchor;
};

} // namespace sg
