#include "database/attributes/ReferenceResolver.h"

#include "database/attributes/ChangeGate.h"
#include "database/base/Log.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/DatabasePath.h"

#include <algorithm>
#include <optional>

namespace db {

ReferenceResolver::ReferenceResolver() = default;

ReferenceResolver::~ReferenceResolver() = default;

void ReferenceResolver::addUnresolvedReference(PointerAttribute* pointer, int runtimeID)
{
    m_runtimeIDReferences.push_back({pointer, runtimeID});
}

void ReferenceResolver::addUnresolvedReference(PointerAttribute* pointer, std::wstring_view path)
{
    m_pathReferences.push_back({pointer, m_pathText.size(), path.size(), kFromRoot});
    m_pathText.append(path);
}

std::size_t ReferenceResolver::addNodeRecord(Attribute* node)
{
    m_nodeRecords.push_back(node);
    return m_nodeRecords.size() - 1;
}

void ReferenceResolver::forgetNodeRecordsFrom(std::size_t first)
{
    for (std::size_t i = first; i < m_nodeRecords.size(); ++i)
        m_nodeRecords[i] = nullptr;
}

void ReferenceResolver::forgetPathPointersFrom(std::size_t first)
{
    for (std::size_t i = first; i < m_pathReferences.size(); ++i)
        m_pathReferences[i].pointer = nullptr;
}

void ReferenceResolver::addRecordReference(PointerAttribute* pointer, std::size_t record, std::wstring_view path)
{
    m_pathReferences.push_back({pointer, m_pathText.size(), path.size(), record});
    m_pathText.append(path);
}

Attribute* ReferenceResolver::findFromRecord(const PathReference& reference, const std::wstring& path,
                                             std::wstring& token, std::wstring& following) const
{
    if (reference.record >= m_nodeRecords.size() || !m_nodeRecords[reference.record])
        return nullptr;
    // attributeFromDatabasePath(path, false), with token texts whose room
    // serves every path.
    Attribute* node = m_nodeRecords[reference.record];
    DatabasePathTokens tokens(path);
    if (!tokens.next(token))
        return path.empty() ? node : nullptr;
    return node->followDatabasePath(tokens, token, following, nullptr);
}

namespace {

/// Finds the targets of a run of paths from one root. The paths of a load
/// mostly share their start with the path before them (pointers of one
/// node name its neighbours), and the walk from the root took a look-up
/// by name for each token of that start again: the attributes the last
/// walk reached are kept with where their tokens ended, and a path with
/// the same text up to such a place goes on from the deepest of them.
/// They are kept only below a database, and only while its path epoch
/// stays (nothing there renamed, no member list changed, as a pointer's
/// hooks might do); any other root walks every path from the root, as
/// attributeFromDatabasePath does.
class PathWalker {
public:
    explicit PathWalker(Attribute& root) : m_root(root), m_database(root.getDatabase()) {}

    Attribute* find(const std::wstring& path)
    {
        if (!m_database)
            return m_root.attributeFromDatabasePath(path, true);
        if (changegate::pathEpoch(*m_database) != m_epoch)
            m_steps.clear();
        const std::size_t common = static_cast<std::size_t>(
            std::mismatch(path.begin(), path.end(), m_lastPath.begin(), m_lastPath.end()).first - path.begin());
        // A path that is the last one cut before a separator a step ended
        // at names that step's attribute: its last token is the one that
        // reached it, from the same composite.
        if (common == path.size()) {
            for (const DatabasePathStep& step : m_steps)
                if (step.end == common + 1)
                    return step.attribute;
        }
        while (!m_steps.empty() && m_steps.back().end > common)
            m_steps.pop_back();
        m_lastPath = path;
        Attribute* found = walk(path);
        m_epoch = changegate::pathEpoch(*m_database);
        return found;
    }

private:
    /// Steps of the last path that `path` shares are left in m_steps.
    Attribute* walk(const std::wstring& path)
    {
        std::wstring& token = m_token;
        if (m_steps.empty()) {
            DatabasePathTokens tokens(path);
            if (!tokens.next(token) || token != m_root.getName())
                return nullptr;
            const std::size_t afterRoot = tokens.position();
            if (!tokens.next(token))
                return &m_root;
            m_steps.push_back({afterRoot, &m_root});
            return m_root.followDatabasePath(tokens, token, m_following, &m_steps);
        }
        const DatabasePathStep from = m_steps.back();
        DatabasePathTokens tokens(path, from.end);
        if (!tokens.next(token))
            return from.attribute;
        return from.attribute->followDatabasePath(tokens, token, m_following, &m_steps);
    }

    Attribute& m_root;
    Database* m_database;
    unsigned m_epoch = 0;
    std::wstring m_lastPath;
    std::vector<DatabasePathStep> m_steps;
    /// The walks' token texts, kept so that their capacity serves every path.
    std::wstring m_token;
    std::wstring m_following;
};

} // namespace

bool ReferenceResolver::resolvePathReferences(Attribute* root)
{
    bool ok = true;
    // Texts whose capacity serves every path.
    std::wstring path;
    std::wstring token;
    std::wstring following;
    std::optional<PathWalker> walker;
    if (root)
        walker.emplace(*root);
    // The pointers of a large load lie far from the cache by now, and each
    // setValue waited on its pointer's lines after the walk to its target:
    // they are asked for a few references ahead.
    constexpr std::size_t kAhead = 4;
    for (std::size_t i = 0; i < std::min(kAhead, m_pathReferences.size()); ++i)
        prefetchPointer(m_pathReferences[i]);
    for (std::size_t i = 0; i < m_pathReferences.size(); ++i) {
        if (i + kAhead < m_pathReferences.size())
            prefetchPointer(m_pathReferences[i + kAhead]);
        const PathReference& reference = m_pathReferences[i];
        path.assign(m_pathText, reference.offset, reference.length);
        const bool fromRecord = reference.record != kFromRoot;
        Attribute* target = nullptr;
        if (fromRecord)
            target = root ? findFromRecord(reference, path, token, following) : nullptr;
        else if (walker && !path.empty())
            target = walker->find(path);
        if (reference.pointer)
            reference.pointer->setValue(target);
        if ((fromRecord || !path.empty()) && !target) {
            const std::wstring named = fromRecord ? L"#" + std::to_wstring(reference.record) + L":" + path : path;
            logError(L"ReferenceResolver::resolvePathReferences() failed. Attribute expected, but was NULL. Path: '%s'",
                     named.c_str());
            ok = false;
        }
    }
    return ok;
}

void ReferenceResolver::prefetchPointer(const PathReference& reference)
{
    if (reference.pointer)
        reference.pointer->prefetchPlacement();
}

bool ReferenceResolver::resolveRuntimeIDReferences(Database& database)
{
    for (const RuntimeIDReference& reference : m_runtimeIDReferences) {
        Attribute* target = reference.runtimeID == -1 ? nullptr : changegate::lookupAttribute(database, reference.runtimeID);
        if (reference.runtimeID != -1 && !target) {
            logError(L"ReferenceResolver::resolveReferences() failed. Attribute expected, but was NULL");
            return false;
        }
        if (reference.pointer)
            reference.pointer->setValue(target);
    }
    return true;
}

} // namespace db
