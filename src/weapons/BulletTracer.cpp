#include "weapons/BulletTracer.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace game {

namespace {
// Zero would leave a degenerate box; this is too thin to see.
constexpr float kMinLength = 0.001f;
}  // namespace

void BulletTracer::Awake() {
  engine::Transform* bullet = transform().parent();
  muzzle_ = bullet ? bullet->position() : transform().position();
  Stretch(0);
}

void BulletTracer::LateUpdate() {
  engine::Transform* bullet = transform().parent();
  if (!bullet) return;
  Stretch(std::min(length, engine::Vector3::Distance(bullet->position(), muzzle_)));
}

void BulletTracer::Stretch(float l) {
  current_ = l;
  l = std::max(l, kMinLength);
  transform().SetLocalScale({width, width, l});
  transform().SetLocalPosition({0, 0, -l * 0.5f});
}

}  // namespace game
