// splashrush: entry point. Parses the command line and hands over to a runner.
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"

#if defined(__SANITIZE_ADDRESS__)
// libdbus, which SDL's X11 video starts, keeps its connection data until dbus_shutdown(),
// which SDL 2.26 never calls: a library's global state, not a leak of the game's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << "splashrush: " << parsed.error << '\n';
    return 2;
  }
  const app::Options& options = parsed.options;
  if (options.help) {
    std::cout << app::HelpText();
    return 0;
  }
  if (options.validate) return app::RunValidate(options);
  if (!options.preview.empty()) return app::RunPreview(options);
  if (options.headless) return app::RunHeadless(options);
  return app::RunWindowed(options);
}
