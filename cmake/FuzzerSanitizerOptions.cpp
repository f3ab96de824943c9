// AddressSanitizer's defaults for the libFuzzer targets (linked into each of
// them; ASAN_OPTIONS still overrides any of these). A fuzz input allocates
// and frees thousands of small blocks, and two defaults meant for programs
// that run once dominate the time of such a run:
// - malloc_context_size=8 (default 30): the stack kept with every allocation
//   and free, walked and stored each time. A report still shows the bad
//   access with its full stack, and the allocation and free sites eight
//   frames deep (from the target's body down to the block); rerun the input
//   with ASAN_OPTIONS=malloc_context_size=30 for more.
// - quarantine_size_mb=32 (default 256): how many freed bytes are held back
//   before memory is reused. An input frees well under a megabyte, so a
//   use after free within an input, or of a block freed by the inputs just
//   before, is still caught; 256 MB makes every allocation touch fresh
//   pages and cache lines.

extern "C" const char* __asan_default_options()
{
    return "malloc_context_size=8:quarantine_size_mb=32";
}
