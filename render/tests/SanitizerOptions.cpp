/// \file
/// Address sanitizer options of the renderer's tests, read when the
/// sanitizer starts (ASAN_OPTIONS still overrides them).

/// The tests draw through Mesa, whose driver libraries are loaded at run
/// time and keep thread-local data in dynamically allocated TLS blocks. The
/// sanitizer's tracking of those blocks misreads one of them on this
/// platform (at every exit of some shards on a six-core machine, never with
/// five cores or fewer): the leak checker is handed a bogus range and its
/// tracer dies of a segmentation fault, so no leak check happens. The blocks are heap allocations
/// reachable from each thread's TLS vector, so without the tracking the
/// leak checker still finds everything they point to.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
