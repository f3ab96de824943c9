// The source of the executables that only make the precompiled headers the
// test executables share (kalvora_precompile_test_headers in
// cmake/Kalvora.cmake). They run nothing.
int main() { return 0; }
