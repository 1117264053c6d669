/*
 * Renders depth from a light's view into a texture that later passes compare against. Init builds
 * the program, texture and framebuffer, and a failure leaves the object without a framebuffer.
 * Each shadow pass is then Begin, the caster draws, End. Begin saves the framebuffer and viewport
 * in members and End restores them, so pairs must not nest. Bind hands the finished texture to a
 * later pass.
 */
#include "engine/render/gl/GlShadowMap.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

// The four instance attributes are the columns of the model matrix. The floor of -1 is the near
// plane only where w is 1, so the light matrix must be orthographic: z -1.4 becomes -1 and is kept
// instead of clipped.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform highp mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
  // Casters between the light and the box are flattened onto its near face: they still cast.
  gl_Position.z = max(gl_Position.z, -1.0);
}
)";

const char* kDepthFragment = R"(
void main() {}
)";

// Depth offset of the casters: the slope factor follows how steeply a surface faces away
// from the light (where acne starts), the constant covers the depth buffer's own steps.
constexpr float kSlopeOffset = 2.0f, kConstantOffset = 4.0f;

}  // namespace

GlShadowMap::~GlShadowMap() { Release(); }

bool GlShadowMap::Init(int resolution) {
  Release();
  if (!depth_.Build("shadow depth", kDepthVertex, kDepthFragment)) return false;  // logged by Build
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Lookups return the comparison result instead of the raw depth: with LEQUAL, 1 when the
  // reference depth is no farther than the stored one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  // With no colour attachment, drawing and reading colour are switched off; some GL versions
  // otherwise report the framebuffer as incomplete.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Restored before the status is tested, so both outcomes leave the caller's framebuffer bound.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error(engine::LogCategory::Render, "Shadow map: a ", resolution, "² depth framebuffer is incomplete (status ", status,
               "); drawing without shadows");
    Release();
    return false;
  }
  resolution_ = resolution;
  return true;
}

void GlShadowMap::Begin(const Matrix4x4& lightWorldToClip) {
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer_);
  glGetIntegerv(GL_VIEWPORT, previousViewport_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, resolution_, resolution_);
  // glClear obeys the depth mask, so with writes off the old depths would survive.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);  // one-sided planes cast from either side
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(kSlopeOffset, kConstantOffset);
  depth_.Use();
  // glUniform writes to the program in use, so this must follow Use().
  glUniformMatrix4fv(depth_.Uniform("uLightViewProj"), 1, GL_FALSE, lightWorldToClip.m.data());
}

// Depth, culling and blend settings stay as Begin set them.
void GlShadowMap::End() {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
  glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2], previousViewport_[3]);
}

void GlShadowMap::Bind(int unit) const {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, texture_);
}

void GlShadowMap::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
  // Zeroed names make a repeated call harmless and turn ready() false.
  framebuffer_ = texture_ = 0;
  resolution_ = 0;
}

}  // namespace engine
