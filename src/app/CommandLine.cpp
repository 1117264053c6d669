/*
 * Turns the argument strings into an Options value, or into one error message, and builds the help
 * text. Both jobs read the same table, Flags(), so a new option needs one new row there and
 * parsing and help follow. ParseCommandLine splits an argument into name and value, finds the row
 * and hands the value to its apply function, which checks and stores it. Parsing stops at the
 * first error, and the options set up to then stay in the result, so a caller has to look at error
 * before using them.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace app {
namespace {

// One row of the option table. The name is stored without its dashes; value doubles as the
// placeholder shown in the help and in the message for a missing value.
struct Flag {
  const char* name;
  const char* value;  // nullptr: takes no value
  const char* help;
  bool optionalValue;  // the value may be left out (then "")
  std::function<std::string(Options&, const std::string&)> apply;  // returns an error or ""
};

// The whole string must be the number: from_chars skips no spaces and takes no plus sign, and the
// end check turns down "60fps". In that last case out already holds 60 although the result is
// false, so callers must not use out after a failure.
template <class T>
bool ParseInteger(const std::string& s, T& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

// A scene name as data files spell asset names: letters, digits, "_-. /", not starting
// with "-" (a negative index is no name).
bool IsLevelName(const std::string& s) {
  if (s.empty() || s.size() > 100 || s[0] == '-') return false;
  // The parameter is unsigned char because isalnum is undefined for the negative values a plain
  // char can have.
  return std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ' ' || c == '/';
  });
}

// Here stod throws when there is no number or it is out of range, hence the catch. It also reads
// "inf" and "nan", which isfinite turns down, and stops early on "5s", which the length check
// catches. As in ParseInteger, out may be changed even when the result is false.
bool ParseNumber(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

/// An argument as an error message quotes it: cut short, so a huge one is not echoed back.
std::string Quoted(const std::string& arg) {
  constexpr size_t kShown = 60;
  return "'" + (arg.size() <= kShown ? arg : arg.substr(0, kShown) + "...") + "'";
}

// Takes the flag without dashes: for fps and the value 0 it gives "--fps: expected a whole number
// 1-1000, got '0'".
std::string Expected(const char* flag, const char* what, const std::string& got) {
  return std::string("--") + flag + ": expected " + what + ", got " + Quoted(got);
}

// Limits that keep the frame arithmetic in range: seconds × fps must fit the frame count.
constexpr double kMaxSeconds = 1e7;  // about 115 days
// Bounds both the index of --level and the count of --levels. The error texts of those rows spell
// the number out, so change them together.
constexpr int64_t kMaxLevels = 1000000;

/// Whether url is http(s)://HOST[:PORT][/PATH] with a plausible host and a port 1-65535.
bool IsCollectorUrl(const std::string& url) {
  // A search with rfind at position 0 is a starts-with test. The result, 7 or 8, is the length of
  // the scheme and so the place where the host begins.
  size_t rest = url.rfind("http://", 0) == 0 ? 7 : url.rfind("https://", 0) == 0 ? 8 : std::string::npos;
  if (rest == std::string::npos) return false;
  const size_t slash = url.find('/', rest);
  const std::string authority = url.substr(rest, slash == std::string::npos ? std::string::npos : slash - rest);
  const size_t colon = authority.rfind(':');
  // Without a colon the position is npos, and substr then returns the whole authority as the host.
  const std::string host = authority.substr(0, colon);
  if (host.empty() || host.size() > 253) return false;
  // This also turns down a user name before the host, an IPv6 address in brackets, and a second
  // colon, since the split at the last colon leaves the first one in the host.
  for (char c : host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
  if (colon == std::string::npos) return true;
  int port = 0;
  // A colon with nothing after it fails here, because ParseInteger takes no empty string.
  return ParseInteger(authority.substr(colon + 1), port) && port >= 1 && port <= 65535;
}

// The table is built on the first call and then kept, so pointers to its rows stay valid. Most
// numeric rows parse straight into the option and test the range afterwards, so a rejected value
// can remain in Options beside the error.
const std::vector<Flag>& Flags() {
  static const std::vector<Flag> flags = {
      {"help", nullptr, "print this help and exit", false,
       [](Options& o, const std::string&) { o.help = true; return std::string(); }},
      {"headless", nullptr, "run without a window or sound device, with a fixed frame time", false,
       [](Options& o, const std::string&) { o.headless = true; return std::string(); }},
      {"demo", nullptr, "headless demo: plays the first levels by itself (what ./play runs without a display)", false,
       [](Options& o, const std::string&) { o.demo = true; o.headless = true; return std::string(); }},
      {"validate", nullptr, "check every data file, list the problems, exit 1 if there are any", false,
       [](Options& o, const std::string&) { o.validate = true; return std::string(); }},
      {"scene", "NAME", "open scenes/NAME.json instead of the start-up scene", false,
       [](Options& o, const std::string& v) {
         // An empty value can still arrive, from "--scene=" with nothing after the sign.
         if (v.empty()) return Expected("scene", "a scene name", v);
         o.scene = v;
         return std::string();
       }},
      {"seconds", "T", "stop after T seconds (of game time headless, of real time in a window)", false,
       [](Options& o, const std::string& v) {
         if (!ParseNumber(v, o.seconds) || o.seconds <= 0) return Expected("seconds", "a positive number", v);
         if (o.seconds > kMaxSeconds) return Expected("seconds", "at most 10000000 (about 115 days)", v);
         return std::string();
       }},
      {"frames", "N", "stop after N frames", false,
       [](Options& o, const std::string& v) {
         // Zero passes here; only together with --screenshot is it refused, at the end of
         // ParseCommandLine.
         if (!ParseInteger(v, o.frames) || o.frames < 0) return Expected("frames", "a whole number >= 0", v);
         return std::string();
       }},
      {"seed", "S", "seed of the random source (default 1); same seed and input, same game", false,
       [](Options& o, const std::string& v) {
         if (!ParseInteger(v, o.seed)) return Expected("seed", "a whole number >= 0", v);
         return std::string();
       }},
      {"fps", "N", "frames per second of the fixed frame time of headless and --screenshot runs (default 60)", false,
       [](Options& o, const std::string& v) {
         if (!ParseInteger(v, o.fps) || o.fps < 1 || o.fps > 1000) return Expected("fps", "a whole number 1-1000", v);
         return std::string();
       }},
      {"data", "DIR", "data folder (default: the one shipped with the game)", false,
       [](Options& o, const std::string& v) {
         if (v.empty()) return Expected("data", "a folder", v);
         o.dataDir = v;
         return std::string();
       }},
      {"prefs", "DIR", "folder for the saved account, the log and other user data", false,
       [](Options& o, const std::string& v) {
         if (v.empty()) return Expected("prefs", "a folder", v);
         o.prefsDir = v;
         return std::string();
       }},
      {"autoplay", "[MODE]",
       "play by itself: tap start, shoot a trap among enemies or the nearest enemy (else paint the ground ahead), wake a "
       "boss's tower, tap next (MODE tap, the default); idle never shoots", true,
       [](Options& o, const std::string& v) {
         // Both a bare "--autoplay" and "--autoplay=" arrive as the empty string and mean tap.
         if (v.empty() || v == "tap") {
           o.autoplay = "tap";
         } else if (v == "idle") {
           o.autoplay = "idle";
         } else {
           return Expected("autoplay", "tap or idle", v);
         }
         return std::string();
       }},
      {"level", "N",
       "start at campaign level N (an index from 0, or a level's scene name); the account moves there, past the "
       "end of the list a random level is played",
       false,
       [](Options& o, const std::string& v) {
         int index = 0;
         const bool isIndex = ParseInteger(v, index);
         // Text that parses fully as an integer is judged only as an index, so "-3" fails on its
         // range. Anything else, such as "12a", has to pass as a scene name.
         if (isIndex ? (index < 0 || index > kMaxLevels) : !IsLevelName(v))
           return Expected("level", "an index 0-1000000 or a level's scene name", v);
         // Keeps the text as given, so whoever reads the option has to tell an index from a name
         // again.
         o.level = v;
         return std::string();
       }},
      {"levels", "K", "stop after K finished levels", false,
       [](Options& o, const std::string& v) {
         if (!ParseInteger(v, o.levels) || o.levels < 1 || o.levels > kMaxLevels)
           return Expected("levels", "a whole number 1-1000000", v);
         return std::string();
       }},
      {"stall-seconds", "T",
       "headless: end the run (exit 1) when the level in play makes no progress for T seconds of game time (default 120; 0: never)",
       false,
       [](Options& o, const std::string& v) {
         // Unlike --seconds, zero is accepted, since it switches the check off.
         if (!ParseNumber(v, o.stallSeconds) || o.stallSeconds < 0 || o.stallSeconds > kMaxSeconds)
           return Expected("stall-seconds", "a number 0-10000000", v);
         return std::string();
       }},
      {"analytics-url", "URL", "send the analytics queue to this HTTP collector (http://host:port/path)", false,
       [](Options& o, const std::string& v) {
         if (!IsCollectorUrl(v))
           return Expected("analytics-url", "an http:// or https:// address such as http://host:8080/events", v);
         o.analyticsUrl = v;
         return std::string();
       }},
      {"window", "WxH", "window size, e.g. 1080x1350 (default 540x960, portrait)", false,
       [](Options& o, const std::string& v) {
         // Splits at the first x: "1080x1350" gives 1080 and 1350, while "540x960x2" fails because
         // "960x2" is not a whole number. The sizes go into locals first, so a bad height leaves
         // no half-set window size.
         auto x = v.find_first_of("xX");
         int w = 0, h = 0;
         if (x == std::string::npos || !ParseInteger(v.substr(0, x), w) || !ParseInteger(v.substr(x + 1), h) ||
             w < 1 || h < 1 || w > 16384 || h > 16384)
           return Expected("window", "a size WxH such as 540x960 (1-16384 each)", v);
         o.windowWidth = w;
         o.windowHeight = h;
         return std::string();
       }},
      {"screenshot", "FILE",
       "write frame N (--frames N, default 60) as a PNG and exit; fixed frame time as with --fps", false,
       [](Options& o, const std::string& v) {
         if (v.empty()) return Expected("screenshot", "a file name", v);
         o.screenshot = v;
         return std::string();
       }},
      {"preview", "FILE",
       "write a top view of the level (--level N, else the saved one) as a PNG and exit: ground, route, "
       "enemies, traps, coins",
       false,
       [](Options& o, const std::string& v) {
         if (v.empty()) return Expected("preview", "a file name", v);
         o.preview = v;
         return std::string();
       }},
      {"stats", nullptr, "print frame rate and draw calls to stderr once a second (window)", false,
       [](Options& o, const std::string&) { o.stats = true; return std::string(); }},
      {"log-level", "LEVEL", "debug, info, warning or error (default info)", false,
       [](Options& o, const std::string& v) {
         // The comparison is exact, so "Info" is refused.
         if (v != "debug" && v != "info" && v != "warning" && v != "error")
           return Expected("log-level", "debug, info, warning or error", v);
         o.logLevel = v;
         return std::string();
       }},
  };
  return flags;
}

}  // namespace

// Expects the arguments without the program name, since the first element is already read as an
// option. When an option is repeated, the later value replaces the earlier one. A help flag does
// not end the parsing, so a mistake after it is still reported.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h") {
      r.options.help = true;
      continue;
    }
    // Values are consumed together with their option further down, so whatever gets here without
    // two dashes belongs to no option.
    if (arg.rfind("--", 0) != 0) {
      r.error = "unexpected argument " + Quoted(arg) + " (see --help)";
      return r;
    }
    std::string name = arg.substr(2);
    // The optional keeps "--scene", which has no value yet, apart from "--scene=", whose value is
    // empty.
    std::optional<std::string> value;
    // Only the first equals sign splits, so "--prefs=a=b" names the folder "a=b".
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const Flag* flag = nullptr;
    for (const Flag& f : Flags())
      if (name == f.name) flag = &f;
    if (!flag) {
      r.error = "unknown option " + Quoted("--" + name) + " (see --help)";
      return r;
    }
    if (!flag->value && value) {
      r.error = "--" + name + " takes no value";
      return r;
    }
    // When the next argument is another option, value stays unset and i stays put, so the loop
    // handles that option in its next turn.
    if (flag->value && !value && flag->optionalValue) {
      // An optional value is the next argument unless that is another option.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) value = args[++i];
    } else if (flag->value && !value) {
      if (i + 1 >= args.size()) {
        r.error = "--" + name + " needs a value " + flag->value;
        return r;
      }
      // "--prefs --autoplay" is a forgotten value, not a folder named "--autoplay".
      if (args[i + 1].rfind("--", 0) == 0) {
        r.error = "--" + name + " needs a value " + flag->value + ", got the option " + Quoted(args[i + 1]);
        return r;
      }
      // Moving i on keeps the loop from reading the value as an argument of its own. A single dash
      // is let through, so "--frames -5" gets the message about the range. A value that does begin
      // with two dashes can be given after an equals sign.
      value = args[++i];
    }
    // Options without a value also get the empty string, which their apply functions ignore.
    std::string error = flag->apply(r.options, value.value_or(""));
    if (!error.empty()) {
      r.error = error;
      return r;
    }
  }
  // Flags that only make sense together.
  if (!r.options.screenshot.empty() && r.options.headless && !r.options.help)
    r.error = "--screenshot needs a window: leave out --headless and --demo";
  else if (!r.options.screenshot.empty() && r.options.frames == 0)
    r.error = "--screenshot: --frames must be at least 1 (the frame to capture)";
  return r;
}

std::string HelpText() {
  std::string s =
      "splashrush: a touch-controlled action game\n\n"
      "usage: splashrush [options]\n\n"
      "options:\n";
  for (const Flag& f : Flags()) {
    std::string left = std::string("  --") + f.name + (f.value ? std::string(" ") + f.value : "");
    // Pads the left column to 22 characters, or to two spaces past a longer entry. "--seed S" with
    // its indent has 10 characters and is filled up to 22; "--analytics-url URL" has 21 and
    // becomes 23, so its help starts one column further right. The explicit size_t is needed
    // because max cannot deduce one type from a size_t and an int.
    left.resize(std::max<size_t>(left.size() + 2, 22), ' ');
    s += left + f.help + "\n";
  }
  s += "\nexit codes: 0 done, 1 failed (bad data, scene not loaded, no window or GL context), 2 bad command line\n";
  return s;
}

}  // namespace app
