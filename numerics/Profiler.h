#pragma once
/// \file
/// KQP::Profiler: nested, named timing sections kept as a tree of records
/// under "Root". Sections come from a pool allocated once by initialise(), so
/// opening and closing a section allocates nothing.
///
/// Bounds: a section opened while the pool is exhausted is refused (its
/// matching endSection is absorbed); endSection with nothing open is ignored;
/// names are truncated to fit their fixed arrays.

#include "numerics/Timer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace KQP {

class Profiler {
public:
    struct ProfilerRecord {
        char name[64];
        float time;
        ProfilerRecord* parent;
        ProfilerRecord* firstChild;
        ProfilerRecord* lastChild;
        ProfilerRecord* nextSibling;
        int64_t startCounter;
    };

    Profiler() = default;
    ~Profiler() = default;
    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    /// Pool capacity; set before initialise().
    void setMaxRecords(unsigned count) { m_maxRecords = count; }
    unsigned getMaxRecords() const { return m_maxRecords; }

    /// Allocates the pool and the root record "Root", resets, and creates an
    /// enabled timer. Returns false when the pool cannot be allocated.
    bool initialise()
    {
        m_pool.reset();
        if (static_cast<uint64_t>(m_maxRecords) * sizeof(ProfilerRecord) > UINT32_MAX)
            return false;
        m_pool.reset(new (std::nothrow) ProfilerRecord[m_maxRecords]);
        if (!m_pool && m_maxRecords != 0)
            return false;
        m_root = std::make_unique<ProfilerRecord>();
        std::memset(m_root.get(), 0, sizeof(ProfilerRecord));
        copyName(m_root->name, "Root", sizeof m_root->name - 2);
        m_depth = 0;
        reset();
        m_timer = std::make_unique<Timer>(true);
        return true;
    }

    /// Frees the timer, the root and the pool (the profiler must be
    /// initialised again before further use).
    void release()
    {
        m_timer.reset();
        m_root.reset();
        m_pool.reset();
        m_current = nullptr;
        m_used = 0;
        m_depth = 0;
        m_refusedDepth = 0;
    }

    ProfilerRecord* getRootRecord() const { return m_root.get(); }
    unsigned getDepth() const { return m_depth; }

    /// Depth-first search (a record before its children) for the first record
    /// named exactly name; null when none.
    ProfilerRecord* findRecord(const char* name) const { return find(m_root.get(), name); }

    void beginSection(const char* name)
    {
        if (!m_root || m_used >= m_maxRecords || m_refusedDepth > 0) {
            ++m_refusedDepth;
            return;
        }
        ProfilerRecord* r = &m_pool[m_used++];
        copyName(r->name, name, sizeof r->name - 2);
        r->nextSibling = nullptr;
        r->parent = m_current;
        if (!m_current->firstChild)
            m_current->firstChild = r;
        else
            m_current->lastChild->nextSibling = r;
        m_current->lastChild = r;
        m_current = r;
        Timer::stamp(r->startCounter);
        ++m_depth;
    }
    /// Opens a section named name followed by the decimal digits of number.
    void beginSection(const char* name, int number)
    {
        char composed[64]; // the name keeps at most 46 characters; the digits always fit
        copyName(composed, name, 46);
        std::snprintf(composed + std::strlen(composed), sizeof composed - std::strlen(composed), "%d", number);
        beginSection(composed);
    }
    /// Opens a section named by the decimal digits of number.
    void beginSection(int number)
    {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", number);
        beginSection(digits);
    }

    void endSection()
    {
        if (m_refusedDepth > 0) {
            --m_refusedDepth;
            return;
        }
        if (m_depth == 0 || !m_current || m_current == m_root.get())
            return;
        m_current->time = m_timer->elapsedSince(m_current->startCounter);
        m_current = m_current->parent;
        --m_depth;
    }

    /// root.time = sum of the times of the root's children.
    void sumRootTime()
    {
        float sum = 0.0f;
        for (ProfilerRecord* c = m_root->firstChild; c; c = c->nextSibling)
            sum += c->time;
        m_root->time = sum;
    }

    /// Discards every section of the pass.
    void reset()
    {
        m_root->firstChild = m_root->lastChild = nullptr;
        m_root->time = 0.0f;
        m_current = m_root.get();
        m_used = 0;
        m_depth = 0;
        m_refusedDepth = 0;
        if (m_pool)
            std::memset(m_pool.get(), 0, sizeof(ProfilerRecord) * m_maxRecords);
    }

    /// Prints record and its descendants to standard output, two spaces per
    /// depth level, with "%40s : %f ms : %.2f %%". A total of 0 takes the
    /// record's time; a zero total prints 0 %.
    static void printReport(const ProfilerRecord* record, int depth, float total)
    {
        for (int i = 0; i < depth; ++i)
            std::fputs("  ", stdout);
        if (total == 0.0f)
            total = record->time;
        const float percent = total == 0.0f ? 0.0f : record->time / total * 100.0f;
        std::printf("%40s : %f ms : %.2f %%\n", record->name, record->time, percent);
        for (const ProfilerRecord* c = record->firstChild; c; c = c->nextSibling)
            printReport(c, depth + 1, total);
    }

private:
    static void copyName(char* dst, const char* src, size_t maxChars)
    {
        const size_t n = std::min(std::strlen(src), maxChars);
        std::memcpy(dst, src, n);
        dst[n] = '\0';
    }
    static ProfilerRecord* find(ProfilerRecord* r, const char* name)
    {
        if (!r)
            return nullptr;
        if (std::strcmp(r->name, name) == 0)
            return r;
        for (ProfilerRecord* c = r->firstChild; c; c = c->nextSibling)
            if (ProfilerRecord* hit = find(c, name))
                return hit;
        return nullptr;
    }

    std::unique_ptr<ProfilerRecord> m_root;
    ProfilerRecord* m_current = nullptr;
    std::unique_ptr<Timer> m_timer;
    std::unique_ptr<ProfilerRecord[]> m_pool;
    unsigned m_used = 0;
    unsigned m_maxRecords = 0;
    unsigned m_depth = 0;
    unsigned m_refusedDepth = 0;
};

/// Opens a section in its constructor and closes it in its destructor; a
/// null profiler does nothing.
class ProfilerScope {
public:
    ProfilerScope(Profiler* profiler, const char* name) : m_profiler(profiler)
    {
        if (m_profiler)
            m_profiler->beginSection(name);
    }
    ProfilerScope(Profiler* profiler, int number) : m_profiler(profiler)
    {
        if (m_profiler)
            m_profiler->beginSection(number);
    }
    ProfilerScope(Profiler* profiler, const char* name, int number) : m_profiler(profiler)
    {
        if (m_profiler)
            m_profiler->beginSection(name, number);
    }
    ~ProfilerScope()
    {
        if (m_profiler)
            m_profiler->endSection();
    }
    ProfilerScope(const ProfilerScope&) = delete;
    ProfilerScope& operator=(const ProfilerScope&) = delete;

private:
    Profiler* m_profiler;
};

} // namespace KQP
