// The scripted triggers: when each fires (in the Activate call, or a frame later at the
// earliest), one-shot against repeating, deactivation and pause, and what each one does.
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "camera/GameCamera.h"
#include "engine/core/GameObject.h"
#include "common/TagManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "traps/TrapPart.h"
#include "traps/TrapContacts.h"
#include "traps/TrapsActivator.h"
#include "traps/TriggerCameraShaker.h"
#include "traps/TriggerLevelEvent.h"
#include "traps/TriggerObjectActivator.h"
#include "traps/TriggerPaintExplosion.h"
#include "traps/TriggerRigidbody.h"
#include "traps/TriggerSound.h"
#include "traps/TriggerSwitcher.h"
#include "traps/TriggerTrapActivator.h"
#include "traps/TriggerTrapHitAdd.h"

namespace {

using namespace game;
using engine::GameObject;
using game_testing::RecordingTrigger;

/// A level that only records the outcomes forced on it.
class OutcomeLevel : public GameLevelBase {
 public:
  // There is no player in this level, so code that asks for one gets null.
  PlayerBase* GetPlayer() const override { return nullptr; }
  void Win() override { outcomes.push_back("win"); }
  void Loose() override { outcomes.push_back("lose"); }
  std::vector<std::string> outcomes;
};

// A test makes its trigger with Make, points it at recorders from Target and steps frames. The
// recorders share log_, so both the count and the order of its lines are evidence. A line is the
// object's name, a dot and the call, as in On.Activate.
class TimedTriggerTest : public game_testing::GameTest {
 protected:
  // The timer is set while the object is dormant, so it is in place before anything that runs as
  // the object goes live. The other fields are set by the tests after this returns, on a trigger
  // that is already live. The world's object owns the component, so the reference is no longer
  // valid once the trigger is removed.
  template <class T>
  T& Make(float timer) {
    GameObject* o = world().CreateDormantObject("Trigger");
    auto* t = o->AddComponent<T>();
    t->timer = timer;
    world().MakeLive(*o);
    return *t;
  }
  RecordingTrigger& Target(const char* name) {
    auto* t = world().CreateObject(name)->AddComponent<RecordingTrigger>();
    t->log = &log_;
    return *t;
  }
  std::vector<std::string> log_;
};

TEST_F(TimedTriggerTest, ImmediateTriggersFireInTheCallAndNextFrameOnesOneFrameLater) {
  auto& switcher = Make<TriggerSwitcher>(0);
  switcher.triggersForActivation = {&Target("On")};
  switcher.triggersForDeactivation = {&Target("Off")};
  // No frame is stepped before the log is compared, so with timer 0 both lists must be worked
  // through inside this call, activations before deactivations.
  switcher.Activate();
  EXPECT_EQ(log_, (std::vector<std::string>{"On.Activate", "Off.Deactivate"}));
  EXPECT_FALSE(switcher.activated);  // idle again

  GameObject* rig = world().CreateObject("Camera");
  auto* camera = rig->AddComponent<GameCamera>();
  auto& shaker = Make<TriggerCameraShaker>(0);
  shaker.shakePower = 3;
  shaker.shakeDuration = 0.5f;
  // The timer is 0 here as well, yet this kind waits for a frame where the switcher did not.
  shaker.Activate();
  EXPECT_EQ(camera->shakeDurationCurrent, 0);  // not during the call
  Frames(1);
  EXPECT_FLOAT_EQ(camera->shakePower, 3);
  EXPECT_FALSE(shaker.activated);  // one shot
}

TEST_F(TimedTriggerTest, ADeactivatedCountdownFiresNothingAndStartsAfreshWhenActivatedAgain) {
  auto& switcher = Make<TriggerSwitcher>(2);
  switcher.triggersForActivation = {&Target("On")};
  switcher.Activate();
  Frames(90);  // 1.5 s
  switcher.Deactivate();
  // 90 + 60 = 150 frames pass the 120 of the 2 s timer, so a countdown that ran on after
  // Deactivate would show in the log.
  Frames(60);
  EXPECT_TRUE(log_.empty());
  switcher.Activate();
  // A resumed countdown would have had 30 frames left and fired by now. A fresh one needs 120, so
  // 118 frames must stay silent and 122 must not.
  Frames(118);
  EXPECT_TRUE(log_.empty());
  Frames(4);
  EXPECT_EQ(log_, (std::vector<std::string>{"On.Activate"}));
}

TEST_F(TimedTriggerTest, AnObjectActivatorRepeatsUntilPausedAndResumesWhereItStopped) {
  auto& activator = Make<TriggerObjectActivator>(1);
  GameObject* lamp = world().CreateObject("Lamp");
  activator.objectsForActivation = {lamp};
  activator.Activate();
  // One second is 60 frames, and the two extra keep the check clear of the exact firing frame.
  Frames(62);
  EXPECT_TRUE(lamp->activeSelf());
  // The test switches the lamp off itself, since a repeat could not be seen on a lamp that is
  // still lit.
  lamp->SetActive(false);
  Frames(60);  // a second later it switches it on again
  EXPECT_TRUE(lamp->activeSelf());
  lamp->SetActive(false);
  Frames(30);
  activator.Pause();
  // These two seconds would hold two more firings if the pause did not stop the countdown.
  Frames(120);
  EXPECT_FALSE(lamp->activeSelf());
  activator.Activate();  // half a second was left
  // About 30 frames were left at the pause, so the lamp is still dark after 25 and lit after 35. A
  // countdown started afresh would need 60 and fail the last check.
  Frames(25);
  EXPECT_FALSE(lamp->activeSelf());
  Frames(10);
  EXPECT_TRUE(lamp->activeSelf());
}

TEST_F(TimedTriggerTest, ASoundTriggerIsSpentByItsFirstActivationEvenIfNeverFired) {
  auto& sound = Make<TriggerSound>(2);
  sound.sounds = {"hit"};
  sound.Activate();
  // No frame passes between the calls, so the 2 s countdown never ends. It is the first Activate
  // that spends the trigger, not the sound being played.
  sound.Deactivate();
  sound.Activate();  // ignored: playOnlyOnce
  EXPECT_FALSE(sound.activated);
  // Clearing the flag is enough to make the spent trigger usable again.
  sound.playOnlyOnce = false;
  sound.Activate();
  EXPECT_TRUE(sound.activated);
}

TEST_F(TimedTriggerTest, ARigidbodyTriggerKicksEveryTimerAndFreezesWhenDeactivated) {
  // Make is not used because the body has to sit on the trigger's own object before it goes live.
  GameObject* o = world().CreateDormantObject("Crate");
  auto* body = o->AddComponent<engine::Rigidbody>();
  body->SetKinematic(true);
  // Gravity would change the velocity between the two readings, and the later comparison would
  // then pass without a second kick.
  body->SetUseGravity(false);
  auto* trigger = o->AddComponent<TriggerRigidbody>();
  trigger->timer = 1;
  trigger->explode = true;
  world().MakeLive(*o);
  trigger->Activate();
  Frames(62);
  EXPECT_FALSE(body->isKinematic());
  const engine::Vector3 first = body->velocity();
  EXPECT_GT(first.magnitude(), 0.1f);
  Frames(60);
  EXPECT_GT(engine::Vector3::Distance(body->velocity(), first), 0.01f);  // a second, other kick
  trigger->Deactivate();
  EXPECT_TRUE(body->isKinematic());
}

TEST_F(TimedTriggerTest, TrapHitAddArmsItsTargetsOnceAndLevelEventsEndTheLevel) {
  GameObject* blade = world().CreateObject("Blade");
  auto& adder = Make<TriggerTrapHitAdd>(0);
  // The adder destroys its own component, so its fate is read through a Ref taken while it is
  // alive; the plain reference must not be used after the frame.
  engine::Ref<TriggerTrapHitAdd> adderRef(&adder);
  adder.targets = {blade};
  adder.timeTillDeath = 2;
  adder.pushForce = 4;
  adder.Activate();
  // The blade had no TrapHit before. The adder puts one on it during the call and passes on its
  // two values.
  auto* hit = blade->GetComponent<TrapHit>();
  ASSERT_NE(hit, nullptr);
  EXPECT_FLOAT_EQ(hit->timeTillDeath, 2);
  EXPECT_FLOAT_EQ(hit->pushForce, 4);
  Frames(1);
  EXPECT_FALSE(adderRef);  // removed itself

  auto* level = world().CreateObject("Level")->AddComponent<OutcomeLevel>();
  auto& event = Make<TriggerLevelEvent>(0);
  event.gameLevel = level;
  event.WinEvent = true;
  event.Activate();
  EXPECT_TRUE(level->outcomes.empty());
  // The outcomes reach the level a frame after the call, win before lose, with WinEvent the one
  // flag this test sets.
  Frames(1);
  EXPECT_EQ(level->outcomes, (std::vector<std::string>{"win", "lose"}));
}

TEST_F(TimedTriggerTest, ATrapActivatorTriggerActivatesItsTraps) {
  auto* trap = world().CreateObject("Trap")->AddComponent<TrapsActivator>();
  // No hits are sent, so a threshold of 99 shows that the trigger wakes the trap without going
  // through the hit count.
  trap->hitsToActivate = 99;
  trap->gameObject().AddComponent<RecordingTrigger>()->log = &log_;
  auto& trigger = Make<TriggerTrapActivator>(0);
  trigger.trapActivators = {trap};
  trigger.Activate();
  Frames(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"Trap.Activate"}));
}

