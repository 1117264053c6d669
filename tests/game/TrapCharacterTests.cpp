// The soldier, the giant and the wolf trap: how many activations arm each, the countdown,
// a deactivation that spends a trap, the soldier's bursts and their directions, the giant's
// late blast, traps placed already counting, what each does with a part missing, and the
// soldier's bullet.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "common/TagManager.h"
#include "enemies/Enemy.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "paint/PaintableSurface.h"
#include "traps/TrapBullet.h"
#include "traps/TriggerSoldierTrap.h"
#include "traps/TriggerTrapGiant.h"
#include "traps/TriggerWolfTrap.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

enum class Kind { Soldier, Giant, Wolf };
// The name is also given to the trap's root object, so the warnings expected further down quote
// these exact words.
const char* Name(Kind k) { return k == Kind::Soldier ? "soldier" : k == Kind::Giant ? "giant" : "wolf"; }

/// Parts a test may leave out of a trap.
struct Parts {
  // Leaving out the muzzle also leaves out its fire effect. The bullet and muzzle flags matter for
  // the soldier and the explosion flag for the giant; the other kinds ignore them.
  bool animator = true, surface = true, bullet = true, muzzle = true, explosion = true;
};

// The usual order is Make, then tweaks to the dormant trap, then Live, then Activate and Run,
// which steps frames and counts the animator triggers. The kind pointers also tell Make and the
// tests which trap is being built, so at most one may be set. They are raw and keep their value
// when the trap is destroyed, so a test that builds several traps has to null them in between.
class TrapCharacterTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::RegisterPhysicsComponents();  // bullet copies keep their bodies' settings
    // This setting is static and outlives the test, so TearDown turns the output on again.
    engine::Log::SetStderr(false);
    // The lambda holds this, so the sink must be removed before the fixture goes. The line arrives
    // as a view, and emplace_back makes a string of it that can be kept.
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
      if (level >= engine::LogLevel::Warning) warnings_.emplace_back(line);
    });
    constexpr const char* kTriggers[] = {"Attack", "Stay"};
    controller_ = game_testing::TriggerOnlyController("traps/Test", kTriggers);
  }
  void TearDown() override {
    // The sink goes first, so lines logged while the base class tears down are not collected.
    engine::Log::RemoveSink(sink_);
    engine::Log::SetStderr(true);
    GameTest::TearDown();
  }

  /// A dormant trap of the kind at the origin with an idle effect "Idle", a grey surface
  /// "Skin" and an animator; the soldier also gets a muzzle "Muzzle" (with its fire
  /// "Fire", off) and a bullet template, the giant a blast "Blast" (off) 5 m up below a
  /// separate "Blasts" object at (3, 0, 0). Tweak it, then call Live().
  TrapCharacter& Make(Kind kind, Parts parts = {}) {
    root_ = world().CreateDormantObject(Name(kind));
    TrapCharacter* trap = nullptr;
    switch (kind) {
      case Kind::Soldier: soldier_ = root_->AddComponent<TriggerSoldierTrap>(); trap = soldier_; break;
      case Kind::Giant: giant_ = root_->AddComponent<TriggerTrapGiant>(); trap = giant_; break;
      case Kind::Wolf: wolf_ = root_->AddComponent<TriggerWolfTrap>(); trap = wolf_; break;
    }
    if (parts.animator) {
      // The wolf trap finds its animator on its own object; the others are given theirs.
      GameObject* holder = kind == Kind::Wolf ? root_ : world().CreateDormantObject("Model", &root_->transform());
      animator_ = holder->AddComponent<engine::Animator>();
      animator_.get()->controller = controller_;
      // The wolf trap's own field is left unset, which makes the tests depend on it finding the
      // component itself.
      if (kind != Kind::Wolf) trap->animator = animator_.get();
    }
    idle_ = world().CreateDormantObject("Idle", &root_->transform());
    trap->effect = idle_;
    if (parts.surface) {
      skin_ = world().CreateDormantObject("Skin", &root_->transform());
      skin_->AddComponent<engine::MeshRenderer>();
      auto* surface = skin_->AddComponent<PaintableSurface>();
      // These checks look at the pointers, not at kind. A pointer left over from an earlier trap
      // would be written through here after its object is gone.
      if (soldier_) soldier_->surface = surface;
      if (giant_) giant_->surfaces.emplace_back(surface);
      if (wolf_) wolf_->surface = surface;
    }
    if (soldier_) {
      if (parts.muzzle) {
        muzzle_ = world().CreateDormantObject("Muzzle", &root_->transform());
        soldier_->shootPoint = &muzzle_->transform();
        fire_ = world().CreateDormantObject("Fire", &muzzle_->transform());
        fire_->SetActive(false);
        soldier_->shootEffect = fire_;
      }
      if (parts.bullet) {
        bulletTemplate_ = world().CreateDormantObject("Round");
        // Without gravity a bullet keeps its launch velocity, so the tests can still read the
        // direction of a shot many frames later.
        bulletTemplate_->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        bulletTemplate_->AddComponent<TrapBullet>();
        soldier_->prefabBullet = bulletTemplate_;
      }
    }
    if (giant_ && parts.explosion) {
      // The blasts object is not a child of the trap, so it outlasts the trap and a test that
      // loops has to destroy it itself.
      GameObject* blasts = world().CreateObject("Blasts");
      blasts->transform().SetPosition({3, 0, 0});
      blast_ = world().CreateObject("Blast", &blasts->transform());
      blast_->transform().SetLocalPosition({0, 5, 0});
      blast_->SetActive(false);
      giant_->explosion = blast_;
    }
    return *trap;
  }
  // This wakes the root with what hangs below it. The bullet template is a separate object and is
  // not passed here.
  void Live() { world().MakeLive(*root_); }
  /// A live soldier fighting one enemy, with the given burst size and accuracy; its
  /// bullets outlive every test.
  TriggerSoldierTrap& Soldier(int bulletsPerShot, float accuracy) {
    Make(Kind::Soldier);
    // It is set on the template because the bullets fired are copies of it.
    bulletTemplate_->GetComponent<TrapBullet>()->lifeTime = 1000;
    soldier_->bulletsPerShot = bulletsPerShot;
    soldier_->accuracy = accuracy;
    enemy_ = world().CreateObject("Foe")->AddComponent<Enemy>();
    soldier_->enemies.emplace_back(enemy_);
    Live();
    Frames(1);  // the soldier listens to its enemies' deaths from its first frame
    return *soldier_;
  }
  static void ActivateTimes(TrapCharacter& trap, int n) {
    for (int i = 0; i < n; ++i) trap.Activate();
  }

  /// Steps frames, counting the "Attack" and "Stay" triggers set meanwhile (each is reset
  /// once seen, so a trigger set again counts again).
  void Run(int frames) {
    // Collecting before each frame catches triggers set by the test's own Activate calls, and the
    // collection after the loop catches those set in the last frame.
    for (int i = 0; i < frames; ++i) {
      Collect();
      Frames(1);
    }
    Collect();
  }
  void Collect() {
    // The Ref is empty when the trap was built without an animator or has been destroyed, so Run
    // can go on past the trap's removal.
    engine::Animator* animator = animator_.get();
    if (!animator) return;
    // Each trigger name is paired with the address of its counter, so the loop body serves both.
    for (auto [name, count] : {std::pair{"Attack", &attacks_}, {"Stay", &stays_}})
      if (animator->GetBool(name)) {
        ++*count;
        // Without the reset, one trigger left set would be counted again in each later frame.
        animator->ResetTrigger(name);
      }
  }
  std::vector<engine::Rigidbody*> Bullets() {
    std::vector<engine::Rigidbody*> out;
    // Fired bullets are found among the scene's root objects. The template carries the same
    // component, so it is skipped by its pointer.
    for (GameObject* r : world().rootObjects())
      if (r != bulletTemplate_ && r->GetComponent<TrapBullet>()) out.push_back(r->GetComponent<engine::Rigidbody>());
    return out;
  }
  // Ends one case of a table so the next kind starts from an empty scene.
  void RemoveTrap() {
    engine::Destroy(root_);
    // The frame lets the destruction take effect before the next trap is built. Note that stays_
    // is not reset here, so it runs on from case to case.
    Frames(1);
    soldier_ = nullptr, giant_ = nullptr, wolf_ = nullptr, attacks_ = 0;
  }
  // True for exactly one matching line: a warning that is missing and one that is repeated both
  // fail. Lines pile up during a test, so a loop over cases has to clear warnings_ first.
  bool Warned(std::string_view text) const {
    return std::count_if(warnings_.begin(), warnings_.end(),
                         [&](const std::string& l) { return l.find(text) != l.npos; }) == 1;
  }

  std::shared_ptr<engine::AnimatorController> controller_;
  std::vector<std::string> warnings_;
  int sink_ = 0;
  GameObject* root_ = nullptr;
  TriggerSoldierTrap* soldier_ = nullptr;
  TriggerTrapGiant* giant_ = nullptr;
  TriggerWolfTrap* wolf_ = nullptr;
  // A Ref, unlike the raw pointers around it, because Collect reads it after the trap may be gone.
  engine::Ref<engine::Animator> animator_;
  GameObject *idle_ = nullptr, *skin_ = nullptr, *muzzle_ = nullptr, *fire_ = nullptr, *blast_ = nullptr;
  GameObject* bulletTemplate_ = nullptr;
  Enemy* enemy_ = nullptr;
  int attacks_ = 0, stays_ = 0;
};

