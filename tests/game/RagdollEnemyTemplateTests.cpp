// The shipped humanoid ragdoll enemy (templates/enemies/Ragdoll.json) on flat ground, far
// from the route so that it idles: standing and following its animation, collapsing when
// limp, getting up after a knock-down, and taking real bullets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ShippedEnemyTest.h"
#include "common/PrefabManager.h"
#include "enemies/EnemyBodyPart.h"
#include "enemies/EnemyRagdoll.h"
#include "engine/anim/Animator.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "packages/meshpaint/Paintable.h"
#include "packages/meshpaint/PaintableTexture.h"
#include "packages/ragdoll/RagdollController.h"
#include "weapons/Bullet.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// SetUp fills enemy and ragdoll, and the helpers measure the body from its limbs as they stand
// now. A reading therefore holds for the current frame only and has to be taken again after
// Frames.
class RagdollEnemyTemplateTest : public game_testing::ShippedEnemyTest {
 protected:
  void SetUp() override {
    ShippedEnemyTest::SetUp();
    // A fatal failure inside a helper only returns from that helper. The macro passes it on, so
    // that no test body runs with null pointers.
    ASSERT_NO_FATAL_FAILURE(SpawnRagdollEnemy(enemy, ragdoll));
  }

  // The name must be that of a limb under the enemy's Ragdoll child, since the lookup result is
  // dereferenced at once.
  Transform& Limb(const char* name) { return *enemy->transform().Find(std::string("Ragdoll/") + name); }
  float Height(const char* limb) { return Limb(limb).position().y; }
  /// The largest distance between a limb and the animated bone it follows, m.
  float WorstFollowError() {
    float worst = 0;
    for (const auto& m : ragdoll->muscles)
      worst = std::max(worst, (m.limb->transform().position() - m.target->position()).magnitude());
    return worst;
  }
  /// The largest amount, degrees, by which any joint is past one of its limits. A stop that
  /// carries the body's weight gives a few degrees.
  float WorstLimitExcess() {
    float worst = 0;
    for (const auto& m : ragdoll->muscles) {
      auto* j = m.limb->GetComponent<engine::CharacterJoint>();
      // Limbs without a joint, or with one switched off, have no limit to exceed.
      if (!j || !j->isActive()) continue;
      // The x angle is the twist, with separate low and high limits; y and z are swings, limited
      // equally both ways. With twist limits of -20 and 70, an angle of 75 gives 5. As worst
      // starts at 0, a body within its limits gives 0.
      Vector3 a = j->angles();
      worst = std::max({worst, j->twistLowLimit - a.x, a.x - j->twistHighLimit, std::abs(a.y) - j->swing1Limit,
                        std::abs(a.z) - j->swing2Limit});
    }
    return worst;
  }

  EnemyRagdoll* enemy = nullptr;
  packages::RagdollController* ragdoll = nullptr;
};

TEST_F(RagdollEnemyTemplateTest, StandsAndFollowsItsAnimation) {
  ASSERT_GE(enemy->headParts.size(), 1u);
  ASSERT_GE(enemy->pelvisParts.size(), 1u);
  Frames(120);
  EXPECT_EQ(enemy->state, EnemyState::Idle);
  EXPECT_NEAR(Height("Pelvis"), 1.0f, 0.08f);
  EXPECT_GT(Height("Head"), 1.45f);
  EXPECT_LT(WorstFollowError(), 0.08f);

  // Threat raises the fists: the forearms leave their resting height and the body keeps up.
  enemy->SetState(EnemyState::Threat);
  // The pose is measured after 50 frames, about 0.8 s. The bound on the follow error is wider here
  // than at rest, 0.12 m against 0.08 m.
  Frames(50);
  EXPECT_TRUE(enemy->animator->IsInState("Threat"));
  EXPECT_GT(Height("LowerArmL"), 1.25f);
  EXPECT_GT(Height("LowerArmR"), 1.25f);
  EXPECT_LT(WorstFollowError(), 0.12f);
  EXPECT_LT(WorstLimitExcess(), 5.0f);
}

TEST_F(RagdollEnemyTemplateTest, AKnockDownCollapsesTheBodyWithinItsJointsAndItGetsUpAgain) {
  Frames(30);
  enemy->GetHitAllBody(0, {0, 0, -1}, 3);
  EXPECT_EQ(enemy->state, EnemyState::Fall);
  // The worst value is kept over the whole fall, because a joint may pass its limit for a moment
  // and be back within it by the end.
  float worstExcess = 0;
  for (int i = 0; i < 150; ++i) {  // 2.5 s: limp, before the root moves under the body
    Frames(1);
    worstExcess = std::max(worstExcess, WorstLimitExcess());
  }
  // Standing, the head is above 1.45 m and the pelvis near 1 m, so these bounds tell a collapsed
  // body from one that merely sags.
  EXPECT_LT(Height("Head"), 0.6f);
  EXPECT_LT(Height("Pelvis"), 0.5f);
  EXPECT_LT(worstExcess, 5.0f);

  // Standing up starts at 5 s and the enemy threatens from 8 s.
  ASSERT_TRUE(FramesUntil([&] { return enemy->state == EnemyState::Threat; }, 400));
  // The wait above ends at the latest 150 + 400 = 550 frames after the hit, about 9.2 s, which
  // leaves room beyond the 8 s mark. Another half second passes before the standing body is
  // measured.
  Frames(30);
  EXPECT_GT(Height("Head"), 1.35f);
  EXPECT_GT(Height("Pelvis"), 0.85f);
  EXPECT_LT(WorstFollowError(), 0.15f);
}

