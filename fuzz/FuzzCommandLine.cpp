// Fuzz target: the command line of the splashrush binary, one argument per line of the
// input. Parsing must give options or one error message, never a crash or an exception;
// options that parse keep the limits the runners' frame arithmetic relies on.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != '\n') {
      arg.push_back(static_cast<char>(data[i]));
    } else {
      args.push_back(arg);
      arg.clear();
    }
  }
  if (!arg.empty()) args.push_back(arg);
  app::ParseResult r = app::ParseCommandLine(args);
  if (!r.error.empty()) return 0;
  const app::Options& o = r.options;
  // The runners divide by fps and count seconds × fps frames in an int64_t.
  const bool framesFit = o.seconds * o.fps < 9e18;
  if (!std::isfinite(o.seconds) || o.seconds < 0 || o.fps <= 0 || !framesFit || !std::isfinite(o.stallSeconds) ||
      o.stallSeconds < 0 || o.levels == 0 || o.levels < -1)
    std::abort();
  return 0;
}
