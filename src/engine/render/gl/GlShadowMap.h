// A directional light's shadow map on the GPU: a depth texture with its framebuffer and the
// depth-only program the casters are drawn with. Sampled as a sampler2DShadow (compare
// mode on, linear filtering: each lookup is a 2 × 2 comparison blend), which GL 3.3 and
// GL ES 3.0 both have.
//
//   if (map.Init(2048)) { map.Begin(view.worldToClip()); /* draw casters */ map.End(); map.Bind(2); }
//
// The casters' vertex arrays carry the positions at location 0 and the instance model
// matrices at 3..6, as the GL renderer's surfaces do. Needs a current GL context; destroy
// it while that context is current.
#pragma once

#include <epoxy/gl.h>

#include "engine/math/Matrix4x4.h"
#include "engine/render/gl/GlProgram.h"

namespace engine {

class GlShadowMap {
 public:
  GlShadowMap() = default;
  ~GlShadowMap();
  GlShadowMap(const GlShadowMap&) = delete;
  GlShadowMap& operator=(const GlShadowMap&) = delete;

  /// Makes the texture (resolution × resolution texels), the framebuffer and the program.
  /// False, with one logged line, when GL refuses any of them; the map is then unusable.
  bool Init(int resolution);
  bool ready() const { return framebuffer_ != 0; }
  int resolution() const { return resolution_; }

  /// Draws into the map from here on: binds its framebuffer and viewport, clears it, and
  /// leaves the depth program in use with lightWorldToClip set, depth testing on, culling
  /// off and a slope-scaled depth offset on (against surfaces shadowing themselves).
  void Begin(const Matrix4x4& lightWorldToClip);
  /// Back to the framebuffer and viewport bound before Begin, depth offset off.
  void End();
  /// Binds the depth texture to texture unit `unit`.
  void Bind(int unit) const;

 private:
  void Release();

  GlProgram depth_;
  GLuint texture_ = 0, framebuffer_ = 0;
  int resolution_ = 0;
  GLint previousFramebuffer_ = 0;
  GLint previousViewport_[4] = {0, 0, 0, 0};
};

}  // namespace engine
