// Loaders of the render asset types by name, for Assets: meshes (built-in shapes only for
// now) and textures (drawn from data/textures/NAME.json, else decoded from NAME.png).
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
/// data/textures/NAME.json drawn as ProceduralTexture.h describes when that file exists
/// (it wins over a PNG of the same name), else data/textures/NAME.png, as RGBA8. The error
/// names the file (every problem of a description, joined).
Result<std::shared_ptr<const Texture>> LoadTextureAsset(Assets& assets, const std::string& name);

}  // namespace engine
