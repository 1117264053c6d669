/*
 * Moves a Paintable one way from Inactive through Activating to Activated, and fans each brush out
 * to the textures that prepared successfully. Activate fills textures_, Paint walks it and sums
 * the results, and a texture being destroyed drops out through Forget. The state changes before
 * the matching event is raised, so a listener of activated can paint at once.
 */
#include "packages/meshpaint/Paintable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "packages/meshpaint/PaintableTexture.h"

namespace packages {

using namespace engine;

void Paintable::Start() {
  if (activation == PaintableActivation::OnStart) Activate();
}

void Paintable::Activate() {
  // Stops a repeat call, also one made by a listener of activating; a second pass would list each
  // prepared texture twice and Paint would then apply every brush twice.
  if (state_ != State::Inactive) return;
  state_ = State::Activating;
  activating.Invoke();

  std::vector<PaintableTexture*> found;
  gameObject().GetComponents<PaintableTexture>(found);
  MeshRenderer* renderer = GetComponent<MeshRenderer>();
  if (!renderer) {
    Log::Error(engine::LogCategory::Render, "meshpaint: ", gameObject().name, " has a Paintable but no MeshRenderer; it stays unpainted");
  } else if (found.empty()) {
    Log::Warning(engine::LogCategory::Render, "meshpaint: ", gameObject().name, " has a Paintable but no PaintableTexture; it stays unpainted");
  } else {
    for (PaintableTexture* texture : found)
      if (texture->Prepare(*renderer)) textures_.push_back(texture);
  }

  state_ = State::Activated;
  activated.Invoke();
}

StrokeResult Paintable::Paint(const PaintBrush& brush) {
  if (state_ == State::Inactive && activation == PaintableActivation::OnFirstPaint) Activate();
  StrokeResult total;
  // Paint sent by an activating listener ends here too.
  if (state_ != State::Activated) return total;
  for (PaintableTexture* texture : textures_) {
    const StrokeResult r = texture->Paint(brush);
    total.texelsWritten += r.texelsWritten;
    total.newlyPainted += r.newlyPainted;
    if (r.dirty.empty()) continue;
    if (total.dirty.empty()) {
      total.dirty = r.dirty;
    } else {
      // Textures of one object share their UV layout: a union of rectangles is meaningful.
      const int x0 = std::min(total.dirty.x, r.dirty.x), y0 = std::min(total.dirty.y, r.dirty.y);
      const int x1 = std::max(total.dirty.x + total.dirty.width, r.dirty.x + r.dirty.width);
      const int y1 = std::max(total.dirty.y + total.dirty.height, r.dirty.y + r.dirty.height);
      // Spans x 10 width 5 and x 20 width 10 give x0 10, x1 30, so width 20.
      total.dirty = {x0, y0, x1 - x0, y1 - y0};
    }
  }
  return total;
}

void Paintable::Forget(const PaintableTexture& texture) { std::erase(textures_, &texture); }

}  // namespace packages
