/*
 * Connects the render code to the engine's shared registries: components by data-file name, asset
 * loaders by type, and validator checks by data folder. Component and loader registration runs on
 * every call, while the two validator kinds sit behind a function-local flag that lasts for the
 * whole process.
 */
#include "engine/render/RegisterRender.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/data/AssetFields.h"
#include "engine/data/DataLoader.h"
#include "engine/data/Validator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshAssets.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTexture.h"

namespace engine {

void RegisterRenderComponents() {
  ComponentRegistry::Register<Camera>("Camera");
  ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
  ComponentRegistry::Register<Light>("Light");
  ComponentRegistry::Register<ParticleSystem>("ParticleSystem");

  Assets::RegisterLoader<Mesh>(LoadMeshAsset);
  Assets::RegisterLoader<Texture>(LoadTextureAsset);
  Assets::RegisterLoader<Material>(Material::Load);

  // Registered once even if this runs again (tests call it per fixture).
  static bool kindRegistered = false;
  if (!kindRegistered) {
    kindRegistered = true;
    Validator::RegisterKind("materials", ".json",
                            [](DataLoader& loader, const std::string& name, LoadErrors& problems) {
                              // The material itself is dropped; only a failed read matters here,
                              // and its errors join the caller's list.
                              if (auto m = Material::Read(loader.assets(), name); !m) problems.Add(m.error());
                            });
    Validator::RegisterKind("textures", ".json",
                            [](DataLoader& loader, const std::string& name, LoadErrors& problems) {
                              // Reading also draws the pixels, so validating a description costs a
                              // full texture build, which is then discarded.
                              auto t = ProceduralTexture::Read(loader.assets().paths(), name);
                              if (!t) problems.Add(t.error());
                            });
  }
}

}  // namespace engine
