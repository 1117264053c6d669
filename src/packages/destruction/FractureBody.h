// A fracturable object: its mesh is cut into convex pieces when the object wakes (or when
// Prepare is called, for one that waits inactive), and the
// pieces wait frozen (inactive, kinematic) behind the whole object until Activate sets
// them loose: the whole object is hidden, its colliders and body stop, and each piece turns
// dynamic with its own convex collider and a share of `totalMass` by its volume, keeps the
// whole object's velocity, takes the explosion push if one is given and, `pieceLifetime`
// seconds later, shrinks away and is gone.
//
//   { "type": "MeshRenderer", "mesh": "box", "materials": ["Crate"] },
//   { "type": "BoxCollider" },
//   { "type": "FractureBody", "pieceCount": 8, "totalMass": 20, "insideMaterial": "CrateInside",
//     "activateOnEnable": true }
//
//   fracture->Activate(blastCentre, 500, 5);   // or Activate() for a plain release
//
// The mesh comes from the object's MeshRenderer and must be closed and convex (the built-in
// box, sphere, capsule and cylinder are); pieces are cut in the mesh's own frame and take
// the object's world scale when set loose. Same mesh, count and seed give the same pieces,
// and bodies sharing them share one cut. A body that cannot be cut (no renderer or mesh, an
// empty, open or concave mesh, a count below 1) logs one line and stays whole: Activate
// then does nothing. Counts above kMaxFractureChunks are lowered to it, with a warning.
//
// The pieces are set loose to the scene root (a broken prop outlives the group it stood
// in until its pieces expire); the whole object stays, hidden, and is not destroyed.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

namespace engine {
class World;
}

namespace packages {

struct Fracture;

class FractureBody : public engine::Component {
 public:
  // --- designer fields ---
  /// How many pieces to cut, 1 to kMaxFractureChunks (64); usually 6 to 12.
  int pieceCount = 8;
  /// kg shared by the pieces in proportion to their volume (> 0; lower values give 0.01).
  float totalMass = 10;
  /// Picks the cut planes; different seeds break one mesh differently.
  int seed = 1;
  /// Activate as soon as the object is enabled: a "broken version" switched on by a
  /// breakable flies apart at once.
  bool activateOnEnable = false;
  /// Seconds the pieces live once set loose, before the fade; ≤ 0 keeps them.
  float pieceLifetime = 6;
  /// Seconds over which an expiring piece shrinks to nothing.
  float pieceFadeSeconds = 0.5f;
  /// Material of the cut faces (the renderer's second slot of each piece); null uses the
  /// object's own first material.
  std::shared_ptr<const engine::Material> insideMaterial;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("pieceCount", &FractureBody::pieceCount)
        .Field("totalMass", &FractureBody::totalMass)
        .Field("seed", &FractureBody::seed)
        .Field("activateOnEnable", &FractureBody::activateOnEnable)
        .Field("pieceLifetime", &FractureBody::pieceLifetime)
        .Field("pieceFadeSeconds", &FractureBody::pieceFadeSeconds)
        .Field("insideMaterial", &FractureBody::insideMaterial);
  }

  /// Sets the pieces loose (once; later calls do nothing). Call on an active object.
  void Activate();
  /// The same, then pushes each piece as an explosion would (Rigidbody::AddExplosionForce:
  /// force in N over one physics step at the centre, falling to 0 at radius, m).
  void Activate(engine::Vector3 centre, float force, float radius);

  /// Pieces were cut and wait frozen (false when the body could not be cut).
  bool prepared() const { return fracture_ != nullptr; }
  bool activated() const { return activated_; }
  /// Prepared pieces, set loose or not; 0 when not prepared.
  int preparedPieceCount() const { return static_cast<int>(pieces_.size()); }
  /// The piece objects (stale once destroyed: check with Ref::get). Valid while this lives.
  const std::vector<engine::Ref<engine::GameObject>>& pieces() const { return pieces_; }

  /// Pieces of any fracture set loose and not yet gone in world.
  static int PiecesAliveIn(const engine::World& world);

  /// Cuts the pieces now, once (later calls do nothing). Awake calls it; an owner may call
  /// it earlier on a body that waits inactive (a breakable's broken version) so the cut is
  /// made at load, not in the frame of the break.
  void Prepare();

  void Awake() override;
  void OnEnable() override;

 private:
  bool prepareTried_ = false;
  void MakePieces();
  void HideWhole();

  std::shared_ptr<const Fracture> fracture_;  // shared with bodies cut from the same mesh
  std::vector<engine::Ref<engine::GameObject>> pieces_;
  bool activated_ = false;
};

}  // namespace packages
