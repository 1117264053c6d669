/*
 * Binds each component type to the name by which data files ask for it. The strings are separate
 * from the class names: renaming a class needs no change to data, but changing a string breaks the
 * files that use it.
 */
#include "packages/meshpaint/RegisterMeshpaint.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/data/AssetFields.h"
#include "packages/meshpaint/DecalPainter.h"
#include "packages/meshpaint/HitBetween.h"
#include "packages/meshpaint/HitNearby.h"
#include "packages/meshpaint/PaintRelay.h"
#include "packages/meshpaint/Paintable.h"
#include "packages/meshpaint/PaintableTexture.h"
#include "packages/meshpaint/SpherePainter.h"

namespace packages {

void RegisterMeshpaintComponents() {
  engine::ComponentRegistry::Register<Paintable>("Paintable");
  engine::ComponentRegistry::Register<PaintableTexture>("PaintableTexture");
  // The shared base Painter has no entry; data names a concrete painter.
  engine::ComponentRegistry::Register<SpherePainter>("SpherePainter");
  engine::ComponentRegistry::Register<DecalPainter>("DecalPainter");
  engine::ComponentRegistry::Register<HitNearby>("HitNearby");
  engine::ComponentRegistry::Register<HitBetween>("HitBetween");
  engine::ComponentRegistry::Register<PaintRelay>("PaintRelay");
}

}  // namespace packages
