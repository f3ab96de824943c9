#pragma once
/// \file
/// db::DirtiedAttributes: the attributes a database's owner dirtied since
/// the last report (the derived values an edit made stale), which the next
/// report lists as changed, and the protocol that lists them.
///
/// The owner (the scene graph) adds each attribute its dirty walks mark;
/// the database owns the list and decides when it is listed and emptied:
/// - A report lists what is not listed yet (listInto, from the owner's
///   change-set hooks) and then the database empties the list, before the
///   observers hear of it: what they dirty goes into the next report.
/// - While the database names a set that will report the list
///   (setListing: a transient block's set, or the set a transient report
///   completes), each added attribute is listed there at once, while it is
///   in the caches: a playback frame dirties tens of thousands, which a
///   second pass at the report would fetch from memory again. No set is
///   named while a report is being delivered, so that its answers stay as
///   they are.
/// - When the block state is reset, which deletes removed attributes, only
///   what is still registered in the database stays (keepRegistered): the
///   list never holds an attribute that may have been deleted.
///
/// While a set lists added attributes at once, an attribute it lists
/// already is not added again (listedAlready): the list holds each once.
///
/// Attributes carrying a skipped flag (bits of the public flag word: the
/// scene graph's cleaned mark) are never listed; one that gains it while
/// part of the list is listed is taken out of the set again at the next
/// listing (noteSkipped).
///
/// A dirty walk adds many attributes and nothing else is added or listed
/// meanwhile: when every entry is listed in the listing set as the walk
/// starts (beginWalk), each attribute the walk accepts is decided and
/// listed right there (addDuringWalk), on the line the walk has just read
/// and written: one listed already is dropped, the rest are listed unless
/// skipped, with their marks written, and their nodes are noted and listed
/// after them, WalkPartSize at a time and the rest when the walk ends
/// (endWalk). The same entries, marks and nodes, in the same order, as
/// add() would have made one attribute at a time, with no second pass over
/// the attributes. A playback tick lists tens of thousands of attributes
/// this way.
///
/// What such a walk listed stays in the set alone: this list holds one
/// entry for the run (a held block: the set's changed attributes from one
/// place to another) instead of a copy of each attribute, so a tick writes
/// its attributes into one list, not two. Only what reads this list's
/// entries themselves needs them back (takeBackBlocks): a listing into
/// lists the entries are not listed in, taking out what gained a skipped
/// flag, keeping the registered ones, attributes(); and the set hands them
/// back before its lists lose, reorder or replace entries
/// (ChangeSet::handBackHeld), or moves them with its lists.
///
/// Owns nothing it lists. One thread (Database.h).

#include "database/attributes/AttributeType.h"
#include "database/base/Forward.h"
#include "database/changes/ChangeSet.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace db {

class Database;

class DirtiedAttributes {
public:
    /// `database` is the owner of the list, asked for its attribute count
    /// when the list grows.
    explicit DirtiedAttributes(const Database& database) : m_database(database) {}
    DirtiedAttributes(const DirtiedAttributes&) = delete;
    DirtiedAttributes& operator=(const DirtiedAttributes&) = delete;
    ~DirtiedAttributes() { releaseHolders(); }

    /// Attributes carrying any of `flags` are not listed. None at first.
    void setSkippedFlags(int flags) { m_skippedFlags = flags; }

    /// Adds a dirtied attribute (of the database, never null); lists it at
    /// once in the set named with setListing, when every entry before it is
    /// listed there.
    void add(Attribute* attribute)
    {
        // Without a listing set (a write outside a transient block) nothing
        // is listed at once and no entry can be listed already: the
        // attribute is only appended, with no call, as a dirty walk adds
        // one per attribute it marks.
        if (!m_listing) [[likely]] {
            append(attribute);
            return;
        }
        if (listedAlready(attribute))
            return;
        append(attribute);
        listAtOnce(attribute);
    }
    /// True when the attributes a dirty walk adds from now until endWalk()
    /// may go through addDuringWalk(): a set lists them at once and lists
    /// every entry before them. False leaves the walk to add().
    bool beginWalk()
    {
        if (!s_listsWalksWhole || !m_listing || m_listed.count != size() ||
            (size() != 0 && m_listed.stamp != m_listing->listsStamp()))
            return false;
        m_walkSet = m_listing;
        m_walkFrom = size();
        m_blockFrom = m_walkSet->m_changedAttributes.size();
        return true;
    }
    /// add() during a walk beginWalk() admitted, inlined into the walk's
    /// loop: the attribute's change stamp and node pointer, read here, sit
    /// beside the flag word the walk has just read and written (on its line
    /// or, for an attribute near a line's end, the next). What it lists is
    /// held in the set's block; its node is listed later, its own line
    /// fetched ahead; every WalkPartSize nodes noted, those are listed.
    void addDuringWalk(Attribute* attribute)
    {
        ChangeSet& set = *m_walkSet;
        // As listedAlready() decides, given what beginWalk() found: the
        // whole list is listed in the set.
        if (set.isListed(attribute)) [[unlikely]] {
            if (sizeDuringWalk() == 0)
                appendDuringWalk(attribute);
            return;
        }
        // Dirtied but not listed: an entry of this list's own, between
        // the walk's held blocks.
        if (attribute->hasFlag(m_skippedFlags)) [[unlikely]] {
            appendDuringWalk(attribute);
            return;
        }
        set.listAttributeNodeLater(attribute, m_walkNodes);
        if (m_walkNodes.size() >= s_walkPartSize) [[unlikely]]
            listWalkNodes();
    }
    /// Lists the nodes the walk noted and not listed yet; marks what the
    /// walk appended as listed in the set. Nothing after a walk
    /// beginWalk() refused.
    void endWalk();
    /// Off, every walk adds through add() (for the tests that compare the
    /// two). On at first.
    static void setListsWalksWhole(bool on) { s_listsWalksWhole = on; }
    /// How many nodes a walk notes before they are listed: few enough that
    /// the noted list stays in the nearest cache while the node pass
    /// fetches the nodes' own lines ahead.
    static constexpr std::size_t WalkPartSize = 1024;
    /// Sets the part size (tests: small parts, to list across their
    /// boundaries); answers the one it replaces.
    static std::size_t setWalkPartSize(std::size_t size) { return std::exchange(s_walkPartSize, size); }

