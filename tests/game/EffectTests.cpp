// Effect lifetimes, frozen particles and objects hidden from their start.
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "effects/EffectHelpers.h"
#include "engine/render/ParticleSystem.h"

namespace {

using namespace game;
using engine::GameObject;

// Steps the world frame by frame and checks when each effect component acts on its own object. The
// particle and sign objects are built dormant so that their components are in place before
// MakeLive starts them.
class EffectTest : public game_testing::GameTest {};

TEST_F(EffectTest, GameEffectRemovesItsObjectWhenItsTimeIsUp) {
  struct Case {
    float lifetime;
    int framesAlive;  // frames after which the object still exists
  };
  // Half a second must end between frames 29 and 31, so a frame is about 1/60 s. A zero lifetime
  // still leaves the object in place until the world steps.
  for (Case c : {Case{0, 0}, Case{0.5f, 29}}) {
    GameObject* o = world().CreateObject("Effect");
    o->AddComponent<GameEffect>()->lifetime = c.lifetime;
    // The Ref turns false once the object is gone, where the raw pointer would dangle.
    engine::Ref<GameObject> ref(o);
    Frames(c.framesAlive);
    EXPECT_TRUE(ref) << c.lifetime;
    Frames(2);
    EXPECT_FALSE(ref) << c.lifetime;
  }
}

TEST_F(EffectTest, StopParticlesPausesHalfASecondAfterItAppears) {
  GameObject* o = world().CreateDormantObject("Smoke");
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  ps->loop = true;
  ps->rateOverTime = 50;
  auto* stop = o->AddComponent<StopParticles>();
  stop->particle.push_back(ps);
  world().MakeLive(*o);
  Frames(20);
  EXPECT_FALSE(ps->isPaused());
  Frames(15);
  EXPECT_TRUE(ps->isPaused());
}

TEST_F(EffectTest, DisableOnStartHidesOnceAndStaysOnWhenSwitchedOnLater) {
  GameObject* shown = world().CreateDormantObject("Sign");
  shown->AddComponent<DisableOnStart>();
  world().MakeLive(*shown);
  EXPECT_FALSE(shown->activeSelf());
  shown->SetActive(true);
  Frames(1);
  EXPECT_TRUE(shown->activeSelf());
}

}  // namespace
