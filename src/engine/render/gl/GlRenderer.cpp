#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderScene.h"
#include "engine/render/ShadowView.h"
#include "engine/render/gl/GlMesh.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlShadowMap.h"
#include "engine/render/gl/GlTexture.h"

namespace engine {
namespace {

// Per-instance attributes: model matrix columns at 3..6, normal matrix columns at 7..9.
constexpr GLuint kModel = 3, kNormalMatrix = 7;
constexpr int kInstanceFloats = 16 + 9;

const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
uniform mat4 uViewProj;
uniform highp mat4 uShadowMatrix;
uniform highp float uShadowNormalOffset;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
out highp vec3 vShadow;
void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
  vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
  vUv = aUv;
  vWorld = world.xyz;
  // Looked up a little off the surface along its normal, so it does not shadow itself.
  vec3 normal = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0);
  vShadow = (uShadowMatrix * vec4(world.xyz + normal * uShadowNormalOffset, 1.0)).xyz;
  gl_Position = uViewProj * world;
}
)";

// What every surface program shares: the material's base and emission, the light with its
// shadow, and the camera's distance fog. Shade() is the "lit" look (or, with uLit 0, the
// unlit one, which neither shadows nor fog touch) of a surface colour.
const char* kSurfaceShading = R"(
in vec3 vNormal;
in vec2 vUv;
in highp vec3 vWorld;
in highp vec3 vShadow;
uniform vec4 uBaseColor;
uniform sampler2D uBaseMap;
uniform vec4 uEmissionColor;
uniform sampler2D uEmissionMap;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uLit;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform highp float uShadowTexel;
uniform highp vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform highp float uFogStart;
uniform highp float uFogScale;
out vec4 fragColor;
vec4 BaseColour() { return uBaseColor * texture(uBaseMap, vUv); }
// How much of the light reaches this point, 0..1: four filtered lookups half a texel apart
// (a 3 x 3 texel footprint), faded out towards the edge of the shadow box.
float Sunlight() {
  highp vec3 p = vShadow;
  highp vec2 centred = abs(p.xy - 0.5) * 2.0;
  float edge = max(centred.x, centred.y);
  if (uShadowStrength <= 0.0 || edge >= 1.0 || p.z >= 1.0) return 1.0;
  highp float h = 0.5 * uShadowTexel;
  float visible = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-h, -h), p.z)) +
                          texture(uShadowMap, vec3(p.xy + vec2(h, -h), p.z)) +
                          texture(uShadowMap, vec3(p.xy + vec2(-h, h), p.z)) +
                          texture(uShadowMap, vec3(p.xy + vec2(h, h), p.z)));
  float shadow = uShadowStrength * (1.0 - visible) * (1.0 - smoothstep(0.85, 1.0, edge));
  return 1.0 - shadow;
}
vec3 Shade(vec3 albedo) {
  float diffuse = max(dot(normalize(vNormal), -uLightDir), 0.0);
  if (diffuse > 0.0) diffuse *= Sunlight();  // facing away, only ambient reaches it anyway
  vec3 lit = albedo * (uAmbient + uLightColor * diffuse);
  vec3 emission = uEmissionColor.rgb * texture(uEmissionMap, vUv).rgb;
  vec3 colour = mix(albedo, lit, uLit) + emission;
  float fog = clamp((distance(vWorld, uCameraPosition) - uFogStart) * uFogScale, 0.0, 1.0) * uLit;
  return mix(colour, uFogColor, fog);
}
)";

const char* kSurfaceMain = R"(
void main() {
  vec4 base = BaseColour();
  fragColor = vec4(Shade(base.rgb), base.a);
}
)";

