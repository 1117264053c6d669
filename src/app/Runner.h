// The ways the binary runs: validating the data, or playing a scene headless or in a window.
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
/// Plays in a window (see engine/platform/Platform.h): each frame pumps the events, steps
/// the world by the real frame time (clamped to 0.25 s; a --screenshot run steps 1/fps
/// instead, so the captured frame is the same on every machine), draws and swaps. Closing
/// the window ends the run with the application-quit step; --frames, --seconds, --levels
/// and --autoplay end it the same way. Returns 1 when no window or GL context can be had
/// (one log line says why), when the data does not load or the screenshot cannot be
/// written; else 0.
int RunWindowed(const Options& options);

/// --preview FILE: opens the level (--level, else the saved one) headless, lets it set up
/// its route and enemies in its first frames, writes its top view (LevelPreview) and exits:
/// 0 when written, 1 when the data does not load, the level never appears or the file
/// cannot be written, 2 for a bad --level.
int RunPreview(const Options& options);

}  // namespace app
