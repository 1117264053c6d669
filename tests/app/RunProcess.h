// Runs the real splashrush binary for end-to-end tests.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace testing_support {

struct ProcessResult {
  int exitCode = -1;
  std::string out;  // stdout only; stderr goes to err
  std::string err;
};

inline std::string BinaryPath() { return SPLASHRUSH_BINARY; }
inline std::string SourceDir() { return SPLASHRUSH_SOURCE_DIR; }

/// Runs a shell command line; stdout and stderr are captured apart.
inline ProcessResult RunCommand(const std::string& commandLine) {
  ProcessResult r;
  std::string errFile = std::filesystem::temp_directory_path() / ("splashrush-err-" + std::to_string(::getpid()) + ".txt");
  std::string cmd = commandLine + " 2>'" + errFile + "'";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
  int status = ::pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (FILE* f = fopen(errFile.c_str(), "r")) {
    while ((n = fread(buf.data(), 1, buf.size(), f)) > 0) r.err.append(buf.data(), n);
    fclose(f);
  }
  std::filesystem::remove(errFile);
  return r;
}

/// Runs the binary with args (shell-quoted by the caller where needed).
inline ProcessResult RunSplashrush(const std::string& args) { return RunCommand("'" + BinaryPath() + "' " + args); }

/// Whether xvfb-run (packages xvfb and xauth) is on the PATH.
inline bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

/// Runs the binary in a window on a private virtual X server (xvfb-run picks a free display).
inline ProcessResult RunSplashrushInXvfb(const std::string& args) {
  return RunCommand("xvfb-run -a -s '-screen 0 1280x1024x24' '" + BinaryPath() + "' " + args);
}

/// A fresh temporary folder, removed when the object goes.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "splashrush-test-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// Copies the shipped data folder to `to` with a campaign of the one level `scene` (of the
/// given LevelType). False when the copy's Startup.json has no level list to rewrite.
inline bool CopyDataWithCampaignOf(const std::filesystem::path& to, const std::string& scene,
                                   const std::string& levelType = "Nothing") {
  namespace fs = std::filesystem;
  fs::copy(fs::path(SourceDir()) / "data", to, fs::copy_options::recursive);
  const fs::path startup = to / "scenes" / "Startup.json";
  std::stringstream text;
  text << std::ifstream(startup).rdbuf();
  const std::regex list(R"("levels": \[[^\]]*\])");
  if (!std::regex_search(text.str(), list)) return false;
  std::ofstream(startup) << std::regex_replace(
      text.str(), list, R"("levels": [ { "Name": ")" + scene + R"(", "LevelType": ")" + levelType + R"(" } ])");
  return true;
}

}  // namespace testing_support
