/*
 * Keeps two lists indexed by slot, the shared materials and this renderer's own copies, and lets a
 * copy win when a slot is drawn. Enabling joins the world's RenderScene; disabling or destruction
 * leaves it through scene_.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/RenderScene.h"

namespace engine {

// The scene lists raw pointers, so a renderer destroyed while listed must be taken out first.
MeshRenderer::~MeshRenderer() { OnDisable(); }

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() {
  static const std::vector<MeshRenderer*> none;
  const RenderScene* scene = RenderScene::Current();
  return scene ? scene->renderers() : none;
}

void MeshRenderer::OnEnable() { RenderScene::Of(gameObject().world()).Join(*this); }

void MeshRenderer::OnDisable() {
  if (scene_) scene_->Leave(*this);
}

const std::shared_ptr<const Material>& MeshRenderer::sharedMaterial(int slot) const {
  // A static null pointer gives out-of-range slots something to return by reference.
  static const std::shared_ptr<const Material> none;
  return slot >= 0 && slot < static_cast<int>(materials.size()) ? materials[static_cast<size_t>(slot)] : none;
}

void MeshRenderer::SetMaterial(int slot, std::shared_ptr<const Material> material) {
  slot = std::max(slot, 0);
  if (slot >= static_cast<int>(materials.size())) materials.resize(static_cast<size_t>(slot) + 1);
  materials[static_cast<size_t>(slot)] = std::move(material);
  // Without this reset drawnMaterial() would keep returning the old copy and hide the new
  // material.
  if (slot < static_cast<int>(instances_.size())) instances_[static_cast<size_t>(slot)].reset();
}

Material& MeshRenderer::material(int slot) {
  slot = std::max(slot, 0);
  const auto s = static_cast<size_t>(slot);
  if (s >= instances_.size()) instances_.resize(s + 1);
  if (!instances_[s]) {
    const auto& shared = sharedMaterial(slot);
    instances_[s] = shared ? std::make_unique<Material>(*shared) : std::make_unique<Material>(ShaderKind::Lit);
    // Keeps materials at least as long as the slot: with no materials, material(2) leaves three
    // null entries and a copy at index 2.
    if (s >= materials.size()) materials.resize(s + 1);
  }
  return *instances_[s];
}

bool MeshRenderer::hasInstance(int slot) const {
  return slot >= 0 && slot < static_cast<int>(instances_.size()) && instances_[static_cast<size_t>(slot)];
}

const Material* MeshRenderer::drawnMaterial(int slot) const {
  if (hasInstance(slot)) return instances_[static_cast<size_t>(slot)].get();
  return sharedMaterial(slot).get();
}

}  // namespace engine
