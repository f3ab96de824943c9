#pragma once
/// \file
/// The profiler hook of the scene graph: the host registers its
/// hierarchical profiler once; the library's timed sections go through it,
/// and nothing happens while none is registered. One thread.

namespace KQP {
class Profiler;
}

namespace sg {

/// Remembers `profiler` (not owned; it must outlive its use here).
void setProfiler(KQP::Profiler& profiler);
/// The registered profiler, or null until one is set.
KQP::Profiler* getProfiler();
/// Begins a section named `name` followed by the number 0.
void profilerBegin(const char* name);
/// Ends the current section.
void profilerEnd();
/// Releases the profiler's timer and records; the profiler object itself
/// stays the host's (it must be initialised again before further use).
void profilerRelease();

} // namespace sg
