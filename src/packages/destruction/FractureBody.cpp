/*
 * Swaps a whole object for pieces cut in advance. Prepare fetches a cut, shared between bodies
 * through a cache, and builds one inactive child object per chunk. Activate later reads the whole
 * body's motion, detaches the pieces, hides the whole object and only then switches the pieces on
 * with that motion. Both steps run at most once, and Activate does nothing unless Prepare got a
 * cut.
 */
#include "packages/destruction/FractureBody.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "packages/destruction/ConvexFracture.h"
#include "packages/destruction/FracturePiece.h"

namespace packages {
namespace {

using engine::Log;
using engine::LogCategory;
using engine::Vector3;

// Keeps every piece's mass above zero when totalMass is zero or negative.
constexpr float kMinTotalMass = 0.01f;

/// One cut per mesh (and version), count and seed, shared by every body alive that uses it.
/// The mesh is kept weakly beside its address so a new mesh at a reused address misses.
std::shared_ptr<const Fracture> SharedCut(const std::shared_ptr<const engine::Mesh>& mesh, int count, int seed,
                                          std::string& error) {
  struct Entry {
    std::weak_ptr<const engine::Mesh> mesh;
    std::weak_ptr<const Fracture> fracture;
  };
  // Holds only weak pointers, so a cut is freed with the last body using it.
  static std::map<std::tuple<const engine::Mesh*, uint32_t, int, int>, Entry> cache;
  auto key = std::make_tuple(mesh.get(), mesh->version(), count, seed);
  // Creates an empty entry for a new key; its pointers lock to null, so the code goes on to cut.
  Entry& entry = cache[key];
  if (auto known = entry.fracture.lock(); known && entry.mesh.lock() == mesh) return known;
  // A negative seed wraps: -1 becomes 4294967295.
  auto cut = CutConvexMesh(*mesh, count, static_cast<uint32_t>(seed));
  if (!cut) {
    error = cut.error();
    // Failures are not kept, so the next body with the same key tries again and gets its own error
    // text. The entry reference is dead from here on.
    cache.erase(key);
    return nullptr;
  }
  entry = {mesh, cut.value()};
  return cut.value();
}

}  // namespace

int FractureBody::PiecesAliveIn(const engine::World& world) { return FracturePiece::AliveIn(world); }

void FractureBody::Awake() { Prepare(); }

// Relies on Prepare having run first, since Activate ignores a body without a cut.
void FractureBody::OnEnable() {
  if (activateOnEnable) Activate();
}

void FractureBody::Prepare() {
  if (prepareTried_) return;
  // Set before the checks, so a failed attempt is not repeated or logged again.
  prepareTried_ = true;
  const std::string& name = gameObject().name;
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer || !renderer->mesh) {
    Log::Error(LogCategory::Physics, "FractureBody on \"", name, "\": no MeshRenderer with a mesh; it stays whole");
    return;
  }
  // The limit is applied to a copy, leaving the designer's value as it was: 100 cuts 64 pieces but
  // pieceCount still reads 100.
  int count = pieceCount;
  if (count < 1) {
    Log::Error(LogCategory::Physics, "FractureBody on \"", name, "\": pieceCount ", count, " is below 1; it stays whole");
    return;
  }
  if (count > kMaxFractureChunks) {
    Log::Warning(LogCategory::Physics, "FractureBody on \"", name, "\": pieceCount ", count, " lowered to ",
                 kMaxFractureChunks);
    count = kMaxFractureChunks;
  }
  std::string error;
  fracture_ = SharedCut(renderer->mesh, count, seed, error);
  if (!fracture_) {
    Log::Error(LogCategory::Physics, "FractureBody on \"", name, "\": cannot cut its mesh: ", error, "; it stays whole");
    return;
  }
  MakePieces();
}