// The trap-fill look: grey outside a sphere around the hit that grows with the fill,
// coloured inside, with a border band whose edge value noise breaks up. Positions are
// highp: a phone's mediump cannot hold world distances to a centimetre.
const char* kTrapFillMain = R"(
uniform highp vec3 uHitPosition;
uniform float uFill;
uniform highp float uReach;
uniform highp float uBorder;
uniform vec4 uBorderColor;
uniform highp float uNoiseSegmentSize;
highp float Hash(ivec3 c) {
  uint h = uint(c.x) * 73856093u ^ uint(c.y) * 19349663u ^ uint(c.z) * 83492791u;
  h = (h ^ (h >> 13u)) * 1274126177u;
  h ^= h >> 16u;
  return float(h & 65535u) / 65535.0;
}
// Smooth value noise in [0, 1] with one value per unit cell corner.
highp float ValueNoise(highp vec3 p) {
  highp vec3 cell = floor(p);
  highp vec3 f = p - cell;
  highp vec3 u = f * f * (3.0 - 2.0 * f);
  ivec3 c = ivec3(cell);
  highp float x00 = mix(Hash(c), Hash(c + ivec3(1, 0, 0)), u.x);
  highp float x10 = mix(Hash(c + ivec3(0, 1, 0)), Hash(c + ivec3(1, 1, 0)), u.x);
  highp float x01 = mix(Hash(c + ivec3(0, 0, 1)), Hash(c + ivec3(1, 0, 1)), u.x);
  highp float x11 = mix(Hash(c + ivec3(0, 1, 1)), Hash(c + ivec3(1, 1, 1)), u.x);
  return mix(mix(x00, x10, u.y), mix(x01, x11, u.y), u.z);
}
void main() {
  vec4 base = BaseColour();
  vec3 albedo = base.rgb;
  if (uFill < 1.0) {
    vec3 grey = vec3(dot(base.rgb, vec3(0.299, 0.587, 0.114)));
    albedo = grey;
    if (uFill > 0.0) {
      highp float width = uBorder * uReach;
      highp float noise = ValueNoise(vWorld / max(uNoiseSegmentSize, 0.001)) - 0.5;
      highp float edge = uFill * uReach + noise * width;
      highp float d = distance(vWorld, uHitPosition);
      if (d < edge - width) albedo = base.rgb;
      else if (d < edge) albedo = mix(base.rgb, uBorderColor.rgb, uBorderColor.a);
    }
  }
  fragColor = vec4(Shade(albedo), base.a);
}
)";

// The sky: one triangle over the whole picture at the far plane, drawn after the opaque
// surfaces so that only the pixels they left uncovered are shaded. Horizon colour at and
// below the horizon's row, rising linearly to the zenith colour at the top row.
const char* kSkyVertex = R"(
out highp float vNdcY;
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) * 4) - 1.0, float((gl_VertexID & 2) * 2) - 1.0);
  vNdcY = corner.y;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in highp float vNdcY;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform highp float uHorizonY;
out vec4 fragColor;
void main() {
  float t = uHorizonY >= 1.0 ? 0.0 : clamp((vNdcY - uHorizonY) / (1.0 - uHorizonY), 0.0, 1.0);
  fragColor = vec4(mix(uHorizon, uZenith, t), 1.0);
}
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform vec4 uBaseColor;
uniform sampler2D uBaseMap;
uniform float uHasMap;
out vec4 fragColor;
void main() {
  // Without a texture a particle is a soft round dot.
  float d = length(vUv - vec2(0.5)) * 2.0;
  vec4 dot = vec4(1.0, 1.0, 1.0, 1.0 - smoothstep(0.6, 1.0, d));
  vec4 tex = mix(dot, texture(uBaseMap, vUv), uHasMap);
  fragColor = vColor * uBaseColor * tex;
}
)";

struct MeshEntry {
  std::weak_ptr<const Mesh> owner;
  uint32_t version = 0;
  GlMesh gl;
};

struct TextureEntry {
  std::weak_ptr<const Texture> owner;
  uint64_t version = 0;
  GlTexture gl;
};

// The shadow box: this wide across the light (metres), centred this far ahead of the camera
// along its view, drawn into a map of this many texels a side (2 cm texels).
constexpr float kShadowBoxSize = 40.0f, kShadowFocusAhead = 14.0f;
constexpr int kShadowResolution = 2048;
// Receivers look their shadow up this many texels off their surface, along the normal.
constexpr float kShadowNormalOffsetTexels = 1.5f;
constexpr int kShadowMapUnit = 2;

