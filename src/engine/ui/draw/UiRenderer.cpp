/*
 * Draws the world's UI each frame as textured triangles in one vertex buffer. Render collects the
 * graphics in draw order, BuildVertices turns them into vertices and batches on the CPU, and only
 * then are the font atlas and the vertices uploaded and the batches drawn between BeginUiState and
 * EndUiState. Text is the reason for that order: laying it out may still grow the atlas, so glyph
 * UVs stay in atlas pixels until all of it is placed. GL objects are created on first use, and
 * releasing them needs a current context.
 */
#include "engine/ui/draw/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include <SDL.h>  // SDL_GL_GetCurrentContext: never call GL without a context
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/math/Color.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlTexture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {

// Maps screen pixels, origin bottom-left, to clip space: on a 1920 pixel wide screen x = 0 becomes
// -1, 960 becomes 0 and 1920 becomes 1.
constexpr const char* kVertexBody = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uCoverage 1: the texture is the font atlas, whose red channel is the glyph coverage.
constexpr const char* kFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uCoverage;
out vec4 fragColor;
void main() {
  vec4 texel = texture(uTexture, vUv);
  texel = mix(texel, vec4(1.0, 1.0, 1.0, texel.r), uCoverage);
  fragColor = vColor * texel;
}
)";

}  // namespace

// The layout of the vertex buffer. EnsureGl describes these fields to GL by offset and type, so a
// change here needs the matching change in its attribute pointers and in the shader's inputs.
struct UiRenderer::Vertex {
  float x, y, u, v;
  uint8_t r, g, b, a;
};

// A run of consecutive entries of vertices_ that share one texture; first and count are in
// vertices, not triangles or bytes.
struct UiRenderer::Batch {
  GLuint texture = 0;   // 0: the font atlas (its GL name may change when it grows)
  size_t first = 0, count = 0;
};

// Everything that lives in the GL context, kept together so that ReleaseGl can drop it in one
// step. Its destructor calls GL and so needs a current context.
struct UiRenderer::Gl {
  GlProgram program;
  GLuint vao = 0, vbo = 0;
  size_t vboCapacity = 0;  // bytes
  GLuint white = 0;
  GLuint atlas = 0;
  // Font version and height at the last upload; UploadAtlas compares them with the font to choose
  // between doing nothing, overwriting and reallocating.
  uint64_t atlasVersion = 0;
  int atlasHeight = 0;
  bool atlasUploaded = false;
  GLint uScreen = -1, uTexture = -1, uCoverage = -1;
  // Sprite textures by name, loaded on first use; no texture: draw plain (reported once).
  struct Sprite {
    std::shared_ptr<const Texture> texture;
    GlTexture gl;
    // The version of texture last sent to gl; a different one triggers a new upload.
    uint64_t version = 0;
  };
  std::unordered_map<std::string, Sprite> sprites;

  ~Gl() {
    const GLuint textures[] = {white, atlas};
    glDeleteTextures(2, textures);  // 0s are ignored
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
  }
};

// Returns the world's one renderer, creating it on the first call; when it exists already, assets
// is ignored. UISystem is asked for first because Render draws nothing in a world without one.
UiRenderer& UiRenderer::Of(World& world, Assets& assets) {
  if (auto* existing = world.GetSystem<UiRenderer>()) return *existing;
  UISystem::Of(world);
  return world.AddSystem(std::make_unique<UiRenderer>(world, assets));
}

UiRenderer::UiRenderer(World& world, Assets& assets) : world_(world), assets_(assets) {}

UiRenderer::~UiRenderer() {
  // WARNING: leaks the bookkeeping rather than call GL with no context (which may crash);
  // owners call ReleaseGl() first.
  if (gl_ && !SDL_GL_GetCurrentContext()) (void)gl_.release();
}

// Call with the GL context still current. Clearing the failure flag lets the next Render build
// everything again, even after a shader error; the new Gl starts with no sprites and no uploaded
// atlas, so both are sent again when needed.
void UiRenderer::ReleaseGl() {
  gl_.reset();
  glFailed_ = false;
}

// Loads nothing itself: clearing the flag makes the next AddText try the new file.
void UiRenderer::SetFont(std::string fileName) {
  fontFile_ = std::move(fileName);
  fontTried_ = false;
}

