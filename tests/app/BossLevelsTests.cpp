// The boss levels played end to end by the real binary, each alone in the campaign of a
// data copy: autoplay wakes the tower, the boss falls and the level is won; a hero who
// never shoots loses with the boss alive; and a level without a boss reports none.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "RunProcess.h"

namespace {

using testing_support::RunSplashrush;
using testing_support::TempDir;

struct BossRun {
  const char* scene;
  const char* mode;    // --autoplay MODE
  const char* result;  // the level's outcome
  const char* boss;    // the report's "boss", or nullptr: no such key
};

std::ostream& operator<<(std::ostream& o, const BossRun& r) { return o << r.scene << " " << r.mode; }

class BossLevelRun : public testing::TestWithParam<BossRun> {
 protected:
  // The shipped data with the one level as the whole campaign; a fresh account starts it.
  void SetUp() override {
    ASSERT_TRUE(testing_support::CopyDataWithCampaignOf(data_.path(), GetParam().scene, "Boss"))
        << "the campaign list was not found";
  }

  TempDir data_, prefs_;
};

TEST_P(BossLevelRun, ReportsTheOutcomeAndTheBoss) {
  const BossRun& run = GetParam();
  auto r = RunSplashrush(std::string("--headless --autoplay ") + run.mode + " --levels 1 --data '" +
                         data_.path().string() + "' --prefs '" + prefs_.path().string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  nlohmann::json line;
  std::istringstream lines(r.out);
  for (std::string text; std::getline(lines, text);)
    if (!text.empty() && text.front() == '{') line = nlohmann::json::parse(text);
  ASSERT_TRUE(line.is_object()) << "no summary line:\n" << r.out;
  EXPECT_EQ(line["scene"], run.scene);
  EXPECT_EQ(line["result"], run.result);
  if (run.boss)
    EXPECT_EQ(line.value("boss", "(none)"), run.boss);
  else
    EXPECT_FALSE(line.contains("boss")) << line.dump();
  // The boss's death is no kill: a win still needs the ordinary enemies shot.
  if (std::string(run.result) == "win") {
    EXPECT_GE(line["kills"].get<int>(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, BossLevelRun,
                         testing::Values(BossRun{"Boss01", "tap", "win", "dead"}, BossRun{"Boss01", "idle", "lose", "alive"},
                                         BossRun{"Boss02", "tap", "win", "dead"}, BossRun{"Boss02", "idle", "lose", "alive"},
                                         BossRun{"Level01", "tap", "win", nullptr}),
                         [](const testing::TestParamInfo<BossRun>& info) {
                           return std::string(info.param.scene) + "_" + info.param.mode;
                         });

}  // namespace
