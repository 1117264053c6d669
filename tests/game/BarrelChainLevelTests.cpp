// The shipped level scenes/Level06.json ("Barrel chain") in a test world: the barrel on the
// quay knocks its two brutes down without killing them, its chain of red crates kills the
// crew, and the brutes, left alone, lie and then stand up again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "ShippedData.h"
#include "enemies/Enemy.h"
#include "engine/core/GameObject.h"
#include "packages/vcam/RegisterVcam.h"
#include "traps/ZodoziBarrelTrap.h"

namespace {

using namespace game;

class BarrelChainLevelTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    packages::RegisterVcamComponents();  // the scene's camera rig
    data_ = std::make_unique<game_testing::ShippedData>(world());
    game_testing::MakePrefabs(world());
    ASSERT_TRUE(data_->LoadScene("Level06"));
    Frames(2);
  }
  void TearDown() override {
    data_.reset();
    GameTest::TearDown();
  }

  Enemy* EnemyNamed(const std::string& name) {
    engine::GameObject* o = engine::GameObject::Find("Level/LevelCore/Enemies/" + name);
    return o ? o->GetComponent<Enemy>() : nullptr;
  }

 private:
  std::unique_ptr<game_testing::ShippedData> data_;
};

TEST_F(BarrelChainLevelTest, TheBarrelKnocksTheBrutesDownAndTheyStandUpWhileItsChainKillsTheCrew) {
  engine::GameObject* barrelObject = engine::GameObject::Find("Level/LevelCore/Platforms/Barrel0");
  ASSERT_NE(barrelObject, nullptr);
  auto* barrel = barrelObject->GetComponent<ZodoziBarrelTrap>();
  ASSERT_NE(barrel, nullptr);
  std::vector<Enemy*> brutes, crew;
  for (const char* name : {"Brute0", "Brute1"}) brutes.push_back(EnemyNamed(name));
  for (const char* name : {"Crew0", "Crew1", "Crew2", "Crew3"}) crew.push_back(EnemyNamed(name));
  for (Enemy* e : brutes) ASSERT_NE(e, nullptr);
  for (Enemy* e : crew) ASSERT_NE(e, nullptr);
  for (Enemy* e : brutes) ASSERT_EQ(e->state, EnemyState::Idle) << e->gameObject().name;

  // Lit as by a bullet; nobody shoots afterwards, so nothing cuts the brutes' rest short.
  barrel->activated = true;
  std::vector<std::vector<EnemyState>> seen(brutes.size());
  auto record = [&] {
    for (size_t i = 0; i < brutes.size(); ++i)
      if (seen[i].empty() || seen[i].back() != brutes[i]->state) seen[i].push_back(brutes[i]->state);
  };
  auto allStood = [&] {
    record();
    for (Enemy* e : brutes)
      if (e->state != EnemyState::StandUp) return false;
    return true;
  };
  ASSERT_TRUE(FramesUntil(allStood, 60 * 10)) << "brutes' states (EnemyState values): "
                                              << static_cast<int>(brutes[0]->state) << ", "
                                              << static_cast<int>(brutes[1]->state);

  for (size_t i = 0; i < brutes.size(); ++i) {
    const std::string& name = brutes[i]->gameObject().name;
    EXPECT_EQ(seen[i], (std::vector<EnemyState>{EnemyState::Idle, EnemyState::Fall, EnemyState::StandUp})) << name;
    // The barrel's one strike and nothing else: no crate or fuse blast reached them.
    EXPECT_FLOAT_EQ(brutes[i]->Health, 100) << name;
  }
  for (Enemy* e : crew) EXPECT_EQ(e->state, EnemyState::Die) << e->gameObject().name;
}

}  // namespace
