// Registers the render components (Camera, MeshRenderer, Light, ParticleSystem) under their
// data-file names, the loaders of meshes, textures and materials, and the validator's check
// of data/materials/*.json. Call once at start-up, before loading any scene that uses them.
#pragma once

namespace engine {

void RegisterRenderComponents();

}  // namespace engine