TEST_F(RagdollEnemyTemplateTest, APistolBulletInTheHeadHurtsAndPushesTheHeadAlongItsFlight) {
  Frames(60);
  std::vector<std::string> errors;
  GameObject* bulletTemplate = Data().Template("bullets/PistolBullet");
  ASSERT_NE(bulletTemplate, nullptr);
  const Vector3 head = Limb("Head").position() + Vector3{0, 0.16f, 0};
  const Vector3 from = head + Vector3{0, 0, -4};  // in front of the enemy, which faces -z
  GameObject* shot = world().Instantiate(*bulletTemplate, from, engine::Quaternion::identity());
  shot->GetComponent<Bullet>()->SetDirection({0, 0, 1});
  // The shot exists already, but no frame has run since, so this is still the head's place before
  // the hit.
  const Vector3 restingHead = Limb("Head").position();
  // Kept to show that a head shot pushes the limb without changing the weights that hold the whole
  // body to its animation.
  const float pin = ragdoll->pinWeight(), muscle = ragdoll->muscleWeight();

  // Lost health is the sign that the bullet arrived. It has 30 frames, half a second, for 4 units,
  // so it must fly at 8 units a second or more.
  ASSERT_TRUE(FramesUntil([&] { return enemy->Health < 100; }, 30));
  EXPECT_TRUE(enemy->state == EnemyState::GetHit || enemy->state == EnemyState::Threat);
  // The push needs a few frames of physics to show as movement.
  Frames(8);
  Vector3 moved = Limb("Head").position() - restingHead;
  EXPECT_GT(moved.z, 0.03f) << "pushed along the flight";
  EXPECT_EQ(ragdoll->pinWeight(), pin);
  EXPECT_EQ(ragdoll->muscleWeight(), muscle);
}

TEST_F(RagdollEnemyTemplateTest, OneBodyModelShowsAndItsPiecesStayOnTheLimbs) {
  int shown = 0;
  for (const auto& model : enemy->enemyBodyModels) shown += model->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  Transform* torso = nullptr;
  for (const auto& model : enemy->enemyBodyModels)
    if (model->activeSelf()) torso = model->transform().Find("Torso");
  ASSERT_NE(torso, nullptr);
  // The offset is in world space and turns with the falling body, so only its length can be
  // compared later. That length stays the same as long as the piece is fixed to the spine.
  const Vector3 offset = torso->position() - Limb("Spine").position();
  enemy->GetHitAllBody(0, {1, 0, 0}, 3);
  Frames(120);
  const Vector3 now = torso->position() - Limb("Spine").position();
  EXPECT_NEAR(now.magnitude(), offset.magnitude(), 0.01f) << "the torso piece keeps its distance to the spine";
  // The enemy starts turned 180 degrees about y. More than 30 degrees away from that shows that
  // the piece tipped over with the body, which the distance alone would not.
  EXPECT_GT(engine::Quaternion::Angle(torso->rotation(), engine::Quaternion::Euler(0, 180, 0)), 30.0f) << "and lies with it";
}

TEST_F(RagdollEnemyTemplateTest, AShotSplashesPaintOnTheShownBodyModelUntilTheEnemyDies) {
  PrefabManager* prefabs = PrefabManager::Instanse();  // the test level's
  ASSERT_NE(prefabs, nullptr);
  // The templates must be in place before the shot, because the test swaps them in on the live
  // manager for the splash to use.
  prefabs->prefabPaintExplosionSphere = Data().Template("paint/PaintExplosionSphere");
  prefabs->prefabParticlePaintExplosion = Data().Template("paint/PaintSplash");
  GameObject* bulletTemplate = Data().Template("bullets/PistolBullet");
  ASSERT_NE(bulletTemplate, nullptr);
  Frames(60);
  // Also used on hidden models, so each body model needs a child named Torso; the result is null
  // only when that child has no paintable texture.
  auto torsoOf = [](GameObject& model) { return model.transform().Find("Torso")->gameObject().GetComponent<packages::PaintableTexture>(); };
  auto shoot = [&] {
    const Vector3 chest = Limb("Spine").position() + Vector3{0, 0.2f, 0};
    GameObject* shot = world().Instantiate(*bulletTemplate, chest + Vector3{0, 0, -4}, engine::Quaternion::identity());
    shot->GetComponent<Bullet>()->SetDirection({0, 0, 1});
  };

  shoot();
  ASSERT_TRUE(FramesUntil([&] { return enemy->Health < 100; }, 30));
  // Two more frames give the splash time to reach the texture after the hit itself.
  Frames(2);
  for (const auto& model : enemy->enemyBodyModels) {
    packages::PaintableTexture* torso = torsoOf(*model);
    ASSERT_NE(torso, nullptr) << model->name;
    if (model->activeSelf())
      EXPECT_GT(torso->paintedFraction(), 0.0f) << "the shown torso takes the splash";
    else
      EXPECT_FALSE(torso->isPrepared()) << model->name << " is hidden and costs nothing";
  }

  // Health is set directly, without a hit, so the enemy has to notice the zero itself in one of
  // the next frames.
  enemy->Health = 0;
  ASSERT_TRUE(FramesUntil([&] { return enemy->state == EnemyState::Die; }, 10));
  std::vector<packages::Paintable*> paintables;
  // The true argument takes in inactive children, so the paintables of the hidden body models are
  // checked as well.
  enemy->gameObject().GetComponentsInChildren(paintables, true);
  // Without this check the loop below would pass on an empty list.
  ASSERT_FALSE(paintables.empty());
  for (const packages::Paintable* p : paintables) EXPECT_FALSE(p->enabled()) << "a corpse takes no more paint";
}

}  // namespace
