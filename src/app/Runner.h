// The ways the binary runs: validating the data, or playing a scene (headless for now).
#pragma once

#include "app/CommandLine.h"

namespace app {

/// Scene opened when --scene is not given.
inline constexpr const char* kStartupScene = "Sample";
/// Length of the headless demo in seconds.
inline constexpr double kDemoSeconds = 5.0;

/// Prints every problem of the data folder to stdout; returns the exit code (0 or 1).
int RunValidate(const Options& options);
/// Steps the real frame loop with a fixed frame time and prints a one-line JSON summary
/// on stdout at the end; logs go to stderr. Returns the exit code.
int RunHeadless(const Options& options);

}  // namespace app
