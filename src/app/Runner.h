// The ways the binary runs: validating the data, or playing a scene (headless for now).
#pragma once

#include "app/CommandLine.h"

namespace app {

/// Scene opened when --scene is not given: it holds the game manager and the level list.
inline constexpr const char* kStartupScene = "Startup";
/// Levels the headless demo plays.
inline constexpr int kDemoLevels = 3;

/// Prints every problem of the data folder to stdout; returns the exit code (0 or 1).
int RunValidate(const Options& options);
/// Steps the real frame loop with a fixed frame time. A game run prints one JSON line per
/// level on stdout (see LevelReport); a plain scene prints one summary line at the end.
/// Logs go to stderr. Returns the exit code.
int RunHeadless(const Options& options);

}  // namespace app
