/*
 * Turns hits on a trap into a gradual rise of one fill value and shows it on the linked renderers.
 * CreatePaintExplosion finds the root and records the hit position, the fill rate and the time
 * left there; the root's Update spends that time frame by frame, and RefreshAll sends the result
 * to its own material and the linked ones. A linked shader's parentPart leads hits up to the root
 * and makes its own Update return at once. Start must have built these links before a hit on a
 * lower object can reach the root.
 */
#include "paint/PaintableTrapShader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "paint/PaintableTrap.h"
#include "paint/TrapTagged.h"

namespace game {
void PaintableTrapShader::Awake() { renderer = GetComponent<engine::MeshRenderer>(); }

void PaintableTrapShader::Start() {
  children.clear();
  for (engine::GameObject* o : FindTrapTagged(transform())) {
    children.emplace_back(o);
    if (o->GetComponent<PaintableTrapShader>()) continue;  // the root, or one already linked
    auto* linked = o->AddComponent<PaintableTrapShader>();
    linked->parentPart = this;
    linked->UpdatePaintStats(fill, border, borderColor, noiseSegmentSize, hitPosition);
    linkedTraps.emplace_back(linked);
  }
  UpdatePaintStats(fill, border, borderColor, noiseSegmentSize, hitPosition);
}

void PaintableTrapShader::Init(PaintableTrapShader* parent) { parentPart = parent; }

PaintableTrapShader& PaintableTrapShader::Root() {
  PaintableTrapShader* root = this;
  // A loop of parents cannot come from the first-frame step; stop at one anyway.
  for (int steps = 0; steps < 1024; ++steps) {
    PaintableTrapShader* up = root->parentPart.get();
    if (!up || up == this) break;
    root = up;
  }
  return *root;
}

void PaintableTrapShader::UpdatePaintStats(float newFill, float newBorder, engine::Color newBorderColor,
                                           float newNoiseSegmentSize, engine::Vector3 newHitPosition) {
  fill = newFill;
  border = newBorder;
  borderColor = newBorderColor;
  noiseSegmentSize = newNoiseSegmentSize;
  engine::MeshRenderer* r = renderer.get();
  // Without a renderer the values are still stored, so a root with no mesh of its own can feed its
  // linked shaders.
  if (!r) return;
  using engine::Material;
  Material& m = r->material(0);
  m.SetFloat(Material::Fill, newFill);
  m.SetFloat(Material::Border, newBorder * 0.01f);
  m.SetColor(Material::BorderColor, newBorderColor);
  m.SetFloat(Material::NoiseSegmentSize, newNoiseSegmentSize);
  m.SetVector(Material::HitPosition, {newHitPosition.x, newHitPosition.y, newHitPosition.z, 0});
}

void PaintableTrapShader::CreatePaintExplosion(engine::Vector3 position, engine::Vector3 particlePosition,
                                               float hitDamage, float radiusModifier) {
  PaintableTrapShader& root = Root();
  // Both values are divisors below; the negated comparisons also catch NaN.
  if (!(root.hitsToPaint > 0) || !(root.paintTimeDefault > 0)) {
    if (!root.reportedBadFill_)
      engine::Log::Warning(engine::LogCategory::Game, "PaintableTrapShader on \"", root.gameObject().name,
                           "\": hitsToPaint ", root.hitsToPaint, " and paintTimeDefault ", root.paintTimeDefault,
                           " s must both be above 0; hits do not fill it");
    root.reportedBadFill_ = true;
    return;
  }
  root.hitPosition = position;
  // What the last hit has not yet filled is spread, with this hit's share, over a fresh period.
  root.paintPowerCurrent = (root.paintTimeCurrent * root.paintPowerCurrent) / root.paintTimeDefault +
                           (hitDamage / root.hitsToPaint) / root.paintTimeDefault;
  // Set after the rate, which needs the old time left. With hitsToPaint 4, damage 1 and a period
  // of 0.5 s, the first hit fills at 0.5 per second. A second hit 0.2 s later finds 0.3 s × 0.5 =
  // 0.15 owed and sets (0.15 + 0.25) / 0.5 = 0.8, so the two together still add 0.5.
  root.paintTimeCurrent = root.paintTimeDefault;
  if (!PaintableTrap::SpawnSplash(particlePosition, 0.5f * radiusModifier) && !reportedNoSplash_) {
    reportedNoSplash_ = true;
    engine::Log::Warning(engine::LogCategory::Game, "PaintableTrapShader on \"", gameObject().name,
                         "\": no paint splash template (prefabParticlePaintExplosion) in the PrefabManager");
  }
}

void PaintableTrapShader::Update() {
  if (parentPart) return;  // linked shaders only mirror their root
  if (paintTimeCurrent > 0) {
    const float dt = engine::Time::deltaTime();
    // The last step can take the time below zero and overfill a little; the next hit multiplies
    // that negative rest by the old rate and so takes the excess back.
    paintTimeCurrent -= dt;
    fill += paintPowerCurrent * dt;
    RefreshAll();
  }
  if (updateNow) {
    updateNow = false;
    RefreshAll();
  }
}

void PaintableTrapShader::RefreshAll() {
  UpdatePaintStats(fill, border, borderColor, noiseSegmentSize, hitPosition);
  for (const auto& linked : linkedTraps)
    if (PaintableTrapShader* s = linked.get())
      s->UpdatePaintStats(fill, border, borderColor, noiseSegmentSize, hitPosition);
}

}  // namespace game