struct Caster {
  const Mesh* mesh;
  const GlMesh* glMesh;
  const MeshRenderer* renderer;
};

// What the surfaces need of this frame's shadow pass; strength 0: no shadows this frame.
struct ShadowFrame {
  float strength = 0;
  ShadowView view;
};

struct DrawItem {
  const Material* material;
  const Mesh* mesh;
  const GlMesh* glMesh;
  int slot;
  const MeshRenderer* renderer;
};

bool DrawsAnything(const MeshRenderer& r) {
  if (!r.mesh || r.mesh->indices.empty()) return false;
  for (int slot = 0; slot < r.mesh->subMeshCount(); ++slot)
    if (r.drawnMaterial(slot)) return true;
  return false;
}

void ModelAndNormal(const Transform& t, float* out) {
  const Matrix4x4& m = t.localToWorldMatrix();
  std::copy(m.m.begin(), m.m.end(), out);
  // Normals take the inverse transpose, so non-uniform scale keeps them perpendicular.
  const Matrix4x4 inv = m.inverse();
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) out[16 + col * 3 + row] = inv(col, row);
}

// Viewport to the screen, cleared to the camera's background (black without a camera; the
// horizon colour under a sky, which is drawn later over what the surfaces leave).
void ClearFrame(const Camera* camera) {
  const int width = std::max(Screen::width(), 1), height = std::max(Screen::height(), 1);
  glViewport(0, 0, width, height);
  const Color bg = camera ? camera->horizonColor() : Color::black();
  glClearColor(bg.r, bg.g, bg.b, bg.a);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A plain state for the UI drawn next.
void LeavePlainState() {
  glBindVertexArray(0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CCW);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace

struct GlRenderer::State {
  bool initialised = false;
  bool failed = false;
  GlProgram surface, trapFill, particles, sky;
  GlTexture white;
  GlShadowMap shadowMap;
  GLuint instanceBuffer = 0, casterBuffer = 0, skyVao = 0;
  GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
  size_t particleQuadCapacity = 0;
  std::unordered_map<const Mesh*, MeshEntry> meshes;
  std::unordered_map<const Texture*, TextureEntry> textures;
  std::vector<DrawItem> items;
  std::vector<float> instances;
  std::vector<Caster> casters;
  std::vector<float> casterInstances;
  std::vector<float> particleVertices;
  int64_t lastSweep = 0;

  bool Init() {
    if (initialised) return !failed;
    initialised = true;
    const std::string shading = kSurfaceShading;
    if (!surface.Build("surface", kSurfaceVertex, shading + kSurfaceMain) ||
        !trapFill.Build("trapfill", kSurfaceVertex, shading + kTrapFillMain) ||
        !particles.Build("particles", kParticleVertex, kParticleFragment) ||
        !sky.Build("sky", kSkyVertex, kSkyFragment)) {
      failed = true;
      Log::Error(engine::LogCategory::Render, "GlRenderer: shaders failed to build; frames are only cleared");
      return false;
    }
    const uint8_t px[4] = {255, 255, 255, 255};
    white.Upload(1, 1, px);
    glGenBuffers(1, &instanceBuffer);
    glGenBuffers(1, &casterBuffer);
    glGenVertexArrays(1, &skyVao);
    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleVbo);
    glGenBuffers(1, &particleIbo);
    shadowMap.Init(kShadowResolution);  // without it the world is drawn unshadowed (logged)
    return true;
  }

  ~State() {
    if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
    if (casterBuffer) glDeleteBuffers(1, &casterBuffer);
    if (skyVao) glDeleteVertexArrays(1, &skyVao);
    if (particleVao) glDeleteVertexArrays(1, &particleVao);
    if (particleVbo) glDeleteBuffers(1, &particleVbo);
    if (particleIbo) glDeleteBuffers(1, &particleIbo);
  }

  const GlMesh* MeshFor(const std::shared_ptr<const Mesh>& mesh) {
    MeshEntry& e = meshes[mesh.get()];
    if (e.owner.lock() != mesh || e.version != mesh->version()) {
      e.owner = mesh;
      e.version = mesh->version();
      e.gl.Upload(*mesh);
    }
    return &e.gl;
  }

  const GlTexture& TextureFor(const std::shared_ptr<const Texture>& tex) {
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return white;
    TextureEntry& e = textures[tex.get()];
    if (e.owner.lock() != tex || e.gl.width() != tex->width() || e.gl.height() != tex->height()) {
      e.owner = tex;
      e.version = tex->version();
      tex->TakeDirtyRect();  // the whole image goes up now
      e.gl.Upload(tex->width(), tex->height(), tex->pixels().data());
    } else if (e.version != tex->version()) {
      e.version = tex->version();
      for (const PixelRect& r : tex->TakeDirtyRects()) e.gl.UpdateRect(tex->pixels().data(), r);
    }
    return e.gl;
  }

  // Drops GPU copies of meshes and textures nobody holds any more, every 120 frames: a
  // frame need not pay for the walk over every entry.
  void SweepNowAndThen() {
    if (Time::frameCount() - lastSweep <= 120) return;
    lastSweep = Time::frameCount();
    for (auto it = meshes.begin(); it != meshes.end();) it = it->second.owner.expired() ? meshes.erase(it) : std::next(it);
    for (auto it = textures.begin(); it != textures.end();)
      it = it->second.owner.expired() ? textures.erase(it) : std::next(it);
  }

  GlProgram& ProgramFor(const Material& m) { return m.shader == ShaderKind::TrapFill ? trapFill : surface; }

  // The material's uniforms on its program (in use).
  void BindMaterial(const Material& m) {
    GlProgram& p = ProgramFor(m);
    const Color base = m.SurfaceColor();
    const Color emission = m.GetColor(Material::EmissionColor, Color::black());
    glUniform4f(p.Uniform("uBaseColor"), base.r, base.g, base.b, base.a);
    glUniform4f(p.Uniform("uEmissionColor"), emission.r, emission.g, emission.b, emission.a);
    const bool lit = m.shader == ShaderKind::Lit || m.shader == ShaderKind::TrapFill;
    glUniform1f(p.Uniform("uLit"), lit ? 1.0f : 0.0f);
    TextureFor(m.GetTexture(Material::BaseMap)).Bind(0);
    TextureFor(m.GetTexture(Material::EmissionMap)).Bind(1);
    if (m.shader != ShaderKind::TrapFill) return;
    const Vector4 hit = m.GetVector(Material::HitPosition, {9999, 9999, 9999, 0});
    const Color border = m.GetColor(Material::BorderColor, Color::blue());
    glUniform3f(p.Uniform("uHitPosition"), hit.x, hit.y, hit.z);
    glUniform1f(p.Uniform("uFill"), m.GetFloat(Material::Fill, 0));
    glUniform1f(p.Uniform("uBorder"), m.GetFloat(Material::Border, 0.01f));
    glUniform4f(p.Uniform("uBorderColor"), border.r, border.g, border.b, border.a);
    glUniform1f(p.Uniform("uNoiseSegmentSize"), m.GetFloat(Material::NoiseSegmentSize, 1));
  }

  // The trap fill's radius at fill 1 for one renderer: the material's "_FillRadius", or
  // the distance from the hit to the farthest corner of the renderer's world bounds.
  void SetFillReach(const DrawItem& item) {
    const Material& m = *item.material;
    float reach = m.GetFloat(Material::FillRadius, 0);
    if (!(reach > 0)) {
      const Vector4 h = m.GetVector(Material::HitPosition, {9999, 9999, 9999, 0});
      const Vector3 hit{h.x, h.y, h.z};
      const Bounds& b = item.mesh->bounds();
      const Matrix4x4& toWorld = item.renderer->transform().localToWorldMatrix();
      reach = 0;
      for (int corner = 0; corner < 8; ++corner) {
        const Vector3 local{corner & 1 ? b.max().x : b.min().x, corner & 2 ? b.max().y : b.min().y,
                            corner & 4 ? b.max().z : b.min().z};
        reach = std::max(reach, Vector3::Distance(toWorld.MultiplyPoint3x4(local), hit));
      }
    }
    glUniform1f(trapFill.Uniform("uReach"), reach);
  }

  // Points the instance attributes of the bound vertex array at instance `first` of buffer.
  void PointInstances(GLuint buffer, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const size_t base = first * kInstanceFloats * sizeof(float);
    for (GLuint i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(kModel + i);
      glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
      glVertexAttribDivisor(kModel + i, 1);
    }
    for (GLuint i = 0; i < 3; ++i) {
      glEnableVertexAttribArray(kNormalMatrix + i);
      glVertexAttribPointer(kNormalMatrix + i, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + (16 + i * 3) * sizeof(float)));
      glVertexAttribDivisor(kNormalMatrix + i, 1);
    }
  }

  // One item per drawable slot of every renderer with a mesh, in the scene's order.
  void GatherSurfaces(const std::vector<MeshRenderer*>& renderers) {
    items.clear();
    for (const MeshRenderer* r : renderers) {
      if (!r->mesh || r->mesh->indices.empty()) continue;
      const GlMesh* glMesh = MeshFor(r->mesh);
      for (int slot = 0; slot < r->mesh->subMeshCount(); ++slot)
        if (const Material* m = r->drawnMaterial(slot)) items.push_back({m, r->mesh.get(), glMesh, slot, r});
    }
  }

  // Items sharing material, mesh and slot end up next to each other: one instanced draw.
  // Programs first, so the frame switches program once.
  void SortIntoBatches() {
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.material->shader != b.material->shader)
        return (a.material->shader == ShaderKind::TrapFill) < (b.material->shader == ShaderKind::TrapFill);
      if (a.material != b.material) return a.material < b.material;
      if (a.mesh != b.mesh) return a.mesh < b.mesh;
      return a.slot < b.slot;
    });
  }

  // Every item's model and normal matrices, in item order, into the instance buffer.
  void UploadInstances() {
    instances.resize(items.size() * kInstanceFloats);
    for (size_t i = 0; i < items.size(); ++i)
      ModelAndNormal(items[i].renderer->transform(), &instances[i * kInstanceFloats]);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)), instances.data(),
                 GL_STREAM_DRAW);
  }

  // The main light's shadow map, drawn from every caster that can shade the box around
  // where the camera looks. No light, shadows off, no casters or no map: strength 0.
  ShadowFrame RenderShadows(const Camera& camera, const Light* light, const std::vector<MeshRenderer*>& renderers,
                            RenderStats& stats) {
    ShadowFrame frame;
    if (!light || !shadowMap.ready() || light->effectiveShadowStrength() <= 0.0f) return frame;
    const Vector3 focus = camera.transform().position() + camera.transform().forward() * kShadowFocusAhead;
    frame.view = ShadowView::Fit(focus, light->direction(), kShadowBoxSize, shadowMap.resolution());
    GatherCasters(renderers, frame.view);
    if (casters.empty()) return frame;
    frame.strength = light->effectiveShadowStrength();
    UploadCasters();
    shadowMap.Begin(frame.view.worldToClip());
    DrawCasters(stats);
    shadowMap.End();
    return frame;
  }

  // Casters overlapping the box, by mesh: each mesh is one instanced draw of all its indices.
  void GatherCasters(const std::vector<MeshRenderer*>& renderers, const ShadowView& view) {
    casters.clear();
    for (const MeshRenderer* r : renderers) {
      if (!r->castShadows || !DrawsAnything(*r)) continue;
      if (!view.Overlaps(r->mesh->bounds(), r->transform().localToWorldMatrix())) continue;
      casters.push_back({r->mesh.get(), MeshFor(r->mesh), r});
    }
    std::sort(casters.begin(), casters.end(), [](const Caster& a, const Caster& b) { return a.mesh < b.mesh; });
  }

  // Model matrices only: the depth program reads no normals.
  void UploadCasters() {
    casterInstances.assign(casters.size() * kInstanceFloats, 0.0f);
    for (size_t i = 0; i < casters.size(); ++i) {
      const Matrix4x4& m = casters[i].renderer->transform().localToWorldMatrix();
      std::copy(m.m.begin(), m.m.end(), &casterInstances[i * kInstanceFloats]);
    }
    glBindBuffer(GL_ARRAY_BUFFER, casterBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(casterInstances.size() * sizeof(float)),
                 casterInstances.data(), GL_STREAM_DRAW);
  }

  void DrawCasters(RenderStats& stats) {
    for (size_t i = 0; i < casters.size();) {
      size_t end = i + 1;
      while (end < casters.size() && casters[end].mesh == casters[i].mesh) ++end;
      casters[i].glMesh->Bind();
      PointInstances(casterBuffer, i);
      const GLsizei count = static_cast<GLsizei>(end - i);
      const GLsizei indices = static_cast<GLsizei>(casters[i].mesh->indices.size());
      glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, count);
      ++stats.shadowDrawCalls;
      stats.shadowCasters += static_cast<int>(count);
      i = end;
    }
  }

  // Depth-tested, back-face-culled opaque state and the frame's camera, light, shadow and
  // fog uniforms.
  void BeginSurfaces(const Camera& camera, const Matrix4x4& viewProj, const Light* light, const ShadowFrame& shadow) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes are wound with Cross(b - a, c - a) outwards in the engine's left-handed world;
    // the camera's z mirror makes those faces clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    shadowMap.Bind(kShadowMapUnit);
    const Matrix4x4 shadowMatrix = shadow.view.worldToTexture();
    const Vector3 eye = camera.transform().position();
    const Color fogColor = camera.horizonColor();
    // Off: a zero scale leaves every distance unfogged. A fog ending where it starts is a hard edge.
    const float fogScale = camera.fog ? 1.0f / std::max(camera.fogEnd - camera.fogStart, 1e-4f) : 0.0f;
    for (GlProgram* p : {&trapFill, &surface}) {  // surface last: left in use
      p->Use();
      glUniformMatrix4fv(p->Uniform("uViewProj"), 1, GL_FALSE, viewProj.m.data());
      glUniform1i(p->Uniform("uBaseMap"), 0);
      glUniform1i(p->Uniform("uEmissionMap"), 1);
      const Vector3 dir = light ? light->direction() : Vector3{0, -1, 0};
      const Color lc = light ? light->color * light->intensity : Color::black();
      const Color ambient = light ? light->ambientColor : Color::white();
      glUniform3f(p->Uniform("uLightDir"), dir.x, dir.y, dir.z);
      glUniform3f(p->Uniform("uLightColor"), lc.r, lc.g, lc.b);
      glUniform3f(p->Uniform("uAmbient"), ambient.r, ambient.g, ambient.b);
      glUniform1i(p->Uniform("uShadowMap"), kShadowMapUnit);
      glUniformMatrix4fv(p->Uniform("uShadowMatrix"), 1, GL_FALSE, shadowMatrix.m.data());
      glUniform1f(p->Uniform("uShadowStrength"), shadow.strength);
      glUniform1f(p->Uniform("uShadowTexel"), 1.0f / static_cast<float>(std::max(shadowMap.resolution(), 1)));
      glUniform1f(p->Uniform("uShadowNormalOffset"), shadow.view.texelSize() * kShadowNormalOffsetTexels);
      glUniform3f(p->Uniform("uCameraPosition"), eye.x, eye.y, eye.z);
      glUniform3f(p->Uniform("uFogColor"), fogColor.r, fogColor.g, fogColor.b);
      glUniform1f(p->Uniform("uFogStart"), camera.fogStart);
      glUniform1f(p->Uniform("uFogScale"), fogScale);
    }
  }

  // The sky gradient where no surface was drawn (depth still at the far plane).
  void DrawSky(const Camera& camera, RenderStats& stats) {
    if (camera.clearFlags != CameraClear::Sky) return;
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    sky.Use();
    const Color zenith = camera.skyZenithColor, horizon = camera.skyHorizonColor;
    glUniform3f(sky.Uniform("uZenith"), zenith.r, zenith.g, zenith.b);
    glUniform3f(sky.Uniform("uHorizon"), horizon.r, horizon.g, horizon.b);
    glUniform1f(sky.Uniform("uHorizonY"), camera.horizonNdcY());
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
  }

  // The end of the run of items from `first` that one instanced draw can take.
  size_t BatchEnd(size_t first, bool batching) const {
    size_t end = first + 1;
    if (!batching) return end;
    const DrawItem& a = items[first];
    if (a.material->shader == ShaderKind::TrapFill) return end;  // each object has its own reach
    while (end < items.size() && items[end].material == a.material && items[end].mesh == a.mesh &&
           items[end].slot == a.slot)
      ++end;
    return end;
  }

  // Unbatched, every item sets all its state again, to show what batching saves.
  void DrawSurfaces(bool batching, RenderStats& stats) {
    const Material* boundMaterial = nullptr;
    const GlMesh* boundMesh = nullptr;
    const GlProgram* used = &surface;  // as BeginSurfaces leaves it
    for (size_t i = 0; i < items.size();) {
      const DrawItem& first = items[i];
      const size_t end = BatchEnd(i, batching);
      GlProgram& program = ProgramFor(*first.material);
      if (!batching || &program != used) {
        program.Use();
        used = &program;
        boundMaterial = nullptr;
      }
      if (!batching || first.material != boundMaterial) {
        BindMaterial(*first.material);
        boundMaterial = first.material;
      }
      if (first.material->shader == ShaderKind::TrapFill) SetFillReach(first);
      if (!batching || first.glMesh != boundMesh) {
        first.glMesh->Bind();
        boundMesh = first.glMesh;
      }
      PointInstances(instanceBuffer, i);
      const SubMesh sub = first.mesh->subMesh(first.slot);
      const GLsizei count = static_cast<GLsizei>(end - i);
      const size_t firstIndexBytes = static_cast<size_t>(sub.indexStart) * sizeof(uint32_t);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                              reinterpret_cast<void*>(firstIndexBytes), count);
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(sub.indexCount / 3) * count;
      i = end;
    }
  }

  // Camera-facing quads, blended over the opaque picture, one draw per system.
  void DrawParticles(const std::vector<ParticleSystem*>& systems, const Camera& camera, const Matrix4x4& viewProj,
                     RenderStats& stats) {
    const Vector3 right = camera.transform().right(), up = camera.transform().up();
    bool begun = false;
    for (const ParticleSystem* ps : systems) {
      if (ps->particleCount() == 0) continue;
      if (!begun) {
        begun = true;
        BeginParticles(viewProj);
      }
      BuildParticleQuads(*ps, right, up);
      UploadParticleQuads(ps->particles().size());
      DrawParticleSystem(*ps, stats);
    }
  }

  void BeginParticles(const Matrix4x4& viewProj) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    particles.Use();
    glUniformMatrix4fv(particles.Uniform("uViewProj"), 1, GL_FALSE, viewProj.m.data());
    glUniform1i(particles.Uniform("uBaseMap"), 0);
    glBindVertexArray(particleVao);
  }

  // Four corners per live particle: world position, uv, colour (9 floats each).
  void BuildParticleQuads(const ParticleSystem& ps, Vector3 right, Vector3 up) {
    const auto live = ps.particles();
    const bool local = ps.simulationSpace == SimulationSpace::Local;
    const Matrix4x4& toWorld = ps.transform().localToWorldMatrix();
    particleVertices.resize(live.size() * 4 * 9);
    float* v = particleVertices.data();
    for (const ParticleSystem::Particle& p : live) {
      const Vector3 centre = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
      const float half = ps.SizeOf(p) * 0.5f;
      const Color c = ps.ColorOf(p);
      const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (const auto& k : corners) {
        const Vector3 q = centre + right * (k[0] * half) + up * (k[1] * half);
        *v++ = q.x, *v++ = q.y, *v++ = q.z;
        *v++ = (k[0] + 1) * 0.5f, *v++ = (k[1] + 1) * 0.5f;
        *v++ = c.r, *v++ = c.g, *v++ = c.b, *v++ = c.a;
      }
    }
  }

  void UploadParticleQuads(size_t quads) {
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices.size() * sizeof(float)),
                 particleVertices.data(), GL_STREAM_DRAW);
    if (quads > particleQuadCapacity) GrowParticleIndices(quads);
  }

  // The shared quad index buffer, grown to at least `quads`; sets the particle VAO's
  // attributes along with it (the bound vertex buffer is the particle one).
  void GrowParticleIndices(size_t quads) {
    particleQuadCapacity = std::max(quads, particleQuadCapacity * 2);
    std::vector<uint32_t> idx;
    idx.reserve(particleQuadCapacity * 6);
    for (uint32_t q = 0; q < particleQuadCapacity; ++q)
      idx.insert(idx.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);  // recorded in the bound particle VAO
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  }

  void DrawParticleSystem(const ParticleSystem& ps, RenderStats& stats) {
    const size_t quads = ps.particles().size();
    const Material* m = ps.material.get();
    const Color base = m ? m->GetColor(Material::BaseColor, Color::white()) : Color::white();
    const auto& map = m ? m->GetTexture(Material::BaseMap) : nullptr;
    glUniform4f(particles.Uniform("uBaseColor"), base.r, base.g, base.b, base.a);
    glUniform1f(particles.Uniform("uHasMap"), map ? 1.0f : 0.0f);
    TextureFor(map).Bind(0);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(quads * 2);
  }
};

