/*
 * Gives one material slot a paintable texture and passes brushes on to its canvas. Prepare checks
 * the set-up, picks a size, bakes the texel map and only then changes the material, so a failure
 * leaves the object's look alone. canvas_ marks success: while it is null, Paint returns an empty
 * result. OnDestroy takes the texture off its Paintable's list, which holds plain pointers.
 */
#include "packages/meshpaint/PaintableTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "packages/meshpaint/Paintable.h"
#include "packages/meshpaint/TexelMap.h"

namespace packages {

using namespace engine;

namespace {

constexpr int kMinResolution = 8;
constexpr int kMaxResolution = 4096;

/// The colour property that tints a texture property ("_BaseMap" -> "_BaseColor"), or -1.
int TintPropertyOf(const std::string& property) {
  constexpr std::string_view kMap = "Map";
  // The name must have something before "Map": a property called just "Map" has no tint, and
  // neither has one with another ending.
  if (property.size() <= kMap.size() || !property.ends_with(kMap)) return -1;
  return Material::PropertyToID(property.substr(0, property.size() - kMap.size()) + "Color");
}

/// What the built-in shaders use for a colour a material lacks: no emission, full colour.
Color ShaderDefault(int colorProperty) {
  return colorProperty == Material::EmissionColor ? Color::black() : Color::white();
}

}  // namespace

// Compares the slot's world surface with the UV area it covers. A 2 m by 2 m quad filling the unit
// square at 32 texels per unit gives 32 × sqrt(4 / 1) = 64 texels a side; if its UVs cover only a
// quarter of the square, 32 × sqrt(4 / 0.25) = 128.
int PaintableTexture::ResolutionFor(const Mesh& mesh, const Matrix4x4& localToWorld) const {
  const SubMesh run = mesh.subMesh(slot);
  double surface = 0, uvArea = 0;
  // Without a UV for each position both sums stay 0, and the size falls back to kMinResolution.
  if (mesh.uvs.size() == mesh.positions.size())
    for (uint32_t i = run.indexStart; i + 2 < run.indexStart + run.indexCount && i + 2 < mesh.indices.size(); i += 3) {
      const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
      if (std::max({a, b, c}) >= mesh.positions.size()) continue;
      // Edges are measured in world space, so a scaled-up object gets more texels.
      const Vector3 e1 = localToWorld.MultiplyVector(mesh.positions[b] - mesh.positions[a]);
      const Vector3 e2 = localToWorld.MultiplyVector(mesh.positions[c] - mesh.positions[a]);
      surface += 0.5 * Vector3::Cross(e1, e2).magnitude();
      const Vector2 t1 = mesh.uvs[b] - mesh.uvs[a], t2 = mesh.uvs[c] - mesh.uvs[a];
      uvArea += 0.5 * std::fabs(t1.x * t2.y - t1.y * t2.x);
    }
  const int cap = std::clamp(maxResolution, kMinResolution, kMaxResolution);
  // Written as negated comparisons so that NaN takes this exit as well as zero and negative
  // values.
  if (!(uvArea > 0) || !(texelsPerUnit > 0)) return kMinResolution;
  // The UV charts cover uvArea of the unit square: resolution² × uvArea texels spread over
  // the surface give texelsPerUnit² texels per square metre.
  const double wanted = std::ceil(texelsPerUnit * std::sqrt(surface / uvArea));
  // Limited while still a double, because converting a value beyond int's range is undefined.
  return std::clamp(static_cast<int>(std::min(wanted, static_cast<double>(kMaxResolution))), kMinResolution, cap);
}

std::string PaintableTexture::SetUpProblem(const MeshRenderer& renderer) const {
  const Mesh* mesh = renderer.mesh.get();
  if (!mesh) return "the MeshRenderer has no mesh";
  // Both faults are said when both hold: a slot past the mesh's usually has no material either.
  std::string problem = TexelMap::MeshProblem(*mesh, slot);
  if (!renderer.drawnMaterial(slot))
    problem += (problem.empty() ? "" : "; ") + std::string("the MeshRenderer has no material in slot ") +
               std::to_string(slot);
  return problem;
}

bool PaintableTexture::Prepare(MeshRenderer& renderer) {
  // Preparing twice would take the painted texture as the new starting image and lose the record
  // of what was painted.
  if (canvas_) return true;
  // Must come first: the code below dereferences the mesh without another check.
  if (const std::string problem = SetUpProblem(renderer); !problem.empty()) {
    Log::Error(engine::LogCategory::Render, Describe(), ": ", problem, "; it stays unpainted");
    return false;
  }
  const Mesh* mesh = renderer.mesh.get();
  const int size = resolution > 0 ? std::clamp(resolution, kMinResolution, kMaxResolution)
                                  : ResolutionFor(*mesh, transform().localToWorldMatrix());
  std::string error;
  std::unique_ptr<TexelMap> map = TexelMap::Bake(*mesh, slot, size, size, gutter, error);
  if (!map) {
    Log::Error(engine::LogCategory::Render, Describe(), ": ", error, "; it stays unpainted");
    return false;
  }

  Material& material = renderer.material(slot);
  const int textureId = Material::PropertyToID(property);
  const int tintId = TintPropertyOf(property);
  Color tint = Color::white();
  if (tintId >= 0) {
    // The colour has to be read before it is overwritten with white, since the canvas needs the
    // old value.
    tint = material.GetColor(tintId, ShaderDefault(tintId));
    material.SetColor(tintId, Color::white());
  }
  // This shared pointer keeps the old texture alive while the canvas is created from it.
  const std::shared_ptr<const Texture> initial = material.GetTexture(textureId);
  canvas_ = PaintCanvas::Create(std::move(map), initial.get(), tint);
  material.SetTexture(textureId, canvas_->texture());
  return true;
}

StrokeResult PaintableTexture::Paint(const PaintBrush& brush) {
  if (!canvas_ || brush.group != group) return {};
  if (brush.blend == PaintBlend::Reveal && !sourceTexture) {
    // The flag is never cleared, so a texture warns once in its life, however many reveal brushes
    // arrive.
    if (!reportedNoSource_) Log::Warning(engine::LogCategory::Render, Describe(), ": a reveal brush reached it, but it has no source texture");
    reportedNoSource_ = true;
    return {};
  }
  // The matrix is fetched for each stroke, so an object that has moved is painted where it now
  // stands.
  return canvas_->Apply(brush, transform().localToWorldMatrix(), sourceTexture.get());
}

void PaintableTexture::OnDestroy() {
  // A texture that was never prepared is not in the list, and Forget then erases nothing.
  if (Paintable* owner = GetComponent<Paintable>()) owner->Forget(*this);
}

std::string PaintableTexture::Describe() const {
  return "meshpaint: " + gameObject().name + ": PaintableTexture (group " + std::to_string(group) + ", slot " +
         std::to_string(slot) + ", \"" + property + "\")";
}

}  // namespace packages
