/*
 * Turns an asset name into a shared, read-only mesh or texture, passing failures back as LoadError
 * values.
 */
#include "engine/render/MeshAssets.h"

#include "engine/data/Assets.h"
#include "engine/render/Mesh.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Texture.h"

namespace engine {

Result<std::shared_ptr<const Mesh>> LoadMeshAsset(Assets&, const std::string& name) {
  // Each call builds a new mesh, so asking twice for "box" gives two separate objects.
  if (name == "box") return std::make_shared<const Mesh>(Mesh::Box());
  if (name == "sphere") return std::make_shared<const Mesh>(Mesh::Sphere());
  if (name == "capsule") return std::make_shared<const Mesh>(Mesh::Capsule());
  if (name == "cylinder") return std::make_shared<const Mesh>(Mesh::Cylinder());
  if (name == "plane") return std::make_shared<const Mesh>(Mesh::Plane());
  return LoadError{"", "", "unknown mesh \"" + name + "\" (one of: box, sphere, capsule, cylinder, plane)"};
}

Result<std::shared_ptr<const Texture>> LoadTextureAsset(Assets& assets, const std::string& name) {
  if (ProceduralTexture::HasDescription(assets.paths(), name)) {
    auto drawn = ProceduralTexture::Read(assets.paths(), name);
    // Once a description exists, its problems end the load: a broken NAME.json is reported and a
    // NAME.png beside it is not tried.
    if (!drawn) return drawn.error().Joined("; ");
    return std::shared_ptr<const Texture>(*drawn);
  }
  const std::string file = DataPaths::DisplayName("textures", name, ".png");
  auto path = assets.paths().Resolve("textures", name, ".png");
  // Only the message is kept from a failed Resolve or Load; the file shown is the display name
  // computed above.
  if (!path) return LoadError{file, "", path.error().message};
  auto t = Texture::Load(path->string());
  if (!t) return LoadError{file, "", t.error().message};
  return std::shared_ptr<const Texture>(*t);
}

}  // namespace engine