TEST_F(TrapCharacterTest, EachKindArmsOnItsOwnActivationCountAndOnlyOnce) {
  struct Case {
    Kind kind;
    int hitsForActivation;  // -1: the kind has no count
    int armingCall;         // the Activate call that arms it
  };
  const Case cases[] = {{Kind::Soldier, 2, 2}, {Kind::Giant, 4, 4}, {Kind::Wolf, -1, 1},
                        {Kind::Soldier, 1, 1}, {Kind::Giant, 0, 1}, {Kind::Giant, -3, 1}};
  // A threshold of 0 or -3 behaves like 1: the first call arms the giant.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.kind)) + " " + std::to_string(c.hitsForActivation));
    TrapCharacter& trap = Make(c.kind);
    if (soldier_) soldier_->hitsForActivation = c.hitsForActivation;
    if (giant_) giant_->hitsForActivation = c.hitsForActivation;
    Live();
    // This leaves the trap one call short of arming. Where the first call arms it, no call is made
    // here at all.
    ActivateTimes(trap, c.armingCall - 1);
    Run(1);
    EXPECT_FALSE(trap.alreadyActivated);
    EXPECT_EQ(attacks_, 0);
    trap.Activate();  // timer 0: acts at once
    Run(1);
    EXPECT_TRUE(trap.alreadyActivated);
    EXPECT_EQ(attacks_, 1);
    EXPECT_FALSE(idle_->activeSelf());
    EXPECT_EQ(skin_->layer(), TagManager::LayerColoredSurface);
    // Five more calls are enough to reach each threshold in the table again, so a trap that could
    // be armed twice would attack twice.
    ActivateTimes(trap, 5);
    Run(1);
    EXPECT_EQ(attacks_, 1);  // armed once, acts once
    RemoveTrap();
  }
}

