// A small world for the mesh painting tests: paintable objects built in code on the
// procedural meshes, helpers to read back which texels took paint, and a log capture.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "packages/meshpaint/Paintable.h"
#include "packages/meshpaint/PaintableTexture.h"

namespace meshpaint_test {

using namespace engine;
using namespace packages;

/// Pixel of texture as bytes (exact comparisons, no float rounding).
struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};
inline Rgba PixelOf(const Texture& t, int x, int y) {
  const uint8_t* p = &t.pixels()[(static_cast<size_t>(y) * t.width() + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

using enginetest::LogCapture;  // warning and error lines, kept off stderr

class PaintTest : public ::testing::Test {
 protected:
  /// An object drawing mesh with one white lit material per slot, a Paintable (manual
  /// activation unless told) and one PaintableTexture of the given size on slot 0.
  GameObject* MakePaintable(const std::string& name, std::shared_ptr<const Mesh> mesh, int resolution = 64,
                            PaintableActivation activation = PaintableActivation::Manual) {
    GameObject* g = world.CreateObject(name);
    auto* renderer = g->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    for (int s = 0; s < mesh->subMeshCount(); ++s)
      renderer->SetMaterial(s, std::make_shared<Material>(ShaderKind::Lit, "White"));
    g->AddComponent<Paintable>()->activation = activation;
    auto* texture = g->AddComponent<PaintableTexture>();
    texture->resolution = resolution;
    return g;
  }
  static Paintable& PaintableOf(GameObject* g) { return *g->GetComponent<Paintable>(); }
  static PaintableTexture& TextureOf(GameObject* g) { return *g->GetComponent<PaintableTexture>(); }
  static const Texture& CanvasOf(GameObject* g) { return *TextureOf(g).canvas()->texture(); }

  /// World position of a baked texel of g.
  static Vector3 WorldOf(GameObject* g, const SurfaceTexel& t) {
    return g->transform().localToWorldMatrix().MultiplyPoint3x4(t.position());
  }

  static PaintBrush Sphere(Vector3 centre, float radius, Color color = Color::red()) {
    PaintBrush b;
    b.centre = centre;
    b.radius = radius;
    b.color = color;
    return b;
  }

  std::shared_ptr<const Mesh> box = std::make_shared<Mesh>(Mesh::Box());
  std::shared_ptr<const Mesh> sphere = std::make_shared<Mesh>(Mesh::Sphere(32));
  World world;
};

}  // namespace meshpaint_test
