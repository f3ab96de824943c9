#include "scenegraph/base/Profiling.h"

#include "numerics/Profiler.h"

namespace sg {

namespace {

KQP::Profiler*& registeredProfiler()
{
    static KQP::Profiler* profiler = nullptr;
    return profiler;
}

} // namespace

void setProfiler(KQP::Profiler& profiler) { registeredProfiler() = &profiler; }

KQP::Profiler* getProfiler() { return registeredProfiler(); }

void profilerBegin(const char* name)
{
    if (KQP::Profiler* profiler = registeredProfiler())
        profiler->beginSection(name, 0);
}

void profilerEnd()
{
    if (KQP::Profiler* profiler = registeredProfiler())
        profiler->endSection();
}

void profilerRelease()
{
    // The profiler's release frees what its destructor would; running the
    // destructor itself on an object the host still owns would destroy it twice.
    if (KQP::Profiler* profiler = registeredProfiler())
        profiler->release();
}

} // namespace sg
