// A target that fails on purpose, so the tests see the replay driver report each kind of
// finding: an input "throw" throws, "hang" never returns, "crash" aborts.
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input == "throw") throw std::runtime_error("thrown on purpose");
  if (input == "hang")
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (input == "crash") std::abort();
  return 0;
}
