#pragma once
/// \file
/// The build-stamp block of an executable: a fixed 36-character marker
/// followed by 140 reserved bytes, in the section ".kalvora_stamp". The
/// executable defines it once with VEK_DEFINE_BUILD_STAMP(); after linking,
/// stamp_executable.py finds the marker and writes the block behind it
/// (until then the size word is 0: unstamped). VEK_BUILD_STAMP_BLOCK is
/// what EnvData's constructor takes.

#include "framework/env/BuildStampParser.h"

#define VEK_BUILD_STAMP_MARKER "KALVORA-BUILD-STAMP-7f3c9a2e51d04b88"

static_assert(sizeof(VEK_BUILD_STAMP_MARKER) - 1 == VEK::BuildStampParser::MarkerLength);

/// Volatile, so the compiler never folds the zeros it was built with.
#define VEK_DEFINE_BUILD_STAMP()                                                                                  \
    extern "C" __attribute__((used, section(".kalvora_stamp"))) const volatile char                               \
        vekBuildStamp[VEK::BuildStampParser::MarkerLength + VEK::BuildStampParser::BlockLength] =               \
            VEK_BUILD_STAMP_MARKER

#define VEK_BUILD_STAMP_BLOCK                                                                                    \
    (const_cast<const char*>(vekBuildStamp) + VEK::BuildStampParser::MarkerLength)
