// Draws the 3D scene of a world (what its RenderScene lists) into the current GL context, as
// the world's Render phase: the main light's shadow map from the shadow-casting
// MeshRenderers near where the main camera looks, a clear to the camera's background colour,
// opaque MeshRenderers (lit, unlit or trap fill; lit looks shadowed and fogged as the light
// and the camera ask), the camera's sky where no surface was drawn, then particle systems as
// camera-facing quads, alpha blended (they neither cast nor receive shadows).
// Without a camera it only clears.
//
//   GlRenderer::Of(world);            // once, after the GL context exists, before frames
//   world.Step(1.0 / 60);             // draws
//   GlRenderer::Of(world).stats();    // draw calls and triangles of that frame
//
// Renderers sharing a material and a mesh are drawn as one instanced draw call; sorting is
// by material, then mesh, so a frame changes program, textures and buffers as rarely as it
// can. Giving an object its own material instance takes it out of its batch. Trap-fill
// materials are drawn one renderer per call: the fill's reach depends on each object's bounds.
//
// Textures upload when first drawn; a texture whose version changed uploads only its dirty
// rectangle. The UI is drawn after this system, so nothing is cleared afterwards; depth
// test, culling and blending are left disabled for it.
//
// WARNING: create, use and destroy it with the same GL context current (it owns GL objects).
#pragma once

#include <memory>
#include <string>

#include "engine/core/World.h"

namespace engine {

struct RenderStats {
  /// Draw calls and triangles of the camera's picture: surfaces, sky, particles.
  int drawCalls = 0;
  int triangles = 0;
  /// The shadow pass's draw calls (one per caster mesh) and the renderers it drew.
  int shadowDrawCalls = 0;
  int shadowCasters = 0;
};

class RenderScene;

class GlRenderer : public EngineSystem {
 public:
  /// Use Of(): draws what scene lists (scene must outlive it; its world owns both).
  explicit GlRenderer(RenderScene& scene);
  ~GlRenderer() override;

  /// The world's renderer (drawing that world's RenderScene), added on first call. Call
  /// before the first frame, never from inside a frame phase.
  static GlRenderer& Of(World& world);

  void Render() override;

  /// Counts of the last rendered frame.
  const RenderStats& stats() const { return stats_; }
  /// On (default): instanced batches by material and mesh. Off: one draw call per renderer
  /// and slot with all state set again, in scene order (to measure what batching saves).
  void SetBatching(bool on) { batching_ = on; }
  bool batching() const { return batching_; }
  /// False when the shaders could not be built (logged once); the frame is then only cleared.
  bool ready() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
  RenderScene& scene_;  // non-owning: the same world's, added before this system
  RenderStats stats_;
  bool batching_ = true;
};

/// Writes the current framebuffer's lower-left width × height pixels to a PNG at path.
/// Call before the buffer swap. False (with a logged line) when the file cannot be written.
bool SaveFramebufferPng(int width, int height, const std::string& path);

}  // namespace engine