TEST_F(TrapCharacterTest, AnArmedTrapActsAfterItsTimerUnlessDeactivatedWhichSpendsIt) {
  for (Kind kind : {Kind::Soldier, Kind::Giant, Kind::Wolf}) {
    for (bool deactivate : {false, true}) {
      SCOPED_TRACE(std::string(Name(kind)) + (deactivate ? " deactivated" : ""));
      TrapCharacter& trap = Make(kind);
      trap.timer = 1;
      Live();
      // 2, 4 and 1 are the calls each kind needs when its threshold is left at the default.
      ActivateTimes(trap, kind == Kind::Soldier ? 2 : kind == Kind::Giant ? 4 : 1);
      Run(30);
      if (deactivate) trap.Deactivate();
      // After 30 of 60 frames half a second is left. Deactivate winds the timer back to its full
      // second at once, before another frame runs.
      EXPECT_NEAR(trap.timerCurrent, deactivate ? 1.0f : 0.5f, 1e-4f);
      // 55 frames in total are still short of the 60 the timer needs; the 10 that follow take it
      // to 65.
      Run(25);
      EXPECT_EQ(attacks_, 0);
      Run(10);
      EXPECT_EQ(attacks_, deactivate ? 0 : 1);
      ActivateTimes(trap, 5);
      // Two seconds would fit a whole new countdown. The trap can still be read afterwards: it
      // acted about 125 frames ago, and the shortest default destroyTimer is 3 s, or 180 frames.
      Run(120);
      EXPECT_EQ(attacks_, deactivate ? 0 : 1);
      EXPECT_FLOAT_EQ(trap.timerCurrent, 1.0f);  // wound back after acting or deactivation
      RemoveTrap();
    }
  }
}

