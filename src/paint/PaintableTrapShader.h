// Drives the fill look of a trap (a "trapfill" material): how far the trap has been
// painted, from where, and the look of the paint's edge. The component on the trap's root
// puts a linked one on every trap-tagged object below it on its first frame; each hit on
// any of them fills the root over paintTimeDefault seconds, and the root hands its values
// to every linked shader each frame it fills.
//
// Material properties set on the renderer's own instance of slot 0 (MeshRenderer::material):
//   "_Fill" fill, "_Border" border × 0.01, "_BorderColor" borderColor,
//   "_NoiseSegmentSize" noiseSegmentSize, "_HitPosition" (hitPosition, 0).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class PaintableTrapShader : public engine::Component {
 public:
  // --- runtime links ---
  engine::Ref<PaintableTrapShader> parentPart;  // the root that added this one; none on a root
  std::vector<engine::Ref<PaintableTrapShader>> linkedTraps;  // added by this root, depth first

  // --- fill ---
  float hitsToPaint = 1;          // damage for a full fill (fill 1); usually the trap's hitsToActivate
  float paintTimeDefault = 0.5f;  // s over which one hit's fill is applied
  float paintTimeCurrent = 0;     // s of fill time left
  float paintPowerCurrent = 0;    // fill per second while filling
  float fill = 0;                 // 1 per hitsToPaint damage; not clamped, may pass 1

  // --- look ---
  float border = 1;                            // width of the paint's edge, sent × 0.01
  engine::Color borderColor = {0, 0, 1, 1};    // colour of the edge
  float noiseSegmentSize = 1;                  // m, cell size of the noise breaking the edge
  engine::Vector3 hitPosition = {9999, 9999, 9999};  // world position of the last hit
  bool updateNow = false;  // designer request: refresh the materials once, then cleared

  engine::Ref<engine::MeshRenderer> renderer;  // of the same object, found at creation
  std::vector<engine::Ref<engine::GameObject>> children;  // trap-tagged objects found at start

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("hitsToPaint", &PaintableTrapShader::hitsToPaint)
        .Field("paintTimeDefault", &PaintableTrapShader::paintTimeDefault)
        .Field("fill", &PaintableTrapShader::fill)
        .Field("border", &PaintableTrapShader::border)
        .Field("borderColor", &PaintableTrapShader::borderColor)
        .Field("noiseSegmentSize", &PaintableTrapShader::noiseSegmentSize)
        .Field("updateNow", &PaintableTrapShader::updateNow);
  }

  /// Stores fill, border, borderColor and noiseSegmentSize (not hitPosition), then sets the
  /// five material properties from the arguments when the object has a renderer.
  void UpdatePaintStats(float fill, float border, engine::Color borderColor, float noiseSegmentSize,
                        engine::Vector3 hitPosition);
  /// A hit of hitDamage at position, registered on the root: the fill still owed by the
  /// last hit is carried over and, with this hit's share (hitDamage / hitsToPaint), spread
  /// over a fresh paintTimeDefault. Spawns a splash of scale 0.5 × radiusModifier at
  /// particlePosition. A root whose hitsToPaint or paintTimeDefault is not above 0 says so
  /// once and ignores its hits.
  void CreatePaintExplosion(engine::Vector3 position, engine::Vector3 particlePosition, float hitDamage,
                            float radiusModifier);
  void Init(PaintableTrapShader* parent);
  /// The root of this shader's trap (itself on a root).
  PaintableTrapShader& Root();

  void Awake() override;
  void Start() override;
  /// Roots only: fills while fill time is left, and serves updateNow.
  void Update() override;

 private:
  /// Own look from own values, then every linked shader's from this root's values.
  void RefreshAll();

  // Each problem is said once per shader, not at every hit.
  bool reportedNoSplash_ = false;
  bool reportedBadFill_ = false;
};

}  // namespace game
