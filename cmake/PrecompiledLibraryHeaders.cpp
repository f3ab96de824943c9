// The source of the library that only makes the precompiled header the
// libraries above the widget library share (kalvora_precompile_library_headers
// in cmake/Kalvora.cmake). It defines nothing.
