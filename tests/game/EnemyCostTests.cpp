// What a shipped ragdoll enemy costs: standing far from the player it is dormant (its limbs
// kinematic, asleep, following the animation, its joints out of the solver), and it turns
// fully physical, without a jump, when the player comes close, when it is hit and when a
// blast pushes it. Its joints hold their limits with the few solver iterations a standing
// ragdoll gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ShippedEnemyTest.h"
#include "enemies/EnemyBodyPart.h"
#include "enemies/EnemyRagdoll.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "packages/ragdoll/RagdollController.h"
#include "weapons/Bullet.h"

namespace {

using namespace game;
using engine::CharacterJoint;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;
using packages::RagdollController;

class EnemyCostTest : public game_testing::ShippedEnemyTest {
 protected:
  void SetUp() override {
    ShippedEnemyTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(SpawnRagdollEnemy(enemy, ragdoll));
    player = world().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    for (const auto& m : ragdoll->muscles) {
      limbs.push_back(m.limb.get());
      if (auto* j = m.limb->GetComponent<CharacterJoint>()) joints.push_back(j);
    }
    ASSERT_EQ(limbs.size(), 11u);
    ASSERT_EQ(joints.size(), 10u);
  }

  /// Every limb kinematic and asleep and every joint out of the solver; or every limb
  /// dynamic and every joint solved.
  bool Dormant() const {
    for (Rigidbody* l : limbs)
      if (!l->isKinematic() || !l->IsSleeping()) return false;
    for (CharacterJoint* j : joints)
      if (j->isActive()) return false;
    return ragdoll->isDormant();
  }
  bool Physical() const {
    for (Rigidbody* l : limbs)
      if (l->isKinematic()) return false;
    for (CharacterJoint* j : joints)
      if (!j->isActive()) return false;
    return !ragdoll->isDormant();
  }
  Rigidbody* Limb(const char* name) const {
    return enemy->transform().Find(std::string("Ragdoll/") + name)->gameObject().GetComponent<Rigidbody>();
  }
  /// Steps n frames and returns the largest change, within one frame, of any limb's offset
  /// from the animated bone it follows, m: a jump shows there, the animation's own motion
  /// does not.
  float LargestFrameJump(int n) {
    auto offsets = [&] {
      std::vector<Vector3> out;
      for (const auto& m : ragdoll->muscles) out.push_back(m.limb->transform().position() - m.target->position());
      return out;
    };
    float largest = 0;
    std::vector<Vector3> was = offsets();
    for (int f = 0; f < n; ++f) {
      Frames(1);
      const std::vector<Vector3> now = offsets();
      for (size_t i = 0; i < now.size(); ++i) largest = std::max(largest, (now[i] - was[i]).magnitude());
      was = now;
    }
    return largest;
  }
  void PlayerAt(float distance) { player->transform().SetPosition(enemy->transform().position() + Vector3{0, 0, -distance}); }

