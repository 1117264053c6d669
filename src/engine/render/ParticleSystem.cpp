#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderScene.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;  // m/s², as the physics world's default

}  // namespace

ParticleSystem::~ParticleSystem() { OnDisable(); }

const std::vector<ParticleSystem*>& ParticleSystem::enabledSystems() {
  static const std::vector<ParticleSystem*> none;
  const RenderScene* scene = RenderScene::Current();
  return scene ? scene->particleSystems() : none;
}

void ParticleSystem::OnEnable() { RenderScene::Of(gameObject().world()).Join(*this); }

void ParticleSystem::OnDisable() {
  if (scene_) scene_->Leave(*this);
}

void ParticleSystem::Awake() {
  // One draw from the world's source per system: systems created in the same order get
  // the same streams, and the number of particles never shifts the game's own draws.
  random_.Seed(gameObject().world().random().NextU32());
}

void ParticleSystem::Start() {
  if (playOnAwake && !playing_) Play();
}

void ParticleSystem::Play() {
  if (playing_ && paused_) {
    paused_ = false;
    return;
  }
  if (playing_) return;
  EnsurePool();
  playing_ = true;
  paused_ = false;
  emitting_ = true;
  time_ = 0;
  emitCarry_ = 0;
  burstFired_.assign(bursts.size(), false);
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

void ParticleSystem::Stop() {
  playing_ = false;
  paused_ = false;
  emitting_ = false;
}

void ParticleSystem::Clear() { count_ = 0; }

void ParticleSystem::EnsurePool() {
  const size_t want = static_cast<size_t>(std::max(maxParticles, 0));
  if (pool_.size() != want) {
    pool_.resize(want);
    count_ = std::min(count_, static_cast<int>(want));
  }
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return Mathf::Lerp(startSize, endSize, p.lifetime > 0 ? p.age / p.lifetime : 1.0f);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  return Color::Lerp(startColor, endColor, p.lifetime > 0 ? p.age / p.lifetime : 1.0f);
}

void ParticleSystem::Emit(int n) {
  EnsurePool();
  const bool world = simulationSpace == SimulationSpace::World;
  const float coneAngle = std::clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad;
  const float radius = std::max(shape.radius, 0.0f);
  const float lifetime = std::max(startLifetime, 1e-4f);
  for (int i = 0; i < n && count_ < static_cast<int>(pool_.size()); ++i) {
    Vector3 pos, dir;
    if (shape.shape == ParticleShape::Sphere) {
      dir = random_.OnUnitSphere();
      pos = dir * (radius * std::cbrt(random_.Value()));
    } else {
      const float phi = random_.Range(0.0f, 2.0f * Mathf::PI);
      const float r = radius * std::sqrt(random_.Value());
      const float theta = coneAngle * random_.Value();
      pos = {r * std::cos(phi), r * std::sin(phi), 0.0f};
      dir = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
    }
    if (world) {
      pos = transform().TransformPoint(pos);
      dir = transform().TransformDirection(dir);
    }
    pool_[static_cast<size_t>(count_++)] = Particle{pos, dir * startSpeed, 0.0f, lifetime};
  }
}

void ParticleSystem::Simulate(float dt) {
  Vector3 gravity = Vector3::down() * (kGravity * gravityModifier);
  if (simulationSpace == SimulationSpace::Local && gravityModifier != 0.0f)
    gravity = transform().InverseTransformDirection(gravity);
  for (int i = 0; i < count_;) {
    Particle& p = pool_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = pool_[static_cast<size_t>(--count_)];  // swap-remove; order does not matter
      continue;
    }
    p.velocity = p.velocity + gravity * dt;
    p.position = p.position + p.velocity * dt;
    ++i;
  }
}

void ParticleSystem::EmitAll(float dt) {
  const float length = duration > 0.0f ? duration : 1e-3f;
  if (burstFired_.size() != bursts.size()) burstFired_.assign(bursts.size(), false);
  float remaining = dt;
  // Walks the frame through cycle ends, so a frame that crosses a loop fires both the end
  // of one cycle and the start of the next.
  while (emitting_) {
    const float step = std::min(remaining, length - time_);
    emitCarry_ += static_cast<double>(std::max(rateOverTime, 0.0f)) * step;
    // The small slack keeps 0.1 × 10 frames from coming to 0.999… and losing a particle.
    const int due = static_cast<int>(std::floor(emitCarry_ + 1e-6));
    emitCarry_ -= due;
    Emit(due);
    time_ += step;
    remaining -= step;
    for (size_t b = 0; b < bursts.size(); ++b)
      if (!burstFired_[b] && bursts[b].time <= time_) {
        burstFired_[b] = true;
        Emit(bursts[b].count);
      }
    if (time_ < length) break;
    if (!loop) {
      emitting_ = false;
      break;
    }
    time_ = 0;
    std::fill(burstFired_.begin(), burstFired_.end(), false);
    if (remaining <= 0.0f) {
      // Bursts at time 0 of the new cycle belong to it.
      for (size_t b = 0; b < bursts.size(); ++b)
        if (bursts[b].time <= 0.0f) {
          burstFired_[b] = true;
          Emit(bursts[b].count);
        }
      break;
    }
  }
}

void ParticleSystem::Update() {
  if (paused_) return;
  const float dt = Time::deltaTime();
  Simulate(dt);
  if (playing_) {
    EmitAll(dt);
    // A finished run counts as playing until its last particle is gone.
    if (!emitting_ && count_ == 0) playing_ = false;
  }
}

}  // namespace engine
