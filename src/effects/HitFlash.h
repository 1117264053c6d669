// A brief flash on what a bullet strikes: for flashSeconds of real time the struck object's
// materials glow flashColor through their emission colour, then get back exactly the
// emission they had (or none, if they had none). Only that colour property is touched, on
// the renderers' own instances, so paint (which lives in the materials' textures) stays.
//
// What flashes for an object: its own MeshRenderer and, where a PaintRelay passes paint to
// separate visible pieces (a ragdoll limb drawn by the pieces that follow it), the
// renderers of the relay's targets that are active. One HitFlash per scene (on the camera
// rig), reached through Instance().
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneSingleton.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

class HitFlash : public engine::Component {
 public:
  /// The scene's flash, or nullptr.
  static HitFlash* Instance() { return engine::SceneSingleton<HitFlash>::Get(); }

  /// Added as emission: white makes any surface read white while it lasts.
  engine::Color flashColor = engine::Color::white();
  float flashSeconds = 0.08f;  // real seconds; 0 or less: no flash

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("flashColor", &HitFlash::flashColor).Field("flashSeconds", &HitFlash::flashSeconds);
  }

  /// Flashes target's look (see above).
  void Flash(engine::GameObject& target);
  /// Flashes every material slot of renderer. A slot already flashing starts its time
  /// again and keeps the emission it had before its first flash.
  void Flash(engine::MeshRenderer& renderer);
  /// Slots flashing now.
  size_t flashingCount() const { return lit_.size(); }

  void Awake() override;
  void Update() override;
  /// Every flash ends at once, so nothing stays white when the scene goes.
  void OnDisable() override;

 private:
  struct LitSlot {
    engine::Ref<engine::MeshRenderer> renderer;
    int slot = 0;
    /// The slot's shared material when the flash began: while it is still the slot's, the
    /// slot's instance is the one that was tinted (SetMaterial replaces both).
    std::shared_ptr<const engine::Material> shared;
    bool hadEmission = false;
    engine::Color emission;
    double endsAt = 0;  // real seconds (the world's unscaled time)
  };
  static void Restore(const LitSlot& lit);

  std::vector<LitSlot> lit_;
};

}  // namespace game
