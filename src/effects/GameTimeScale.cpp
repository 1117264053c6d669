#include "effects/GameTimeScale.h"

#include <array>
#include <memory>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace game {

namespace {

// The factors live in the world (a system that takes no part in the frame loop), so each
// test world and each run starts from 1 and nothing outlives its world.
class TimeScaleFactors : public engine::EngineSystem {
 public:
  explicit TimeScaleFactors(float engineScale) : written(engineScale) { values[0] = engineScale; }

  std::array<float, GameTimeScale::kFactorCount> values{1, 1};
  float written;  // the product last written to the engine
};

TimeScaleFactors& Factors() {
  engine::World& world = engine::World::Current();
  if (TimeScaleFactors* f = world.GetSystem<TimeScaleFactors>()) return *f;
  return world.AddSystem(std::make_unique<TimeScaleFactors>(engine::Time::timeScale()));
}

float ProductOf(const TimeScaleFactors& f) {
  float product = 1;
  for (float v : f.values) product *= v;
  return product;
}

}  // namespace

void GameTimeScale::Set(TimeScaleFactor factor, float value) {
  TimeScaleFactors& f = Factors();
  // Someone wrote the engine's scale directly: that is what the designer wants now.
  if (engine::Time::timeScale() != f.written) f.values[static_cast<int>(TimeScaleFactor::Designer)] = engine::Time::timeScale();
  f.values[static_cast<int>(factor)] = value > 0 ? value : 0;
  f.written = ProductOf(f);
  engine::Time::SetTimeScale(f.written);
}

float GameTimeScale::Get(TimeScaleFactor factor) { return Factors().values[static_cast<int>(factor)]; }

float GameTimeScale::Product() { return ProductOf(Factors()); }

}  // namespace game
