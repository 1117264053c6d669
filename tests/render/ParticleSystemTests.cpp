// Particle simulation: how many particles bursts and rates emit, lifetime expiry, the
// play / pause / stop states, world against local space, and the same seed giving the
// same particles.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;

class ParticleTest : public ::testing::Test {
 protected:
  // A quiet baseline: no rate, one cycle of a second, and a life of ten seconds, longer than the
  // runs in the emission table, so counts there are not lowered by expiry. Tests override fields
  // before the first step.
  ParticleSystem* Make(World& world) {
    GameObject* o = world.CreateObject("Fx");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->startLifetime = 10;
    ps->loop = false;
    ps->duration = 1;
    return ps;
  }
  void Run(World& w, double seconds) {
    // Rounded, not truncated: 0.1 s divided by the frame time may land just below 6 and would lose
    // a frame.
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) w.Step(kFrame);
  }
  World world_{3};
};

TEST_F(ParticleTest, BurstsAndRatesEmitTheirCounts) {
  struct Case {
    const char* name;
    float rate;
    std::vector<ParticleBurst> bursts;
    bool loop;
    double seconds;
    int expected;
  };
  // Expected counts follow from the one-second cycle. Rate 30 gives 30 whether the run lasts 1 or
  // 2 seconds; rate 12 over half a second gives 6 beside the burst's 5. Looping for 2.5 s starts
  // cycles at 0, 1 and 2, so a burst of 4 gives 12, and rate 20 gives 50.
  const Case cases[] = {
      {"one burst", 0, {{0.0f, 25}}, false, 0.5, 25},
      {"burst later in the cycle", 0, {{0.5f, 7}}, false, 0.4, 0},
      {"burst reached", 0, {{0.5f, 7}}, false, 0.6, 7},
      {"rate over a cycle", 30, {}, false, 1.0, 30},
      {"rate stops with the cycle", 30, {}, false, 2.0, 30},
      {"rate and burst", 12, {{0.0f, 5}}, false, 0.5, 6 + 5},
      {"looping burst repeats", 0, {{0.0f, 4}}, true, 2.5, 12},
      {"looping rate continues", 20, {}, true, 2.5, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world(1);
    ParticleSystem* ps = Make(world);
    ps->rateOverTime = c.rate;
    ps->bursts = c.bursts;
    ps->loop = c.loop;
    Run(world, c.seconds);
    // One particle of slack, since a rate's last particle may fall on either side of the final
    // frame.
    EXPECT_NEAR(ps->particleCount(), c.expected, 1);
  }
}

TEST_F(ParticleTest, ThePoolCapsEmissionAndParticlesDieAtTheEndOfTheirLife) {
  ParticleSystem* ps = Make(world_);
  ps->maxParticles = 10;
  ps->bursts = {{0.0f, 50}};
  Run(world_, 0.1);
  EXPECT_EQ(ps->particleCount(), 10);

  ParticleSystem* brief = Make(world_);
  brief->startLifetime = 0.5f;
  brief->bursts = {{0.0f, 8}};
  // The second system starts with its own clock: 0.45 s is short of its 0.5 s life, and the 0.1 s
  // after that passes it.
  Run(world_, 0.45);
  EXPECT_EQ(brief->particleCount(), 8);
  EXPECT_TRUE(brief->isPlaying());
  Run(world_, 0.1);
  EXPECT_EQ(brief->particleCount(), 0);
  // A finished run with nothing left alive has stopped playing.
  Run(world_, 1.0);
  EXPECT_FALSE(brief->isPlaying());
}

TEST_F(ParticleTest, StopLetsParticlesFinishPauseFreezesPlayRestarts) {
  ParticleSystem* ps = Make(world_);
  ps->startLifetime = 1.0f;
  ps->rateOverTime = 60;
  ps->loop = true;
  ps->startSpeed = 2;
  Run(world_, 0.5);
  const int before = ps->particleCount();
  // About 30 are expected after half a second at 60 per second. The assertion also guards the
  // reads of particle 0 below.
  ASSERT_GT(before, 20);

  ps->Pause();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isPaused());
  const Vector3 frozen = ps->particles()[0].position;
  // Two seconds is twice the lifetime, so if ages advanced during the pause, these particles would
  // be gone.
  Run(world_, 2.0);
  EXPECT_EQ(ps->particleCount(), before);
  EXPECT_EQ(ps->particles()[0].position, frozen);
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  // The oldest particle is now about 0.6 s old, so none has expired and new ones can only raise
  // the count.
  Run(world_, 0.1);
  EXPECT_GT(ps->particleCount(), before);

  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  const int atStop = ps->particleCount();
  Run(world_, 0.1);
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_LE(ps->particleCount(), atStop);  // no new ones, the old ones fly on
  // A full lifetime after the stop, even the youngest particle has expired.
  Run(world_, 1.0);
  EXPECT_EQ(ps->particleCount(), 0);

  ps->Play();
  Run(world_, 0.2);
  EXPECT_GT(ps->particleCount(), 0);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleTest, PlayOnAwakeOffWaitsForPlay) {
  ParticleSystem* ps = Make(world_);
  ps->playOnAwake = false;
  ps->bursts = {{0.0f, 3}};
  Run(world_, 0.5);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  // One frame is enough: the burst at time 0 counts from Play, not from the half second spent
  // waiting.
  Run(world_, kFrame);
  EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(ParticleTest, MotionGravitySizeAndColourOverLife) {
  ParticleSystem* ps = Make(world_);
  ps->bursts = {{0.0f, 1}};
  ps->startSpeed = 0;
  // With no speed and no radius the particle starts at the origin, so its height comes from
  // gravity alone.
  ps->shape.radius = 0;
  ps->gravityModifier = 1;
  ps->startLifetime = 2;
  ps->startSize = 1;
  ps->endSize = 0;
  ps->startColor = {1, 1, 1, 1};
  ps->endColor = {1, 1, 1, 0};
  Run(world_, 1.0);
  ASSERT_EQ(ps->particleCount(), 1);
  const auto& p = ps->particles()[0];
  // About g t² / 2 after one second, from rest.
  EXPECT_NEAR(p.position.y, -9.81f * 0.5f, 0.3f);
  // One second is half of the two-second life, so size and alpha are halfway from 1 to 0.
  EXPECT_NEAR(ps->SizeOf(p), 0.5f, 0.02f);
  EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 0.02f);
}

