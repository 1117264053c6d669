// A blade that cuts what passes through its trigger: while it moves it draws a coloured
// ribbon behind its edge, and when an object leaves the trigger the object is cut in two
// along the plane the blade swept through it, and the second half is knocked away.
//
// Put it on a moving blade with a trigger collider; _tip and _base mark the cutting edge.
// Objects are cut whatever they are (a Sliceable only sets the look of the cut faces).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "packages/slicing/MeshSlice.h"

namespace game {

class WeaponSlicer : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _blade;       // the visible blade: its material takes _colour
  engine::Ref<engine::GameObject> _tip;         // marker at the blade's tip
  engine::Ref<engine::GameObject> _base;        // marker at the blade's base
  engine::Ref<engine::GameObject> _meshParent;  // shows the trail (needs a MeshRenderer)
  int _trailFrameLength = 3;                    // frames the trail remembers, >= 1
  engine::Color _colour = engine::Color::red();
  float _forceAppliedToCut = 3;                 // N·s: upward part of the cut-off half's kick

  std::shared_ptr<engine::Mesh> _mesh;  // world positions, rebuilt every frame
  std::vector<engine::Vector3> _vertices;
  std::vector<int> _triangles;
  int _frameCount = 0;  // next write position in _vertices
  engine::Vector3 _previousTipPosition, _previousBasePosition;
  engine::Vector3 _triggerEnterTipPosition, _triggerEnterBasePosition;
  engine::Vector3 _triggerExitTipPosition;

  static constexpr int NUM_VERTICES = 12;  // per frame: both faces of the ribbon's two triangles

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("_blade", &WeaponSlicer::_blade)
        .Field("_tip", &WeaponSlicer::_tip)
        .Field("_base", &WeaponSlicer::_base)
        .Field("_meshParent", &WeaponSlicer::_meshParent)
        .Field("_trailFrameLength", &WeaponSlicer::_trailFrameLength)
        .Field("_colour", &WeaponSlicer::_colour)
        .Field("_forceAppliedToCut", &WeaponSlicer::_forceAppliedToCut);
  }

  /// The cut of a stroke that entered an object with its tip at enterTip and base at
  /// enterBase and left with its tip at exitTip (world positions): the plane in the object's
  /// local space, turned so its normal points up (local y >= 0), and the swept plane's
  /// unflipped local normal, which aims the kick. False when the stroke sweeps no plane
  /// (the blade did not move or moved along itself).
  struct Cut {
    packages::SlicePlane plane;
    engine::Vector3 localNormal;
  };
  static bool CutPlane(engine::Vector3 enterTip, engine::Vector3 enterBase, engine::Vector3 exitTip,
                       const engine::Matrix4x4& localToWorld, Cut& out);

  void Start() override;
  void LateUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  engine::Vector3 TipPosition() const;
  engine::Vector3 BasePosition() const;
  void TintMaterial(engine::GameObject* holder, const char* property);
};

}  // namespace game
