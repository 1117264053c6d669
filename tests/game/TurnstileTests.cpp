// The shipped turnstile prop: its arms turn until an enemy shoves through it, then stay where
// they jammed (StopObjectAnim); anything else passing leaves it turning.
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "ShippedData.h"
#include "common/TagManager.h"
#include "engine/anim/Animator.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

class TurnstileTest : public game_testing::GameTest {
 protected:
  /// A kinematic walker with a capsule, as the enemy and the hero templates have, tagged tag.
  GameObject* Walker(const engine::TagName& tag, Vector3 at) {
    GameObject* w = world().CreateDormantObject("Walker");
    w->SetTag(tag);
    w->transform().SetPosition(at);
    auto* body = w->AddComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    auto* capsule = w->AddComponent<engine::CapsuleCollider>();
    capsule->SetCenter({0, 0.9f, 0});
    capsule->SetRadius(0.35f);
    capsule->SetHeight(1.8f);
    world().MakeLive(*w);
    return w;
  }
  /// Degrees the rotor turns over the next frames.
  float TurnOver(engine::Transform& rotor, int frames) {
    const Quaternion before = rotor.localRotation();
    Frames(frames);
    return Quaternion::Angle(before, rotor.localRotation());
  }
};

TEST_F(TurnstileTest, TurnsUntilAnEnemyShovesThroughAndStaysJammed) {
  game_testing::ShippedData data(world());
  GameObject* tmpl = data.Template("props/Turnstile");
  ASSERT_NE(tmpl, nullptr);
  GameObject* turnstile = world().Instantiate(*tmpl, {0, 0, 0}, Quaternion::identity());
  engine::Transform* rotor = turnstile->transform().Find("Rotor");
  ASSERT_NE(rotor, nullptr);
  Frames(2);
  EXPECT_NEAR(TurnOver(*rotor, 15), 30, 2) << "a turn in 3 s: 30 degrees in a quarter second";

  GameObject* hero = Walker(game::TagManager::TagPlayer, {0, 0, -3});
  hero->transform().SetPosition({0, 0, 0});
  EXPECT_GT(TurnOver(*rotor, 15), 25) << "the hero passing does not stop it";

  GameObject* enemy = Walker(game::TagManager::TagEnemy, {0, 0, 3});
  enemy->transform().SetPosition({0.3f, 0, 0.3f});
  Frames(2);
  EXPECT_FALSE(turnstile->GetComponent<engine::Animator>()->enabled());
  EXPECT_LT(TurnOver(*rotor, 30), 0.01f);
  // Out and back in: nothing more happens, and it stays jammed.
  enemy->transform().SetPosition({0, 0, 3});
  Frames(2);
  enemy->transform().SetPosition({0, 0, 0});
  EXPECT_LT(TurnOver(*rotor, 30), 0.01f);
}

}  // namespace
