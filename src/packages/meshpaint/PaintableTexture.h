// One paint texture of a Paintable: which material slot and texture property of the
// object's MeshRenderer it paints, how many texels it has, and the source texture that
// reveal brushes bring back. Prepared by its Paintable's activation (Prepare).
//
//   { "type": "PaintableTexture", "group": 60, "slot": 1, "property": "_EmissionMap",
//     "texelsPerUnit": 24, "maxResolution": 256 }
//
// Preparing bakes the texel map of the slot (TexelMap) and puts a writable copy of the
// slot's current texture on the renderer's own instance of that material (so other users
// of the material are not touched). The copy takes the property's colour into itself
// ("_BaseMap" takes "_BaseColor", "_EmissionMap" "_EmissionColor"), which the material then
// sets to white: the surface looks exactly as before, and painted texels show exactly
// their colour (a revealed texel its source texel) rather than tinted by the material.
//
// Size: resolution × resolution texels when resolution > 0; otherwise texelsPerUnit texels
// per metre of the surface as placed when prepared, at most maxResolution per side. Memory
// is 24 bytes per texel on the surface or its gutter plus 4 per texel of the texture
// (memoryBytes()): a 256² texture whose islands fill 90% of it holds about 1.7 MB.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "packages/meshpaint/PaintBrush.h"
#include "packages/meshpaint/PaintCanvas.h"

namespace engine {
class MeshRenderer;
}

namespace packages {

class PaintableTexture : public engine::Component {
 public:
  /// Brushes paint the textures of their own group only; 0 = base map, 60 = emission map.
  int group = 0;
  /// The renderer's material slot (submesh) painted, >= 0.
  int slot = 0;
  /// The material's texture property the paint texture is put on.
  std::string property = "_BaseMap";
  /// Texels per side; 0: from texelsPerUnit.
  int resolution = 0;
  /// Texel density when resolution is 0, texels per metre (usually 16 to 64).
  float texelsPerUnit = 32.0f;
  /// Cap on the derived size, texels per side.
  int maxResolution = 512;
  /// Texels dilated around each UV island, 0 to 16 (usually 2).
  int gutter = 2;
  /// What reveal brushes bring back (none: they paint nothing here, with one log line).
  /// May be set at any time, before or after activation; any size (mapped by UV).
  std::shared_ptr<const engine::Texture> sourceTexture;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("group", &PaintableTexture::group)
        .Field("slot", &PaintableTexture::slot)
        .Field("property", &PaintableTexture::property)
        .Field("resolution", &PaintableTexture::resolution)
        .Field("texelsPerUnit", &PaintableTexture::texelsPerUnit)
        .Field("maxResolution", &PaintableTexture::maxResolution)
        .Field("gutter", &PaintableTexture::gutter)
        .Field("sourceTexture", &PaintableTexture::sourceTexture);
  }

  /// Bakes and puts the paint texture on renderer's material. false, after one log line
  /// naming the object and the problem, when the mesh, its UVs or the slot are missing;
  /// the texture then stays unpainted. Called by Paintable::Activate; once.
  bool Prepare(engine::MeshRenderer& renderer);
  /// Why this texture cannot be prepared on renderer (no mesh, no UVs, no such slot or no
  /// material in it), or "" when it can. Prepare and the data validator both ask it.
  std::string SetUpProblem(const engine::MeshRenderer& renderer) const;
  bool isPrepared() const { return canvas_ != nullptr; }

  /// Paints brush if it is of this texture's group (nothing before Prepare).
  StrokeResult Paint(const PaintBrush& brush);

  /// nullptr before Prepare or after it failed. Valid while this component lives.
  const PaintCanvas* canvas() const { return canvas_.get(); }
  /// Painted fraction of the surface texels, 0..1 (0 before Prepare).
  float paintedFraction() const { return canvas_ ? canvas_->paintedFraction() : 0.0f; }
  size_t memoryBytes() const { return canvas_ ? canvas_->memoryBytes() : 0; }

  /// The size texelsPerUnit and maxResolution give for slot of mesh placed by
  /// localToWorld (8 at least).
  int ResolutionFor(const engine::Mesh& mesh, const engine::Matrix4x4& localToWorld) const;

  void OnDestroy() override;

 private:
  /// The log line's opening: the object and this texture.
  std::string Describe() const;

  std::unique_ptr<PaintCanvas> canvas_;
  bool reportedNoSource_ = false;
};

}  // namespace packages
