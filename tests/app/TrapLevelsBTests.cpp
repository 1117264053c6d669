// The trap levels "The wall" and "The giant", each played by the real binary from a data copy
// whose campaign holds only that level: autoplay wins by waking traps, standing still loses.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>

#include "RunProcess.h"

namespace {

using testing_support::RunSplashrush;
using testing_support::SourceDir;
using testing_support::TempDir;
namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  std::ifstream f(p);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A copy of the shipped data whose campaign is the one level, at index 0.
void CopyDataWithOnlyLevel(const fs::path& to, const std::string& level) {
  // The target folder already exists, so the recursive copy puts the contents of data straight
  // into it and Startup.json lands at scenes/Startup.json.
  fs::copy(fs::path(SourceDir()) / "data", to, fs::copy_options::recursive);
  const fs::path startup = to / "scenes" / "Startup.json";
  const std::string text = ReadText(startup);
  // The class [^\]]* stops at the first closing bracket, so the match covers the whole list only
  // while no level entry holds an array.
  const std::regex list(R"("levels": \[[^\]]*\])");
  ASSERT_TRUE(std::regex_search(text, list)) << "Startup.json has no levels list";
  // The temporary stream closes at the end of this statement, so the new text is on disk before
  // the binary starts.
  std::ofstream(startup) << std::regex_replace(
      text, list, R"("levels": [ { "Name": ")" + level + R"(", "LevelType": "Nothing" } ])");
}

struct Play {
  nlohmann::json line;
  std::string log;
};

// Each call makes its own data and prefs folders, so the idle run cannot inherit progress saved by
// the winning run. Both folders last until the return, by which time RunCommand has waited for the
// process to end.
Play PlayOnce(const std::string& level, const std::string& mode) {
  TempDir data, prefs;
  CopyDataWithOnlyLevel(data.path(), level);
  auto r = RunSplashrush("--headless --seconds 90 --levels 1 --autoplay " + mode + " --data '" +
                         data.path().string() + "' --prefs '" + prefs.path().string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Play play;
  play.log = r.err;
  // With no output, line stays a JSON null. The callers' is_object() checks then fail and print
  // the log, where parsing an empty string would throw.
  if (r.out.empty()) return play;
  // Only the first line is parsed; if there is no newline, find gives npos and substr takes the
  // whole output.
  play.line = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
  return play;
}

struct LevelCase {
  const char* scene;
  int trapsAtLeast;
};

class TrapLevelsB : public testing::TestWithParam<LevelCase> {};

TEST_P(TrapLevelsB, AutoplayWinsByWakingTrapsAndIdleLoses) {
  const LevelCase& c = GetParam();
  const Play won = PlayOnce(c.scene, "tap");
  ASSERT_TRUE(won.line.is_object()) << won.log;
  EXPECT_EQ(won.line["scene"], c.scene);
  EXPECT_EQ(won.line["result"], "win") << won.line.dump();
  EXPECT_GE(won.line["traps"].get<int>(), c.trapsAtLeast) << won.line.dump();
  EXPECT_GE(won.line["kills"].get<int>(), 1);
  if (std::string(c.scene) == "Level07") {
    EXPECT_NE(won.log.find("\"TheWall\" breaks"), std::string::npos) << "the wall never broke";
  }

  const Play idle = PlayOnce(c.scene, "idle");
  ASSERT_TRUE(idle.line.is_object()) << idle.log;
  EXPECT_EQ(idle.line["result"], "lose") << idle.line.dump();
}

INSTANTIATE_TEST_SUITE_P(Levels, TrapLevelsB, testing::Values(LevelCase{"Level07", 2}, LevelCase{"Level08", 2}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