TEST_F(TrapCharacterTest, APlacedCountdownActsWithoutAHitAndLeavesTheTrapArmable) {
  for (Kind kind : {Kind::Soldier, Kind::Giant, Kind::Wolf}) {
    SCOPED_TRACE(Name(kind));
    TrapCharacter& trap = Make(kind);
    trap.timer = 0.5f;
    // Setting the flag by hand before the trap goes live starts the countdown without an Activate
    // call, so alreadyActivated stays false and the trap can still be armed.
    trap.activated = true;
    // Acting starts the removal, and the trap has to survive its first act to be armed for a
    // second.
    trap.destroyTimer = 100;
    Live();
    // The half second is 30 frames, checked at 25 and at 35.
    Run(25);
    EXPECT_EQ(attacks_, 0);
    Run(10);
    EXPECT_EQ(attacks_, 1);
    EXPECT_FALSE(trap.alreadyActivated);
    ActivateTimes(trap, kind == Kind::Soldier ? 2 : kind == Kind::Giant ? 4 : 1);
    Run(35);
    EXPECT_EQ(attacks_, 2);  // armed now, so a second act
    RemoveTrap();
  }
}

TEST_F(TrapCharacterTest, TheWholeTrapIsRemovedDestroyTimerAfterItActs) {
  for (Kind kind : {Kind::Soldier, Kind::Giant, Kind::Wolf}) {
    SCOPED_TRACE(Name(kind));
    TrapCharacter& trap = Make(kind);
    EXPECT_FLOAT_EQ(trap.destroyTimer, kind == Kind::Soldier ? 10.0f : 3.0f);
    trap.destroyTimer = 2;
    Live();
    engine::Ref<GameObject> root(root_), idle(idle_);
    // Four calls reach the highest default threshold, the giant's; the other kinds are armed
    // earlier and ignore the rest.
    ActivateTimes(trap, 4);
    // With timer 0 the trap acts during the calls, so two seconds end at frame 120, between the
    // checks at 115 and 125.
    Run(115);
    EXPECT_TRUE(root);
    Run(10);
    EXPECT_FALSE(root);
    EXPECT_FALSE(idle);  // with its children
    // The root has already removed itself, so the pointers are just cleared; RemoveTrap would
    // destroy it a second time.
    soldier_ = nullptr, giant_ = nullptr, wolf_ = nullptr;
  }
}

TEST_F(TrapCharacterTest, AnAccurateSoldierFiresExactlyAlongItsMuzzleAtFourteen) {
  TriggerSoldierTrap& soldier = Soldier(1, 1);
  muzzle_->transform().SetPosition({1, 2, 3});
  // Pitched and turned, so the muzzle's forward lies along none of the world axes and a shot along
  // a fixed axis would fail.
  muzzle_->transform().SetRotation(Quaternion::Euler(-10, 90, 0));
  soldier.hitsForActivation = 1;
  soldier.Activate();
  // No frame has run since Activate, so the first burst is fired within that call and the bullet
  // is still at the muzzle.
  std::vector<engine::Rigidbody*> bullets = Bullets();
  ASSERT_EQ(bullets.size(), 1u);
  const Vector3 expected = muzzle_->transform().forward() * 14;
  EXPECT_LT(Vector3::Distance(bullets[0]->velocity(), expected), 1e-4f);
  EXPECT_LT(Vector3::Distance(bullets[0]->transform().position(), {1, 2, 3}), 1e-5f);
  // The bullet takes its place and velocity from the muzzle but not its rotation.
  EXPECT_LT(Quaternion::Angle(bullets[0]->transform().rotation(), Quaternion::identity()), 1e-3f);
  EXPECT_TRUE(fire_->activeSelf());
}

