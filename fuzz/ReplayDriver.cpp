// The fuzz driver for builds without libFuzzer (g++, the sanitizer build): runs a target on
// every corpus file as it is, then on seeded mutations of them (Mutator.h), within an
// iteration and a time budget. Exits 1 on an exception leaving the target or an input that
// runs longer than the timeout; a crash or a sanitizer report ends the process itself.
// Before dying it names the input and writes it to a file, so the failure can be replayed:
//
//   fuzz_data_loader --corpus data/scenes --iterations 200 --seconds 20 --seed 1
//   fuzz_data_loader --replay fuzz-failure-data_loader.bin
//
// Mutation i of a run with seed S uses the seed S * 1000003 + i: the same run, the same inputs.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "FuzzTarget.h"
#include "Mutator.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Settings {
  std::vector<std::string> corpus;  // files or folders (searched recursively)
  std::string extension;            // folders: only files ending so ("" for all)
  long iterations = 100;
  double seconds = 30;              // budget for the mutations (the corpus always runs whole)
  double timeout = 30;              // one input longer than this is a hang
  uint64_t seed = 1;
  long only = -1;                   // run just this mutation
  std::string replay;               // run just this file
  std::string failureFile;          // where the failing input goes
};

// What the crash handlers and the watchdog report; set before every input.
std::string gInput;
char gDescription[512];
std::string gFailureFile;
std::atomic<int64_t> gStartedNs{-1};  // -1: no input running

int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// Async-signal-safe: only write(2) and open(2).
void WriteFailure(const char* what) {
  auto say = [](const char* s) { [[maybe_unused]] auto n = write(2, s, strlen(s)); };
  say("\nfuzz: ");
  say(what);
  say(" on ");
  say(gDescription);
  int fd = open(gFailureFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    [[maybe_unused]] auto n = write(fd, gInput.data(), gInput.size());
    close(fd);
    say("; input written to ");
    say(gFailureFile.c_str());
    say(" (run again with --replay FILE)");
  }
  say("\n");
}

extern "C" void OnFatalSignal(int sig) {
  WriteFailure(sig == SIGABRT ? "abort" : "crash (fatal signal)");
  signal(sig, SIG_DFL);
  raise(sig);
}

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_set_death_callback(void (*callback)());
#endif

void InstallCrashReports() {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer keeps its own handlers of the crash signals (and so its report) and calls
  // this as it dies; it leaves aborts alone.
  __sanitizer_set_death_callback([] { WriteFailure("sanitizer report"); });
  signal(SIGABRT, OnFatalSignal);
#else
  // On a stack of its own, so that a stack overflow is reported too.
  static std::vector<char> handlerStack(1 << 16);
  stack_t ss{};
  ss.ss_sp = handlerStack.data();
  ss.ss_size = handlerStack.size();
  sigaltstack(&ss, nullptr);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  action.sa_flags = SA_ONSTACK;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &action, nullptr);
#endif
}

void StartWatchdog(double timeoutSeconds) {
  std::thread([timeoutSeconds] {
    const auto limit = static_cast<int64_t>(timeoutSeconds * 1e9);
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      int64_t started = gStartedNs.load();
      if (started >= 0 && NowNs() - started > limit) {
        WriteFailure("hang (the input ran longer than the timeout)");
        _exit(1);
      }
    }
  }).detach();
}

bool RunOne(const std::string& input, const std::string& description) {
  gInput = input;
  std::snprintf(gDescription, sizeof gDescription, "%s", description.c_str());
  gStartedNs = NowNs();
  try {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(gInput.data()), gInput.size());
  } catch (const std::exception& e) {
    WriteFailure((std::string("uncaught exception \"") + e.what() + "\"").c_str());
    return false;
  } catch (...) {
    WriteFailure("uncaught exception of an unknown type");
    return false;
  }
  gStartedNs = -1;
  return true;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<fs::path> CorpusFiles(const Settings& s) {
  std::vector<fs::path> files;
  for (const std::string& entry : s.corpus) {
    if (fs::is_regular_file(entry)) {
      files.emplace_back(entry);
      continue;
    }
    std::vector<fs::path> found;
    for (const auto& f : fs::recursive_directory_iterator(entry))
      if (f.is_regular_file() && (s.extension.empty() || f.path().extension() == s.extension)) found.push_back(f.path());
    std::sort(found.begin(), found.end());  // directory order differs between machines
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

bool ParseArgs(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
      return argv[++i];
    };
    if (a == "--corpus") s.corpus.push_back(value());
    else if (a == "--ext") s.extension = value();
    else if (a == "--iterations") s.iterations = std::stol(value());
    else if (a == "--seconds") s.seconds = std::stod(value());
    else if (a == "--timeout") s.timeout = std::stod(value());
    else if (a == "--seed") s.seed = std::stoull(value());
    else if (a == "--only") s.only = std::stol(value());
    else if (a == "--replay") s.replay = value();
    else if (a == "--failure-file") s.failureFile = value();
    else throw std::invalid_argument("unknown argument " + a);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  try {
    ParseArgs(argc, argv, s);
  } catch (const std::exception& e) {
    std::cerr << "usage: " << argv[0]
              << " [--corpus FILE_OR_DIR]... [--ext .json] [--iterations N] [--seconds S] [--timeout S] [--seed S]"
                 " [--only I] [--replay FILE] [--failure-file FILE]\n("
              << e.what() << ")\n";
    return 2;
  }
  const std::string name = fs::path(argv[0]).filename().string();
  gFailureFile = s.failureFile.empty() ? "fuzz-failure-" + name + ".bin" : s.failureFile;
  InstallCrashReports();
  StartWatchdog(s.timeout);

  if (!s.replay.empty()) return RunOne(ReadFile(s.replay), s.replay) ? 0 : 1;

  std::vector<fs::path> files = CorpusFiles(s);
  if (files.empty()) {
    std::cerr << name << ": the corpus is empty\n";
    return 2;
  }
  std::vector<std::string> corpus;
  for (const fs::path& f : files) corpus.push_back(ReadFile(f));

  const auto start = Clock::now();
  if (s.only < 0)
    for (size_t i = 0; i < corpus.size(); ++i)
      if (!RunOne(corpus[i], "corpus file " + files[i].string())) return 1;
  const auto mutationsStart = Clock::now();
  long ran = 0;
  for (long i = s.only < 0 ? 0 : s.only; i < (s.only < 0 ? s.iterations : s.only + 1); ++i) {
    if (s.only < 0 && std::chrono::duration<double>(Clock::now() - mutationsStart).count() > s.seconds) break;
    const uint64_t seed = s.seed * 1000003u + static_cast<uint64_t>(i);
    const size_t from = static_cast<size_t>(seed % corpus.size());
    std::string description = "mutation " + std::to_string(i) + " (--seed " + std::to_string(s.seed) + " --only " +
                              std::to_string(i) + ") of " + files[from].string();
    if (!RunOne(fuzz::Mutate(corpus[from], seed), description)) return 1;
    ++ran;
  }
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  std::cout << name << ": " << corpus.size() << " corpus files and " << ran << " of " << s.iterations
            << " mutations (seed " << s.seed << ") in " << took << " s, no failure\n";
  return 0;
}