// The pieces sit inactive under the whole object at their place in it, so they follow it
// until set loose and cost the simulation nothing meanwhile.
void FractureBody::MakePieces() {
  auto* renderer = GetComponent<engine::MeshRenderer>();
  std::shared_ptr<const engine::Material> outside = renderer->sharedMaterial(0);
  std::shared_ptr<const engine::Material> inside = insideMaterial ? insideMaterial : outside;
  float mass = std::max(totalMass, kMinTotalMass);
  engine::World& world = gameObject().world();
  for (size_t i = 0; i < fracture_->chunks.size(); ++i) {
    const FractureChunk& chunk = fracture_->chunks[i];
    engine::GameObject* piece = world.CreateObject(gameObject().name + " piece " + std::to_string(i), &transform());
    // Switched off before its components are added, because FracturePiece::OnEnable records the
    // full scale and starts the age, which must wait for Activate.
    piece->SetActive(false);
    piece->SetLayer(gameObject().layer());
    // Chunk vertices are relative to the chunk's centroid, so this puts them back where they were
    // in the whole mesh.
    piece->transform().SetLocalPosition(chunk.centre);

    auto* body = piece->AddComponent<engine::Rigidbody>();
    // With 10 kg in total, a chunk of 0.3 out of a volume of 1.2 gets 2.5 kg.
    body->SetMass(mass * chunk.volume / fracture_->totalVolume);
    body->SetKinematic(true);
    piece->AddComponent<engine::MeshCollider>()->SetVertices(chunk.hullPoints);
    auto* look = piece->AddComponent<engine::MeshRenderer>();
    look->mesh = chunk.mesh;
    look->SetMaterial(0, outside);
    look->SetMaterial(1, inside);
    auto* life = piece->AddComponent<FracturePiece>();
    life->lifetime = pieceLifetime;
    life->fadeSeconds = pieceFadeSeconds;
    pieces_.emplace_back(piece);
  }
}

// Renderer and body are each optional. Activate must read the body's velocity before calling this.
void FractureBody::HideWhole() {
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(false);
  std::vector<engine::Collider*> colliders;
  gameObject().GetComponents(colliders);
  for (engine::Collider* c : colliders) c->SetEnabled(false);
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetEnabled(false);
}

void FractureBody::Activate() {
  if (!fracture_ || activated_) return;
  activated_ = true;
  Vector3 velocity, spin, spinCentre;
  if (auto* whole = GetComponent<engine::Rigidbody>(); whole && whole->isActiveAndEnabled()) {
    velocity = whole->velocity();
    spin = whole->angularVelocity();
    spinCentre = whole->worldCenterOfMass();
  }
  // Off the whole object first (its scale would shear a turning child), then the whole
  // stops, so the pieces never meet its collider.
  Vector3 scale = transform().lossyScale();
  // Collected first so that all pieces are detached before the whole is hidden, and none is
  // switched on until after that. Pieces already destroyed are skipped.
  std::vector<engine::GameObject*> loose;
  for (auto& ref : pieces_) {
    engine::GameObject* piece = ref.get();
    if (!piece) continue;
    piece->transform().SetParent(nullptr, true);
    // Without a parent, local scale is world scale. It must be set before SetActive, since
    // FracturePiece takes it as the size to shrink from.
    piece->transform().SetLocalScale(scale);
    loose.push_back(piece);
  }
  HideWhole();
  for (engine::GameObject* piece : loose) {
    auto* body = piece->GetComponent<engine::Rigidbody>();
    body->SetKinematic(false);
    piece->SetActive(true);
    Vector3 offset = piece->transform().position() - spinCentre;
    // A point of a spinning body moves at velocity + spin × offset: spin (0, 2, 0) and offset (1,
    // 0, 0) add (0, 0, -2), so pieces far from the centre fly off faster.
    body->SetVelocity(velocity + Vector3::Cross(spin, offset));
    body->SetAngularVelocity(spin);
  }
}

void FractureBody::Activate(Vector3 centre, float force, float radius) {
  // Read before Activate sets activated_; otherwise a repeated call would push pieces that are
  // already loose.
  bool first = fracture_ && !activated_;
  Activate();
  if (!first) return;
  for (auto& ref : pieces_)
    if (engine::GameObject* piece = ref.get())
      piece->GetComponent<engine::Rigidbody>()->AddExplosionForce(force, centre, radius);
}

}  // namespace packages
