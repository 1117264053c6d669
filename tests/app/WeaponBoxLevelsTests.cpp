// Shipped levels played end to end by the real binary, each alone in the campaign of a data
// copy: the weapon level's hero changes weapon at its box on the way to the win, and the
// blade level's pendulum cuts its crate while autoplay runs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "RunProcess.h"

namespace {

using testing_support::CopyDataWithCampaignOf;
using testing_support::RunSplashrush;
using testing_support::TempDir;

struct LevelRun {
  nlohmann::json summary;
  std::string log;  // what the run wrote to stderr
};

LevelRun Autoplay(const std::string& scene, const std::string& levelType) {
  TempDir data, prefs;
  EXPECT_TRUE(CopyDataWithCampaignOf(data.path(), scene, levelType)) << "the campaign list was not found";
  auto r = RunSplashrush("--headless --autoplay --levels 1 --data '" + data.path().string() + "' --prefs '" +
                         prefs.path().string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line.front() == '{') return {nlohmann::json::parse(line), r.err};
  ADD_FAILURE() << "no summary line:\n" << r.out;
  return {nlohmann::json::object(), r.err};
}

TEST(WeaponBoxLevels, TheWeaponLevelsHeroTakesTheMinigunFromItsBoxAndWins) {
  LevelRun run = Autoplay("Level02", "Weapon");
  EXPECT_EQ(run.summary.value("result", ""), "win");
  const size_t start = run.log.find("now holds a Shotgun");  // the level's start weapon
  const size_t box = run.log.find("now holds a Minigun");
  ASSERT_NE(start, std::string::npos) << run.log;
  ASSERT_NE(box, std::string::npos) << run.log;
  EXPECT_LT(start, box);
  EXPECT_EQ(run.log.find("now holds a", box + 1), std::string::npos) << "one box, one change";
}

TEST(WeaponBoxLevels, TheBladeLevelsPendulumCutsItsCrateAndTheLevelIsWon) {
  LevelRun run = Autoplay("Level08", "Nothing");
  EXPECT_EQ(run.summary.value("result", ""), "win");
  EXPECT_NE(run.log.find("WeaponSlicer on 'Edge' cut 'BladeCrate' in two"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("not cut"), std::string::npos) << run.log;
}

}  // namespace
