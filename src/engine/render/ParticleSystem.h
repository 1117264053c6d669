// A CPU particle emitter: particles are born by rate and bursts, fly with gravity, grow or
// shrink and fade over their life, and are drawn as camera-facing quads with material
// (alpha blended, after opaque geometry).
//
//   { "type": "ParticleSystem", "duration": 1, "loop": false, "rateOverTime": 0,
//     "bursts": [ { "time": 0, "count": 30 } ], "startLifetime": 0.6, "startSpeed": 4,
//     "startSize": 0.3, "endSize": 0, "startColor": [1, 0.4, 0.1, 1], "endColor": [1, 0.4, 0.1, 0],
//     "gravityModifier": 1, "shape": { "shape": "Sphere", "radius": 0.2 }, "material": "Splash" }
//
// Simulation runs in Update with scaled time. The particle pool holds maxParticles and is
// sized once (again only when maxParticles changes); emission beyond it is dropped, so a
// steady frame allocates nothing. Randomness comes from a source seeded from the world's
// random source when the component wakes: the same seed gives the same particles.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Random.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

namespace engine {

class RenderScene;

enum class ParticleShape { Sphere, Cone };
inline std::span<const EnumEntry<ParticleShape>> EnumValueNames(ParticleShape) {
  static constexpr EnumEntry<ParticleShape> entries[] = {{"Sphere", ParticleShape::Sphere}, {"Cone", ParticleShape::Cone}};
  return entries;
}

enum class SimulationSpace { Local, World };
inline std::span<const EnumEntry<SimulationSpace>> EnumValueNames(SimulationSpace) {
  static constexpr EnumEntry<SimulationSpace> entries[] = {{"Local", SimulationSpace::Local},
                                                           {"World", SimulationSpace::World}};
  return entries;
}

/// count particles at time seconds into each cycle.
struct ParticleBurst {
  float time = 0;
  int count = 10;
  template <class F>
  static void DeclareFields(F& f) {
    f.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
  }
};

/// Where particles start and which way they fly, in the emitter's local space.
struct ParticleShapeSettings {
  /// Sphere: from inside the sphere, outwards. Cone: from a disc of radius in the x-y
  /// plane, along +z spread by angle.
  ParticleShape shape = ParticleShape::Cone;
  float radius = 1.0f;  // world units, >= 0
  float angle = 25.0f;  // degrees from +z, 0..90 (cone only)
  template <class F>
  static void DeclareFields(F& f) {
    f.Field("shape", &ParticleShapeSettings::shape)
        .Field("radius", &ParticleShapeSettings::radius)
        .Field("angle", &ParticleShapeSettings::angle);
  }
};

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;  // units per second, in the simulation space
    float age;         // seconds since birth
    float lifetime;    // seconds, > 0
  };

  /// Length of one emission cycle, seconds (> 0).
  float duration = 5.0f;
  /// Start a new cycle when one ends; otherwise emission stops after duration.
  bool loop = true;
  /// Start playing before the first Update.
  bool playOnAwake = true;
  /// Particles per second, >= 0.
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  float startLifetime = 5.0f;  // seconds
  float startSpeed = 5.0f;     // units per second
  float startSize = 1.0f;      // quad width at birth, world units
  float endSize = 1.0f;        // quad width at death
  Color startColor = Color::white();
  Color endColor = Color::white();
  /// Multiplies the world's gravity (9.81 m/s² downwards); 0 for none.
  float gravityModifier = 0.0f;
  ParticleShapeSettings shape;
  /// World: particles stay where they were born when the emitter moves. Local: they move
  /// with it.
  SimulationSpace simulationSpace = SimulationSpace::Local;
  /// Pool size, >= 0; usually 1000.
  int maxParticles = 1000;
  /// Drawn with (a "particles" material usually); nullptr draws plain soft dots.
  std::shared_ptr<const Material> material;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("shape", &ParticleSystem::shape)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("material", &ParticleSystem::material);
  }

  ~ParticleSystem() override;

  /// Starts emitting (a new cycle after Stop or a finished run; resumes after Pause).
  void Play();
  /// Freezes emission and every particle where they are; Play resumes.
  void Pause();
  /// Stops emitting; live particles fly on until their life ends.
  void Stop();
  /// Removes every live particle (emission state unchanged).
  void Clear();
  /// Between Play and Stop, or until a non-looping run has ended and its last particle died.
  /// False while paused.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  /// Emitting now (playing, not paused, within duration or looping).
  bool isEmitting() const { return playing_ && !paused_ && emitting_; }
  /// Seconds into the current cycle.
  float time() const { return time_; }
  int particleCount() const { return count_; }
  /// The live particles; valid until the next Update, Play or Clear.
  std::span<const Particle> particles() const { return {pool_.data(), static_cast<size_t>(count_)}; }
  /// Size and colour of a particle at its age.
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;
  /// Emits count particles now (within the pool), whatever the play state.
  void Emit(int count);

  /// Enabled systems on active objects of the current world (RenderScene::particleSystems()).
  /// Valid until a system is enabled, disabled or destroyed, or another world is made current.
  static const std::vector<ParticleSystem*>& enabledSystems();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderScene;

  void Simulate(float dt);
  void EmitAll(float dt);
  void EnsurePool();

  std::vector<Particle> pool_;  // live particles first, count_ of them
  std::vector<bool> burstFired_;
  RandomSource random_;
  int count_ = 0;
  float time_ = 0;
  double emitCarry_ = 0;  // fractional particles owed by rateOverTime
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  RenderScene* scene_ = nullptr;  // non-owning: the scene this is listed in while enabled
  int listIndex_ = -1;            // place in scene_->particleSystems()
};

}  // namespace engine
