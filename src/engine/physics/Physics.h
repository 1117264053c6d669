// Scene queries and global settings of the current world's physics (see PhysicsWorld).
//
//   RaycastHit hit;
//   if (Physics::Raycast(origin, dir, 100.0f, LayerMask::GetMask({"Ground"}), hit)) ...
//   for (Collider* c : Physics::OverlapSphere(centre, 3.0f, 1u << kLayerTrap)) ...
//
// Queries see the world as it is now: transforms moved by code since the last physics step
// are taken into account. Layer masks are bit masks of layers (bit 1 << layer); the
// collision matrix plays no part in queries. Triggers are reported unless
// QueryTriggers::Ignore is passed. Returned raw pointers are valid until the end of the
// frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point;                   // world, m
  Vector3 normal;                  // unit surface normal at the hit, world
  float distance = 0;              // m from the ray's origin
  Collider* collider = nullptr;    // the collider hit (a compound body's child shape's own)
  Rigidbody* rigidbody = nullptr;  // its attached body, or nullptr
  Transform* transform = nullptr;  // the body's transform, else the collider's
};

enum class QueryTriggers { Collide, Ignore };

class Physics {
 public:
  /// Rays longer than this (including infinite ones) are cut to it, m.
  static constexpr float kMaxRayDistance = 10000.0f;

  /// Every layer except the one the project settings name "Ignore Raycast".
  static uint32_t DefaultRaycastLayers();

  /// The closest hit along direction (any length but zero) within maxDistance; false
  /// when nothing on layerMask is hit. A ray starting inside a shape does not hit it.
  /// Distances are exact on boxes and spheres, up to ~2 mm short on capsules and hulls.
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                      QueryTriggers triggers = QueryTriggers::Collide);
  /// Against DefaultRaycastLayers().
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity);

  /// Colliders on layerMask touching or inside the sphere, each once, nearest first:
  /// ordered by the distance from centre to the collider's surface (0 when the centre is
  /// inside), ties in the order the colliders were enabled.
  static std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, uint32_t layerMask = DefaultRaycastLayers(),
                                              QueryTriggers triggers = QueryTriggers::Collide);
  /// The same into a caller's buffer (cleared first), without allocating once it is large
  /// enough. Returns the count.
  static size_t OverlapSphere(Vector3 centre, float radius, std::vector<Collider*>& results, uint32_t layerMask,
                              QueryTriggers triggers = QueryTriggers::Collide);

  /// m/s², default (0, −9.81, 0).
  static Vector3 gravity();
  static void SetGravity(Vector3 g);
  /// Pushes transforms moved by code to the bodies now (queries do this themselves).
  static void SyncTransforms();
};

}  // namespace engine
