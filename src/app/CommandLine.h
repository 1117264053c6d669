// The command line of the splashrush binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool help = false;
  bool headless = false;
  bool validate = false;
  bool demo = false;          // headless demo of the sample scene (what ./play runs without a display)
  std::string scene;          // empty: the start-up scene
  double seconds = 0;         // 0: until the game quits (headless: the demo length)
  int64_t frames = -1;        // -1: not limited by a frame count
  uint64_t seed = 1;
  int fps = 60;               // headless frame rate (fixed frame time 1/fps)
  std::string dataDir;        // empty: the data folder shipped with the binary
  std::string prefsDir;       // empty: the per-user data folder
  std::string logLevel = "info";
  std::string autoplay;       // "": off; "tap": taps start and next; "idle": taps only those
  int levels = -1;            // stop after this many finished levels (-1: no limit)
  std::string level;          // --level: a list index ("0", "4") or a level's scene name; empty: the saved one
  double stallSeconds = 120;  // headless: end with exit 1 after a level made no progress this long (game time); 0: never
  std::string analyticsUrl;   // collector for the analytics queue; empty: keep events queued
  int windowWidth = 540;      // window size in window units (portrait phone by default)
  int windowHeight = 960;
  std::string screenshot;     // windowed: write frame --frames N (default kScreenshotFrames) as PNG, then exit
  bool stats = false;         // windowed: frame and draw-call figures on stderr once a second
  std::string preview;        // write a top view of the level (--level, else the saved one) as PNG, then exit
};

/// The frame a --screenshot without --frames captures (one second at 60 frames per second).
inline constexpr int64_t kScreenshotFrames = 60;

struct ParseResult {
  Options options;
  std::string error;  // non-empty: the message to print; exit code 2
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
/// The --help text (every flag, one line each).
std::string HelpText();

}  // namespace app