GlRenderer::GlRenderer(RenderScene& scene) : s_(std::make_unique<State>()), scene_(scene) {}
GlRenderer::~GlRenderer() = default;

GlRenderer& GlRenderer::Of(World& world) {
  if (GlRenderer* r = world.GetSystem<GlRenderer>()) return *r;
  return world.AddSystem(std::make_unique<GlRenderer>(RenderScene::Of(world)));
}

bool GlRenderer::ready() const { return s_->initialised && !s_->failed; }

void GlRenderer::Render() {
  stats_ = {};
  State& s = *s_;
  Camera* camera = scene_.mainCamera();
  ClearFrame(camera);
  if (!camera || !s.Init()) return;
  s.SweepNowAndThen();

  s.GatherSurfaces(scene_.renderers());
  if (batching_) s.SortIntoBatches();
  s.UploadInstances();

  const Light* light = scene_.mainLight();
  const ShadowFrame shadow = s.RenderShadows(*camera, light, scene_.renderers(), stats_);
  const Matrix4x4 viewProj = camera->worldToClipMatrix();
  s.BeginSurfaces(*camera, viewProj, light, shadow);
  s.DrawSurfaces(batching_, stats_);
  s.DrawSky(*camera, stats_);
  s.DrawParticles(scene_.particleSystems(), *camera, viewProj, stats_);
  LeavePlainState();
}

bool SaveFramebufferPng(int width, int height, const std::string& path) {
  if (width <= 0 || height <= 0) {
    Log::Error(engine::LogCategory::Render, "Screenshot: nothing to save at ", width, "x", height);
    return false;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows go bottom to top, PNG's top to bottom.
  stbi_flip_vertically_on_write(1);
  const int ok = stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4);
  stbi_flip_vertically_on_write(0);
  if (!ok) {
    Log::Error(engine::LogCategory::Render, "Screenshot: cannot write ", path);
    return false;
  }
  return true;
}

}  // namespace engine
