/*
 * Decides whether a large composite can be taken as one input by testing its leaves once and
 * remembering the verdict in a process-wide map, which is emptied when the structure version
 * moves.
 */
#include "scenegraph/scene/SourceComposites.h"

#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/RecordedWalk.h"

#include <cstdint>
#include <unordered_map>

namespace sg {

namespace {

/// The composites asked of at the current structure version, with the
/// answers.
class SourceCompositeAnswers {
public:
    bool answer(db::CompositeAttribute& composite)
    {
        const std::uint64_t version = RecordedWalk::structureVersion();
        if (version != m_version) {
            m_answers.clear();
            m_version = version;
        }
        // One lookup serves hit and miss: the false is a placeholder, overwritten just below when
        // the entry is new.
        const auto [at, inserted] = m_answers.try_emplace(&composite, false);
        if (inserted)
            at->second = allWalkedLeaves(composite, [](db::Attribute& leaf) { return isKnownSource(leaf); });
        return at->second;
    }

private:
    std::unordered_map<const db::CompositeAttribute*, bool> m_answers;
    std::uint64_t m_version = 0;
};

SourceCompositeAnswers g_sourceCompositeAnswers;

} // namespace

bool isKnownSource(db::Attribute& attribute)
{
    // The three results are dropped: the calls fill the caches that the return below reads, so
    // they must come first.
    const AssignedUserdata& record = AssignedUserdata::of(attribute);
    (void)record.getInput();
    (void)record.getAffecting();
    (void)record.getHierarchyLink();
    return record.isKnownSource();
}

bool isSourceComposite(db::CompositeAttribute& composite)
{
    // The size test comes first, so a composite of 63 members answers false without entering the
    // map.
    return composite.size() >= SourceCompositeMinimumMembers && g_sourceCompositeAnswers.answer(composite);
}

} // namespace sg
