// The shipped hero's model and guns: a clip for every manner of movement, the hands on the
// grip of every weapon the socket can hold, the muzzle flash a gun shows after each shot,
// and the tracer streak behind a bullet.
#include <gtest/gtest.h>

#include <algorithm>

#include "ShippedHeroTest.h"
#include "engine/anim/Animator.h"
#include "engine/core/EnumNames.h"
#include "player/Player.h"
#include "player/PlayerModel.h"
#include "weapons/Bullet.h"
#include "weapons/BulletTracer.h"
#include "weapons/OnShootFlash.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponSocket.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Vector3;

using HeroModelTest = game_testing::ShippedHeroTest;

// Each movement type a leg can have plays the state of its own name, whose clip exists and
// poses the body, its right hand kept on the grip of the gun at the socket; on sit and slide
// legs the model stands the placement's drop back up and crouches to the gun. Standing is Idle.
TEST_F(HeroModelTest, EveryMovementTypePlaysItsOwnClipWithTheHandOnTheGun) {
  GameObject* obj = Spawn("Player");
  ASSERT_NE(obj, nullptr);
  auto* player = obj->GetComponent<Player>();
  auto* body = obj->GetComponent<PlayerModel>();
  ASSERT_NE(body, nullptr);
  engine::Animator* animator = body->animator.get();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(animator->controller, nullptr);
  Frames(2);
  EXPECT_TRUE(animator->IsInState("Idle"));

  // The model reads what the player's movement step leaves; with the player still, the
  // test writes it instead.
  player->SetEnabled(false);
  engine::Transform* hand = obj->transform().Find("Model/Hips/Spine/UpperArmR/LowerArmR/HandR");
  engine::Transform* grip = obj->transform().Find("WeaponSocket");
  ASSERT_NE(hand, nullptr);
  ASSERT_NE(grip, nullptr);
  for (const auto& entry : EnumValueNames(WaypointType{})) {
    player->movementType = entry.value;
    player->travelling = true;
    player->placementDrop = entry.value == WaypointType::Sit     ? Player::kSitDrop
                            : entry.value == WaypointType::Slide ? Player::kSlideDrop
                                                                 : 0;
    Frames(12);  // past the cross-fade
    EXPECT_TRUE(animator->IsInState(entry.name)) << entry.name;
    float farthest = 0;
    for (int i = 0; i < 60; ++i) {  // a second: over a whole cycle of every looping clip
      Frames(1);
      farthest = std::max(farthest, Vector3::Distance(hand->position(), grip->position()));
    }
    EXPECT_LT(farthest, 0.06f) << entry.name;
    const engine::AnimatorState* state = nullptr;
    for (const auto& s : animator->controller->layers[0].states)
      if (s.name == entry.name) state = &s;
    ASSERT_NE(state, nullptr) << entry.name;
    ASSERT_NE(state->clip, nullptr) << entry.name;
    EXPECT_FALSE(state->clip->curves.empty()) << entry.name;
  }
  player->travelling = false;
  player->placementDrop = 0;
  Frames(12);
  EXPECT_TRUE(animator->IsInState("Idle"));
}

// The socket swaps weapons mid-route: every one lands with its grip in the right hand and
// its muzzle ahead of the hero, right of its middle, where the chase camera sees it.
TEST_F(HeroModelTest, EveryWeaponSitsInTheRightHandAheadOfTheBody) {
  ShippedPrefabs();
  GameObject* obj = Spawn("Player");
  ASSERT_NE(obj, nullptr);
  auto* player = obj->GetComponent<Player>();
  engine::Transform* hand = obj->transform().Find("Model/Hips/Spine/UpperArmR/LowerArmR/HandR");
  ASSERT_NE(hand, nullptr);
  for (const auto& entry : EnumValueNames(WeaponType{})) {
    player->SetWeapons(entry.value);
    Frames(20);  // the idle pose has settled
    Weapon* w = player->weaponSocket->weapon.get();
    ASSERT_NE(w, nullptr) << entry.name;
    EXPECT_LT(Vector3::Distance(hand->position(), w->transform().position()), 0.05f) << entry.name;
    Vector3 muzzle = w->shootingPoint->position();
    EXPECT_GT(muzzle.z, 0.55f) << entry.name;
    EXPECT_GT(muzzle.x, 0.2f) << entry.name;
  }
}

