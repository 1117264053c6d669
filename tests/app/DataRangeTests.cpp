// Values out of the ranges play relies on: --validate's checks report each one with its
// file and path (the object's, or for a load error the JSON path), on a copy of the
// shipped data with one value changed at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RunProcess.h"
#include "app/Registration.h"
#include "engine/data/Validator.h"

namespace {

namespace fs = std::filesystem;
using testing_support::SourceDir;
using testing_support::TempDir;

struct Case {
  const char* file;  // in the data folder
  const char* from;  // text of the shipped file
  const char* to;
  const char* reported;  // "path: message" of one problem in file
};

class DataRangeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    app::RegisterAllComponents();
    data_ = new TempDir;
    fs::copy(fs::path(SourceDir()) / "data", data_->path(), fs::copy_options::recursive);
  }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }

  static std::string Read(const fs::path& p) {
    std::ifstream f(p);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  /// The validator's lines for c.file after the edit; the file is restored afterwards.
  static std::vector<std::string> ValidateEdited(const Case& c) {
    const fs::path path = data_->path() / c.file;
    const std::string shipped = Read(path);
    std::string text = shipped;
    const size_t at = text.find(c.from);
    EXPECT_NE(at, std::string::npos) << c.file << " no longer holds " << c.from;
    if (at == std::string::npos) return {};
    std::ofstream(path) << text.replace(at, std::string(c.from).size(), c.to);
    const fs::path file(c.file);
    const std::string folder = file.begin()->string();
    const std::string name = fs::relative(file, folder).replace_extension().generic_string();
    std::vector<std::string> lines = engine::Validator::RunFile(engine::DataPaths(data_->path()), folder, name).Lines();
    std::ofstream(path) << shipped;
    return lines;
  }

  static inline TempDir* data_ = nullptr;
};

TEST_F(DataRangeTest, ShippedFilesPassUnchanged) {
  for (const char* file : {"scenes/Startup.json", "scenes/Level04.json", "scenes/Boss02.json", "templates/CameraRig.json"}) {
    const Case unchanged{file, "{", "{", ""};
    EXPECT_EQ(ValidateEdited(unchanged), std::vector<std::string>{}) << file;
  }
}