    /// Notes that an attribute of the list gained a skipped flag.
    void noteSkipped()
    {
        if (m_listed.count != 0)
            m_skippedWhileListed = true;
    }
    /// Lists in `changes` every entry that carries no skipped flag and is
    /// not listed there yet; takes out what gained a skipped flag since it
    /// was listed there.
    void listInto(ChangeSet& changes);

    bool empty() const { return m_list.empty() && m_blocks.empty(); }
    /// How many attributes the list holds, its held blocks' included.
    std::size_t size() const { return m_list.size() + m_heldCount; }
    /// Every attribute of the list in order, the held blocks' in their
    /// places.
    std::vector<Attribute*> attributes() const;
    /// The set each added attribute is listed in at once, or null.
    ChangeSet* listing() const { return m_listing; }

private:
    friend class Database;
    friend class ChangeSet;

    /// Appends `attribute`, growing the list first when it is full.
    void append(Attribute* attribute)
    {
        if (m_list.size() == m_list.capacity()) [[unlikely]]
            grow();
        m_list.push_back(attribute);
    }
    /// Names the set that lists added attributes at once (null for none).
    void setListing(ChangeSet* set) { m_listing = set; }
    /// Empties the list and forgets what of it was listed.
    void clear();
    /// Keeps only the entries still registered in the database (read
    /// before the database deletes anything).
    void keepRegistered();
    /// Edits dirty many attributes at once: the list grows by its size plus
    /// half the database's attribute count.
    void grow();
    /// True when `attribute` needs no entry: the whole list is listed in
    /// the listing set, which lists `attribute` already. A long transient
    /// block (a simulation run) dirties the same attributes on every frame;
    /// without this the list would hold each of them once per frame.
    bool listedAlready(const Attribute* attribute) const;
    /// Lists the entry just added in the listing set when every entry
    /// before it is listed there. Out of line: the dirty walks inline add().
    void listAtOnce(Attribute* attribute);
    /// Lists the nodes noted by the walk so far, in order, and forgets them.
    void listWalkNodes();
    /// Takes the entries with a skipped flag among the first `listed` out
    /// of `changes`.
    void forgetSkipped(ChangeSet& changes, std::size_t listed);
    /// size() with what the walk in progress listed since its last block.
    std::size_t sizeDuringWalk() const { return size() + m_walkSet->m_changedAttributes.size() - m_blockFrom; }
    /// Ends the walk's block, then appends `attribute` as an entry of its
    /// own; a new block starts after it.
    void appendDuringWalk(Attribute* attribute);
    /// Holds what the walk listed since its last block as a block, or
    /// lengthens the block it continues.
    void closeWalkBlock();
    /// Copies every held block's attributes into the list in their places
    /// and forgets the blocks: the list is whole again.
    void takeBackBlocks();
    /// The blocks held in `from` are now in `to`, which took its lists
    /// (ChangeSet::takeListsFrom).
    void heldListsMoved(ChangeSet& from, ChangeSet& to);
    /// Forgets the blocks without taking them back; the sets hold nothing
    /// for this list any more.
    void releaseHolders();

    const Database& m_database;
    std::vector<Attribute*> m_list;
    /// A run of a set's changed attributes, [from, to), standing in the
    /// list before the entry at `at`, in order of `at`.
    struct HeldBlock {
        ChangeSet* holder;
        std::size_t from;
        std::size_t to;
        std::size_t at;
    };
    std::vector<HeldBlock> m_blocks;
    /// How many attributes the blocks hold.
    std::size_t m_heldCount = 0;
    ChangeSet* m_listing = nullptr;
    /// How much of the list, from its start, is listed in the change set
    /// whose lists bear `stamp` (ChangeSet::listsStamp).
    struct Listed {
        ChangeStamp stamp = 0;
        std::size_t count = 0;
    };
    Listed m_listed;
    /// Set when an entry gained a skipped flag while part of the list is
    /// listed: the listing must drop it again.
    bool m_skippedWhileListed = false;
    int m_skippedFlags = 0;
    /// The set a walk beginWalk() admitted lists in, until endWalk().
    ChangeSet* m_walkSet = nullptr;
    /// Where that walk's entries start in the list (size()).
    std::size_t m_walkFrom = 0;
    /// Where its block in progress starts in the set's changed attributes.
    std::size_t m_blockFrom = 0;
    /// The nodes of the attributes the walk listed, in order, to be listed
    /// after them (ChangeSet::listNodesAfterWalk).
    std::vector<Node*> m_walkNodes;
    static bool s_listsWalksWhole;
    static std::size_t s_walkPartSize;
};

} // namespace db
