/*
 * Tints material slots for a short real-time span and then puts their emission back. Flash records
 * each tinted slot in lit_, Update restores and drops the entries that are due, and OnDisable does
 * the same for those left. A material put in a slot during its flash is left alone.
 */
#include "effects/HitFlash.h"

#include <algorithm>

#include "engine/core/World.h"
#include "packages/meshpaint/PaintRelay.h"

namespace game {

using engine::Material;
using engine::MeshRenderer;

void HitFlash::Awake() { engine::SceneSingleton<HitFlash>::Register(*this, engine::DuplicatePolicy::IgnoreDuplicate); }

void HitFlash::Flash(engine::GameObject& target) {
  if (MeshRenderer* own = target.GetComponent<MeshRenderer>()) Flash(*own);
  if (const auto* relay = target.GetComponent<packages::PaintRelay>())
    for (const auto& piece : relay->targets)
      if (piece && piece->activeInHierarchy())
        if (MeshRenderer* r = piece->GetComponent<MeshRenderer>()) Flash(*r);
}

void HitFlash::Flash(MeshRenderer& renderer) {
  // The negated comparison also refuses a NaN duration.
  if (!(flashSeconds > 0)) return;
  // With flashSeconds 0.08, a hit at 10.00 ends at 10.08, and a second hit at 10.05 moves the end
  // to 10.13.
  const double endsAt = gameObject().world().clock().unscaledTime + flashSeconds;
  const int slots = static_cast<int>(renderer.sharedMaterials().size());
  for (int slot = 0; slot < slots; ++slot) {
    if (!renderer.drawnMaterial(slot)) continue;  // an empty slot draws nothing: keep it so
    auto it = std::find_if(lit_.begin(), lit_.end(),
                           [&](const LitSlot& l) { return l.renderer.get() == &renderer && l.slot == slot; });
    // Reading the emission again here would record flashColor as the original, and the slot would
    // stay lit after Restore.
    if (it != lit_.end() && it->shared == renderer.sharedMaterial(slot)) {
      it->endsAt = endsAt;  // what it had before is already kept
      continue;
    }
    if (it != lit_.end()) lit_.erase(it);  // its material was replaced: that flash is over
    Material& material = renderer.material(slot);
    LitSlot lit;
    lit.renderer = &renderer;
    lit.slot = slot;
    lit.shared = renderer.sharedMaterial(slot);
    // Both values must be read before SetColor overwrites them. The black fallback is never
    // written back, because Restore removes the property when hadEmission is false.
    lit.hadEmission = material.HasProperty(Material::EmissionColor);
    lit.emission = material.GetColor(Material::EmissionColor, engine::Color::black());
    lit.endsAt = endsAt;
    material.SetColor(Material::EmissionColor, flashColor);
    lit_.push_back(lit);
  }
}

void HitFlash::Restore(const LitSlot& lit) {
  MeshRenderer* renderer = lit.renderer.get();
  // Gone, or given another material meanwhile (the dead look): nothing of ours is drawn.
  if (!renderer || renderer->sharedMaterial(lit.slot) != lit.shared || !renderer->hasInstance(lit.slot)) return;
  Material& material = renderer->material(lit.slot);
  if (lit.hadEmission)
    material.SetColor(Material::EmissionColor, lit.emission);
  else
    material.RemoveProperty(Material::EmissionColor);
}

void HitFlash::Update() {
  if (lit_.empty()) return;
  const double now = gameObject().world().clock().unscaledTime;
  std::erase_if(lit_, [now](const LitSlot& lit) {
    if (now + engine::Clock::kDueSlack < lit.endsAt) return false;
    Restore(lit);
    return true;
  });
}

void HitFlash::OnDisable() {
  for (const LitSlot& lit : lit_) Restore(lit);
  // Emptied so that a later Update does not restore these slots a second time.
  lit_.clear();
}

}  // namespace game
