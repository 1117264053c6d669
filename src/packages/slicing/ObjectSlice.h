// Cutting a scene object in two: its MeshRenderer's mesh is sliced (SliceMesh) and each half
// becomes an object of its own, at the scene root where the whole one stood, with the
// half's mesh, a convex collider of the half's corners and a dynamic rigid body.
//
//   auto cut = SliceObject(*melon, SlicePlane::Through(localPoint, localNormal));
//   if (cut) cut.value().second->GetComponent<Rigidbody>()->AddForce(kick, ForceMode::Impulse);
//
// The halves keep the whole object's name (with " half 1" / " half 2"), tag, layer, world
// pose and scale, materials (an instance the renderer made, with any paint on it, is copied)
// and body settings; the whole body's mass is shared by volume (1 kg when it had no body)
// and each half moves on as its part of the whole did (velocity and spin). A Paintable
// object gives each half a Paintable and PaintableTextures with its settings, activated at
// once when the whole one was, so each half bakes texel maps of its own. A Sliceable is
// copied too, so halves can be cut again.
//
// The whole object is left hidden and still (renderer, colliders and body disabled) for the
// caller to destroy. No cut (the error says why: no MeshRenderer or mesh, a piece that would
// be a sliver, or SliceMesh's reasons) leaves it untouched.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Result.h"
#include "packages/slicing/MeshSlice.h"

namespace packages {

/// The two new objects (behind and in front of the plane). Live objects of the whole
/// one's world: valid until destroyed, so keep a Ref across frames.
struct SlicedObject {
  engine::GameObject* first = nullptr;
  engine::GameObject* second = nullptr;
};

/// World volume below which a cut is refused (m³): 100 cm³, a cube of about 4.6 cm.
inline constexpr float kMinPieceVolume = 1e-4f;

/// Cuts object by plane, given in the object's local space (its mesh's frame). A cut that
/// would leave a piece smaller than kMinPieceVolume is refused.
engine::Result<SlicedObject, std::string> SliceObject(engine::GameObject& object, const SlicePlane& localPlane);

}  // namespace packages
