/*
 * Adds up texel counts and bytes from the canvas of each PaintableTexture under the world's root
 * objects; fraction() later derives the ratio from these totals.
 */
#include "packages/meshpaint/PaintCoverage.h"

#include <vector>

#include "engine/core/World.h"
#include "packages/meshpaint/PaintableTexture.h"

namespace packages {

using namespace engine;

PaintCoverage PaintCoverage::Measure(const World& world) {
  PaintCoverage total;
  std::vector<PaintableTexture*> textures;
  for (const GameObject* root : world.rootObjects()) root->GetComponentsInChildren<PaintableTexture>(textures, true);
  for (const PaintableTexture* t : textures) {
    const PaintCanvas* canvas = t->canvas();
    // Without a canvas there are no counts to read, so the texture is skipped.
    if (!canvas) continue;
    total.surfaceTexels += canvas->surfaceTexelCount();
    total.paintedTexels += canvas->paintedTexelCount();
    total.bytes += canvas->memoryBytes();
  }
  return total;
}

}  // namespace packages