TEST_F(TrapCharacterTest, ASoldierFiresItsBurstsEveryIntervalWithinItsSpread) {
  TriggerSoldierTrap& soldier = Soldier(3, 0.75f);
  muzzle_->transform().SetRotation(Quaternion::Euler(0, 45, 0));
  // The threshold is left at its default of 2, so the second call arms the soldier and fires the
  // first burst.
  soldier.Activate();
  soldier.Activate();
  // 10 bursts of 3, 0.57 s apart; each wait starts in the frame the last one ended, so at
  // 60 fps the bursts come in frames 0, 35, 70 ... 315.
  const std::pair<int, size_t> counts[] = {{34, 3}, {1, 6}, {34, 6}, {1, 9}, {250, 30}, {60, 30}};
  for (auto [frames, bullets] : counts) {
    // The steps add up: 3 bullets at frame 34, 6 at 35, still 6 at 69, 9 at 70 and 30 at 320. The
    // last 60 frames show that no eleventh burst follows.
    Run(frames);
    EXPECT_EQ(Bullets().size(), bullets) << "after " << frames;
  }
  // Undoing the muzzle's turn and dividing by the speed of 14 makes a perfect shot equal to
  // forward, so the distance from it is the spread. At accuracy 0.75 it may be 0.125 at most.
  const Quaternion toLocal = Quaternion::Inverse(muzzle_->transform().rotation());
  for (engine::Rigidbody* b : Bullets()) {
    const Vector3 local = toLocal * b->velocity() * (1.0f / 14);
    EXPECT_LE(Vector3::Distance(local, Vector3::forward()), 0.125f + 1e-4f);
  }
  EXPECT_EQ(stays_, 0);
}

TEST_F(TrapCharacterTest, OnceItsEnemiesAreDeadASoldierStaysInsteadOfFiring) {
  TriggerSoldierTrap& soldier = Soldier(3, 1);
  soldier.hitsForActivation = 1;
  soldier.Activate();
  Run(36);  // the second burst has been fired
  ASSERT_EQ(Bullets().size(), 6u);
  // Raising the event directly tests the soldier's listener without a real death. The listener
  // takes the enemy off the list during this call, while the fire stays on until the next burst is
  // due.
  enemy_->OnDeath.Invoke(enemy_);
  EXPECT_TRUE(soldier.enemies.empty());
  EXPECT_TRUE(fire_->activeSelf());
  Run(36);  // the third burst time
  EXPECT_EQ(stays_, 1);
  EXPECT_FALSE(fire_->activeSelf());
  // Frame 372 lies past the tenth burst time at 315. Bursts three to ten each set Stay instead of
  // firing, which makes 8.
  Run(300);  // bursts four to ten
  EXPECT_EQ(stays_, 8);
  EXPECT_EQ(Bullets().size(), 6u);
}

TEST_F(TrapCharacterTest, ASoldierWithNoEnemiesNeverFires) {
  // The Soldier helper is not used because it adds an enemy.
  Make(Kind::Soldier);
  soldier_->hitsForActivation = 1;
  soldier_->maxShootsCount = 3;
  Live();
  soldier_->Activate();
  // The three burst times fall in frames 0, 35 and 70, so 200 frames would also reveal a fourth.
  Run(200);
  EXPECT_EQ(Bullets().size(), 0u);
  EXPECT_EQ(stays_, 3);
}

TEST_F(TrapCharacterTest, TheGiantsBlastComesAtZeroEightyFiveUnlessTheGiantIsGoneFirst) {
  // The strike is due 0.85 s after the act. With 0.5 the giant is removed first, and its blast
  // must then never come.
  for (float destroyTimer : {3.0f, 0.5f}) {
    SCOPED_TRACE(destroyTimer);
    TrapCharacter& giant = Make(Kind::Giant);
    giant.destroyTimer = destroyTimer;
    giant_->hitsForActivation = 1;
    Live();
    giant.Activate();
    Run(50);  // 0.83 s
    EXPECT_FALSE(blast_->activeSelf());
    Run(2);   // 0.867 s
    EXPECT_EQ(blast_->activeSelf(), destroyTimer > 1);
    if (destroyTimer > 1) {
      // The blast was made 5 m above its parent, at (3, 5, 0), so the strike also moves it onto
      // the parent's position.
      EXPECT_LT(Vector3::Distance(blast_->transform().position(), {3, 0, 0}), 1e-5f);
    } else {
      Run(120);
      EXPECT_FALSE(blast_->activeSelf());
    }
    engine::Destroy(blast_->transform().parent()->gameObject());
    // In the short case the giant has already removed itself, and root_ no longer points to an
    // object.
    if (destroyTimer > 1) engine::Destroy(root_);
    Frames(1);
    giant_ = nullptr;
  }
}

