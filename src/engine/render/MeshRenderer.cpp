#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<MeshRenderer*>& Enabled() {
  static std::vector<MeshRenderer*> list;
  return list;
}

}  // namespace

MeshRenderer::~MeshRenderer() { OnDisable(); }

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() { return Enabled(); }

void MeshRenderer::OnEnable() {
  if (listIndex_ >= 0) return;
  listIndex_ = static_cast<int>(Enabled().size());
  Enabled().push_back(this);
}

void MeshRenderer::OnDisable() {
  if (listIndex_ < 0) return;
  // Swap-remove keeps enabling and disabling O(1); the renderer sorts anyway.
  auto& list = Enabled();
  MeshRenderer* last = list.back();
  list[static_cast<size_t>(listIndex_)] = last;
  last->listIndex_ = listIndex_;
  list.pop_back();
  listIndex_ = -1;
}

const std::shared_ptr<const Material>& MeshRenderer::sharedMaterial(int slot) const {
  static const std::shared_ptr<const Material> none;
  return slot >= 0 && slot < static_cast<int>(materials.size()) ? materials[static_cast<size_t>(slot)] : none;
}

void MeshRenderer::SetMaterial(int slot, std::shared_ptr<const Material> material) {
  slot = std::max(slot, 0);
  if (slot >= static_cast<int>(materials.size())) materials.resize(static_cast<size_t>(slot) + 1);
  materials[static_cast<size_t>(slot)] = std::move(material);
  if (slot < static_cast<int>(instances_.size())) instances_[static_cast<size_t>(slot)].reset();
}

Material& MeshRenderer::material(int slot) {
  slot = std::max(slot, 0);
  const auto s = static_cast<size_t>(slot);
  if (s >= instances_.size()) instances_.resize(s + 1);
  if (!instances_[s]) {
    const auto& shared = sharedMaterial(slot);
    instances_[s] = shared ? std::make_unique<Material>(*shared) : std::make_unique<Material>(ShaderKind::Lit);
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
