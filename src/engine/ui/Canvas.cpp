/*
 * Works out the scale and area of a UI tree from the current screen and the designer's values.
 * scaleFactor and rootRect read Screen on each call and store nothing, so a resize shows up at the
 * next call. Awake only warns; the fallbacks themselves are in those two methods. Enabling and
 * disabling join and leave the world's UISystem.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UISystem.h"

namespace engine {

float Canvas::scaleFactor() const {
  const Vector2 ref = referenceResolution;
  if (!(ref.x > 0) || !(ref.y > 0)) return 1.0f;  // also catches NaN
  const float match = std::isnan(matchWidthOrHeight) ? 0.5f : Mathf::Clamp01(matchWidthOrHeight);
  const float logWidth = std::log2(static_cast<float>(Screen::width()) / ref.x);
  const float logHeight = std::log2(static_cast<float>(Screen::height()) / ref.y);
  // Averaging logarithms treats doubling and halving as equal and opposite. Ratios 2 and 1 at
  // match 0.5 give 2^0.5, about 1.41.
  return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, match));
}

ScreenRect Canvas::rootRect() const {
  const ScreenRect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  if (!useSafeArea) return screen;
  const ScreenRect safe = Screen::safeArea();
  const float x0 = std::max(screen.x, safe.x), y0 = std::max(screen.y, safe.y);
  const float x1 = std::min(screen.x + screen.width, safe.x + safe.width);
  const float y1 = std::min(screen.y + screen.height, safe.y + safe.height);
  // Also taken when the safe area lies wholly off the screen, where the clipped edges cross.
  if (!(x1 > x0) || !(y1 > y0)) return screen;
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Canvas::isRootCanvas() const {
  // Starts at the parent, so this canvas does not count itself.
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::Awake() {
  const std::string& name = gameObject().name;
  if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0))
    Log::Warning(engine::LogCategory::Ui, "Canvas \"", name, "\": referenceResolution ", referenceResolution.x, "x", referenceResolution.y,
                 " must be positive; using scale 1");
  // Written as a negated range test so that NaN warns too.
  if (!(matchWidthOrHeight >= 0 && matchWidthOrHeight <= 1))
    Log::Warning(engine::LogCategory::Ui, "Canvas \"", name, "\": matchWidthOrHeight ", matchWidthOrHeight, " is outside 0..1; clamped");
  if (useSafeArea) {
    const ScreenRect safe = Screen::safeArea();
    if (!(safe.width > 0) || !(safe.height > 0))
      Log::Warning(engine::LogCategory::Ui, "Canvas \"", name, "\": the safe area is empty; using the whole screen");
  }
}

void Canvas::OnEnable() {
  if (auto* ui = gameObject().world().GetSystem<UISystem>()) ui->AddCanvas(*this);
}

void Canvas::OnDisable() {
  if (auto* ui = gameObject().world().GetSystem<UISystem>()) ui->RemoveCanvas(*this);
}

}  // namespace engine
