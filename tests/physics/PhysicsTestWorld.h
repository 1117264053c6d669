// A small world for the physics tests: objects are built in code and the world is stepped
// one physics step (0.02 s) per frame, so step counts are exact.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

/// Records the contact callbacks its object receives; optional hooks act inside them.
class ContactLog : public Component {
 public:
  struct TriggerEvent {
    Ref<Collider> other;
    int64_t frame;
  };
  // Copies what a test needs out of the Collision, since the callback gets it only by reference
  // and checks usually run after the step.
  struct CollisionEvent {
    Ref<Collider> self, other;
    Ref<Rigidbody> otherBody;
    Ref<GameObject> otherObject;
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;
    int64_t frame;
  };
  std::vector<TriggerEvent> triggers;
  std::vector<TriggerEvent> exits;
  std::vector<CollisionEvent> collisions;
  std::function<void(Collider&)> onTrigger;
  std::function<void(const Collision&)> onCollision;

  void OnTriggerEnter(Collider& other) override {
    // The event is stored before the hook runs, so a hook that looks at this log already finds it
    // counted.
    triggers.push_back({&other, Time::frameCount()});
    if (onTrigger) onTrigger(other);
  }
  void OnTriggerExit(Collider& other) override { exits.push_back({&other, Time::frameCount()}); }
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back({c.thisCollider, c.collider, c.rigidbody, c.gameObject(), c.relativeVelocity, c.contacts,
                          Time::frameCount()});
    if (onCollision) onCollision(c);
  }
  // Counts enter events only, adding 0 or 1 for each. Exits are kept in their own list and do not
  // lower the result.
  size_t TriggersWith(const Collider* c) const {
    size_t n = 0;
    for (auto& e : triggers) n += e.other.get() == c;
    return n;
  }
  size_t CollisionsWith(const Collider* c) const {
    size_t n = 0;
    for (auto& e : collisions) n += e.other.get() == c;
    return n;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 0.02;

  // LayerMask state is static and outlives a test, so it is reset on both sides to keep layer
  // names and collision pairs from leaking. A fixture that overrides SetUp must call this one.
  void SetUp() override { LayerMask::Reset(); }
  void TearDown() override { LayerMask::Reset(); }

  // The position is in world space even with a parent: a child made at {0, 0, 5} under a parent at
  // {0, 0, 5} sits on the parent, not 5 m beyond it.
  GameObject* Make(std::string name, Vector3 position, Transform* parent = nullptr) {
    GameObject* g = world.CreateObject(std::move(name), parent);
    g->transform().SetPosition(position);
    return g;
  }
  // There is no Rigidbody, so the box stays put unless code moves it.
  GameObject* StaticBox(std::string name, Vector3 position, Vector3 size, int layer = 0) {
    GameObject* g = Make(std::move(name), position);
    g->SetLayer(layer);
    g->AddComponent<BoxCollider>()->SetSize(size);
    return g;
  }
  /// A 1 m box (or sphere of radius 0.5) with a body.
  GameObject* DynamicBox(std::string name, Vector3 position, float mass = 1, int layer = 0) {
    GameObject* g = Make(std::move(name), position);
    g->SetLayer(layer);
    g->AddComponent<BoxCollider>();
    g->AddComponent<Rigidbody>()->SetMass(mass);
    return g;
  }
  GameObject* DynamicSphere(std::string name, Vector3 position, float radius = 0.5f, int layer = 0) {
    GameObject* g = Make(std::move(name), position);
    g->SetLayer(layer);
    g->AddComponent<SphereCollider>()->SetRadius(radius);
    g->AddComponent<Rigidbody>();
    return g;
  }
  GameObject* Trigger(std::string name, Vector3 position, Vector3 size, int layer = 0) {
    GameObject* g = StaticBox(std::move(name), position, size, layer);
    g->GetComponent<BoxCollider>()->SetTrigger(true);
    return g;
  }
  // Centre y = -0.5 and height 1 put the top at y = 0, so a 1 m box resting on it has its centre
  // at y = 0.5.
  GameObject* Floor() { return StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 40}); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kStep);
  }
  PhysicsWorld& physics() { return PhysicsWorld::Of(world); }

  // gtest builds a new fixture for each test, so each one gets its own world, constructed before
  // SetUp runs.
  World world;
};

/// Captures error lines of the engine log while alive (and keeps them off stderr).
class LogCapture {
 public:
  LogCapture() {
    Log::SetStderr(false);
    // The sink holds this, so the object must stay at its address until the destructor removes the
    // sink by its id.
    id_ = Log::AddSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
  }
  ~LogCapture() {
    Log::RemoveSink(id_);
    Log::SetStderr(true);
  }
  std::vector<std::string> errors;

 private:
  int id_;
};

}  // namespace physics_test
