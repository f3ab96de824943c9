#include "scenegraph/scene/RecordedWalk.h"

#include "database/attributes/Attribute.h"
#include "scenegraph/scene/Evaluation.h"
#include "scenegraph/visitors/AttributeVisitor.h"

#include <unordered_set>

namespace sg {

std::uint64_t RecordedWalk::s_structureVersion = 1;

namespace {

/// Walks longer than this are walked afresh each time rather than kept.
constexpr std::size_t MaxSteps = 1u << 22;

/// Walks a relation of `kind` from `attribute` afresh.
void walkFrom(AttributeVisitor& visitor, db::Attribute* attribute, RecordedWalkKind kind)
{
    if (kind == RecordedWalkKind::Dependants)
        visitor.visitDependantAttributes(attribute);
    else
        visitor.visitAffectingAttributes(attribute);
}

} // namespace

bool RecordedWalk::shouldRecord()
{
    const std::uint64_t now = s_structureVersion;
    if (m_tooLargeAt == now)
        return false;
    if (m_seenAt == now)
        return true;
    m_seenAt = now;
    return false;
}

/// Accepts every attribute the first time it is reached, as a walk over a
/// graph that is dirty throughout (dirty walk: clean throughout) would.
class RecordingVisitor : public AttributeVisitor {
public:
    explicit RecordingVisitor(std::vector<RecordedWalk::Step>& steps) : m_steps(steps) {}

    bool preVisit(db::Attribute* attribute) override
    {
        if (m_overflow || m_steps.size() >= MaxSteps) {
            m_overflow = true;
            return false;
        }
        if (!m_entered.insert(attribute).second) {
            m_steps.push_back({attribute, 0, RecordedWalk::Step::Kind::Revisit});
            return false;
        }
        m_open.push_back(static_cast<std::uint32_t>(m_steps.size()));
        m_steps.push_back({attribute, 0, RecordedWalk::Step::Kind::Enter});
        return true;
    }
    using AttributeVisitor::preVisit;

    void postVisit(db::Attribute* attribute) override
    {
        m_steps.push_back({attribute, 0, RecordedWalk::Step::Kind::Exit});
        m_steps[m_open.back()].end = static_cast<std::uint32_t>(m_steps.size());
        m_open.pop_back();
    }
    using AttributeVisitor::postVisit;

    bool overflowed() const { return m_overflow; }

private:
    std::vector<RecordedWalk::Step>& m_steps;
    std::unordered_set<db::Attribute*> m_entered;
    std::vector<std::uint32_t> m_open;
    bool m_overflow = false;
};

bool RecordedWalk::record(db::Attribute* start, RecordedWalkKind kind)
{
    m_steps.clear();
    m_recordedAt = 0;
    const std::uint64_t version = s_structureVersion;
    RecordingVisitor recorder(m_steps);
    walkFrom(recorder, start, kind);
    // Finding relations may fill records but changes no structure; a walk
    // that did change it is not kept.
    if (recorder.overflowed() || version != s_structureVersion) {
        m_steps.clear();
        m_steps.shrink_to_fit();
        m_tooLargeAt = recorder.overflowed() ? version : 0;
        return false;
    }
    m_recordedAt = version;
    return true;
}

namespace {

/// The entered attributes whose post-visits are due, innermost last, of
/// every replay in progress (a visit may start another): each replay works
/// above the entries it found.
std::vector<db::Attribute*> g_open;

} // namespace

template <typename Visitor>
void RecordedWalk::replay(Visitor& visitor, RecordedWalkKind kind) const
{
    const std::uint64_t version = m_recordedAt;
    std::vector<db::Attribute*>& open = g_open;
    const std::size_t base = open.size();
    const std::size_t count = m_steps.size();
    std::size_t i = 0;
    while (i < count && s_structureVersion == version) {
        // Copied before the visits: one may change the structure, and this
        // recording with it.
        const Step step = m_steps[i];
        switch (step.kind) {
        case Step::Kind::Enter:
            if (!Visitor::refuses(step.attribute) && visitor.Visitor::preVisit(step.attribute)) {
                open.push_back(step.attribute);
                ++i;
            } else {
                i = step.end;
            }
            break;
        case Step::Kind::Exit:
            open.pop_back();
            visitor.Visitor::postVisit(step.attribute);
            ++i;
            break;
        case Step::Kind::Revisit:
            if (!Visitor::refuses(step.attribute) && visitor.Visitor::preVisit(step.attribute)) {
                walkFrom(visitor, step.attribute, kind);
                visitor.postVisit(step.attribute);
            }
            ++i;
            break;
        }
    }
    // The structure changed under the replay: what it entered is finished
    // by fresh walks, innermost first; their done parts are refused again.
    while (open.size() > base) {
        db::Attribute* attribute = open.back();
        open.pop_back();
        walkFrom(visitor, attribute, kind);
        visitor.postVisit(attribute);
    }
}

template <typename Visitor>
void walkRecorded(Visitor& visitor, db::Attribute* start, RecordedWalkKind kind, RecordedWalk& walk)
{
    if (walk.isCurrent() || (walk.shouldRecord() && walk.record(start, kind)))
        walk.replay(visitor, kind);
    else
        walkFrom(visitor, start, kind);
}

template void walkRecorded(DirtyVisitor&, db::Attribute*, RecordedWalkKind, RecordedWalk&);
template void walkRecorded(UpdateVisitor&, db::Attribute*, RecordedWalkKind, RecordedWalk&);

} // namespace sg