// A blast hits the trap parts that reach into its final radius, once; a countdown cancelled
// by Deactivate leaves it spent.
TEST_F(TimedTriggerTest, APaintBlastHitsNearbyTrapPartsOnceAndACancelledOneNever) {
  // Position, layer and components are set while the object is dormant, so it goes live complete
  // and in its place.
  auto trapAt = [&](const char* name, engine::Vector3 at) {
    GameObject* o = world().CreateDormantObject(name);
    o->transform().SetPosition(at);
    o->SetLayer(TagManager::LayerTrap);
    auto* trap = o->AddComponent<TrapsActivator>();
    trap->hitsToActivate = 200;  // a blast's 100 is worth twice that
    o->AddComponent<TrapPart>();
    o->AddComponent<engine::BoxCollider>();
    o->AddComponent<RecordingTrigger>()->log = &log_;
    world().MakeLive(*o);
  };
  trapAt("Near", {1.2f, 0, 0});  // its box reaches to 0.7 of the blast's 1.0
  // Its box starts at 2.5, well outside the radius of 1.
  trapAt("Far", {3, 0, 0});
  auto& blast = Make<TriggerPaintExplosion>(0);
  blast.paintFinalRadius = 1;
  blast.Activate();
  // A second call before the frame must not add a second blast.
  blast.Activate();
  Frames(1);
  // One activation: the trigger runs as the part's own and as the trap's.
  const std::vector<std::string> once{"Near.Activate", "Near.Activate"};
  EXPECT_EQ(log_, once);

  auto& later = Make<TriggerPaintExplosion>(2);
  later.paintFinalRadius = 1;
  later.Activate();
  // Half of the 2 s countdown has run when it is cancelled.
  Frames(60);
  later.Deactivate();
  later.Activate();  // spent
  // 150 frames exceed the 120 of a full countdown, so a restarted one would have added lines to
  // the log.
  Frames(150);
  EXPECT_EQ(log_, once);
}

}  // namespace
