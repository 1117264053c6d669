// End-to-end runs of the real binary: headless summary, data validation, exit codes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "RunProcess.h"

namespace {

using testing_support::BinaryPath;
using testing_support::RunCommand;
using testing_support::RunSplashrush;
using testing_support::SourceDir;
using testing_support::TempDir;
namespace fs = std::filesystem;

TEST(Binary, HeadlessRunPrintsOneJsonSummary) {
  TempDir prefs;
  auto r = RunSplashrush("--headless --scene Sample --seconds 2 --seed 7 --prefs '" + prefs.path().string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Exactly one line on stdout, and it is the summary; logs went to stderr.
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  auto summary = nlohmann::json::parse(r.out);
  EXPECT_EQ(summary["scene"], "Sample");
  EXPECT_EQ(summary["frames"], 120);
  EXPECT_NEAR(summary["seconds"].get<double>(), 2.0, 1e-6);
  EXPECT_EQ(summary["seed"], 7);
  EXPECT_GT(summary["objects"].get<int>(), 0);
}

TEST(Binary, BadCommandLineExitsWithTwo) {
  for (const char* args : {"--no-such-flag", "--seconds nope", "--fps"}) {
    auto r = RunSplashrush(args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_NE(r.err.find("splashrush: "), std::string::npos) << r.err;
  }
}

TEST(Binary, MissingSceneFailsCleanly) {
  TempDir prefs;
  auto r = RunSplashrush("--headless --scene NoSuchScene --seconds 1 --prefs '" + prefs.path().string() + "'");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("NoSuchScene"), std::string::npos) << r.err;
}

TEST(Binary, ValidatePassesOnShippedData) {
  auto r = RunSplashrush("--validate");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

TEST(Binary, ValidateNamesFileAndPathOfABrokenCopy) {
  TempDir data;
  fs::copy(fs::path(SourceDir()) / "data", data.path(), fs::copy_options::recursive);
  {
    std::ofstream f(data.path() / "scenes" / "Sample.json");
    f << R"({ "objects": [ { "name": "A" }, { "name": "B", "layer": "NoSuchLayer" } ] })";
  }
  auto r = RunSplashrush("--validate --data '" + data.path().string() + "'");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("scenes/Sample.json: /objects/1/layer: "), std::string::npos) << r.out;
}

std::vector<nlohmann::json> JsonLines(const std::string& text) {
  std::vector<nlohmann::json> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(nlohmann::json::parse(text.substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A text edit of a copied data file, and the problem the validator must report for it.
struct DataEdit {
  const char* file;
  const char* from;
  const char* to;
  const char* reported;
};

// Applies the edits to a copy of the shipped data, validates it and returns the output;
// every edit must be reported.
std::string ExpectValidatorReports(const std::vector<DataEdit>& edits) {
  TempDir data;
  fs::copy(fs::path(SourceDir()) / "data", data.path(), fs::copy_options::recursive);
  for (const DataEdit& e : edits) {
    const fs::path path = data.path() / e.file;
    std::string text = ReadFile(path);
    const size_t at = text.find(e.from);
    EXPECT_NE(at, std::string::npos) << e.file << " no longer holds " << e.from;
    if (at == std::string::npos) continue;
    text.replace(at, std::string(e.from).size(), e.to);
    std::ofstream(path) << text;
  }
  auto r = RunSplashrush("--validate --data '" + data.path().string() + "'");
  EXPECT_EQ(r.exitCode, 1);
  for (const DataEdit& e : edits) EXPECT_NE(r.out.find(e.reported), std::string::npos) << e.reported << "\n" << r.out;
  return r.out;
}

// Broken paint set-ups that load but cannot paint: each is reported with its file and object.
TEST(Binary, ValidateReportsPaintDataThatCannotPaint) {
  const std::string out = ExpectValidatorReports({
      {"templates/paint/PaintExplosionSphere.json", R"("children": [ { "name": "Front" }, { "name": "Back" } ])",
       R"("children": [ { "name": "Front" } ])",
       "templates/paint/PaintExplosionSphere.json: /PaintExplosionSphere: paint explosion has 1 child, needs two"},
      {"templates/paint/PaintExplosionDecalPaintCustom.json", R"("paintShapes": ["SplatBlob1", "SplatBlob2", )",
       R"("paintShapes": [)", "2 paintShapes"},
      {"scenes/Startup.json", R"(,
          "prefabParticlePaintExplosion": { "template": "paint/PaintSplash" })",
       "", "scenes/Startup.json: /PrefabManager: PrefabManager has no prefabParticlePaintExplosion"},
      {"templates/level/Settings.json", R"("paintLifetime": 0.15)", R"("paintLifetime": -1)",
       "ProjectSettings paintLifetime -1 s must be above 0"},
      {"templates/props/Platform.json", R"({"type": "PaintTrigger", "explosionType": "Decal"})",
       R"({"type": "PaintTrigger", "explosionType": "Decal", "customPaintStats": true, "paintLifetime": 0})",
       "PaintTrigger paintLifetime 0 s must be above 0"},
      {"templates/props/Platform.json", R"("group": 0, "slot": 0,)", R"("group": 7, "slot": 3,)", "group 7 is neither"},
  });
  EXPECT_NE(out.find("slot 3 does not exist"), std::string::npos) << out;
}

// Traps that load but cannot work as placed: each is reported with its file and object.
TEST(Binary, ValidateReportsTrapsThatCannotWork) {
  ExpectValidatorReports({
      {"templates/traps/SoldierTrap.json", R"("shootPoint": "Model/Hips/Spine/Gun/ShootPoint",)", "",
       "templates/traps/SoldierTrap.json: /SoldierTrap: TriggerSoldierTrap: no shootPoint: it fires no bullets"},
      {"templates/traps/GiantTrap.json", R"("explosion": "StrikePoint/Explosion",)", "",
       "/GiantTrap: TriggerTrapGiant: no explosion"},
      {"templates/traps/WolfTrap.json", R"({"type": "TrapsActivator", "hitsToActivate": 1,)",
       R"({"type": "TrapsActivator", "hitsToActivate": -2,)", "/WolfTrap: TrapsActivator: hitsToActivate -2 is below 0"},
      {"scenes/Level04.json", R"("template": "traps/ExplosionTrap", "name": "GasTrap0",)",
       R"("template": "traps/ExplosionTrap", "name": "GasTrap0", "children": [{"name": "Spare", "components": [{"type": "TrapsActivator"}]}],)",
       "scenes/Level04.json: /Level/LevelCore/Platforms/GasTrap0/Spare: TrapsActivator: no TrapPart below it"},
  });
}

// Boss-level pieces that load but cannot work as placed: each is reported with its file and
// object. A template's boss route and tower target are the level's, so only scenes miss them.
TEST(Binary, ValidateReportsBossLevelPiecesThatCannotWork) {
  const std::string out = ExpectValidatorReports({
      {"templates/enemies/BigBoss.json", R"("face": "Model/Hips/Spine/Head/Skull",)", "",
       "templates/enemies/BigBoss.json: /BigBoss: EnemyBigBoss: no face: its expression never changes"},
      {"templates/traps/MinigunTower.json", R"("shootParticles": "Turret/Guns/Muzzle",)", "",
       "templates/traps/MinigunTower.json: /MinigunTower: MinigunTower: no shootParticles (the muzzle): it fires nothing"},
      {"templates/enemies/EnemyExplosion.json", R"("explosionRadius": 6,)", R"("explosionRadius": 0,)",
       "/EnemyExplosion/Blast: EnemyExplosion: explosionRadius 0 must be above 0"},
      {"scenes/Level04.json", R"("template": "traps/ExplosionTrap", "name": "GasTrap0",)",
       R"("template": "traps/ExplosionTrap", "name": "GasTrap0", "children": [{"template": "enemies/BigBoss", "name": "Boss"}, {"template": "traps/MinigunTower", "name": "Tower"}, {"name": "Route"}, {"template": "enemies/BigBoss", "name": "Lost", "components": [{"type": "EnemyBigBoss", "waypointsParent": "Level/LevelCore/Platforms/GasTrap0/Route"}]}],)",
       // The face edit above reaches the placed copies too.
       "scenes/Level04.json: /Level/LevelCore/Platforms/GasTrap0/Boss: EnemyBigBoss: no face: its expression never "
       "changes; no waypointsParent: it stands where it was placed"},
  });
  for (const char* line :
       {"/GasTrap0/Tower: MinigunTowerController: no target: it never aims",
        "/GasTrap0/Lost: EnemyBigBoss: no face: its expression never changes; no stops under its waypointsParent"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_EQ(out.find("BigBoss.json: /BigBoss: EnemyBigBoss: no face: its expression never changes;"), std::string::npos);
}

// Scenes that load but would leave a run waiting for ever: each is reported.
TEST(Binary, ValidateReportsScenesThatCouldNeverEnd) {
  ExpectValidatorReports({
      {"scenes/Startup.json", R"({ "Name": "Level02", "LevelType": "Weapon" })",
       R"({ "Name": "", "LevelType": "Weapon" }, { "Name": "Level99" })",
       "scenes/Startup.json: /GameManager: GameManager levels/1 has no scene name"},
      {"scenes/Startup.json", R"({ "Name": "Level03", "LevelType": "Gift" })", R"({ "Name": "Level03", "LevelType": "Gift" })",
       "GameManager levels/2 names scene \"Level99\", which does not exist"},
      {"scenes/Level01.json", R"("objects": [)", R"("objects": [ {"name": "Again", "components": [{"type": "GameLevel"}]},)",
       "scenes/Level01.json: /Level: a second GameLevel (the first is on /Again)"},
      {"scenes/Level05.json", R"("wayPointType": "Run", "waitTime": 0.5})", R"("wayPointType": "Run", "waitTime": 1e9})",
       "Waypoint waitTime 1e+09 s must be 0-3600"},
      {"scenes/Level04.json", R"("name": "Waypoints",)", R"("name": "WayPoints",)",
       "scenes/Level04.json: /Level/LevelCore/WayPoints: LevelCore group \"WayPoints\" is not read by the level (did "
       "you mean \"Waypoints\"?)"},
  });
}

// --level opens a campaign level by index or by name, moving the saved account there; a
// name the campaign lacks ends the run at once with exit 2, the save untouched.
TEST(Binary, LevelFlagStartsAtAnIndexOrANamedLevel) {
  struct Case {
    const char* level;
    int exitCode;
    const char* scene;  // the level played, or what the error says
  };
  for (const Case& c : {Case{"2", 0, "Level03"}, Case{"Level01", 0, "Level01"},
                        Case{"Nowhere", 2, "--level Nowhere: the campaign has no level of that name"}}) {
    SCOPED_TRACE(c.level);
    TempDir prefs;
    auto r = RunSplashrush(std::string("--headless --autoplay --levels 1 --level ") + c.level + " --prefs '" +
                           prefs.path().string() + "'");
    ASSERT_EQ(r.exitCode, c.exitCode) << r.err;
    if (c.exitCode != 0) {
      EXPECT_NE(r.err.find(c.scene), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(prefs.path() / "prefs.json"));
      continue;
    }
    auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines[0]["scene"], c.scene);
    EXPECT_EQ(lines[0]["result"], "win");
  }
}

TEST(Binary, AutoplayWinsTwoLevelsAndKeepsAccountAndAnalytics) {
  TempDir prefs;
  auto r = RunSplashrush("--headless --autoplay --levels 2 --prefs '" + prefs.path().string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = JsonLines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(lines[i]["level"], i);
    EXPECT_EQ(lines[i]["result"], "win");
    EXPECT_EQ(lines[i]["scene"], i == 0 ? "Level01" : "Level02");
    EXPECT_GT(lines[i]["frames"].get<int>(), 60);
    EXPECT_NEAR(lines[i]["seconds"].get<double>(), lines[i]["frames"].get<int>() / 60.0, 0.05);
    EXPECT_GE(lines[i]["progress"].get<double>(), 0.8);
    EXPECT_GE(lines[i]["kills"].get<int>(), 1);  // the route waits for its enemies: they were shot
    EXPECT_TRUE(lines[i].contains("coins"));
  }
  // The account advanced twice and was saved; coins are the payouts.
  auto prefsJson = nlohmann::json::parse(ReadFile(prefs.path() / "prefs.json"));
  auto account = nlohmann::json::parse(prefsJson["save"].get<std::string>());
  EXPECT_EQ(account["level"], 2);
  EXPECT_EQ(account["coins"], lines[0]["coins"].get<int>() + lines[1]["coins"].get<int>());
  // Every level start and finish is queued on disk, one event per line.
  std::string queue = ReadFile(prefs.path() / "analytics-queue.jsonl");
  int starts = 0, wins = 0;
  for (const auto& e : JsonLines(queue)) {
    starts += e["name"] == "level_start";
    wins += e["name"] == "level_finish" && e["params"]["result"] == "win";
    EXPECT_TRUE(e.contains("id"));
  }
  EXPECT_EQ(wins, 2);
  EXPECT_EQ(starts, 3);  // the third level's start is reported when next is tapped
}

TEST(Binary, IdleAutoplayNeverShootsAndLosesToTheEnemy) {
  TempDir prefs;
  auto r = RunSplashrush("--headless --autoplay idle --levels 1 --prefs '" + prefs.path().string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = JsonLines(r.out);
  ASSERT_EQ(lines.size(), 1u) << r.out;
  EXPECT_EQ(lines[0]["result"], "lose");
  EXPECT_EQ(lines[0]["kills"], 0);
  EXPECT_EQ(lines[0]["coins"], 0);
}

TEST(Binary, ALevelThatCannotBeBuiltEndsTheRunWithExitOne) {
  // The enemy template names a limb that does not exist, so the first level cannot be built.
  TempDir data, prefs;
  fs::copy(fs::path(SourceDir()) / "data", data.path(), fs::copy_options::recursive);
  fs::path enemy = data.path() / "templates" / "enemies" / "Ragdoll.json";
  std::string text = ReadFile(enemy);
  size_t at = text.find("\"Ragdoll/Head\"");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 14, "\"Ragdoll/Hed\"");
  std::ofstream(enemy) << text;
  // Bounded: a run that waits for the level forever fails here instead of hanging.
  auto r = RunCommand("timeout 60 '" + BinaryPath() + "' --headless --autoplay --levels 1 --data '" +
                      data.path().string() + "' --prefs '" + prefs.path().string() + "'");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("Scene \"Level01\" not loaded"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Ragdoll/Hed"), std::string::npos) << r.err;
}

TEST(Binary, ALevelThatMakesNoProgressEndsTheRunWithExitOneAndSaysWhy) {
  // The first waypoint after the start waits for ever: the player stands still, nothing happens.
  TempDir data, prefs;
  fs::copy(fs::path(SourceDir()) / "data", data.path(), fs::copy_options::recursive);
  fs::path level = data.path() / "scenes" / "Level01.json";
  std::string text = ReadFile(level);
  const std::string w1 = R"({"type": "Waypoint", "wayPointType": "Run"})";
  size_t at = text.find(w1);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, w1.size(), R"({"type": "Waypoint", "wayPointType": "Run", "waitTime": 1000000000})");
  std::ofstream(level) << text;
  const std::string run = "timeout 60 '" + BinaryPath() + "' --headless --autoplay --levels 1 --data '" +
                          data.path().string() + "' --prefs '" + prefs.path().string() + "'";

  auto r = RunCommand(run + " --stall-seconds 5");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("Level 0 (scene \"Level01\") made no progress for 5 s of game time"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("waits for waypoint 1 (\"W1\") of 6, whose wait of 1e+09 s"), std::string::npos) << r.err;
  auto lines = JsonLines(r.out);
  ASSERT_EQ(lines.size(), 1u) << r.out;
  EXPECT_EQ(lines[0]["result"], "none");
  EXPECT_LT(lines[0]["seconds"].get<double>(), 60);

  // 0 turns the watch off: the run then lasts its --seconds.
  r = RunCommand(run + " --stall-seconds 0 --seconds 20");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("made no progress"), std::string::npos) << r.err;
}

// kill -9 at random moments of a run that saves after every level: whatever moment the
// kill lands on, the saved account stays readable and never goes back.
TEST(Binary, KillNineWhileSavingNeverLosesTheSave) {
  TempDir prefs;
  const fs::path file = prefs.path() / "prefs.json";
  std::mt19937 random(17);
  int savedLevel = 0;
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      const std::string binary = BinaryPath(), folder = prefs.path().string();
      ::execl(binary.c_str(), binary.c_str(), "--headless", "--autoplay", "--levels", "50", "--prefs", folder.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The first run is given until its first save (however fast this build is); then the
    // kills land at random before, between and during the saves of one level after another.
    for (int waited = 0; run == 0 && !fs::exists(file) && waited < 30000; waited += 5)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 400)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (!fs::exists(file)) continue;  // killed before its first save
    auto stored = nlohmann::json::parse(ReadFile(file), nullptr, false);
    ASSERT_TRUE(stored.is_object()) << ReadFile(file);
    if (!stored.contains("save")) continue;
    auto account = nlohmann::json::parse(stored["save"].get<std::string>(), nullptr, false);
    ASSERT_TRUE(account.is_object()) << stored["save"];
    EXPECT_GE(account["level"].get<int>(), savedLevel);
    savedLevel = account["level"].get<int>();
  }
  EXPECT_FALSE(fs::exists(prefs.path() / "prefs.json.corrupt"));
  EXPECT_GT(savedLevel, 0);  // some run got as far as a save
}

}  // namespace