  EnemyRagdoll* enemy = nullptr;
  RagdollController* ragdoll = nullptr;
  GameObject* player = nullptr;
  std::vector<Rigidbody*> limbs;
  std::vector<CharacterJoint*> joints;
};

TEST_F(EnemyCostTest, AFarEnemyIsDormantAndWakesWhenThePlayerComesInRange) {
  Frames(30);
  EXPECT_EQ(enemy->state, EnemyState::Idle);
  ASSERT_TRUE(Dormant());
  // Dormant limbs still sit on the animated pose.
  for (const auto& m : ragdoll->muscles)
    EXPECT_LT((m.limb->transform().position() - m.target->position()).magnitude(), 1e-3f) << m.limb->gameObject().name;

  PlayerAt(enemy->physicalDistance + 1);
  Frames(3);
  EXPECT_TRUE(Dormant()) << "still beyond the distance (and idle)";
  PlayerAt(enemy->physicalDistance - 1);
  Frames(2);
  EXPECT_TRUE(Physical());
  EXPECT_NE(enemy->state, EnemyState::Idle) << "it chases the player";
}

TEST_F(EnemyCostTest, ABulletWakesAFarEnemyAndItSleepsAgainOnceLeftAlone) {
  Frames(30);
  ASSERT_TRUE(Dormant());
  GameObject* bulletTemplate = Data().Template("bullets/PistolBullet");
  ASSERT_NE(bulletTemplate, nullptr);
  const Vector3 chest = Limb("Spine")->transform().position() + Vector3{0, 0.2f, 0};
  GameObject* shot = world().Instantiate(*bulletTemplate, chest + Vector3{0, 0, -4}, engine::Quaternion::identity());
  shot->GetComponent<Bullet>()->SetDirection({0, 0, 1});
  const Vector3 spineBefore = Limb("Spine")->transform().position();
  ASSERT_TRUE(FramesUntil([&] { return enemy->Health < 100; }, 30));
  EXPECT_TRUE(Physical());
  Frames(8);
  EXPECT_GT(Limb("Spine")->transform().position().z - spineBefore.z, 0.02f) << "the push lands";

  // Back to Idle after the flinch, undisturbed for two seconds: dormant again.
  ASSERT_TRUE(FramesUntil([&] { return Dormant(); }, 300));
  EXPECT_EQ(enemy->state, EnemyState::Idle);
}

TEST_F(EnemyCostTest, ABlastPushOnADormantLimbWakesTheBodyAndLands) {
  Frames(30);
  ASSERT_TRUE(Dormant());
  Rigidbody* arm = Limb("UpperArmL");
  arm->AddExplosionForce(6, arm->worldCenterOfMass() + Vector3{1, 0, 0}, 3, engine::ForceMode::VelocityChange);
  EXPECT_FALSE(ragdoll->isDormant()) << "at once";
  for (Rigidbody* l : limbs) EXPECT_FALSE(l->isKinematic()) << l->gameObject().name;
  EXPECT_LT(arm->velocity().x, -1.0f) << "and the push is not lost";
  Frames(1);
  EXPECT_TRUE(Physical());
}

TEST_F(EnemyCostTest, LimbsDoNotJumpWhenTheEnemyGoesDormantOrWakes) {
  // Threatening and physical, the limbs hang a little off the animated pose.
  enemy->physicalDistance = 1e6f;
  enemy->SetState(EnemyState::Threat);
  Frames(20);
  ASSERT_TRUE(Physical());
  float hanging = 0;
  for (const auto& m : ragdoll->muscles)
    hanging = std::max(hanging, (m.limb->transform().position() - m.target->position()).magnitude());
  ASSERT_GT(hanging, 0.01f) << "an offset a jump would show";

  enemy->physicalDistance = 0;  // the player is out of range: dormant from the next step
  const float goingDormant = LargestFrameJump(20);
  ASSERT_TRUE(Dormant());
  enemy->physicalDistance = 1e6f;  // and in range again
  const float waking = LargestFrameJump(20);
  ASSERT_TRUE(Physical());
  EXPECT_LT(goingDormant, 0.3f * hanging) << "the limbs glide onto the pose";
  EXPECT_LT(waking, 0.3f * hanging) << "the limbs start from where they are";
}

// The joints of a standing enemy get few solver iterations; hard pushes on single limbs must
// still leave every joint within its limits (a stop carrying a body gives a few degrees).
TEST_F(EnemyCostTest, AStandingEnemysJointsHoldTheirLimitsWithFewIterations) {
  struct Push {
    const char* limb;
    Vector3 velocity;  // m/s, at once
  } const pushes[] = {
      {"Head", {0, 0, 8}},       {"Head", {6, 3, 0}},       {"Spine", {0, 0, -8}},      {"UpperArmL", {-8, 4, 0}},
      {"LowerArmR", {6, 8, 3}}, {"UpperLegL", {0, 0, 9}},  {"LowerLegR", {-5, 0, -7}}, {"Pelvis", {0, 6, 6}},
  };
  // Attacking, it stands swinging its arms and never leaves the spot.
  enemy->physicalDistance = 1e6f;
  enemy->AttackTime = 1e6f;
  enemy->SetState(EnemyState::Attack);
  Frames(10);
  for (const Push& p : pushes) {
    ASSERT_TRUE(Physical()) << p.limb;
    for (CharacterJoint* j : joints) EXPECT_EQ(j->solverIterations(), RagdollController::kStandingIterations);
    Limb(p.limb)->AddForce(p.velocity, engine::ForceMode::VelocityChange);
    float worst = 0;
    for (int i = 0; i < 40; ++i) {
      Frames(1);
      for (CharacterJoint* j : joints) {
        const Vector3 a = j->angles();
        worst = std::max({worst, j->twistLowLimit - a.x, a.x - j->twistHighLimit, std::abs(a.y) - j->swing1Limit,
                          std::abs(a.z) - j->swing2Limit});
      }
    }
    EXPECT_LT(worst, 5.0f) << p.limb << " pushed " << p.velocity.x << ", " << p.velocity.y << ", " << p.velocity.z;
  }
}

// Corpses, knocked over in any direction, come to rest lying down and then cost nothing:
// every limb asleep, and no body left standing on its head.
TEST_F(EnemyCostTest, ADeadEnemyComesToRestLyingAndFallsAsleep) {
  struct Blast {
    const char* name;
    Vector3 direction;
    float force;
  } const blasts[] = {{"no push", {0, 0, 1}, 0},   {"forward", {0, 0, -1}, 4}, {"backward", {0, 0, 1}, 4},
                      {"sideways", {1, 0, 0}, 6},  {"up", {0.2f, 1, 0}, 8},    {"hard forward", {0, 0.3f, -1}, 10}};
  GameObject* tmpl = Data().Template("enemies/Ragdoll");
  ASSERT_NE(tmpl, nullptr);
  std::vector<EnemyRagdoll*> corpses;
  float x = -12;
  for (size_t i = 0; i < std::size(blasts); ++i) {
    GameObject* o = world().Instantiate(*tmpl, {x, 0, 100}, engine::Quaternion::Euler(0, 180, 0));
    x += 4;
    corpses.push_back(o->GetComponent<EnemyRagdoll>());
  }
  Frames(30);
  for (size_t i = 0; i < corpses.size(); ++i) {
    corpses[i]->GetHitAllBody(1000, blasts[i].direction, blasts[i].force);
  }
  Frames(600);
  for (size_t i = 0; i < corpses.size(); ++i) {
    EnemyRagdoll& e = *corpses[i];
    ASSERT_EQ(e.state, EnemyState::Die) << blasts[i].name;
    auto height = [&](const char* limb) { return e.transform().Find(std::string("Ragdoll/") + limb)->position().y; };
    EXPECT_LT(height("Pelvis"), 0.4f) << blasts[i].name;
    EXPECT_LT(height("Head"), 0.4f) << blasts[i].name << ": not resting on its head";
    EXPECT_LT(height("Spine"), 0.45f) << blasts[i].name;
    for (const auto& m : e.ragdollController->muscles)
      EXPECT_TRUE(m.limb->IsSleeping()) << blasts[i].name << ": " << m.limb->gameObject().name;
  }
}

// A corpse lying still settles, and a shot still moves it; one that falls out of the world
// is settled down there instead of falling for ever.
TEST_F(EnemyCostTest, ACorpseSettlesAndAShotStillMovesIt) {
  Frames(30);
  enemy->GetHitAllBody(1000, {0, 0, 1}, 3);
  ASSERT_TRUE(FramesUntil([&] { return ragdoll->isSettled(); }, 600));
  ASSERT_EQ(enemy->state, EnemyState::Die);
  for (Rigidbody* l : limbs) EXPECT_TRUE(l->isKinematic() && l->IsSleeping()) << l->gameObject().name;

  Rigidbody* spine = Limb("Spine");
  const Vector3 before = spine->transform().position();
  enemy->GetHit(spine->GetComponentInChildren<EnemyBodyPart>(), {0, 0, 1}, 10, 4);
  Frames(10);
  EXPECT_FALSE(ragdoll->isSettled());
  EXPECT_GT(spine->transform().position().z - before.z, 0.05f) << "the push lands";
}

TEST_F(EnemyCostTest, ACorpseThatFallsOutOfTheWorldIsSettledThere) {
  GameObject* tmpl = Data().Template("enemies/Ragdoll");
  ASSERT_NE(tmpl, nullptr);
  GameObject* o = world().Instantiate(*tmpl, {0, Enemy::kFallOutHeight + 5, 500}, engine::Quaternion::identity());
  auto* corpse = o->GetComponent<EnemyRagdoll>();
  Frames(2);
  corpse->GetHitAllBody(1000, {0, 0, 1}, 0);
  ASSERT_TRUE(FramesUntil([&] { return corpse->ragdollController->isSettled(); }, 300));
  Rigidbody* pelvis = corpse->transform().Find("Ragdoll/Pelvis")->gameObject().GetComponent<Rigidbody>();
  const float height = pelvis->transform().position().y;
  EXPECT_LE(height, Enemy::kFallOutHeight + 0.5f);
  Frames(60);
  EXPECT_EQ(pelvis->transform().position().y, height) << "it stays there";
}

// Beyond animateDistance a dormant enemy in place holds its pose: its animator pauses and
// its limbs stay put; nearer, it animates again from where it stopped.
TEST_F(EnemyCostTest, AFarDormantEnemyHoldsItsPoseUntilThePlayerComesCloser) {
  PlayerAt(enemy->animateDistance + 5);
  Frames(30);
  ASSERT_TRUE(Dormant());
  EXPECT_FALSE(enemy->animator->enabled());
  std::vector<Vector3> held;
  for (Rigidbody* l : limbs) held.push_back(l->transform().position());
  Frames(20);
  for (size_t i = 0; i < limbs.size(); ++i)
    EXPECT_EQ(limbs[i]->transform().position(), held[i]) << limbs[i]->gameObject().name;

  PlayerAt(enemy->animateDistance - 5);
  Frames(2);
  EXPECT_TRUE(enemy->animator->enabled());
  EXPECT_TRUE(Dormant()) << "still beyond the physical distance";
  EXPECT_LT(LargestFrameJump(10), 0.01f) << "it moves on from the held pose";
}

}  // namespace
