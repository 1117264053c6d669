#include "engine/render/MeshAssets.h"

#include "engine/data/Assets.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

std::shared_ptr<const Mesh> LoadMeshAsset(Assets&, const std::string& name, std::string& error) {
  if (name == "box") return std::make_shared<const Mesh>(Mesh::Box());
  if (name == "sphere") return std::make_shared<const Mesh>(Mesh::Sphere());
  if (name == "capsule") return std::make_shared<const Mesh>(Mesh::Capsule());
  if (name == "cylinder") return std::make_shared<const Mesh>(Mesh::Cylinder());
  if (name == "plane") return std::make_shared<const Mesh>(Mesh::Plane());
  error = "unknown mesh \"" + name + "\" (one of: box, sphere, capsule, cylinder, plane)";
  return nullptr;
}

std::shared_ptr<const Texture> LoadTextureAsset(Assets& assets, const std::string& name, std::string& error) {
  const std::string file = DataPaths::DisplayName("textures", name, ".png");
  std::string why;
  auto path = assets.paths().Resolve("textures", name, ".png", &why);
  if (!path) {
    error = file + ": " + why;
    return nullptr;
  }
  auto t = Texture::Load(path->string(), why);
  if (!t) error = file + ": " + why;
  return t;
}

}  // namespace engine
