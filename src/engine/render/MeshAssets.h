// Loaders of the render asset types by name, for Assets: meshes (built-in shapes only for
// now) and textures (data/textures/NAME.png).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Result.h"

namespace engine {

class Assets;
class Mesh;
class Texture;

/// "box", "sphere", "capsule", "cylinder", "plane" (see Mesh.h for their sizes); any other
/// name is an error naming the built-ins.
Result<std::shared_ptr<const Mesh>> LoadMeshAsset(Assets& assets, const std::string& name);
/// data/textures/NAME.png as RGBA8; the error names the file.
Result<std::shared_ptr<const Texture>> LoadTextureAsset(Assets& assets, const std::string& name);

}  // namespace engine
