// The trap levels played end to end by the real binary, each alone in the campaign of a
// data copy: autoplay wins by waking its traps, and a hero who never shoots is overrun.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "RunProcess.h"

namespace {

using testing_support::RunSplashrush;
using testing_support::SourceDir;
using testing_support::TempDir;
namespace fs = std::filesystem;

struct TrapLevel {
  const char* scene;
  int traps;  // traps the level is built around, woken on the way to a win
};

std::ostream& operator<<(std::ostream& o, const TrapLevel& l) { return o << l.scene; }

// A copy of the shipped data whose campaign is the one level, and an account at its start.
class TrapLevelRun : public testing::TestWithParam<TrapLevel> {
 protected:
  void SetUp() override {
    fs::copy(fs::path(SourceDir()) / "data", data_.path(), fs::copy_options::recursive);
    const fs::path startup = data_.path() / "scenes" / "Startup.json";
    std::stringstream text;
    text << std::ifstream(startup).rdbuf();
    const std::string campaign = std::string(R"("levels": [ { "Name": ")") + GetParam().scene +
                                 R"(", "LevelType": "Nothing" } ])";
    const std::string rewritten = std::regex_replace(text.str(), std::regex(R"("levels": \[[^\]]*\])"), campaign);
    ASSERT_NE(rewritten, text.str()) << "the campaign list was not found";
    std::ofstream(startup) << rewritten;
  }

  nlohmann::json Play(const char* mode) {
    auto r = RunSplashrush(std::string("--headless --autoplay ") + mode + " --levels 1 --data '" +
                           data_.path().string() + "' --prefs '" + prefs_.path().string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line.front() == '{') return nlohmann::json::parse(line);
    ADD_FAILURE() << "no summary line:\n" << r.out;
    return {};
  }

  TempDir data_, prefs_;
};

TEST_P(TrapLevelRun, AutoplayWinsByWakingItsTraps) {
  nlohmann::json line = Play("tap");
  ASSERT_TRUE(line.is_object());
  EXPECT_EQ(line["scene"], GetParam().scene);
  EXPECT_EQ(line["result"], "win");
  EXPECT_GE(line["traps"].get<int>(), GetParam().traps);
  EXPECT_GE(line["kills"].get<int>(), 1);
}

TEST_P(TrapLevelRun, AHeroWhoNeverShootsLoses) {
  nlohmann::json line = Play("idle");
  ASSERT_TRUE(line.is_object());
  EXPECT_EQ(line["result"], "lose");
  EXPECT_EQ(line["kills"], 0);
  EXPECT_EQ(line["traps"], 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, TrapLevelRun, testing::Values(TrapLevel{"Level05", 2}, TrapLevel{"Level06", 2}),
                         [](const testing::TestParamInfo<TrapLevel>& info) { return std::string(info.param.scene); });

}  // namespace