TEST_F(DataRangeTest, EachValueOutOfRangeIsReportedWithFileAndPath) {
  const Case cases[] = {
      // Engine components. A particle pool that size does not fit in memory; a loop that
      // short never ends a frame.
      {"templates/traps/MinigunTower.json", R"("maxParticles": 8)", R"("maxParticles": 1000000000)",
       "/MinigunTower/Turret/Guns/Muzzle: ParticleSystem maxParticles 1000000000 must be 0-100000"},
      {"templates/traps/MinigunTower.json", R"("loop": true, "playOnAwake": false,)",
       R"("loop": true, "duration": 1e-7, "playOnAwake": false,)",
       "/MinigunTower/Turret/Guns/Muzzle: ParticleSystem duration 1e-07 must be 0 or at least 0.001 when it loops"},
      {"scenes/Level04.json", R"({"type": "SphereCollider", "isTrigger": true, "radius": 0.6})",
       R"({"type": "SphereCollider", "isTrigger": true, "radius": 0})", "SphereCollider radius 0 must be above 0"},
      {"templates/traps/GiantTrap.json", R"({"type": "CapsuleCollider", "radius": 0.5, "height": 2})",
       R"({"type": "CapsuleCollider", "radius": 0.5, "height": -2})", "CapsuleCollider height -2 must be at least 0"},
      {"scenes/Level04.json", R"({"type": "Rigidbody", "isKinematic": true, "useGravity": false})",
       R"({"type": "Rigidbody", "isKinematic": true, "useGravity": false, "mass": 0, "drag": -1})",
       "Rigidbody mass 0 must be above 0"},
      {"templates/CameraRig.json", R"("nearClipPlane": 0.3)", R"("nearClipPlane": 0)",
       "Camera nearClipPlane 0 must be above 0"},
      // Past a float's range it is a load error, at its JSON path.
      {"templates/CameraRig.json", R"("fieldOfView": 60)", R"("fieldOfView": 1e39)",
       "fieldOfView: number 1e+39 is out of range (at most 3.4e38 either way)"},
      // Weapons and bullets: a huge burst spawns for ever, a bullet that never moves stays.
      {"templates/weapons/Bazooka.json", R"("bulletsPerShot": 1,)", R"("bulletsPerShot": 1000000,)",
       "/Bazooka: Weapon bulletsPerShot 1000000 must be 0-100"},
      {"templates/bullets/Rocket.json", R"("speed": 30,)", R"("speed": 0,)", "/Rocket: Bullet speed 0 must be above 0"},
      {"templates/traps/SoldierTrap.json", R"("bulletsPerShot": 3,)", R"("bulletsPerShot": -3,)",
       "/SoldierTrap: TriggerSoldierTrap bulletsPerShot -3 must be 0-100"},
      {"templates/traps/MinigunTowerBullet.json", R"("speed": 25,)", R"("speed": -25,)",
       "MinigunBullet speed -25 must be above 0"},
      {"templates/traps/TrapBullet.json", R"("lifeTime": 3)", R"("lifeTime": 0)", "TrapBullet lifeTime 0 must be above 0"},
      // Enemies.
      {"templates/enemies/Plain.json", R"("Health": 100,)", R"("Health": 0,)", "Enemy Health 0 must be above 0"},
      {"templates/enemies/Ragdoll.json", R"("WalkSpeed": 2,)", R"("WalkSpeed": -2,)",
       "EnemyRagdoll WalkSpeed -2 must be at least 0"},
      {"templates/enemies/Ragdoll.json", R"("AttackTime": 2.5)", R"("AttackTime": 2.5, "animateDistance": -1)",
       "EnemyRagdoll animateDistance -1 must be at least 0"},
      {"templates/enemies/BigBoss.json", R"("life": 20)", R"("life": -1)", "/BigBoss: EnemyBigBoss life -1 must be above 0"},
      {"scenes/Boss02.json", R"("reachTime": 4,)", R"("reachTime": -4,)",
       "EnemyBigBossWaypoint reachTime -4 must be at least 0"},
      // Traps.
      {"templates/enemies/BossSlam.json", R"("radius": 8,)", R"("radius": 0,)", "TriggerExplosion radius 0 must be above 0"},
      {"templates/enemies/BossSlam.json", R"({"type": "TriggerCameraShaker", "timer": 0.6,)",
       R"({"type": "TriggerCameraShaker", "timer": -0.6,)", "TriggerCameraShaker timer -0.6 must be at least 0"},
      {"templates/traps/ExplosiveBarrel.json", R"("radius": 5,)", R"("radius": -5,)",
       "/ExplosiveBarrel: ZodoziBarrelTrap radius -5 must be above 0"},
      // Paint.
      {"templates/level/Settings.json", R"("paintStartRadius": 0.45,)", R"("paintStartRadius": 0,)",
       "ProjectSettings paintStartRadius 0 must be above 0"},
      {"templates/traps/ExplosionTrap.json", R"("hitsToPaint": 3,)", R"("hitsToPaint": 0,)",
       "/ExplosionTrap: PaintableTrapShader hitsToPaint 0 must be above 0"},
      // The game manager: a negative or huge time scale.
      {"scenes/Startup.json", R"({ "type": "GameManager",)", R"({ "type": "GameManager", "timeSpeed": 1000,)",
       "/GameManager: GameManager timeSpeed 1000 must be 0-100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.to);
    const std::vector<std::string> lines = ValidateEdited(c);
    bool found = false;
    for (const std::string& line : lines)
      found |= line.rfind(std::string(c.file) + ": ", 0) == 0 && line.find(c.reported) != std::string::npos;
    EXPECT_TRUE(found) << "wanted: " << c.reported << "\ngot:\n" << testing::PrintToString(lines);
  }
}

}  // namespace