// A gun's flash shows for its flash time after a shot (about 70 ms), then hides; a shot
// while it shows keeps it lit for the full time again.
TEST_F(HeroModelTest, TheGunFlashShowsForItsFlashTimeAfterEachShot) {
  for (const char* name : {"weapons/Pistol", "weapons/Shotgun", "weapons/Minigun", "weapons/Bazooka"}) {
    GameObject* obj = Spawn(name);
    ASSERT_NE(obj, nullptr);
    auto* w = obj->GetComponent<Weapon>();
    auto* flash = obj->GetComponent<OnShootFlash>();
    ASSERT_NE(flash, nullptr) << name;
    ASSERT_NE(flash->flash.get(), nullptr) << name;
    EXPECT_GE(flash->flashTime, 0.055f) << name;
    EXPECT_LE(flash->flashTime, 0.085f) << name;
    Frames(1);
    EXPECT_FALSE(flash->flash->activeSelf()) << name;

    ASSERT_TRUE(w->Shoot({0, 0, 20}));
    int lit = 0;
    while (flash->flash->activeSelf() && lit < 60) {
      Frames(1);
      ++lit;
    }
    // Shown for the frames that fit in its time (at 60 frames a second), never stuck on.
    EXPECT_NEAR(lit, flash->flashTime * 60, 1.01) << name;

    ASSERT_TRUE(FramesUntil([&] { return w->shootCooldownCurrent <= 0; }, 200));
    ASSERT_TRUE(w->Shoot({0, 0, 20}));
    Frames(2);
    flash->OnShoot();  // a second shot two frames into the flash
    int after = 0;
    while (flash->flash->activeSelf() && after < 60) {
      Frames(1);
      ++after;
    }
    EXPECT_NEAR(after, flash->flashTime * 60, 1.01) << name;
    engine::Destroy(obj);
    Frames(1);
  }
}

// The tracer grows with the distance flown, so it never reaches back behind the muzzle, up
// to its full length, and trails the bullet along its flight.
TEST_F(HeroModelTest, TheTracerGrowsBehindTheBulletUpToItsLength) {
  for (const char* name : {"bullets/PistolBullet", "bullets/Pellet", "bullets/MinigunBullet", "bullets/Rocket"}) {
    const Vector3 muzzle{0, 1, 0};
    GameObject* obj = Spawn(name, muzzle);
    ASSERT_NE(obj, nullptr);
    auto* bullet = obj->GetComponent<Bullet>();
    BulletTracer* tracer = obj->GetComponentInChildren<BulletTracer>();
    ASSERT_NE(tracer, nullptr) << name;
    bullet->SetDirection({1, 0, 0});
    bool reachedFull = false;
    for (int i = 0; i < 12; ++i) {
      Frames(1);
      if (!bullet->gameObject().activeInHierarchy()) break;
      const float flown = Vector3::Distance(obj->transform().position(), muzzle);
      EXPECT_LE(tracer->currentLength(), flown + 1e-3f) << name << " frame " << i;
      EXPECT_LE(tracer->currentLength(), tracer->length + 1e-4f) << name;
      reachedFull = reachedFull || tracer->currentLength() >= tracer->length - 1e-4f;
      // Its far end is at the bullet's back, along the flight: behind it in x, never beside.
      Vector3 tail = tracer->transform().TransformPoint({0, 0, -0.5f});
      EXPECT_NEAR(tail.x, obj->transform().position().x - tracer->currentLength(), 0.01f) << name;
      EXPECT_NEAR(tail.y, muzzle.y, 0.01f) << name;
    }
    EXPECT_TRUE(reachedFull) << name;
    engine::Destroy(obj);
    Frames(1);
  }
}

}  // namespace
