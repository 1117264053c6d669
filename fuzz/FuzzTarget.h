// The entry points every fuzz target defines, as libFuzzer calls them. Without libFuzzer the
// replay driver (ReplayDriver.cpp) calls them on a corpus and on seeded mutations of it.
#pragma once

#include <cstddef>
#include <cstdint>

/// Runs the code under test on one input. Returns 0; a crash, a sanitizer report, an
/// exception leaving it or a run that never ends is the finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