TEST_F(TrapCharacterTest, AMissingPartIsReportedOnceAndTheRestStillWorks) {
  struct Case {
    Kind kind;
    Parts parts;
    const char* warning;
    bool attacks;  // the animator's "Attack" is still set
    size_t bullets;  // the soldier's first burst
  };
  const Case cases[] = {
      {Kind::Soldier, {.bullet = false}, "\"soldier\" has no prefabBullet: it fires no bullets", true, 0},
      {Kind::Soldier, {.muzzle = false}, "\"soldier\" has no shootPoint: it fires no bullets", true, 0},
      {Kind::Soldier, {.animator = false}, "\"soldier\" has no animator", false, 1},
      {Kind::Soldier, {.surface = false}, "\"soldier\" has no surface", true, 1},
      {Kind::Giant, {.explosion = false}, "\"giant\" has no explosion: it strikes without a blast", true, 0},
      {Kind::Giant, {.surface = false}, "\"giant\" has no surfaces", true, 0},
      {Kind::Wolf, {.animator = false}, "\"wolf\" has no animator", false, 0},
      {Kind::Wolf, {.surface = false}, "\"wolf\" has no surface", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    warnings_.clear();
    TrapCharacter& trap = Make(c.kind, c.parts);
    if (soldier_) {
      // One bullet per burst makes the expected number either 0 or 1.
      soldier_->bulletsPerShot = 1;
      soldier_->enemies.emplace_back(world().CreateObject("Foe")->AddComponent<Enemy>());
    }
    trap.destroyTimer = 2;
    Live();
    engine::Ref<GameObject> root(root_);
    // Four calls arm any of the kinds, and with timer 0 the trap acts before the first frame.
    ActivateTimes(trap, 4);
    Run(1);
    EXPECT_TRUE(Warned(c.warning));
    EXPECT_EQ(attacks_, c.attacks ? 1 : 0);
    EXPECT_FALSE(idle_->activeSelf());
    EXPECT_EQ(Bullets().size(), c.bullets);
    Run(130);
    EXPECT_FALSE(root);  // removed all the same
    // Bullets are not children of the trap. One left behind would be counted in the next case.
    for (engine::Rigidbody* b : Bullets()) engine::Destroy(&b->gameObject());
    Frames(1);
    soldier_ = nullptr, giant_ = nullptr, wolf_ = nullptr, animator_ = nullptr, attacks_ = 0;
  }
}

TEST_F(TrapCharacterTest, ASoldierBulletWithoutABodyIsRefusedOnce) {
  // The standard template always gets a body, so it is left out and one without a Rigidbody is
  // built by hand.
  Make(Kind::Soldier, {.bullet = false});
  bulletTemplate_ = world().CreateDormantObject("Round");
  bulletTemplate_->AddComponent<TrapBullet>();
  soldier_->prefabBullet = bulletTemplate_;
  soldier_->hitsForActivation = 1;
  soldier_->enemies.emplace_back(world().CreateObject("Foe")->AddComponent<Enemy>());
  Live();
  soldier_->Activate();
  // 120 frames cover the burst times 0, 35, 70 and 105, so a warning given at each shot would
  // appear four times and fail Warned.
  Run(120);
  EXPECT_TRUE(Warned("a prefabBullet \"Round\" without a Rigidbody: it fires no bullets"));
  EXPECT_EQ(Bullets().size(), 0u);
}

TEST_F(TrapCharacterTest, ATrapBulletLivesItsLifeTime) {
  // Half a second is 30 frames: alive after 29, gone after 31. Lifetimes of 0 and -1 still leave
  // the bullet alive when it goes live and remove it within two frames.
  for (auto [lifeTime, aliveFrames] : {std::pair{0.5f, 29}, {0.0f, 0}, {-1.0f, 0}}) {
    SCOPED_TRACE(lifeTime);
    GameObject* o = world().CreateDormantObject("Round");
    o->AddComponent<TrapBullet>()->lifeTime = lifeTime;
    world().MakeLive(*o);
    engine::Ref<GameObject> bullet(o);
    Frames(aliveFrames);
    EXPECT_TRUE(bullet);
    Frames(2);
    EXPECT_FALSE(bullet);
  }
}

}  // namespace
