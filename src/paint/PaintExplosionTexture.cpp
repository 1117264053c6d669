/*
 * Dresses the first decal painter at random on Awake, after the base has gathered the painters;
 * Problem reports beforehand the lists that would leave that choice incomplete.
 */
#include "paint/PaintExplosionTexture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "packages/meshpaint/DecalPainter.h"

namespace game {

std::string PaintExplosionTexture::Problem() const {
  if (std::string p = PaintExplosion::Problem(); !p.empty()) return p;
  if (!randomSpots) return "";
  if (!GetComponent<packages::DecalPainter>()) return "randomSpots is set but it has no DecalPainter";
  if (paintTextures.empty()) return "randomSpots is set but paintTextures is empty";
  if (paintColors.empty()) return "randomSpots is set but paintColors is empty";
  // Surplus shapes are accepted, since the index is drawn from the textures alone.
  if (paintShapes.size() < paintTextures.size())
    return "randomSpots needs a shape per texture: " + std::to_string(paintTextures.size()) + " paintTextures, " +
           std::to_string(paintShapes.size()) + " paintShapes";
  return "";
}

void PaintExplosionTexture::Awake() {
  PaintExplosion::Awake();
  if (!randomSpots || paintDecals.empty() || !paintDecals.front()) return;
  packages::DecalPainter& decal = *paintDecals.front();
  if (!paintTextures.empty()) {
    // One draw serves both lists, which keeps the pair together: index 2 takes the third texture
    // and the third shape.
    const int i = engine::Random::Range(0, static_cast<int>(paintTextures.size()));
    decal.texture = paintTextures[i];
    // A shape list shorter than the textures' breaks the template's pairing: keep the shape.
    if (i < static_cast<int>(paintShapes.size())) decal.shape = paintShapes[i];
  }
  // Drawn separately, so any colour can meet any texture.
  if (!paintColors.empty()) decal.color = paintColors[engine::Random::Range(0, static_cast<int>(paintColors.size()))];
}

}  // namespace game
