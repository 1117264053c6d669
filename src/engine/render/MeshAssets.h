// Loaders of the render asset types by name, for Assets: meshes (built-in shapes only for
// now) and textures (data/textures/NAME.png).
#pragma once

#include <memory>
#include <string>

namespace engine {

class Assets;
class Mesh;
class Texture;

/// "box", "sphere", "capsule", "cylinder", "plane" (see Mesh.h for their sizes); any other
/// name is an error naming the built-ins.
std::shared_ptr<const Mesh> LoadMeshAsset(Assets& assets, const std::string& name, std::string& error);
/// data/textures/NAME.png as RGBA8; error names the file.
std::shared_ptr<const Texture> LoadTextureAsset(Assets& assets, const std::string& name, std::string& error);

}  // namespace engine