TEST_F(ParticleTest, WorldSpaceParticlesStayBehindLocalOnesFollow) {
  for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
    World world(1);
    ParticleSystem* ps = Make(world);
    ps->simulationSpace = space;
    ps->startSpeed = 0;
    ps->shape.radius = 0;
    ps->bursts = {{0.0f, 1}};
    // The particle is emitted with the system at x = 5, then the system returns to the origin. A
    // world-space particle stays at 5, a local one comes back to 0.
    ps->transform().SetPosition({5, 0, 0});
    Run(world, kFrame);
    ps->transform().SetPosition({0, 0, 0});
    Run(world, kFrame);
    const Vector3 p = ps->particles()[0].position;
    const Vector3 inWorld = space == SimulationSpace::World ? p : ps->transform().TransformPoint(p);
    EXPECT_NEAR(inWorld.x, space == SimulationSpace::World ? 5.0f : 0.0f, 1e-4f);
  }
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
  auto runOnce = [this](uint64_t seed) {
    World world(seed);
    ParticleSystem* ps = Make(world);
    ps->rateOverTime = 40;
    ps->loop = true;
    ps->shape.shape = ParticleShape::Sphere;
    ps->gravityModifier = 0.5f;
    Run(world, 1.0);
    // Positions are copied out because the world, and the system in it, end with the lambda.
    std::vector<Vector3> out;
    for (const auto& p : ps->particles()) out.push_back(p.position);
    return out;
  };
  const auto a = runOnce(11), b = runOnce(11), c = runOnce(12);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  // Compared exactly, without tolerance: the same seed must repeat the same arithmetic.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
  EXPECT_NE(a[0], c[0]);
}

}  // namespace
