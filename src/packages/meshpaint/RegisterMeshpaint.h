// Registers the mesh painting components (Paintable, PaintableTexture, SpherePainter,
// DecalPainter, HitNearby, HitBetween) under their data-file names. Call once at start-up,
// after RegisterRenderComponents (its texture loader serves the painters' shapes).
#pragma once

namespace packages {

void RegisterMeshpaintComponents();

}  // namespace packages