// Creates the shader, vertex buffer and white texture once. A failed shader build is remembered,
// so it is neither retried nor logged every frame until ReleaseGl.
bool UiRenderer::EnsureGl() {
  if (gl_) return true;
  if (glFailed_) return false;
  // Built in a local and moved into gl_ at the very end, so a non-null gl_ means a complete set.
  auto gl = std::make_unique<Gl>();
  if (!gl->program.Build("ui", kVertexBody, kFragmentBody)) {
    Log::Error(engine::LogCategory::Ui, "UI renderer disabled: its shader does not build");
    glFailed_ = true;
    return false;
  }
  gl->uScreen = gl->program.Uniform("uScreen");
  gl->uTexture = gl->program.Uniform("uTexture");
  gl->uCoverage = gl->program.Uniform("uCoverage");

  glGenVertexArrays(1, &gl->vao);
  glGenBuffers(1, &gl->vbo);
  // The vertex array records the attribute pointers together with the buffer bound now, so drawing
  // later only has to bind the array.
  glBindVertexArray(gl->vao);
  glBindBuffer(GL_ARRAY_BUFFER, gl->vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  const uint8_t white[4] = {255, 255, 255, 255};
  // A white texel leaves the vertex colour unchanged when multiplied, so plain rects and shadows
  // go through the same shader as sprites.
  glGenTextures(1, &gl->white);
  glBindTexture(GL_TEXTURE_2D, gl->white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; with only level 0 the texture would be
  // incomplete and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  gl_ = std::move(gl);
  return true;
}

// Gives the GL texture of a sprite and its size in pixels, loading and uploading as needed. A
// sprite that cannot be used yields the white texture and size 0, which makes ImageGeometry ignore
// preserveAspect.
unsigned UiRenderer::SpriteTexture(const std::string& name, float& width, float& height) {
  auto it = gl_->sprites.find(name);
  if (it == gl_->sprites.end()) {
    Gl::Sprite sprite;
    auto texture = assets_.Get<Texture>(name);
    std::string error = texture ? "" : texture.error().ToString();
    sprite.texture = texture.value_or(nullptr);
    if (!sprite.texture || sprite.texture->width() <= 0 || sprite.texture->height() <= 0) {
      Log::Warning(engine::LogCategory::Ui, "UI sprite ", name, " not drawn (", error.empty() ? "empty image" : error,
                   "): its images are plain rects");
      sprite.texture = nullptr;
    }
    // Failures are stored too, with a null texture, so a missing sprite is looked up and reported
    // once rather than every frame.
    it = gl_->sprites.emplace(name, std::move(sprite)).first;
  }
  Gl::Sprite& sprite = it->second;
  if (!sprite.texture) {
    width = height = 0;
    return gl_->white;
  }
  // Sprites are shared assets and rarely change: a new version re-uploads the whole image
  // (the dirty rectangle belongs to the 3D renderer; see Texture::TakeDirtyRect).
  if (!sprite.gl.id() || sprite.version != sprite.texture->version()) {
    sprite.gl.Upload(sprite.texture->width(), sprite.texture->height(), sprite.texture->pixels().data());
    sprite.version = sprite.texture->version();
  }
  width = static_cast<float>(sprite.texture->width());
  height = static_cast<float>(sprite.texture->height());
  return sprite.gl.id();
}

void UiRenderer::AddImage(const Image& image, const ScreenRect& rect, float scale, float tint) {
  float spriteWidth = 0, spriteHeight = 0;
  const GLuint texture = image.sprite.empty() ? gl_->white : SpriteTexture(image.sprite, spriteWidth, spriteHeight);
  // Must come before the image's own shape: it lies underneath, and AddShadow overwrites shape_.
  if (image.shadowColor.a > 0) AddShadow(image, rect, scale);
  shape_.clear();
  ImageGeometry::Build(image, rect, spriteWidth, spriteHeight, shape_, scale);
  AddShape(texture, image.color, tint);
}

// The shadow is the image's rounded rect, offset and blurred by a wide soft edge, in plain
// colour under the image.
void UiRenderer::AddShadow(const Image& image, const ScreenRect& rect, float scale) {
  const float softness = std::max(0.0f, image.shadowSoftness) * scale;
  ScreenRect shadow = rect;
  shadow.x += image.shadowOffset.x * scale;
  shadow.y += image.shadowOffset.y * scale;
  shape_.clear();
  // The soft edge is centred on the outline, so half of it is added to the radius. A cornerRadius
  // of 8 and a softness of 6 at scale 2 give a feather of 12 and a radius of 16 + 6 = 22 pixels.
  ImageGeometry::BuildRounded(shadow, shadow, std::max(0.0f, image.cornerRadius) * scale + softness / 2, softness,
                              shape_);
  AddShape(gl_->white, image.shadowColor, 1);
}

// Appends shape_ in one colour to the vertices. The tint scales red, green and blue but not alpha,
// so a pressed button changes shade without becoming more transparent.
void UiRenderer::AddShape(unsigned texture, const Color& c, float tint) {
  if (shape_.empty()) return;
  // Only the last batch can be extended, which keeps the draw order: sprite A, sprite B, then A
  // again makes three batches.
  if (batches_.empty() || batches_.back().texture != texture) batches_.push_back({texture, vertices_.size(), 0});
  const Vertex base{0, 0, 0, 0, ToByte(c.r * tint), ToByte(c.g * tint), ToByte(c.b * tint), ToByte(c.a)};
  for (const UiVertex& v : shape_) {
    Vertex out = base;
    out.x = v.x;
    out.y = v.y;
    out.u = v.u;
    out.v = v.v;
    if (v.alpha < 1) out.a = ToByte(c.a * v.alpha);
    vertices_.push_back(out);
  }
  batches_.back().count += shape_.size();
}

void UiRenderer::AddText(const Text& text, const ScreenRect& rect, float scale, float tint) {
  if (!fontTried_) {
    // Set before the attempt, so a font that fails to load is not tried again for each text;
    // SetFont clears it.
    fontTried_ = true;
    font_.Load(fontFile_, assets_.paths().root());
  }
  if (!font_.loaded() || text.text.empty()) return;
  glyphs_.clear();
  // At least one pixel high, however small the scale. A fontSize of 14 at scale 1.5 is laid out at
  // 21 pixels.
  layout_.Build(font_, text, rect, std::max(1.0f, static_cast<float>(text.fontSize) * scale), glyphs_);
  if (glyphs_.empty()) return;
  // Texture 0 marks a font batch. It has to be open before AddGlyphs, which adds its count to the
  // last batch.
  if (batches_.empty() || batches_.back().texture != 0) batches_.push_back({0, vertices_.size(), 0});
  // The outline is the glyphs drawn first in its colour, shifted round eight directions.
  if (text.outlineColor.a > 0 && text.outlineWidth > 0 && text.color.a > 0) {
    const float w = text.outlineWidth * scale;
    constexpr float d = 0.7071f;  // the diagonals, a unit step long
    // With the text itself each glyph is drawn nine times, so ten inked glyphs with an outline
    // cost 90 quads, or 540 vertices.
    const std::pair<float, float> shifts[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
    Color outline = text.outlineColor;
    outline.a *= text.color.a;  // fades with the text
    for (auto [dx, dy] : shifts) AddGlyphs(outline, 1, dx * w, dy * w);
  }
  AddGlyphs(text.color, tint, 0, 0);
}

// Atlas pixels for now: normalised once the frame's glyphs are all baked (the atlas may
// still grow while later texts are laid out).
void UiRenderer::AddGlyphs(const Color& c, float tint, float dx, float dy) {
  const uint8_t r = ToByte(c.r * tint), g = ToByte(c.g * tint), b = ToByte(c.b * tint), a = ToByte(c.a);
  for (const GlyphQuad& q : glyphs_) {
    const float x0 = q.x0 + dx, x1 = q.x1 + dx, y0 = q.y0 + dy, y1 = q.y1 + dy;
    const Vertex v00{x0, y0, q.u0, q.v0, r, g, b, a}, v10{x1, y0, q.u1, q.v0, r, g, b, a},
        v11{x1, y1, q.u1, q.v1, r, g, b, a}, v01{x0, y1, q.u0, q.v1, r, g, b, a};
    // Two triangles per quad, sharing the diagonal from bottom-left to top-right.
    for (const Vertex& v : {v00, v10, v11, v00, v11, v01}) vertices_.push_back(v);
  }
  batches_.back().count += glyphs_.size() * 6;
}

// The order matters: the atlas is uploaded after all text is laid out, and the glyph UVs are
// normalised before the vertices go to the GPU. The counters are reset first, so a frame that
// draws nothing reports zeros.
void UiRenderer::Render() {
  stats_ = {};
  UISystem* ui = world_.GetSystem<UISystem>();
  if (!ui) return;
  graphics_.clear();
  ui->CollectDrawOrder(graphics_);
  if (graphics_.empty() || !HasGlContext() || !EnsureGl()) return;
  BuildVertices(*ui);
  if (vertices_.empty()) return;
  const bool hasText = std::any_of(batches_.begin(), batches_.end(), [](const Batch& b) { return b.texture == 0; });
  if (hasText) {
    UploadAtlas();
    NormaliseGlyphUvs();
  }
  const SavedGlState saved = BeginUiState();
  UploadVertices();
  DrawBatches();
  EndUiState(saved);
}

bool UiRenderer::HasGlContext() {
  if (SDL_GL_GetCurrentContext()) return true;
  if (!reportedNoContext_) Log::Error(engine::LogCategory::Ui, "UI renderer: no current GL context, the UI is not drawn");
  reportedNoContext_ = true;
  return false;
}

// Rebuilds the frame's vertices and batches in the order of graphics_, which is back to front
// since no depth test is used.
void UiRenderer::BuildVertices(const UISystem& ui) {
  vertices_.clear();
  batches_.clear();
  const Button* pressed = ui.pressedButton();
  // The tint applies to graphics on the pressed button's own object, not to those on its children,
  // and not while the button cannot be interacted with.
  const GameObject* pressedObject = pressed && pressed->IsInteractable() ? &pressed->gameObject() : nullptr;
  for (Graphic* graphic : graphics_) {
    // Skips the whole graphic, so an image with alpha 0 loses its shadow as well.
    if (!(graphic->color.a > 0)) continue;
    const UiLayout layout = UiLayout::Of(graphic->gameObject());
    const float tint = &graphic->gameObject() == pressedObject ? kPressedTint : 1.0f;
    if (auto* image = dynamic_cast<Image*>(graphic)) {
      AddImage(*image, layout.rect, layout.scale, tint);
    } else if (auto* text = dynamic_cast<Text*>(graphic)) {
      AddText(*text, layout.rect, layout.scale, tint);
    }
  }
}

// The atlas is final for this frame once every text is laid out.
void UiRenderer::UploadAtlas() {
  Gl& gl = *gl_;
  // The atlas has one byte per pixel, so its rows need not be a multiple of four bytes long, which
  // GL assumes by default; the default is put back below.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (!gl.atlas) {
    glGenTextures(1, &gl.atlas);
    glBindTexture(GL_TEXTURE_2D, gl.atlas);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glBindTexture(GL_TEXTURE_2D, gl.atlas);
  // New glyphs are rare after the first frames, so the whole atlas goes up on a change.
  if (!gl.atlasUploaded || gl.atlasHeight != font_.height()) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width(), font_.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font_.pixels().data());
  } else if (gl.atlasVersion != font_.version()) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, font_.width(), font_.height(), GL_RED, GL_UNSIGNED_BYTE,
                    font_.pixels().data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl.atlasUploaded = true;
  gl.atlasHeight = font_.height();
  gl.atlasVersion = font_.version();
}

// Glyph vertices carry atlas pixels until the atlas's final size is known (see AddText).
void UiRenderer::NormaliseGlyphUvs() {
  // Atlas column 128 of a 512 pixel wide atlas becomes u = 0.25. This may run only once on a
  // frame's vertices, since it scales them in place.
  const float du = 1.0f / font_.width(), dv = 1.0f / font_.height();
  for (const Batch& batch : batches_) {
    if (batch.texture != 0) continue;
    for (size_t i = batch.first; i < batch.first + batch.count; ++i) {
      vertices_[i].u *= du;
      vertices_[i].v *= dv;
    }
  }
}

// Sets the state the UI draws with and returns the enable flags it overrides, for EndUiState.
UiRenderer::SavedGlState UiRenderer::BeginUiState() {
  const SavedGlState saved{glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, glIsEnabled(GL_BLEND) == GL_TRUE,
                           glIsEnabled(GL_CULL_FACE) == GL_TRUE, glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE};
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Alpha is blended with a source factor of ONE so an opaque target stays opaque:
  // half-transparent over alpha 1 gives 0.5 + 0.5 = 1, where SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, Screen::width(), Screen::height());
  gl_->program.Use();
  // At least 1, because the vertex shader divides by it and a minimised window may have size 0.
  glUniform2f(gl_->uScreen, static_cast<float>(std::max(1, Screen::width())),
              static_cast<float>(std::max(1, Screen::height())));
  glUniform1i(gl_->uTexture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(gl_->vao);
  return saved;
}

// Into the one vertex buffer, grown by doubling so a steady frame does not reallocate it.
void UiRenderer::UploadVertices() {
  Gl& gl = *gl_;
  glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
  const size_t bytes = vertices_.size() * sizeof(Vertex);
  if (bytes > gl.vboCapacity) {
    // From 1000 bytes, a need of 1100 grows the buffer to 2000 and a need of 5000 to 5000. The old
    // contents are dropped, which is fine as the full vertex data is written next; the buffer name
    // stays, so the vertex array remains valid.
    gl.vboCapacity = std::max(bytes, gl.vboCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.vboCapacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
}

// One draw call per batch, in order, so later graphics blend over earlier ones. The atlas's GL
// name is looked up here because font batches only carry 0.
void UiRenderer::DrawBatches() {
  for (const Batch& batch : batches_) {
    const bool text = batch.texture == 0;
    glBindTexture(GL_TEXTURE_2D, text ? gl_->atlas : batch.texture);
    glUniform1f(gl_->uCoverage, text ? 1.0f : 0.0f);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(batch.count / 3);
  }
}

void UiRenderer::EndUiState(const SavedGlState& saved) {
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  // BeginUiState turned blending on and the other three off, so each flag needs action only if it
  // was the other way before.
  if (saved.depthTest) glEnable(GL_DEPTH_TEST);
  if (!saved.blend) glDisable(GL_BLEND);
  if (saved.cullFace) glEnable(GL_CULL_FACE);
  if (saved.scissorTest) glEnable(GL_SCISSOR_TEST);
}

}  // namespace engine
